// The slope rate tree: the default table, labels in the precision, pick and
// edit modes, new rates and groups, renames and deletions, and what reaches
// the drawing's document record (only on OK, never over a damaged record).
#include <cmath>

#include "GradientRateDlg.h"
#include "GradientRatesTreeDlg.h"
#include "SlopeDialogFixture.h"

#include <commctrl.h>

using afxtest::DialogScript;

namespace
{
// Converts the degree angles in expected coefficients to radians, since std::cos takes radians.
const double kPi = 3.141592653589793;

HWND Tree(CDialog& d)
{
    return ::GetDlgItem(d.m_hWnd, IDC_RATES_TREE);
}

// Reads the label through a 256-char buffer, so a longer label comes back cut. The text is in the
// program's ANSI code page, which is why every comparison against a UTF-8 literal goes through
// Ansi().
CString Label(HWND hTree, HTREEITEM hItem)
{
    char text[256] = {};
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    TreeView_GetItem(hTree, &item);
    return CString(text);
}

// The item reached from the top by labels (UTF-8), each under the one before.
HTREEITEM Find(HWND hTree, std::vector<const char*> path)
{
    // hItem is reset at each level, so a label missing at any depth returns nullptr rather than
    // the match from the level above.
    HTREEITEM hItem = nullptr;
    HTREEITEM hLevel = TreeView_GetRoot(hTree);
    for (const char* label : path)
    {
        hItem = nullptr;
        for (HTREEITEM h = hLevel; h; h = TreeView_GetNextSibling(hTree, h))
        {
            if (Label(hTree, h) == Ansi(label))
            {
                hItem = h;
                break;
            }
        }
        if (!hItem)
            return nullptr;
        // The next label is looked for only among the children of the item just matched.
        hLevel = TreeView_GetChild(hTree, hItem);
    }
    return hItem;
}

// "label{child,child}" of the whole tree, for one comparison.
std::string Outline(HWND hTree, HTREEITEM hFirst)
{
    // Walks depth first: siblings are joined by commas and children are wrapped in braces after
    // their parent, e.g. "Ostre{45* (B = 1.41),50* (B = 1.56)}".
    std::string out;
    for (HTREEITEM h = hFirst; h; h = TreeView_GetNextSibling(hTree, h))
    {
        if (!out.empty())
            out += ",";
        out += Label(hTree, h).GetString();
        if (HTREEITEM hChild = TreeView_GetChild(hTree, h))
            out += "{" + Outline(hTree, hChild) + "}";
    }
    return out;
}

DialogScript& Select(DialogScript& script, std::vector<const char*> path)
{
    // The lookup runs when the step runs inside DoModal, not when it is scripted, so it can find
    // items made by earlier steps, such as "Nowa grupa 2". A failed ASSERT_NE leaves only this
    // lambda, and its message names the last label of the path.
    return script.Do([path](CDialog& d) {
        HTREEITEM hItem = Find(Tree(d), path);
        ASSERT_NE(hItem, nullptr) << path.back();
        TreeView_SelectItem(Tree(d), hItem);
    });
}

// Types the text into the label being edited and ends the edit with Enter.
DialogScript& TypeLabel(DialogScript& script, const char* utf8)
{
    const std::string text = utf8;
    // The text is copied into a std::string captured by value, because the step runs later, during
    // DoModal.
    script.Do([text](CDialog& d) {
        // The edit control exists only while a label edit is open, i.e. right after a Change or
        // New group click has started one.
        HWND hEdit = TreeView_GetEditControl(Tree(d));
        ASSERT_NE(hEdit, nullptr) << "no label edit";
        ::SetWindowTextA(hEdit, Ansi(text.c_str()));
    });
    // Enter commits the typed label. The new-group test uses Escape instead to end an edit without
    // typing.
    return script.Key(VK_RETURN);
}

bool Enabled(CDialog& d, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != FALSE;
}

class RateTreeTest : public SlopeDialogTest
{
protected:
    // The table stored in the drawing; empty when there is none.
    std::vector<GradientRateEntry> StoredRates()
    {
        // A fresh record is read on each call, so it shows what the dialog last wrote. The read is
        // expected to succeed even when the drawing holds no table.
        CDocumentRecord record;
        EXPECT_TRUE(record.ReadFromDrawing());
        return record.m_rates;
    }

