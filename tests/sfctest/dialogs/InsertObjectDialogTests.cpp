// The new take-off object dialogs on real windows: the names offered from
// the drawing, the folding panel, the number boxes, the refusals of OK and
// the results each variant hands the measuring command.
#include <cmath>
#include <functional>
#include <string>

#include "ExtraParametersGrid.h"
#include "GradientRateDlg.h"
#include "GradientRatesTreeDlg.h"
#include "InsertObjectDlg.h"
#include "ObjectDialogFixture.h"

#include <commctrl.h>

using afxtest::DialogScript;

// Defined outside the anonymous namespace, so it has external linkage; it starts empty and nothing
// in this file fills it.
std::unique_ptr<CConfiguration> g_testConfiguration;

namespace
{
// Builds a rectangular-area take-off record and names it. Tests compare the box contents against
// Ansi of the same literal, so both sides go through the same conversion.
CObjectRecord Named(const char* utf8Name)
{
    CObjectRecord record = ObjectOf(OBJECT_KIND_RECT_AREA, 1.0, {});
    record.SetName(Ansi(utf8Name));
    return record;
}

// Reads the box's items with CB_GETCOUNT and CB_GETLBTEXT, in the order the box holds them. A test
// that checks the order is therefore checking the order the dialog filled or sorted them in.
std::vector<CString> ComboEntries(CDialog& d, int id)
{
    std::vector<CString> entries;
    HWND hBox = ::GetDlgItem(d.m_hWnd, id);
    const int count = static_cast<int>(::SendMessageA(hBox, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        char text[256] = {};
        ::SendMessageA(hBox, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

// One variant: how to make it, its template, and its own boxes.
struct Variant
{
    const char* name;
    UINT templateId;
    // Builds a fresh dialog on every call, so each run starts from the dialog's default members
    // and not from a previous run's results.
    std::function<std::unique_ptr<CInsertObjectDlg>()> make;
};

// One entry per dialog class, each with its own template id. Tests that start from a template id
// look the variant up by that id.
const Variant kVariants[] = {
    {"flat", IDD_INSERT_OBJECT_2D, [] { return std::unique_ptr<CInsertObjectDlg>(new CInsertObject2DDlg); }},
    {"height", IDD_INSERT_OBJECT_3D, [] { return std::unique_ptr<CInsertObjectDlg>(new CInsertObject3DDlg); }},
    {"heights", IDD_INSERT_OBJECT_4D, [] { return std::unique_ptr<CInsertObjectDlg>(new CInsertObject4DDlg); }},
    {"slope", IDD_INSERT_OBJECT_SLOPE, [] { return std::unique_ptr<CInsertObjectDlg>(new CInsertObjectGDlg); }},
};

// Fills a variant's own boxes so that OK is accepted.
DialogScript& FillNumbers(DialogScript& script, UINT templateId)
{
    // The flat variant has no number boxes, so its script comes back untouched. Every branch
    // returns the same script, so the caller can go on chaining steps such as Click.
    switch (templateId)
    {
    case IDD_INSERT_OBJECT_3D:
        return script.SetText(IDC_OBJECT_HEIGHT, "1");
    case IDD_INSERT_OBJECT_4D:
        return script.SetText(IDC_OBJECT_START_HEIGHT, "1").SetText(IDC_OBJECT_END_HEIGHT, "2");
    case IDD_INSERT_OBJECT_SLOPE:
        return script.SetText(IDC_OBJECT_SLOPE, "1");
    default:
        return script;
    }
}

// Adds nothing of its own: driver, PlaceObject, ItemText, IsShown and the other helpers all come
// from ObjectDialogTest.
class InsertObjectDlgTest : public ObjectDialogTest
{
};

TEST_F(InsertObjectDlgTest, NameBoxOffersEachNameInUseOnceAndOpensOnTheFirst)
{
    // Six objects but three distinct names: "B" twice and "b" count as one, and the empty name
    // offers no entry. The box should therefore end up with A, B, Ściana.
    PlaceObject(Named("B"));
    PlaceObject(Named("B"));
    PlaceObject(Named("b")); // the same name to the box, whatever the case
    PlaceObject(Named(u8"Ściana"));
    PlaceObject(Named("A"));
    PlaceObject(Named(""));
    // an insert without a take-off record and a plain line offer nothing
    CSdsBlockInst plain;
    plain.Create("obiekt", CSdsVector(), 1, 1, 1, 0, "0");

    CInsertObject2DDlg dlg;
    std::vector<CString> entries;
    CString shown;
    // The script is queued before DoModal and played once the dialog is up. Its lambda copies out
    // what it reads, because a modal dialog's controls no longer exist after DoModal returns.
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_2D)
                      .Do([&](CDialog& d) {
                          entries = ComboEntries(d, IDC_OBJECT_NAME);
                          shown = ItemText(d, IDC_OBJECT_NAME);
                          // 1001 is the id of a drop-down combo box's own edit child, so this
                          // checks that the caret sits in the name's typing field.
                          EXPECT_EQ(::GetFocus(), ::GetDlgItem(::GetDlgItem(d.m_hWnd, IDC_OBJECT_NAME), 1001))
                              << "the focus is in the name box's edit field";
                      })
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The test stops here on a wrong count, so the indexed checks below never read past the end.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "A");
    EXPECT_EQ(entries[1], "B");
    EXPECT_EQ(entries[2], Ansi(u8"Ściana"));
    EXPECT_EQ(shown, "A");
    // OK was clicked without typing, so the name handed back is the one the box opened on.
    EXPECT_EQ(dlg.m_name, "A");
}

TEST_F(InsertObjectDlgTest, EveryVariantHandsBackNameDescriptionAndSign)
{
    PlaceObject(Named("Posadzka"));
    for (const Variant& v : kVariants)
    {
        // Four variants times two signs gives eight runs. None of them touches the panel, so no
        // extra parameters may come back.
        for (const bool minus : {false, true})
        {
            std::unique_ptr<CInsertObjectDlg> dlg = v.make();
            DialogScript script(v.templateId);
            script.SetText(IDC_OBJECT_NAME, Ansi(u8"Ściana działowa"))
                .SetText(IDC_OBJECT_DESCRIPTION, Ansi(u8"gips żółty"));
            if (minus)
                script.Tick(IDC_OBJECT_MINUS, true);
            FillNumbers(script, v.templateId).Click(IDOK);
            driver.Expect(script);
            EXPECT_EQ(dlg->DoModal(), IDOK) << v.name;
            EXPECT_EQ(dlg->m_name, Ansi(u8"Ściana działowa")) << v.name;
            EXPECT_EQ(dlg->m_description, Ansi(u8"gips żółty")) << v.name;
            EXPECT_EQ(dlg->m_sign, minus ? -1 : 1) << v.name;
            EXPECT_TRUE(dlg->m_extraParameters.empty()) << v.name;
        }
    }
    // Every one of the eight runs was filled so that OK passes, so none of them may have raised a
    // message box.
    EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(InsertObjectDlgTest, HiddenSignOffersNoChoiceAndStaysPlus)
{
    CInsertObject3DDlg dlg;
    // Set before DoModal, so it takes effect when the dialog builds its controls.
    dlg.m_hideSign = true;
    bool signShown = true;
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_3D)
                      .Do([&](CDialog& d) {
                          signShown = IsShown(d, IDC_OBJECT_SIGN_LABEL) || IsShown(d, IDC_OBJECT_PLUS) ||
                                      IsShown(d, IDC_OBJECT_MINUS);
                      })
                      .SetText(IDC_OBJECT_HEIGHT, "3")
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(signShown);
    EXPECT_EQ(dlg.m_sign, 1);
}

TEST_F(InsertObjectDlgTest, NumberBoxesKeepDigitsAndOnePointAndHandBackTheirNumbers)
{
    struct Case
    {
        const char* typed;
        const char* kept;
        double number;
    };
    // Each case types a text, then tries the letter "x". The box must fall back to the kept text,
    // and the dialog must hand back both that text and its number.
    const Case cases[] = {
        {"2,5", "2.5", 2.5}, // the comma becomes a point
        {"12.75", "12.75", 12.75},
        {"0", "0", 0.0}, // no range test: the command takes it as it is
    };
    for (const Case& c : cases)
    {
        CInsertObject3DDlg dlg;
        CString afterLetters;
        // The second SetText replaces the whole box with a letter. afterLetters therefore equals
        // kept only if the dialog restores the previous text at once.
        driver.Expect(DialogScript(IDD_INSERT_OBJECT_3D)
                          .SetText(IDC_OBJECT_HEIGHT, c.typed)
                          .SetText(IDC_OBJECT_HEIGHT, "x")
                          .Do([&](CDialog& d) { afterLetters = ItemText(d, IDC_OBJECT_HEIGHT); })
                          .Click(IDOK));
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(afterLetters, c.kept) << "letters are undone at once";
        EXPECT_DOUBLE_EQ(dlg.m_height, c.number) << c.typed;
        EXPECT_EQ(dlg.m_heightText, c.kept) << c.typed;
    }

    CInsertObject4DDlg heights;
    // "1,25" must come back as 1.25, and "3.5a" must fall back to "3.5", just as the single height
    // box does.
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_4D)
                      .SetText(IDC_OBJECT_START_HEIGHT, "1,25")
                      .SetText(IDC_OBJECT_END_HEIGHT, "3.5")
                      .SetText(IDC_OBJECT_END_HEIGHT, "3.5a")
                      .Click(IDOK));
    EXPECT_EQ(heights.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(heights.m_startHeight, 1.25);
    EXPECT_DOUBLE_EQ(heights.m_endHeight, 3.5);

    CInsertObjectGDlg slope;
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_SLOPE).SetText(IDC_OBJECT_SLOPE, "1,414").Click(IDOK));
    EXPECT_EQ(slope.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(slope.m_slopeCoefficient, 1.414);
}

TEST_F(InsertObjectDlgTest, OkIsRefusedWhileANumberBoxHoldsNoNumber)
{
    const std::string fill = u8"Należy wypełnić pole";
    // a number too large for a double: it would read as infinity
    const std::string huge = "1" + std::string(309, '0');
    const std::string hugeWithFraction = huge + ".5";
    struct Case
    {
        UINT templateId;
        std::vector<std::pair<int, const char*>> texts;
        std::string told;
    };
    // Each case leaves one number box empty or unreadable: nothing typed, a lone "." or ",", or a
    // value too large for a double. The expected message names the first such box in the dialog's
    // order.
    const Case cases[] = {
        {IDD_INSERT_OBJECT_3D, {}, fill + u8" \"Wysokość\""},
        {IDD_INSERT_OBJECT_3D, {{IDC_OBJECT_HEIGHT, "."}}, fill + u8" \"Wysokość\""},
        {IDD_INSERT_OBJECT_4D, {{IDC_OBJECT_END_HEIGHT, "2"}}, fill + u8" \"Wysokość początkowa\""},
        {IDD_INSERT_OBJECT_4D, {{IDC_OBJECT_START_HEIGHT, "1"}}, fill + u8" \"Wysokość końcowa\""},
        {IDD_INSERT_OBJECT_4D,
         {{IDC_OBJECT_START_HEIGHT, "1"}, {IDC_OBJECT_END_HEIGHT, ","}},
         fill + u8" \"Wysokość końcowa\""},
        {IDD_INSERT_OBJECT_SLOPE, {}, fill + u8" \"Współczynnik nachylenia\""},
        {IDD_INSERT_OBJECT_3D, {{IDC_OBJECT_HEIGHT, huge.c_str()}}, fill + u8" \"Wysokość\""},
        {IDD_INSERT_OBJECT_3D, {{IDC_OBJECT_HEIGHT, hugeWithFraction.c_str()}}, fill + u8" \"Wysokość\""},
        {IDD_INSERT_OBJECT_4D,
         {{IDC_OBJECT_START_HEIGHT, huge.c_str()}, {IDC_OBJECT_END_HEIGHT, "2"}},
         fill + u8" \"Wysokość początkowa\""},
        {IDD_INSERT_OBJECT_4D,
         {{IDC_OBJECT_START_HEIGHT, "1"}, {IDC_OBJECT_END_HEIGHT, huge.c_str()}},
         fill + u8" \"Wysokość końcowa\""},
        {IDD_INSERT_OBJECT_SLOPE, {{IDC_OBJECT_SLOPE, huge.c_str()}}, fill + u8" \"Współczynnik nachylenia\""},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CInsertObjectDlg> dlg;
        // Template ids are unique in kVariants, so exactly one variant matches each case.
        for (const Variant& v : kVariants)
            if (v.templateId == c.templateId)
                dlg = v.make();
        bool stillOpen = false;
        CString keptDescription;
        DialogScript script(c.templateId);
        script.SetText(IDC_OBJECT_DESCRIPTION, "opis");
        for (const auto& text : c.texts)
            script.SetText(text.first, text.second);
        // The script clicks OK, checks from inside the still-running dialog that it is visible and
        // kept the description, then leaves with Cancel.
        script.Click(IDOK)
            .Do([&](CDialog& d) {
                stillOpen = ::IsWindowVisible(d.m_hWnd) != FALSE;
                keptDescription = ItemText(d, IDC_OBJECT_DESCRIPTION);
            })
            .Click(IDCANCEL);
        const size_t boxesBefore = driver.Boxes().size();
        driver.Expect(script);
        // Only Cancel can close the dialog here, so IDCANCEL also shows that the refused OK did
        // not end it.
        EXPECT_EQ(dlg->DoModal(), IDCANCEL) << c.told;
        EXPECT_TRUE(stillOpen) << c.told;
        EXPECT_EQ(keptDescription, "opis") << c.told;
        // Exactly one message box per refusal, and it is the last one shown.
        ASSERT_EQ(driver.Boxes().size(), boxesBefore + 1) << c.told;
        EXPECT_EQ(driver.Boxes().back(), std::string(Ansi(c.told.c_str()))) << c.told;
        EXPECT_TRUE(dlg->m_name.IsEmpty()) << "nothing is handed back: " << c.told;
    }
}

TEST_F(InsertObjectDlgTest, EmptyNameIsAcceptedAndCancelHandsBackNothing)
{
    CInsertObject2DDlg accepted;
    // The flat dialog has no number boxes, so an empty name with the minus sign ticked is enough
    // for OK to pass.
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_2D).Tick(IDC_OBJECT_MINUS, true).Click(IDOK));
    EXPECT_EQ(accepted.DoModal(), IDOK);
    EXPECT_TRUE(accepted.m_name.IsEmpty());
    EXPECT_EQ(accepted.m_sign, -1);

    CInsertObject3DDlg cancelled;
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_3D)
                      .SetText(IDC_OBJECT_NAME, "Strop")
                      .SetText(IDC_OBJECT_HEIGHT, "2")
                      .Tick(IDC_OBJECT_MINUS, true)
                      .Click(IDCANCEL));
    // Cancel must leave every member at its default, whatever was typed or ticked: empty name,
    // plus sign, zero height.
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.m_name.IsEmpty());
    EXPECT_EQ(cancelled.m_sign, 1);
    EXPECT_EQ(cancelled.m_height, 0.0);
}

