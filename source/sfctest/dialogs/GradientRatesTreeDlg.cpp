/*
 * Keeps the drawing's slope coefficients as a flat table, m_rates, shown as a tree. Each entry
 * holds a kind, a name, its parent's name, a coefficient and its tree item's handle, or null when
 * not shown. OnInitDialog builds the tree in table order, matching parents by name, and FindEntry
 * maps an item back to its entry by searching handles. Every edit changes tree and table together;
 * names tie a rate to its group, so renames carry over to children and taken names are refused. OK
 * writes the whole table.
 */
#include "GradientRatesTreeDlg.h"

#include <algorithm>
#include <cmath>

#include "DialogServices.h"
#include "GradientRateDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CGradientRatesTreeDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_RATES_TREE, &CGradientRatesTreeDlg::OnSelChanged)
    ON_NOTIFY(TVN_BEGINLABELEDIT, IDC_RATES_TREE, &CGradientRatesTreeDlg::OnBeginLabelEdit)
    ON_NOTIFY(TVN_ENDLABELEDIT, IDC_RATES_TREE, &CGradientRatesTreeDlg::OnEndLabelEdit)
    ON_BN_CLICKED(IDC_RATES_NEW, &CGradientRatesTreeDlg::OnNewRate)
    ON_BN_CLICKED(IDC_RATES_NEW_GROUP, &CGradientRatesTreeDlg::OnNewGroup)
    ON_BN_CLICKED(IDC_RATES_CHANGE, &CGradientRatesTreeDlg::OnChangeRate)
    ON_BN_CLICKED(IDC_RATES_DELETE, &CGradientRatesTreeDlg::OnDeleteNode)
END_MESSAGE_MAP()

CGradientRatesTreeDlg::CGradientRatesTreeDlg(CWnd* pParent) : CDialog(IDD_GRADIENT_RATES_TREE, pParent)
{
}

void CGradientRatesTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_RATES_NEW, m_new);
    DDX_Control(pDX, IDC_RATES_NEW_GROUP, m_newGroup);
    DDX_Control(pDX, IDC_RATES_CHANGE, m_change);
    DDX_Control(pDX, IDC_RATES_DELETE, m_delete);
    DDX_Control(pDX, IDC_RATES_TREE, m_tree);
}

void CGradientRatesTreeDlg::LoadRates()
{
    m_rates.clear();
    CDocumentRecord record;
    record.ReadFromDrawing();
    m_rates = record.m_rates;
    // A drawing with no stored rates gets the built-in table.
    if (m_rates.empty())
        BuildDefaultRates();
}

bool CGradientRatesTreeDlg::SaveRates()
{
    // A record that does not read whole is refused by its own writing, with
    // the user told: nothing in the drawing changes then.
    CDocumentRecord record;
    // The record is read whole first, so that writing it back changes only its rates.
    record.ReadFromDrawing();
    record.m_rates = m_rates;
    return record.WriteToDrawing();
}

// Order matters: the root comes first and each group before its rates, because OnInitDialog
// inserts in table order and finds a rate's group among items already inserted. Each rate's B is 1
// / cos of its angle: 60 gives 1 / 0.5 = 2 and 45 about 1.414. The flat rate sits under the root
// with B = 1.
void CGradientRatesTreeDlg::BuildDefaultRates()
{
    const double pi = 3.141592653589793;
    const CString root = LoadDialogString(IDS_RATES_ROOT);
    const CString gentle = LoadDialogString(IDS_RATES_GENTLE);
    const CString medium = LoadDialogString(IDS_RATES_MEDIUM);
    const CString steep = LoadDialogString(IDS_RATES_STEEP);
    auto add = [this](int kind, const CString& name, const CString& parent, double coefficient) {
        GradientRateEntry entry;
        entry.kind = kind;
        entry.name = name;
        entry.parent = parent;
        entry.coefficient = coefficient;
        m_rates.push_back(entry);
    };
    auto rate = [&](int degrees, const CString& parent) {
        CString name;
        name.Format("%d*", degrees);
        add(RATE_NODE_RATE, name, parent, 1.0 / std::cos(degrees * pi / 180.0));
    };
    add(RATE_NODE_ROOT, root, CString(), 0.0);
    add(RATE_NODE_GROUP, gentle, root, 0.0);
    rate(5, gentle);
    rate(10, gentle);
    add(RATE_NODE_GROUP, medium, root, 0.0);
    rate(20, medium);
    rate(30, medium);
    rate(35, medium);
    add(RATE_NODE_GROUP, steep, root, 0.0);
    rate(45, steep);
    rate(50, steep);
    rate(55, steep);
    rate(60, steep);
    add(RATE_NODE_RATE, LoadDialogString(IDS_RATES_FLAT), root, 1.0);
}