    // Opens the dialog once more and answers the tree's outline.
    std::string ReopenedOutline()
    {
        std::string outline;
        CGradientRatesTreeDlg dlg;
        // The script is queued before DoModal and ends with Cancel, so the reopening itself writes
        // nothing.
        driver.Expect(DialogScript(IDD_GRADIENT_RATES_TREE)
                          .Do([&](CDialog& d) { outline = Outline(Tree(d), TreeView_GetRoot(Tree(d))); })
                          .Click(IDCANCEL));
        dlg.DoModal();
        return outline;
    }

    // Answers the first entry whose name matches in ANSI, or nullptr when none does.
    static const GradientRateEntry* Entry(const std::vector<GradientRateEntry>& rates, const char* utf8)
    {
        for (const GradientRateEntry& e : rates)
        {
            if (e.name == Ansi(utf8))
                return &e;
        }
        return nullptr;
    }

    // Every stored entry but the root hangs under a node that is stored.
    static void ExpectNoOrphans(const std::vector<GradientRateEntry>& rates)
    {
        for (const GradientRateEntry& e : rates)
        {
            // The root is the one node with no parent (its parent is empty), so it is skipped.
            if (e.kind == RATE_NODE_ROOT)
                continue;
            bool found = false;
            for (const GradientRateEntry& p : rates)
                found = found || (p.kind != RATE_NODE_RATE && p.name == e.parent);
            EXPECT_TRUE(found) << "orphan " << e.name.GetString() << " under " << e.parent.GetString();
        }
    }
};

// Fourteen nodes: the root, three groups holding 2, 3 and 4 rates, and one rate directly under the
// root. Each B is 1/cos(angle) shown at precision 2, e.g. 60° → 1/0.5 → 2.00.
const char* const kDefaultOutline =
    u8"Współczynniki{Łagodne{5* (B = 1.00),10* (B = 1.02)},Średnie{20* (B = 1.06),30* (B = 1.15),"
    u8"35* (B = 1.22)},Ostre{45* (B = 1.41),50* (B = 1.56),55* (B = 1.74),60* (B = 2.00)},Płaski (B = 1.00)}";

TEST_F(RateTreeTest, ADrawingWithoutRatesShowsTheDefaultsAndStoresThemOnOK)
{
    std::string outline;
    bool rootExpanded = false, groupExpanded = true, changeEnabled = true, okEnabled = false;
    CGradientRatesTreeDlg dlg;
    driver.Expect(DialogScript(IDD_GRADIENT_RATES_TREE)
                      .Do([&](CDialog& d) {
                          HWND hTree = Tree(d);
                          outline = Outline(hTree, TreeView_GetRoot(hTree));
                          rootExpanded = (TreeView_GetItemState(hTree, TreeView_GetRoot(hTree), TVIS_EXPANDED) &
                                          TVIS_EXPANDED) != 0;
                          groupExpanded =
                              (TreeView_GetItemState(hTree, Find(hTree, {u8"Współczynniki", "Ostre"}), TVIS_EXPANDED) &
                               TVIS_EXPANDED) != 0;
                          EXPECT_EQ(TreeView_GetSelection(hTree), TreeView_GetRoot(hTree));
                          changeEnabled = Enabled(d, IDC_RATES_CHANGE);
                          okEnabled = Enabled(d, IDOK);
                          afxtest::CaptureWindow(d.m_hWnd).Save("rate-tree-default");
                      })
                      .Click(IDOK));
    // This runs before DoModal, so it shows the drawing starts with no table.
    EXPECT_TRUE(StoredRates().empty());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(CString(outline.c_str()), Ansi(kDefaultOutline));
    EXPECT_TRUE(rootExpanded);
    EXPECT_FALSE(groupExpanded);
    EXPECT_TRUE(okEnabled);
    // the root stays selected; nothing has been chosen yet
    EXPECT_TRUE(changeEnabled);

    const std::vector<GradientRateEntry> stored = StoredRates();
    // Depth-first order: root 0, Łagodne 1 with rates 2–3, Średnie 4 with 5–7, Ostre 8 with
    // 45*…60* at 9–12, and Płaski 13.
    ASSERT_EQ(stored.size(), 14u);
    EXPECT_EQ(stored[0].kind, RATE_NODE_ROOT);
    EXPECT_EQ(stored[0].parent, "");
    EXPECT_EQ(stored[12].name, "60*");
    EXPECT_EQ(stored[12].parent, "Ostre");
    // The stored value is the unrounded secant, not the 2.00 shown in the label.
    EXPECT_NEAR(stored[12].coefficient, 1.0 / std::cos(60 * kPi / 180), 1e-12);
    EXPECT_EQ(stored[13].name, Ansi(u8"Płaski"));
    EXPECT_EQ(stored[13].coefficient, 1.0);
    ExpectNoOrphans(stored);
}

TEST_F(RateTreeTest, LabelsFollowThePrecision)
{
    // The fixture's precision source answers this value, so labels get three decimals: 1/cos 45° =
    // 1.41421… → "1.414".
    precision = "3";
    std::string outline;
    CGradientRatesTreeDlg dlg;
    driver.Expect(
        DialogScript(IDD_GRADIENT_RATES_TREE)
            .Do([&](CDialog& d) {
                outline = Outline(Tree(d), TreeView_GetChild(Tree(d), Find(Tree(d), {u8"Współczynniki", "Ostre"})));
            })
            .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(outline, "45* (B = 1.414),50* (B = 1.556),55* (B = 1.743),60* (B = 2.000)");
    EXPECT_TRUE(StoredRates().empty()) << "Cancel stores nothing";
}

TEST_F(RateTreeTest, PickModeOffersOKOnlyOnARate)
{
    CGradientRatesTreeDlg dlg;
    // In pick mode the dialog is used to choose a coefficient, so OK depends on the selection.
    dlg.m_pickMode = 1;
    std::vector<bool> okStates;
    auto noteOK = [&okStates](CDialog& d) { okStates.push_back(Enabled(d, IDOK)); };
    DialogScript script(IDD_GRADIENT_RATES_TREE);
    script.Do(noteOK);
    Select(script, {u8"Współczynniki", u8"Średnie"}).Do(noteOK);
    Select(script, {u8"Współczynniki", u8"Płaski (B = 1.00)"}).Do(noteOK);
    Select(script, {u8"Współczynniki"}).Do(noteOK);
    script.Do([](CDialog& d) { TreeView_Expand(Tree(d), Find(Tree(d), {u8"Współczynniki", "Ostre"}), TVE_EXPAND); });
    Select(script, {u8"Współczynniki", "Ostre", "60* (B = 2.00)"}).Do(noteOK).Click(IDOK);
    driver.Expect(script);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The five samples are: root at opening, group Średnie, the rate directly under the root, root
    // again, and 60*. Only the two rates enable OK.
    EXPECT_EQ(okStates, (std::vector<bool>{false, false, true, false, true}));
    // The chosen rate's coefficient is handed back in m_resultCoefficient.
    EXPECT_NEAR(dlg.m_resultCoefficient, 2.0, 1e-12);
}

TEST_F(RateTreeTest, ANewRateGoesIntoTheGroupOfTheSelectedRate)
{
    CGradientRatesTreeDlg dlg;
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    tree.Do([](CDialog& d) { TreeView_Expand(Tree(d), Find(Tree(d), {u8"Współczynniki", u8"Średnie"}), TVE_EXPAND); });
    // New is clicked with a rate selected, so the new rate is placed beside it in that rate's
    // group. The rate dialog it opens is answered by the second script.
    Select(tree, {u8"Współczynniki", u8"Średnie", "30* (B = 1.15)"}).Click(IDC_RATES_NEW);
    std::string outline;
    tree.Do([&](CDialog& d) {
            outline = Outline(Tree(d), TreeView_GetChild(Tree(d), Find(Tree(d), {u8"Współczynniki", u8"Średnie"})));
            // the selection stays where it was
            EXPECT_EQ(Label(Tree(d), TreeView_GetSelection(Tree(d))), "30* (B = 1.15)");
        })
        .Click(IDOK);
    CString presetName;
    driver.Expect(tree);
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Do([&](CDialog& d) { presetName = ItemText(d, IDC_SLOPE_NAME); })
                      .SetText(IDC_SLOPE_NAME, Ansi(u8"Skarpa żwirowa"))
                      .Focus(IDC_SLOPE_FIRST_VALUE)
                      .SetText(IDC_SLOPE_FIRST_VALUE, "60")
                      .Key(VK_RETURN));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The rate dialog opens with the proposed name "Nowy".
    EXPECT_EQ(presetName, "Nowy");
    EXPECT_EQ(CString(outline.c_str()),
              Ansi(u8"20* (B = 1.06),30* (B = 1.15),35* (B = 1.22),Skarpa żwirowa (B = 2.00)"));
    const std::vector<GradientRateEntry> stored = StoredRates();
    // 14 defaults plus one, appended at the end.
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_EQ(stored.back().name, Ansi(u8"Skarpa żwirowa"));
    EXPECT_EQ(stored.back().parent, Ansi(u8"Średnie"));
    EXPECT_NEAR(stored.back().coefficient, 2.0, 1e-12);
    // The "}" right after the new label shows that, on reopening, it is the last child of its
    // group.
    EXPECT_NE(ReopenedOutline().find(Ansi(u8"Skarpa żwirowa (B = 2.00)}").GetString()), std::string::npos);
}

TEST_F(RateTreeTest, RenamingAGroupCarriesItsRatesAndRefusesEmptyOrTakenNames)
{
    CGradientRatesTreeDlg dlg;
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    // an empty name and a name another node has keep the old one
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_CHANGE);
    TypeLabel(tree, "");
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_CHANGE);
    TypeLabel(tree, u8"Łagodne");
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_CHANGE);
    TypeLabel(tree, "5*");
    tree.Do([](CDialog& d) {
        EXPECT_NE(Find(Tree(d), {u8"Współczynniki", "Ostre"}), nullptr);
        // Label editing is turned on only for the duration of each Change, so the tree style bit
        // must be clear again afterwards.
        EXPECT_FALSE(::GetWindowLongA(Tree(d), GWL_STYLE) & TVS_EDITLABELS) << "editing is switched off again";
    });
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_CHANGE);
    TypeLabel(tree, u8"Bardzo strome ąęż");
    tree.Click(IDOK);
    driver.Expect(tree);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    const std::vector<GradientRateEntry> stored = StoredRates();
    EXPECT_EQ(Entry(stored, "Ostre"), nullptr);
    ASSERT_NE(Entry(stored, "60*"), nullptr);
    // The rename rewrites the parent field of the group's rates.
    EXPECT_EQ(Entry(stored, "60*")->parent, Ansi(u8"Bardzo strome ąęż"));
    EXPECT_EQ(stored[0].parent, "");
    ExpectNoOrphans(stored);
    // Non-ASCII letters survive the store and reload, and the renamed group still lists 45* first.
    EXPECT_NE(ReopenedOutline().find(Ansi(u8"Bardzo strome ąęż{45* (B = 1.41)").GetString()), std::string::npos);
}

