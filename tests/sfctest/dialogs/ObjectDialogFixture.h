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
#include "SdsBlockDef.h"
#include "SdsSelSet.h"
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

    // An anonymous block holding an outline, as a creator defines one for
    // each object (the picked outline then goes); the name the host gave it.
    static std::string DefineOwnBlock()
    {
        CSdsAutoSelSet outline(true);
        outline.Add(hosttest::Make("0=LINE 8=0 10=0,0 11=2,3"));
        CSdsBlockDef block;
        return block.Create(outline, CSdsVector(), "*BL", "", "0", false);
    }
    // A block of the user's holding an insert of the block, inserted itself.
    static std::string NestInUserBlock(const std::string& block)
    {
        hosttest::Make("0=BLOCK 2=Szafa 8=0 70=0 10=0,0");
        const hosttest::Name nested = hosttest::Make(("0=INSERT 8=0 2=" + block + " 10=5,5").c_str());
        sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
        sds_entmake(endblk);
        sds_relrb(endblk);
        hosttest::Make("0=INSERT 8=0 2=Szafa 10=30,0");
        return hosttest::HandleOf(nested);
    }
    // The group filed in "ACAD_GROUP" that holds the entity; null when none does.
    static CSdsEntityName GroupHolding(const sds_name entity)
    {
        std::vector<CSdsEntityName> groups;
        ListGroupObjects(groups);
        for (const CSdsEntityName& name : groups)
        {
            CSdsGroup group;
            if (OpenTyped(name, group) && group.Contains(entity))
                return name;
        }
        return CSdsEntityName();
    }
    static bool Filed(const sds_name group)
    {
        std::vector<CSdsEntityName> groups;
        ListGroupObjects(groups);
        for (const CSdsEntityName& name : groups)
            if (EntityNamesEqual(name, group))
                return true;
        return false;
    }
    // The group's members that are in the drawing, by handle.
    static std::vector<std::string> LiveMembers(const sds_name name)
    {
        CSdsGroup group;
        group.SetName(name);
        std::vector<CSdsEntityName> members;
        group.ListEntities(members);
        std::vector<std::string> live;
        for (const CSdsEntityName& member : members)
            if (!sdshost_is_erased(member))
                live.push_back(hosttest::HandleOf(hosttest::Name(member)));
        return live;
    }

    TempFolder m_appData;
    CString precision = "2";
    afxtest::DialogDriver driver;
};
