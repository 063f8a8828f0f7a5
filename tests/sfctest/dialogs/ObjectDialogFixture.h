// The new take-off object dialogs and the properties dialog against the
// stand-in host's drawing: the dialog test driver plays the user, the
// configuration is a fresh default one in a folder of the test's own.
#pragma once

#include <memory>

#include "AfxTestDriver.h"
#include "CommandDialogs.h"
#include "Configuration.h"
#include "DialogServices.h"
#include "NewObjectAnswers.h"
#include "SlopeDialogFixture.h"
#include "TakeoffCoreFixture.h"
#include "TempFolder.h"
#include "res/resource.h"

// The configuration the plug-in's application would hold; the tests set it.
extern std::unique_ptr<CConfiguration> g_testConfiguration;

inline bool IsShown(CDialog& d, int id)
{
    return ::IsWindowVisible(::GetDlgItem(d.m_hWnd, id)) != FALSE;
}

inline CRect ClientRectOf(CDialog& d, int id)
{
    CRect r;
    HWND hItem = ::GetDlgItem(d.m_hWnd, id);
    ::GetWindowRect(hItem, &r);
    ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline int ClientHeight(CDialog& d)
{
    CRect r;
    ::GetClientRect(d.m_hWnd, &r);
    return r.Height();
}

class ObjectDialogTest : public TakeoffCoreTest
{
protected:
    void SetUp() override
    {
        TakeoffCoreTest::SetUp();
        ASSERT_EQ(SDS_OK, sdshost_set_appdata_folder(m_appData.Path().c_str()));
        g_testConfiguration = std::make_unique<CConfiguration>();
        g_testConfiguration->Init(true);
        // what the plug-in installs when it loads, played by the test
        SetAppConfigurationSource([] { return g_testConfiguration.get(); });
        SetDialogPrecisionSource([this] { return precision; });
    }
    void TearDown() override
    {
        // a test that ran a command may have installed the plug-in's dialogs
        SetCommandDialogs(CommandDialogs());
        SetNewObjectPrompt(nullptr);
        SetDialogPrecisionSource(nullptr);
        SetAppConfigurationSource(nullptr);
        g_testConfiguration.reset();
        sdshost_set_appdata_folder(nullptr);
        EXPECT_TRUE(driver.Failures().empty()) << (driver.Failures().empty() ? "" : driver.Failures().front());
        EXPECT_TRUE(driver.AllScriptsUsed());
        TakeoffCoreTest::TearDown();
    }

    CConfiguration& config() { return *g_testConfiguration; }

    TempFolder m_appData;
    CString precision = "2";
    afxtest::DialogDriver driver;
};