TEST_F(RateTreeTest, NewGroupsGetNamesNoNodeHas)
{
    CGradientRatesTreeDlg dlg;
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    // The first group is kept with its proposed name "Nowa grupa". The second group, ended with
    // Escape, is still kept under the proposed name "Nowa grupa 2".
    tree.Click(IDC_RATES_NEW_GROUP).Key(VK_RETURN);
    tree.Click(IDC_RATES_NEW_GROUP).Key(VK_ESCAPE);
    Select(tree, {u8"Współczynniki", "Nowa grupa 2"}).Click(IDC_RATES_CHANGE);
    // Renaming frees "Nowa grupa 2", so the third new group takes that name again instead of a
    // higher number.
    TypeLabel(tree, "Nowa grupa 3");
    tree.Click(IDC_RATES_NEW_GROUP).Key(VK_RETURN).Click(IDOK);
    driver.Expect(tree);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::vector<GradientRateEntry> stored = StoredRates();
    // 14 + 3, in creation order: stored[16] is the third group even though its number is lower.
    ASSERT_EQ(stored.size(), 17u);
    EXPECT_EQ(stored[14].name, "Nowa grupa");
    EXPECT_EQ(stored[15].name, "Nowa grupa 3");
    EXPECT_EQ(stored[16].name, "Nowa grupa 2");
    for (size_t i = 14; i < 17; ++i)
    {
        EXPECT_EQ(stored[i].kind, RATE_NODE_GROUP);
        EXPECT_EQ(stored[i].parent, Ansi(u8"Współczynniki"));
    }
}