// The panel opens closed; each click folds it open or shut, moving OK,
// Cancel and the toggle with the lower edge, back to the same places.
TEST_F(InsertObjectDlgTest, PanelFoldsAndTheButtonsFollowWithoutDrift)
{
    // The index into this array is also the index into State::buttons.
    const int moving[] = {IDOK, IDCANCEL, IDC_OBJECT_PANEL_TOGGLE};
    for (const Variant& v : kVariants)
    {
        std::unique_ptr<CInsertObjectDlg> dlg = v.make();
        struct State
        {
            int height = 0;
            bool frameShown = false;
            bool gridShown = false;
            CString toggle;
            CRect buttons[3];
        };
        std::vector<State> states;
        auto note = [&](CDialog& d) {
            State s;
            s.height = ClientHeight(d);
            s.frameShown = IsShown(d, IDC_OBJECT_PANEL_FRAME);
            s.gridShown = IsShown(d, IDC_OBJECT_GRID);
            s.toggle = ItemText(d, IDC_OBJECT_PANEL_TOGGLE);
            for (int i = 0; i < 3; ++i)
                s.buttons[i] = ClientRectOf(d, moving[i]);
            states.push_back(s);
        };
        const std::string name = v.name;
        DialogScript script(v.templateId);
        // The steps record six states: closed, open, then four more clicks giving shut, open,
        // shut, open. States at even indices are folded shut and those at odd indices are open.
        script.Do(note).Capture("new-object-" + name + "-closed").Click(IDC_OBJECT_PANEL_TOGGLE).Do(note);
        script.Capture("new-object-" + name + "-open");
        for (int i = 0; i < 4; ++i)
            script.Click(IDC_OBJECT_PANEL_TOGGLE).Do(note);
        script.Click(IDCANCEL);
        driver.Expect(script);
        dlg->DoModal();
        ASSERT_EQ(states.size(), 6u) << name;

        const State& closed = states[0];
        const State& open = states[1];
        EXPECT_EQ(closed.toggle, "Parametry dodatkowe \\/") << name;
        EXPECT_EQ(open.toggle, "Parametry dodatkowe /\\") << name;
        EXPECT_FALSE(closed.frameShown || closed.gridShown) << name;
        EXPECT_TRUE(open.frameShown && open.gridShown) << name;
        EXPECT_LT(closed.height, open.height) << name;
        // The amount the dialog grows when opened. Each moving button must drop by exactly this
        // much while keeping its left edge and height.
        const int panel = open.height - closed.height;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(open.buttons[i].top - closed.buttons[i].top, panel) << name << " button " << moving[i];
            EXPECT_EQ(open.buttons[i].left, closed.buttons[i].left) << name;
            EXPECT_EQ(open.buttons[i].Height(), closed.buttons[i].Height()) << name;
            // every button stays inside the folded dialog
            EXPECT_LE(closed.buttons[i].bottom, closed.height) << name;
        }
        // From the third state on, each is compared exactly with the first state of the same fold.
        // Any offset that built up over repeated clicks would show here.
        for (size_t k = 2; k < states.size(); ++k)
        {
            const State& same = states[k % 2 == 0 ? 0 : 1];
            EXPECT_EQ(states[k].height, same.height) << name << " toggle " << k;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(states[k].buttons[i], same.buttons[i]) << name << " toggle " << k;
        }
    }
}

