// Every test starts from a fresh drawing and must hand back every list and
// selection set it was given.
#pragma once

#include <gtest/gtest.h>

#include "HostTestApi.h"

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hosttest::FreshDrawing();
        liveBlocks_ = sdshost_live_blocks();
    }
    void TearDown() override
    {
        EXPECT_EQ(sdshost_live_blocks(), liveBlocks_) << "a host list or text was not released";
        EXPECT_EQ(sdshost_open_selection_sets(), 0) << "a selection set was not freed";
    }

private:
    int liveBlocks_ = 0;
};
