// The clone dialog on a real window from the resource script: the targets it
// offers for each kind of source, in order, and the kind OK hands back.
#include <vector>

#include "CloneDlg.h"
#include "SlopeDialogFixture.h"
#include "TakeoffCodes.h"

using afxtest::DialogScript;

namespace
{
// One expected combo entry: its label in UTF-8, which the test converts with Ansi before
// comparing, and the kind expected as its item data.
struct Entry
{
    const char* text; // UTF-8
    int kind;
};

// One entry as the combo actually holds it, read back by Offered.
struct Offer
{
    CString text; // as the program holds it
    int kind;
};

// Reads every entry of the target combo in list order, sending ANSI messages for the text (into a
// 64-byte buffer) and the item data of each index.
std::vector<Offer> Offered(CDialog& d)
{
    std::vector<Offer> entries;
    HWND hBox = ::GetDlgItem(d.m_hWnd, IDC_CLONE_TARGET);
    const int count = static_cast<int>(::SendMessageA(hBox, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        char text[64] = {};
        ::SendMessageA(hBox, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back({CString(text), static_cast<int>(::SendMessageA(hBox, CB_GETITEMDATA, i, 0))});
    }
    return entries;
}

// Labels in UTF-8, shared by several cases below and compared after conversion to the program's
// code page.
const char* const kPerimeter = "Obwód";
const char* const kVolume = "Objętość";
const char* const kLateral = "Pole pobocznicy";
const char* const kBase = "Pole podstawy";
const char* const kLength = "Długość";

struct Case
{
    int source;
    std::vector<Entry> targets;
};

// For each source kind, the entries the combo should offer, in order, with the item data of each;
// the last two kinds expect an empty combo.
const Case kCases[] = {
    {OBJECT_KIND_RECT_AREA, {{kPerimeter, 10015}, {kVolume, 10027}, {kLateral, 10034}}},
    {OBJECT_KIND_TRIANGLE_AREA, {{kPerimeter, 10015}, {kVolume, 10028}, {kLateral, 10034}}},
    {OBJECT_KIND_CLOSED_AREA, {{kPerimeter, 10015}, {kVolume, 10030}, {kLateral, 10034}}},
    {OBJECT_KIND_RECT_VOLUME, {{kPerimeter, 10015}, {kBase, 10013}, {kLateral, 10034}}},
    {OBJECT_KIND_TRIANGLE_VOLUME, {{kPerimeter, 10015}, {kBase, 10014}, {kLateral, 10034}}},
    {OBJECT_KIND_CLOSED_VOLUME, {{kPerimeter, 10015}, {kBase, 10016}, {kLateral, 10034}}},
    {OBJECT_KIND_POLYLINE_LENGTH, {{kLateral, 10034}}},
    {OBJECT_KIND_PATH_SURFACE, {{kLength, 10015}}},
    {OBJECT_KIND_TRAPEZOID_SURFACE, {{kLength, 10015}}},
    {OBJECT_KIND_POINT_COUNT, {}},
    {OBJECT_KIND_RECT_SLOPE_AREA, {}},
};

using CloneDlgTest = SlopeDialogTest;
} // namespace

TEST_F(CloneDlgTest, EachSourceKindOffersItsTargetsInOrderWithTheFirstChosen)
{
    for (const Case& c : kCases)
    {
        std::vector<Offer> seen;
        // Starts at -2, a value neither CB_ERR nor an index, so a script step that never ran
        // cannot pass by chance.
        int selected = -2;
        driver.Expect(DialogScript(IDD_CLONE)
                          .Do([&](CDialog& d) {
                              seen = Offered(d);
                              selected = static_cast<int>(
                                  ::SendDlgItemMessageA(d.m_hWnd, IDC_CLONE_TARGET, CB_GETCURSEL, 0, 0));
                          })
                          .Click(IDCANCEL));
        CCloneDlg dlg;
        dlg.m_sourceKind = c.source;
        // Each case cancels, so the dialog must leave m_targetKind at 0, as checked below.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.source;
        ASSERT_EQ(seen.size(), c.targets.size()) << c.source;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].text, Ansi(c.targets[i].text)) << c.source << " entry " << i;
            EXPECT_EQ(seen[i].kind, c.targets[i].kind) << c.source << " entry " << i;
        }
        // With entries, the first is chosen at opening (index 0); with none, the combo reports no
        // selection.
        EXPECT_EQ(selected, c.targets.empty() ? CB_ERR : 0) << c.source;
        EXPECT_EQ(dlg.m_targetKind, 0) << c.source;
    }
}

TEST_F(CloneDlgTest, OkHandsBackTheKindOfTheChosenEntry)
{
    // A source kind, the combo index to choose (or -1 to keep the opening choice), and the target
    // kind OK should hand back.
    struct Choice
    {
        int source;
        int index; // -1: the entry chosen at opening
        int target;
    } choices[] = {
        {OBJECT_KIND_RECT_AREA, -1, OBJECT_KIND_POLYLINE_LENGTH},
        {OBJECT_KIND_RECT_AREA, 1, OBJECT_KIND_RECT_VOLUME},
        {OBJECT_KIND_CLOSED_VOLUME, 1, OBJECT_KIND_CLOSED_AREA},
        {OBJECT_KIND_TRIANGLE_AREA, 2, OBJECT_KIND_PATH_SURFACE},
        {OBJECT_KIND_POLYLINE_LENGTH, -1, OBJECT_KIND_PATH_SURFACE},
    };
    for (const Choice& c : choices)
    {
        // A fresh script per case; the combo choice step is added only when the case names an
        // index.
        DialogScript script(IDD_CLONE);
        if (c.index >= 0)
            script.ChooseCombo(IDC_CLONE_TARGET, c.index);
        driver.Expect(script.Capture("clone-dialog").Click(IDOK));
        CCloneDlg dlg;
        dlg.m_sourceKind = c.source;
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.source;
        EXPECT_EQ(dlg.m_targetKind, c.target) << c.source << " entry " << c.index;
    }
}

// A kind with nothing to clone into: OK cannot hand back a target.
TEST_F(CloneDlgTest, OkWithoutEntriesAnswersCancel)
{
    driver.Expect(DialogScript(IDD_CLONE).Click(IDOK));
    CCloneDlg dlg;
    dlg.m_sourceKind = OBJECT_KIND_POINT_COUNT;
    // With no targets, OK still ends the dialog as IDCANCEL and m_targetKind stays 0.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_targetKind, 0);
}
