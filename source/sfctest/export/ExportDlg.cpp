#include "ExportDlg.h"

#include "afxfiledlg.h"

#include "Configuration.h"
#include "ObjectRecord.h"
#include "ReplacingFileWriter.h"
#include "SdsBlockInst.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffRecordStorage.h"

namespace
{
const char kProductName[] = "Kormavent-Quantara";

CString LoadText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

CUGCell CheckBoxCell()
{
    CUGCell cell;
    cell.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
    cell.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
    cell.SetNumberValue(1.0);
    return cell;
}

CUGCell TextCell(const CString& text, int userValue = 0)
{
    CUGCell cell;
    cell.SetString(text);
    cell.SetUserValue(userValue);
    return cell;
}

// The two 32-bit halves of an entity name, as the grid's user values keep them.
int NameHalf(const int32_t* name, int half)
{
    return static_cast<int>(name[half]);
}

bool IsCountKind(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

struct ExportTypeEntry
{
    int type;
    const char* extension;
    const char* filter;
    const char* title;
};

// Default extensions without "*.": a bare name gets ".xml", never ".*.xml".
const ExportTypeEntry kExportTypes[] = {
    {EXPORT_TYPE_ZPR, "zpr", "Plik zpr (*.zpr) |*.zpr|", "Export do pliku .zpr"},
    {EXPORT_TYPE_XLS, "xls", "Plik MS Excel (*.xls) |*.xls|", "Export do pliku .xls"},
    {EXPORT_TYPE_XML, "xml", "Plik xml (*.xml) |*.xml|", "Export do pliku .xml"},
    {EXPORT_TYPE_ATH, "ath", "Plik ATH (*.ath) |*.ath|", "Export do pliku .ath"},
};
} // namespace

BEGIN_MESSAGE_MAP(CExportDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_EXPORT_LISTS, &CExportDlg::OnListChanged)
    ON_BN_CLICKED(IDC_EXPORT_EXPAND, &CExportDlg::OnExpandCollapseAll)
    ON_BN_CLICKED(IDC_EXPORT_CHECK_ALL, &CExportDlg::OnCheckUncheckAll)
    ON_BN_CLICKED(IDC_EXPORT_MOVE_UP, &CExportDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_EXPORT_MOVE_DOWN, &CExportDlg::OnMoveDown)
    ON_BN_CLICKED(IDC_EXPORT_UNITS, &CExportDlg::OnChangeAllUnits)
    ON_BN_CLICKED(IDC_EXPORT_GROUP, &CExportDlg::OnGroupSelected)
END_MESSAGE_MAP()

CExportDlg::CExportDlg(CWnd* pParent)
    : CDialog(IDD_EXPORT, pParent),
      m_registryKey(CString("Software\\Kormavent\\") + kProductName + "\\ExportConfig\\"),
      m_settingsFileName("tarvelonium.ini")
{
}

CExportDlg::~CExportDlg() = default;

void CExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_close);
    DDX_Control(pDX, IDC_EXPORT_LISTS, m_lists);
    DDX_Control(pDX, IDC_EXPORT_EXPAND, m_expandButton);
    DDX_Control(pDX, IDC_EXPORT_CHECK_ALL, m_checkAllButton);
    DDX_Control(pDX, IDC_EXPORT_MOVE_UP, m_moveUpButton);
    DDX_Control(pDX, IDC_EXPORT_MOVE_DOWN, m_moveDownButton);
    DDX_Control(pDX, IDC_EXPORT_UNITS, m_unitsButton);
    DDX_Control(pDX, IDC_EXPORT_GROUP, m_groupButton);
}

BOOL CExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.SetVisibleRows(20);
    m_grid.AttachToDialogItem(this, IDC_EXPORT_GRID);

    // The drawing's record, written back at once so a drawing without one
    // gets the defaults; a damaged one is not written over (its later items
    // would be lost): the user is told and the dialog works on its copy.
    m_record.ReadFromDrawing();
    m_record.WriteToDrawing();

    m_grid.SetPrecisionText(m_record.GetExportPrecision());
    m_collapsed = 1;
    m_checkAll = true;
    m_grouped = false;

    struct
    {
        CToolTipRessourceButton* button;
        UINT bitmap;
        UINT tip;
    } pictures[] = {
        {&m_expandButton, 6219, 6226},  {&m_moveUpButton, 6223, 6258}, {&m_moveDownButton, 6222, 6259},
        {&m_unitsButton, 6226, 6260},   {&m_checkAllButton, 6225, 6254}, {&m_groupButton, 6228, 6264},
    };
    for (auto& p : pictures)
    {
        p.button->LoadStrip(p.bitmap);
        p.button->SetToolTipText(LoadText(p.tip, ""), TRUE);
    }

    CConfiguration* configuration = GetAppConfiguration();
    const CString defaultList = configuration ? CString(configuration->GetDefaultList().c_str()) : CString("*");
    const CString currentList = configuration ? CString(configuration->GetCurrentList().c_str()) : CString("*");
    for (const CString& name : m_record.m_listNames)
        m_lists.AddString(name);
    if (m_record.m_listNames.empty())
        m_lists.AddString(defaultList);
    int selected = m_lists.FindStringExact(-1, currentList);
    if (selected < 0)
        selected = m_lists.FindString(-1, defaultList);
    // Neither list in the box: the first one is shown rather than none.
    if (selected < 0 && m_lists.GetCount() > 0)
        selected = 0;
    m_lists.SetCurSel(selected);

    ShowListRows();
    return TRUE;
}