CString CGradientRatesTreeDlg::RateLabel(const GradientRateEntry& entry) const
{
    // The root and groups show their names alone; only a rate's label adds its coefficient, so any
    // rename of a rate must rebuild the label through here.
    if (entry.kind != RATE_NODE_RATE)
        return entry.name;
    return entry.name + " (B = " + FormatWithPrecision(entry.coefficient) + ")";
}

BOOL CGradientRatesTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadRates();
    if (m_rates.empty())
        return TRUE;

    // Each root entry inserted becomes m_root, so with more than one the last wins; groups and
    // rates met before any root get no item.
    m_root = nullptr;
    for (GradientRateEntry& entry : m_rates)
    {
        // Handles are cleared first, so an entry left out of the tree keeps a null handle, which
        // FindEntry never matches.
        entry.treeItem = nullptr;
        if (entry.kind == RATE_NODE_ROOT)
        {
            m_root = m_tree.InsertItem(entry.name, TVI_ROOT, TVI_LAST);
            entry.treeItem = m_root;
        }
        else if (entry.kind == RATE_NODE_GROUP)
        {
            if (m_root)
                entry.treeItem = m_tree.InsertItem(entry.name, m_root, TVI_LAST);
        }
        else if (m_root)
        {
            // A rate whose parent names the root itself goes straight under the root.
            if (entry.parent == m_tree.GetItemText(m_root))
            {
                entry.treeItem = m_tree.InsertItem(RateLabel(entry), m_root, TVI_LAST);
                continue;
            }
            // Under the first direct child of the root of that name; a rate
            // whose group is missing is kept but not shown.
            for (HTREEITEM hChild = m_tree.GetChildItem(m_root); hChild; hChild = m_tree.GetNextSiblingItem(hChild))
            {
                if (m_tree.GetItemText(hChild) == entry.parent)
                {
                    entry.treeItem = m_tree.InsertItem(RateLabel(entry), hChild, TVI_LAST);
                    break;
                }
            }
        }
    }
    if (m_root)
        m_tree.Expand(m_root, TVE_EXPAND);
    // In pick mode OK starts disabled and comes on only when OnSelChanged sees a rate selected.
    m_ok.EnableWindow(!m_pickMode);
    m_change.EnableWindow(FALSE);
    m_delete.EnableWindow(FALSE);
    // Selecting the root sends TVN_SELCHANGED, so OnSelChanged runs and turns Change and Delete
    // back on.
    m_tree.SelectItem(m_tree.GetRootItem());
    return TRUE;
}

GradientRateEntry* CGradientRatesTreeDlg::FindEntry(HTREEITEM hItem)
{
    if (!hItem)
        return nullptr;
    for (GradientRateEntry& entry : m_rates)
    {
        if (entry.treeItem == hItem)
            return &entry;
    }
    return nullptr;
}

void CGradientRatesTreeDlg::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    const GradientRateEntry* pEntry = FindEntry(hSelected);
    if (m_pickMode)
        m_ok.EnableWindow(pEntry && pEntry->kind == RATE_NODE_RATE);
    // Change and Delete stay on for any selection, the root included; their handlers refuse the
    // root with a message.
    m_change.EnableWindow(hSelected != nullptr);
    m_delete.EnableWindow(hSelected != nullptr);
    *pResult = 0;
}

void CGradientRatesTreeDlg::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

// A null hExcept checks every entry. Otherwise all entries but the one on that item are checked,
// hidden ones included, since their null handle differs. Names are compared across kinds, so a
// group and a rate cannot share one.
bool CGradientRatesTreeDlg::IsNameTaken(const CString& name, HTREEITEM hExcept) const
{
    return std::any_of(m_rates.begin(), m_rates.end(), [&](const GradientRateEntry& entry) {
        return entry.name == name && (!hExcept || entry.treeItem != hExcept);
    });
}

