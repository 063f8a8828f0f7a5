// The slope dialogs against the stand-in host's drawing: the dialog test
// driver plays the user, the precision is the test's, and texts are compared
// in the program's code page.
#pragma once

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "DialogServices.h"
#include "TakeoffRecordFixture.h"
#include "res/resource.h"

// A UTF-8 literal in the ANSI code page, as the program holds its texts.
inline CString Ansi(const char* utf8)
{
    wchar_t wide[512] = {};
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    char narrow[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 512, nullptr, nullptr);
    return CString(narrow);
}

inline CString ItemText(CDialog& dlg, int id)
{
    char text[256] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, id, text, sizeof text);
    return CString(text);
}

class SlopeDialogTest : public TakeoffRecordTest
{
protected:
    void SetUp() override
    {
        TakeoffRecordTest::SetUp();
        SetDialogPrecisionSource([this] { return precision; });
    }
    void TearDown() override
    {
        SetDialogPrecisionSource(nullptr);
        EXPECT_TRUE(driver.Failures().empty()) << (driver.Failures().empty() ? "" : driver.Failures().front());
        EXPECT_TRUE(driver.AllScriptsUsed());
        TakeoffRecordTest::TearDown();
    }

    CString precision = "2";
    afxtest::DialogDriver driver;
};