TEST_F(RateTreeTest, DeletingAGroupTakesItsWholeSubtreeRatesAddedNowIncluded)
{
    CGradientRatesTreeDlg dlg;
    // Every confirmation box is answered Yes.
    driver.AnswerBoxes(IDYES);
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    // New with a group selected puts the rate "dodany" into that group, before the group itself is
    // deleted.
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_NEW);
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_DELETE);
    // a rate alone, and the root refused both ways
    tree.Do([](CDialog& d) { TreeView_Expand(Tree(d), Find(Tree(d), {u8"Współczynniki", u8"Łagodne"}), TVE_EXPAND); });
    Select(tree, {u8"Współczynniki", u8"Łagodne", "5* (B = 1.00)"}).Click(IDC_RATES_DELETE);
    // On the root, both Delete and Change are refused with a message box.
    Select(tree, {u8"Współczynniki"}).Click(IDC_RATES_DELETE).Click(IDC_RATES_CHANGE);
    std::string outline;
    tree.Do([&](CDialog& d) { outline = Outline(Tree(d), TreeView_GetRoot(Tree(d))); }).Click(IDOK);
    driver.Expect(tree);
    driver.Expect(DialogScript(IDD_GRADIENT_RATE).SetText(IDC_SLOPE_NAME, "dodany").Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // The four boxes, in order: two confirmations, then two refusals. The confirmations carry a
    // double space before the quoted label.
    ASSERT_EQ(driver.Boxes().size(), 4u);
    EXPECT_EQ(CString(driver.Boxes()[0].c_str()), Ansi(u8"Czy na pewno chcesz usunąć węzeł  \"Ostre\"?"));
    EXPECT_EQ(CString(driver.Boxes()[1].c_str()), Ansi(u8"Czy na pewno chcesz usunąć węzeł  \"5* (B = 1.00)\"?"));
    EXPECT_EQ(CString(driver.Boxes()[2].c_str()), Ansi(u8"Nie można usunąć węzła głównego!"));
    EXPECT_EQ(CString(driver.Boxes()[3].c_str()), Ansi(u8"Nie można modyfikować węzła głównego!"));

    const std::vector<GradientRateEntry> stored = StoredRates();
    EXPECT_EQ(Entry(stored, "Ostre"), nullptr);
    EXPECT_EQ(Entry(stored, "dodany"), nullptr) << "the rate added to the group went with it";
    EXPECT_EQ(Entry(stored, "60*"), nullptr);
    EXPECT_EQ(Entry(stored, "5*"), nullptr);
    EXPECT_NE(Entry(stored, "10*"), nullptr);
    // 14 − 5 (Ostre and its four rates) − 1 (5*) = 8, and "dodany" is never stored.
    EXPECT_EQ(stored.size(), 8u);
    ExpectNoOrphans(stored);
    // The outline captured just before OK must match the one shown when the dialog is opened
    // again.
    EXPECT_EQ(ReopenedOutline(), outline) << "the next opening shows what was left";
}

