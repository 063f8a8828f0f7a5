// The in-memory data source under the Polish system services, with texts
// written into its cells and read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "UGCell.h"
#include "UGMem.h"
#include "UGPortableSystem.h"

class MemCells : public ::testing::Test
{
protected:
    void Write(int column, int row, const char* text)
    {
        CUGCell cell;
        cell.SetString(text);
        ASSERT_EQ(0, mem.WriteCell(column, row, &cell));
    }
    std::string Read(int column, int row)
    {
        CUGCell cell;
        if (mem.ReadCell(column, row, &cell) != 0)
            return "(none)";
        const char* text = cell.GetDisplayText();
        return text ? text : "(empty)";
    }

    CUGPortableSystem system{"pl-PL"};
    CUGSystemServicesScope scope{&system};
    CUGMem mem;
};