// The item of the tree whose label is the text, anywhere in the tree.
HTREEITEM FindLabel(HWND hTree, HTREEITEM hFirst, const CString& label)
{
    // Depth first: each sibling's label is checked before its children are searched, so the first
    // match in that order is returned.
    for (HTREEITEM h = hFirst; h; h = TreeView_GetNextSibling(hTree, h))
    {
        char text[256] = {};
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = h;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TreeView_GetItem(hTree, &item);
        if (label == text)
            return h;
        if (HTREEITEM found = FindLabel(hTree, TreeView_GetChild(hTree, h), label))
            return found;
    }
    return nullptr;
}

// A script for the rates tree: it selects the labelled item, then presses the given button. If the
// label is missing, the ASSERT ends only the lambda, and the failure is still recorded.
DialogScript PickRate(const char* label, int button)
{
    return DialogScript(IDD_GRADIENT_RATES_TREE)
        .Do([label](CDialog& d) {
            HWND hTree = ::GetDlgItem(d.m_hWnd, IDC_RATES_TREE);
            HTREEITEM hItem = FindLabel(hTree, TreeView_GetRoot(hTree), label);
            ASSERT_NE(hItem, nullptr) << label;
            TreeView_SelectItem(hTree, hItem);
        })
        .Click(button);
}