CString CGradientRatesTreeDlg::UniqueGroupName() const
{
    const CString base = LoadDialogString(IDS_RATES_NEW_GROUP);
    CString name = base;
    // With a base text N, the names tried are N, then "N 2", "N 3" and so on, until one that no
    // entry carries.
    for (int number = 2; IsNameTaken(name, nullptr); ++number)
        name.Format("%s %d", base.GetString(), number);
    return name;
}

void CGradientRatesTreeDlg::StartLabelEdit(HTREEITEM hItem)
{
    // Label editing is switched on only for this edit and off again in OnEndLabelEdit, so the user
    // cannot start one by clicking a label.
    m_tree.ModifyStyle(0, TVS_EDITLABELS);
    m_tree.EditLabel(hItem);
}

void CGradientRatesTreeDlg::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult)
{
    const NMTVDISPINFOA* pInfo = reinterpret_cast<const NMTVDISPINFOA*>(pNotify);
    *pResult = FALSE;
    GradientRateEntry* pEntry = FindEntry(pInfo->item.hItem);
    // An empty name, or one that another node carries, would leave rates
    // under the wrong group at the next opening: the old name stays.
    if (pEntry && pInfo->item.pszText && pInfo->item.pszText[0] != '\0' &&
        !IsNameTaken(pInfo->item.pszText, pInfo->item.hItem))
    {
        // The tree's own edit result is declined (FALSE), and the text is set here instead.
        // Children name their parent by text, so every entry naming the old name moves to the new
        // one. A rate's label is rebuilt through RateLabel so its B stays shown.
        const CString oldName = pEntry->name;
        const CString newName = pInfo->item.pszText;
        pEntry->name = newName;
        m_tree.SetItemText(pInfo->item.hItem, RateLabel(*pEntry));
        for (GradientRateEntry& entry : m_rates)
        {
            if (entry.parent == oldName)
                entry.parent = newName;
        }
    }
    m_tree.ModifyStyle(TVS_EDITLABELS, 0);
}

void CGradientRatesTreeDlg::OnNewRate()
{
    if (!m_root)
        return;
    CGradientRateDlg dlg(this);
    dlg.m_name = LoadDialogString(IDS_RATES_NEW_RATE);
    if (dlg.DoModal() != IDOK)
        return;
    GradientRateEntry entry;
    entry.kind = RATE_NODE_RATE;
    entry.coefficient = dlg.m_coefficient;
    entry.name = dlg.m_name;

    // The new rate goes under the selected group when that group sits right under the root, and
    // under the parent of any other selected item. It goes under the root when nothing or the root
    // is selected.
    HTREEITEM hParent = m_root;
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    if (hSelected && hSelected != m_root)
    {
        const GradientRateEntry* pSelected = FindEntry(hSelected);
        const HTREEITEM hSelectedParent = m_tree.GetParentItem(hSelected);
        if (pSelected && pSelected->kind == RATE_NODE_GROUP && hSelectedParent == m_root)
            hParent = hSelected;
        else if (hSelectedParent)
            hParent = hSelectedParent;
    }
    entry.parent = m_tree.GetItemText(hParent);
    entry.treeItem = m_tree.InsertItem(RateLabel(entry), hParent, TVI_LAST);
    m_tree.Invalidate();
    m_rates.push_back(entry);
}

void CGradientRatesTreeDlg::OnNewGroup()
{
    if (!m_root)
        return;
    GradientRateEntry entry;
    entry.kind = RATE_NODE_GROUP;
    entry.name = UniqueGroupName();
    // A new group always sits under the root with a name no entry carries, and goes straight into
    // label editing.
    entry.parent = m_tree.GetItemText(m_root);
    entry.treeItem = m_tree.InsertItem(entry.name, m_root, TVI_LAST);
    m_tree.SetFocus();
    m_rates.push_back(entry);
    StartLabelEdit(entry.treeItem);
}

