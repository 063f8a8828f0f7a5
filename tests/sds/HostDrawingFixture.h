// Tests that call the library against the stand-in host: each starts on a
// fresh drawing and ends with every host block it was handed given back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HostTestApi.h"
#include "SdsException.h"

class HostDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hosttest::FreshDrawing();
        m_liveBlocks = sdshost_live_blocks();
    }

    void TearDown() override
    {
        EXPECT_EQ(m_liveBlocks, sdshost_live_blocks()) << "host lists or texts left unreleased (or released twice)";
        EXPECT_EQ(0, sdshost_open_selection_sets()) << "host selection sets left open";
    }

    int m_liveBlocks = 0;
};

// Runs the operation and answers the code of the CSdsException it raises;
// 0 when it raises nothing.
inline int RaisedCode(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (CSdsException* e)
    {
        const int code = e->GetCode();
        e->Delete();
        return code;
    }
    return 0;
}