TEST_F(InsertObjectDlgTest, ChooseWritesThePickedRateAndCancelKeepsTheBox)
{
    // Sets the fixture's precision so the label below and the text written to the box both use
    // three decimal places.
    precision = "3";
    CInsertObjectGDlg dlg;
    std::vector<CString> shown;
    auto note = [&shown](CDialog& d) { shown.push_back(ItemText(d, IDC_OBJECT_SLOPE)); };
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_SLOPE)
                      .SetText(IDC_OBJECT_SLOPE, "7")
                      .Click(IDC_OBJECT_CHOOSE_RATE)
                      .Do(note)
                      .Click(IDC_OBJECT_CHOOSE_RATE)
                      .Do(note)
                      .Click(IDOK));
    // Tree-dialog scripts are used in the order they were queued. The first Choose click is
    // therefore cancelled and the second picks the rate.
    driver.Expect(PickRate("60* (B = 2.000)", IDCANCEL));
    driver.Expect(PickRate("60* (B = 2.000)", IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // "7" after the cancelled pick shows that Cancel leaves the box as it was.
    EXPECT_EQ(shown, (std::vector<CString>{"7", "2.000"}));
    EXPECT_NEAR(dlg.m_slopeCoefficient, 2.0, 1e-12);
}

TEST_F(InsertObjectDlgTest, ComputeWritesTheCoefficientOfTheAngleAndCancelKeepsTheBox)
{
    CInsertObjectGDlg dlg;
    std::vector<CString> shown;
    bool nameAsked = true;
    auto note = [&shown](CDialog& d) { shown.push_back(ItemText(d, IDC_OBJECT_SLOPE)); };
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_SLOPE)
                      .Click(IDC_OBJECT_COMPUTE_RATE)
                      .Do(note)
                      .Click(IDC_OBJECT_COMPUTE_RATE)
                      .Do(note)
                      .Click(IDOK));
    // The first computation is cancelled, so the box keeps its empty text. The second one, for 45,
    // fills it.
    driver.Expect(DialogScript(IDD_GRADIENT_RATE).SetText(IDC_SLOPE_FIRST_VALUE, "30").Click(IDCANCEL));
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Do([&](CDialog& d) { nameAsked = IsShown(d, IDC_SLOPE_NAME); })
                      .Focus(IDC_SLOPE_FIRST_VALUE)
                      .SetText(IDC_SLOPE_FIRST_VALUE, "45")
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The rate dialog opened from here must hide its name field.
    EXPECT_FALSE(nameAsked);
    EXPECT_EQ(shown, (std::vector<CString>{"", "1.41"}));
    // The coefficient handed back equals the shown two-place text exactly, not a longer value.
    EXPECT_DOUBLE_EQ(dlg.m_slopeCoefficient, 1.41);
}
// The grid of the running dialog's panel.
ExtraParametersGrid* PanelGrid(CDialog& d)
{
    // FromHandlePermanent returns an object only for a window MFC has a permanent entry for. The
    // dynamic_cast then yields null unless it is this grid class, which the caller asserts
    // against.
    return dynamic_cast<ExtraParametersGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_OBJECT_GRID)));
}