void CGradientRatesTreeDlg::OnChangeRate()
{
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    GradientRateEntry* pEntry = FindEntry(hSelected);
    if (!pEntry)
        return;
    if (pEntry->kind == RATE_NODE_ROOT)
    {
        AfxShowMessageBox(m_hWnd, LoadDialogString(IDS_RATES_ROOT_NOT_CHANGED), DIALOG_PRODUCT_NAME, MB_OK);
        return;
    }
    if (pEntry->kind == RATE_NODE_GROUP)
    {
        StartLabelEdit(hSelected);
        return;
    }
    CGradientRateDlg dlg(this);
    dlg.m_name = pEntry->name;
    dlg.m_coefficient = pEntry->coefficient;
    // The rate dialog opens in angle mode, so it is given the angle of the stored B: B = 2 opens
    // at 60 degrees, and a B below 1 opens at 0.
    dlg.m_firstValue = CGradientRateDlg::AngleOfCoefficient(pEntry->coefficient);
    if (dlg.DoModal() != IDOK)
        return;
    // The entry is looked up again after the modal loop instead of using the pointer kept across
    // it.
    pEntry = FindEntry(hSelected);
    pEntry->coefficient = dlg.m_coefficient;
    // The coefficient is always taken, but a name another entry already carries is dropped and the
    // old one kept.
    if (!IsNameTaken(dlg.m_name, hSelected))
        pEntry->name = dlg.m_name;
    m_tree.SetItemText(hSelected, RateLabel(*pEntry));
}

void CGradientRatesTreeDlg::CollectSubtree(HTREEITEM hItem, std::vector<HTREEITEM>& items) const
{
    // Preorder: the node first, then each child's subtree, so the list holds every item that
    // DeleteItem will remove.
    items.push_back(hItem);
    for (HTREEITEM hChild = m_tree.GetChildItem(hItem); hChild; hChild = m_tree.GetNextSiblingItem(hChild))
        CollectSubtree(hChild, items);
}

void CGradientRatesTreeDlg::OnDeleteNode()
{
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    const GradientRateEntry* pEntry = FindEntry(hSelected);
    if (!pEntry)
        return;
    if (pEntry->kind == RATE_NODE_ROOT)
    {
        AfxShowMessageBox(m_hWnd, LoadDialogString(IDS_RATES_ROOT_NOT_DELETED), DIALOG_PRODUCT_NAME, MB_OK);
        return;
    }
    const CString question = LoadDialogString(IDS_RATES_CONFIRM_DELETE) + " \"" + m_tree.GetItemText(hSelected) + "\"?";
    if (AfxShowMessageBox(m_hWnd, question, nullptr, MB_YESNO) != IDYES)
        return;

    // Everything shown under the node goes with it, rates added since the
    // opening included; so do hidden rates that would be left naming a
    // group no node carries any more.
    std::vector<HTREEITEM> subtree;
    CollectSubtree(hSelected, subtree);
    const CString name = pEntry->name;
    const bool group = pEntry->kind == RATE_NODE_GROUP;
    // Entries are matched by handle, so only shown entries go in this pass.
    m_rates.erase(std::remove_if(m_rates.begin(), m_rates.end(),
                                 [&](const GradientRateEntry& entry) {
                                     return entry.treeItem &&
                                            std::find(subtree.begin(), subtree.end(), entry.treeItem) != subtree.end();
                                 }),
                  m_rates.end());
    // The group's name counts as free only when no other entry carries it; then rates still naming
    // it, hidden ones, are removed as well.
    if (group && !IsNameTaken(name, nullptr))
    {
        m_rates.erase(std::remove_if(m_rates.begin(), m_rates.end(),
                                     [&](const GradientRateEntry& entry) {
                                         return entry.kind == RATE_NODE_RATE && entry.parent == name;
                                     }),
                      m_rates.end());
    }
    // The tree item goes last, once the table no longer refers to it or its children.
    m_tree.DeleteItem(hSelected);
}

void CGradientRatesTreeDlg::OnOK()
{
    const GradientRateEntry* pEntry = FindEntry(m_tree.GetSelectedItem());
    // No selection, or an item without an entry, gives 0.
    m_resultCoefficient = pEntry ? pEntry->coefficient : 0.0;
    if (!SaveRates())
    {
        // The stored table stays as it was: no success to report.
        EndDialog(IDCANCEL);
        return;
    }
    CDialog::OnOK();
}

void CGradientRatesTreeDlg::OnCancel()
{
    CDialog::OnCancel();
}