void CExportDlg::ShowListRows()
{
    CString listName;
    m_lists.GetWindowText(listName);
    m_baseRows = CollectListRows(listName, m_baseIndexLists);
    m_shownIndexLists = m_baseIndexLists;
    m_shownRows = m_baseRows;
    m_grouped = false;
    Regroup(false, true);
    if (m_skippedObjects > 0)
    {
        CString text;
        text.Format("Pomini\xea" "to obiekty bez parametru liczby: %d.", m_skippedObjects);
        TellUser(text);
    }
}

void CExportDlg::TellUser(const CString& text)
{
    MessageBox(text, kProductName, MB_OK);
}

ExportRowStore CExportDlg::CollectListRows(CString listName, ExportIndexLists& indexLists)
{
    indexLists.clear();
    m_skippedObjects = 0;
    ExportRowStore store;

    CSdsAutoSelSet inserts(false); // the set is freed on every path
    if (!inserts.Select(SELECT_WHOLE_DRAWING))
        return store;

    CConfiguration* configuration = GetAppConfiguration();
    const CString baseUnit = configuration ? CString(configuration->GetUnit().c_str()) : CString("m");
    const CString precision = m_record.GetExportPrecision();
    CString digits;
    digits.Format("%d", GetExportPrecisionDigits(precision));
    CTakeoffCommands commands;

    int number = 1;
    std::vector<CString> countedNames;
    const int length = inserts.GetLength();
    for (int i = 0; i < length; ++i)
    {
        int32_t name[2] = {0, 0};
        inserts.GetEntity(i, name);
        CSdsBlockInst insert;
        CSdsRecord stored;
        if (!OpenTyped(name, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
            continue;
        CObjectRecord object;
        object.ReadFrom(stored);
        if (object.GetListName().Compare(listName) != 0)
            continue;

        ExportRow item(7);
        const int kind = object.GetKind();
        if (IsCountKind(kind))
        {
            // Counted together by the name of their number parameter; a record
            // without one cannot be counted and is left out.
            if (object.m_extraParameters.empty() || object.m_extraParameters.front().GetType() != PARAM_TYPE_NUMBER)
            {
                ++m_skippedObjects;
                continue;
            }
            const CString counted = object.m_extraParameters.front().GetName();
            bool seen = false;
            for (const CString& n : countedNames)
                seen = seen || n.Compare(counted) == 0;
            if (seen)
                continue;
            countedNames.push_back(counted);
            // TODO(tarvelonium): the count formula; the measure formula and value meanwhile
            item[4] = TextCell(commands.BuildMeasureFormula(object, 1.0, digits));
            item[5] = TextCell(commands.BuildMeasureValueText(object, true, false, 1.0, digits));
        }
        else
        {
            item[4] = TextCell(commands.BuildMeasureFormula(object, 1.0, digits));
            item[5] = TextCell(commands.BuildMeasureValueText(object, true, false, 1.0, digits));
        }
        if (kind == OBJECT_KIND_POINT_COUNT)
        {
            item[6] = TextCell(commands.GetObjectUnit(object, baseUnit));
        }
        else
        {
            item[6] = TextCell(commands.GetObjectUnit(object, baseUnit), commands.GetUnitFactor(baseUnit));
            item[6].SetCellTypeIndex(EXPORT_CELLTYPE_DROPLIST);
            item[6].SetAuxText(commands.GetObjectUnitChoices(object));
        }
        CString heading;
        heading.Format("%d", number);
        item[0] = CheckBoxCell();
        item[1] = TextCell(heading, NameHalf(name, 0));
        item[2] = TextCell(object.GetName(), NameHalf(name, 1));
        item[3] = TextCell(object.GetDescription(), EXPORT_ROW_SINGLE);

        const size_t itemIndex = store.size();
        store.push_back(item);
        indexLists.push_back({static_cast<int>(itemIndex)});
        int children = 0;
        for (const CExtraParameterRecord& parameter : object.m_extraParameters)
        {
            if (parameter.GetType() != PARAM_TYPE_USER)
                continue;
            ++children;
            CString childHeading;
            childHeading.Format("%d.%d", number, children);
            CString value;
            value.Format("%.*f", GetExportPrecisionDigits(precision), parameter.GetValue());
            ExportRow child(7);
            child[0] = CheckBoxCell();
            child[1] = TextCell(childHeading, NameHalf(name, 0));
            child[2] = TextCell(parameter.GetName(), NameHalf(name, 1));
            child[3] = TextCell(parameter.GetDescription(), PARAM_TYPE_USER);
            child[4] = TextCell(parameter.GetExpression());
            child[5] = TextCell(value);
            child[6] = TextCell(parameter.GetUnit());
            indexLists.push_back({static_cast<int>(store.size())});
            store.push_back(child);
        }
        ++number;
        if (children > 0)
        {
            ExportRow& row = store[itemIndex];
            row[1].SetCellTypeIndex(m_grid.GetExpandTypeIndex());
            CUGExpandType::EnsureCellRecord(&row[1], children);
            row[3].SetUserValue(EXPORT_ROW_WITH_CHILDREN);
        }
    }
    return store;
}

void CExportDlg::ShowRows(const ExportRowStore& rows)
{
    m_grid.GetExpandType().ExpandAllInColumn(-1);
    m_grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        for (int c = -2; c <= 4; ++c)
        {
            CUGCell cell = rows[i][static_cast<size_t>(c + 2)];
            m_grid.WriteCell(c, static_cast<int>(i), &cell);
        }
    }
    RenumberRows();
    m_grid.GetExpandType().CollapseAllInColumn(-1);
}

void CExportDlg::RenumberRows()
{
    int number = 0;
    int child = 1;
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
    {
        CString text;
        if (m_grid.IsItemRow(r))
        {
            ++number;
            text.Format("%d", number);
            child = 1;
        }
        else
        {
            text.Format("%d.%d", number, child);
            ++child;
        }
        CUGCell cell;
        m_grid.ReadStoredCell(-1, r, &cell);
        cell.SetString(text);
        m_grid.WriteCell(-1, r, &cell);
        m_grid.RepaintCell(-1, r);
    }
}

ExportRowStore CExportDlg::CaptureGridRows()
{
    ExportRowStore rows;
    const int cells = m_grid.GetColumnCount() + 2;
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
    {
        ExportRow row(static_cast<size_t>(cells));
        for (int c = -2; c < cells - 2; ++c)
            m_grid.ReadStoredCell(c, r, &row[static_cast<size_t>(c + 2)]);
        rows.push_back(row);
    }
    return rows;
}

void CExportDlg::Regroup(bool reapplyUnits, bool regroup)
{
    // TODO(tarvelonium): grouping; the shown rows are the collected ones meanwhile.
    if (regroup)
    {
        m_shownRows = m_baseRows;
        m_shownIndexLists = m_baseIndexLists;
        m_grouped = false;
    }
    (void)reapplyUnits;
    ShowRows(m_shownRows);
    m_grid.RepaintAll();
}

void CExportDlg::ConvertRowUnit(int row, CString unitPrefix)
{
    (void)row;
    (void)unitPrefix;
}

void CExportDlg::OnListChanged()
{
    ShowListRows();
}

void CExportDlg::OnExpandCollapseAll()
{
    if (m_collapsed != 0)
    {
        m_grid.GetExpandType().ExpandAllInColumn(-1);
        m_collapsed = 0;
        m_grid.SetRowHeights(m_grid.GetVisibleRows(), 4);
    }
    else
    {
        m_grid.GetExpandType().CollapseAllInColumn(-1);
        m_collapsed = 1;
    }
    m_grid.RepaintAll();
}

void CExportDlg::OnCheckUncheckAll()
{
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        m_grid.SetCheck(-2, r, !m_checkAll);
    m_checkAll = !m_checkAll;
}

void CExportDlg::OnMoveUp()
{
    Move(true);
}

void CExportDlg::OnMoveDown()
{
    Move(false);
}

void CExportDlg::Move(bool up)
{
    ExportIndexLists lists = m_grouped ? m_shownIndexLists : m_baseIndexLists;
    const int count = m_grid.GetRowCount();
    const int r = m_grid.GetCurrentRow();
    if (r < 0 || r >= count || static_cast<int>(lists.size()) != count)
        return;
    ExportRowStore rows = CaptureGridRows();
    const int step = up ? -1 : 1;

    if (!m_grid.IsItemRow(r))
    {
        // A child row trades places with a sibling only.
        const int other = r + step;
        if (other < 0 || other >= count || m_grid.IsItemRow(other))
            return;
        for (int c = 0; c <= 4; ++c)
            std::swap(rows[static_cast<size_t>(r)][static_cast<size_t>(c + 2)],
                      rows[static_cast<size_t>(other)][static_cast<size_t>(c + 2)]);
        std::swap(lists[static_cast<size_t>(r)], lists[static_cast<size_t>(other)]);
    }
    else
    {
        auto groupEnd = [&](int item) {
            int end = item + 1;
            while (end < count && !m_grid.IsItemRow(end))
                ++end;
            return end;
        };
        int first, middle, last; // [first, middle) and [middle, last) trade places
        if (up)
        {
            if (r == 0)
                return;
            int p = r - 1;
            while (p > 0 && !m_grid.IsItemRow(p))
                --p;
            if (!m_grid.IsItemRow(p))
                return;
            first = p;
            middle = r;
            last = groupEnd(r);
        }
        else
        {
            const int next = groupEnd(r);
            if (next >= count)
                return;
            first = r;
            middle = next;
            last = groupEnd(next);
        }
        for (int item : {first, middle})
        {
            if (groupEnd(item) > item + 1 && !m_grid.GetExpandType().IsRowExpanded(-1, item))
                m_grid.GetExpandType().ExpandRow(-1, item);
        }
        std::rotate(rows.begin() + first, rows.begin() + middle, rows.begin() + last);
        std::rotate(lists.begin() + first, lists.begin() + middle, lists.begin() + last);
    }

    for (int i = 0; i < count; ++i)
        for (int c = -2; c <= 4; ++c)
            m_grid.WriteCell(c, i, &rows[static_cast<size_t>(i)][static_cast<size_t>(c + 2)]);
    RenumberRows();
    m_grid.RepaintAll();

    if (m_grouped)
    {
        m_shownRows = CaptureGridRows();
        m_shownIndexLists = lists;
    }
    else
    {
        m_baseRows = CaptureGridRows();
        // Without grouping every row stands for itself again, in its new place.
        m_baseIndexLists.clear();
        for (int i = 0; i < count; ++i)
            m_baseIndexLists.push_back({i});
        m_shownRows = m_baseRows;
        m_shownIndexLists = m_baseIndexLists;
    }
}

void CExportDlg::OnChangeAllUnits()
{
    // TODO(tarvelonium): the unit pop-up that changes the unit of all rows.
}

void CExportDlg::OnGroupSelected()
{
    // TODO(tarvelonium): manual grouping of the selected rows.
}

void CExportDlg::OnCancel()
{
    CDialog::OnCancel();
}

void CExportDlg::OnOK()
{
    const int type = m_record.GetExportType();
    const ExportTypeEntry* entry = nullptr;
    for (const ExportTypeEntry& e : kExportTypes)
        if (e.type == type)
            entry = &e;

    bool exported = false;
    CString path;
    if (entry)
    {
        // No "file must exist": the export usually makes a new file. Owned by
        // this dialog, not by whatever window happens to be active.
        CFileDialog dialog(FALSE, entry->extension, "", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                           entry->filter, this);
        dialog.SetTitle(entry->title);
        if (dialog.DoModal() != IDOK)
            return;
        path = dialog.GetPathName();
        // TODO(tarvelonium): the .zpr, .ath and .xls writers; only XML is written meanwhile
        if (type == EXPORT_TYPE_XML)
            exported = ExportToXml(path);
    }
    UpdateData(FALSE);
    if (exported)
        TellUser(LoadText(IDS_EXPORT_DONE, "Dane zosta\xb3y wyeksportowane do pliku:") + " " + path);
    else
        TellUser(LoadText(IDS_EXPORT_FAILED, "Dane nie zosta\xb3y wyeksportowane!"));
}

CString CExportDlg::BuildXmlDocument()
{
    ExportXmlSettings settings;
    settings.hideColumn[0] = m_record.GetHideNameColumn();
    settings.hideColumn[1] = m_record.GetHideDescColumn();
    settings.hideColumn[2] = m_record.GetHideMeasureColumn();
    settings.hideColumn[3] = m_record.GetHideMeasureValueColumn();
    settings.hideColumn[4] = m_record.GetHideUnitColumn();
    settings.extraParameters = m_record.GetExportExtraParameters();
    settings.extraObjects = m_record.GetExportExtraObjects();
    settings.comments = m_record.GetExportComments();
    settings.precision = m_record.GetExportPrecision();
    for (const CExtraParameterRecord& extra : m_record.m_extraObjects)
        settings.drawingExtraObjects.push_back({extra.GetType(), extra.GetName(), extra.GetDescription(),
                                                extra.GetExpression(), extra.GetValue(), extra.GetUnit()});
    settings.commentLines = m_record.m_comments;
    ExportGridRows rows(m_grid);
    return BuildExportXml(rows, settings);
}

bool CExportDlg::ExportToXml(CString path)
{
    const CString document = BuildXmlDocument();
    return WriteFileReplacing(path, document.GetString(), static_cast<size_t>(document.GetLength()));
}