// What the grid's editor does around a typed text.
void TypeCell(ExtraParametersGrid& grid, int column, int row, const char* text)
{
    // Calls the grid's edit handlers directly instead of sending keys. Both must return 1, meaning
    // the edit was started and the text accepted.
    ASSERT_EQ(1, grid.OnEditBegin(column, row, nullptr)) << column << "/" << row;
    ASSERT_EQ(1, grid.OnEditEnd(column, row, nullptr, text, 0));
    // OnEditEnd may change the row count. The text is written only into a row that exists
    // afterwards.
    if (row < grid.GetRowCount())
        grid.SetCellText(column, row, text);
}

void TypeRow(CDialog& d, int row, const char* name, const char* description, const char* formula, const char* unit)
{
    ExtraParametersGrid* grid = PanelGrid(d);
    ASSERT_NE(grid, nullptr);
    TypeCell(*grid, ExtraParametersGrid::COL_NAME, row, name);
    TypeCell(*grid, ExtraParametersGrid::COL_DESCRIPTION, row, description);
    TypeCell(*grid, ExtraParametersGrid::COL_FORMULA, row, formula);
    TypeCell(*grid, ExtraParametersGrid::COL_UNIT, row, unit);
}

TEST_F(InsertObjectDlgTest, ParametersTypedInThePanelArriveAsUserParameters)
{
    for (const Variant& v : kVariants)
    {
        std::unique_ptr<CInsertObjectDlg> dlg = v.make();
        int rowsShown = 0;
        DialogScript script(v.templateId);
        script.Click(IDC_OBJECT_PANEL_TOGGLE)
            .Do([](CDialog& d) {
                // Row 1 types only a name and a unit. Its empty formula must still be accepted and
                // come back worth 0.
                TypeRow(d, 0, "k", Ansi(u8"współczynnik"), "2*(3+1)", "m");
                TypeRow(d, 1, "n", "", "", "szt");
            })
            .Do([&](CDialog& d) { rowsShown = PanelGrid(d)->GetRowCount(); });
        FillNumbers(script, v.templateId).Click(IDOK);
        driver.Expect(script);
        EXPECT_EQ(dlg->DoModal(), IDOK) << v.name;
        // The grid keeps one empty row below the typed ones, so two typed rows show as three.
        EXPECT_EQ(rowsShown, 3) << v.name << ": two rows and the trailing empty one";
        ASSERT_EQ(dlg->m_extraParameters.size(), 2u) << v.name;
        const CExtraParameterRecord& k = dlg->m_extraParameters[0];
        EXPECT_EQ(k.GetType(), PARAM_TYPE_USER);
        EXPECT_EQ(k.GetName(), "k");
        EXPECT_EQ(k.GetDescription(), Ansi(u8"współczynnik"));
        EXPECT_EQ(k.GetExpression(), "2*(3+1)");
        // The formula is evaluated when the dialog is accepted: 2*(3+1) gives 8.
        EXPECT_DOUBLE_EQ(k.GetValue(), 8.0);
        EXPECT_EQ(k.GetUnit(), "m");
        EXPECT_EQ(dlg->m_extraParameters[1].GetValue(), 0.0) << "an empty formula is worth 0";
        EXPECT_EQ(dlg->m_extraParameters[1].GetType(), PARAM_TYPE_USER);
    }
}

TEST_F(InsertObjectDlgTest, AFaultyParameterFormulaKeepsTheDialogOpen)
{
    CInsertObject2DDlg dlg;
    bool stillOpen = false;
    // The formula "2*(3" is unbalanced. OK must raise the syntax-error box and leave the dialog
    // open until Cancel.
    driver.Expect(DialogScript(IDD_INSERT_OBJECT_2D)
                      .Click(IDC_OBJECT_PANEL_TOGGLE)
                      .Do([](CDialog& d) { TypeRow(d, 0, "k", "", "2*(3", "m"); })
                      .Click(IDOK)
                      .Do([&](CDialog& d) { stillOpen = ::IsWindowVisible(d.m_hWnd) != FALSE; })
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_FALSE(driver.Boxes().empty());
    EXPECT_EQ(driver.Boxes().back(),
              std::string(Ansi(u8"W obmiarach parametrów dodatkowych wykryto błąd składniowy!")));
}

} // namespace