TEST_F(RateTreeTest, CancelAfterChangesLeavesTheStoredTable)
{
    // a stored table first
    {
        CGradientRatesTreeDlg dlg;
        driver.Expect(DialogScript(IDD_GRADIENT_RATES_TREE).Click(IDOK));
        ASSERT_EQ(dlg.DoModal(), IDOK);
    }
    // A snapshot of the stored data, compared whole after Cancel.
    const std::string before = Stored(nod);
    CGradientRatesTreeDlg dlg;
    driver.AnswerBoxes(IDYES);
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    Select(tree, {u8"Współczynniki", "Ostre"}).Click(IDC_RATES_DELETE).Click(IDC_RATES_NEW_GROUP).Key(VK_RETURN);
    tree.Click(IDCANCEL);
    driver.Expect(tree);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Stored(nod), before);
}

TEST_F(RateTreeTest, ChangingARateOpensItsAngleAndABadStoredCoefficientOpensAtZero)
{
    // A hand-written table whose rate has B = 0.5. No angle has a secant below 1, so there is no
    // angle to open at.
    CDocumentRecord record;
    GradientRateEntry root, odd;
    root.kind = RATE_NODE_ROOT;
    root.name = "R";
    odd.kind = RATE_NODE_RATE;
    odd.name = "odd";
    odd.parent = "R";
    odd.coefficient = 0.5;
    record.m_rates = {root, odd};
    ASSERT_TRUE(record.WriteToDrawing());

    CString firstValue;
    CGradientRatesTreeDlg dlg;
    DialogScript tree(IDD_GRADIENT_RATES_TREE);
    // At precision 2 the rate's label reads "odd (B = 0.50)".
    Select(tree, {"R", "odd (B = 0.50)"}).Click(IDC_RATES_CHANGE).Click(IDOK);
    driver.Expect(tree);
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Do([&](CDialog& d) { firstValue = ItemText(d, IDC_SLOPE_FIRST_VALUE); })
                      .SetText(IDC_SLOPE_NAME, "R") // the root's name: refused, the rate keeps its own
                      .Focus(IDC_SLOPE_FIRST_VALUE)
                      .SetText(IDC_SLOPE_FIRST_VALUE, "60")
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 0.5 maps to angle 0, shown at precision 2.
    EXPECT_EQ(firstValue, "0.00");
    const std::vector<GradientRateEntry> stored = StoredRates();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].name, "odd");
    // The angle of 60 typed over it gives 1/cos 60° = 2.
    EXPECT_NEAR(stored[1].coefficient, 2.0, 1e-12);
}

TEST_F(RateTreeTest, ADamagedDocumentRecordIsNeverWrittenBack)
{
    // a well-formed record, then a rate whose coefficient is a text
    CDocumentRecord record;
    // The items of a blank record, followed by an extra rate item list whose coefficient field is
    // text.
    CSdsRecord items;
    record.WriteTo(items);
    Store(Concat(items, Items({"nie liczba", RATE_NODE_RATE, "x", "y"})), nod);
    const std::string before = Stored(nod);

    CGradientRatesTreeDlg dlg;
    driver.Expect(DialogScript(IDD_GRADIENT_RATES_TREE).Click(IDC_RATES_NEW_GROUP).Key(VK_RETURN).Click(IDOK));
    // OK is clicked, yet the dialog ends with IDCANCEL and the stored data stays byte for byte the
    // same.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Stored(nod), before);
    ASSERT_EQ(driver.Boxes().size(), 1u) << "the user is told once";
    EXPECT_NE(CString(driver.Boxes()[0].c_str()).Find(Ansi("nie zostały zapisane")), -1) << driver.Boxes()[0];
}
} // namespace
