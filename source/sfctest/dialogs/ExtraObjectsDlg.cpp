#include "ExtraObjectsDlg.h"

#include <cmath>
#include <vector>

#include "DialogServices.h"
#include "DocumentRecord.h"
#include "SdsException.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

namespace
{
const int kObjectRows = 9;

// The first selected cell's row, columns scanned from the first; -1 for none.
int FirstSelectedRow(GridCtrl& grid)
{
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.IsCellSelected(column, row, nullptr))
                return row;
    return -1;
}

bool SameObject(const CExtraParameterRecord& a, const CExtraParameterRecord& b)
{
    // the same stored value read twice, a value that is no number included
    const bool sameValue = a.GetValue() == b.GetValue() || (std::isnan(a.GetValue()) && std::isnan(b.GetValue()));
    return sameValue && a.GetType() == b.GetType() && a.GetName() == b.GetName() &&
           a.GetDescription() == b.GetDescription() && a.GetExpression() == b.GetExpression() &&
           a.GetUnit() == b.GetUnit();
}

bool SameObjects(const std::vector<CExtraParameterRecord>& a, const std::vector<CExtraParameterRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameObject(a[i], b[i]))
            return false;
    return true;
}

void NumberRows(GridCtrl& grid)
{
    for (int row = 0; row < grid.GetRowCount(); ++row)
    {
        CString number;
        number.Format("%d", row + 1);
        grid.SetCellText(-1, row, number);
    }
}
} // namespace

void NotebookObjectsGrid::OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed)
{
    ExtraParametersGrid::OnCellClick(column, row, down, rect, point, processed);
    if (m_clicked)
        m_clicked();
}

BEGIN_MESSAGE_MAP(CExtraObjectsDlg, CDialog)
    ON_BN_CLICKED(IDC_NOTEBOOK_DELETE, &CExtraObjectsDlg::OnDeleteRows)
END_MESSAGE_MAP()

CExtraObjectsDlg::CExtraObjectsDlg(CWnd* pParent) : CDialog(IDD_EXTRA_OBJECTS, pParent)
{
}

void CExtraObjectsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_NOTEBOOK_DELETE, m_deleteButton);
}

BOOL CExtraObjectsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_objectsGrid.SetVisibleRows(kObjectRows);
    m_commentsGrid.SetVisibleRows(CommentsGrid::VISIBLE_ROWS);
    m_objectsGrid.AttachToDialogItem(this, IDC_NOTEBOOK_OBJECTS_GRID);
    m_commentsGrid.AttachToDialogItem(this, IDC_NOTEBOOK_COMMENTS_GRID);
    m_objectsGrid.m_clicked = [this] { m_lastClicked = &m_objectsGrid; };
    m_commentsGrid.m_clicked = [this] { m_lastClicked = &m_commentsGrid; };

    m_deleteButton.LoadStrip(IDB_DELETE);
    m_deleteButton.SetToolTipText(LoadDialogString(IDS_TIP_DELETE), TRUE);

    // A record that does not read whole shows what it gave; OK will not
    // write over it.
    CDocumentRecord record;
    try
    {
        record.ReadFromDrawing();
    }
    catch (CSdsException* e)
    {
        e->Delete();
        // Shown empty, the dialog would store empty grids over the drawing's
        // lines when it closes.
        MessageBox(LoadDialogString(IDS_NOTEBOOK_NOT_READ), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_shownObjects = record.m_extraObjects;
    m_shownComments = record.m_comments;
    std::vector<CExtraParameterRecord> objects;
    for (const CExtraParameterRecord& object : record.m_extraObjects)
        if (object.GetType() == PARAM_TYPE_USER)
            objects.push_back(object);
    WriteExtraParametersToGrid(m_objectsGrid, objects);
    m_commentsGrid.WriteLines(record.m_comments);
    return TRUE;
}

void CExtraObjectsDlg::OnDeleteRows()
{
    GridCtrl* grid = m_lastClicked;
    int row = grid ? FirstSelectedRow(*grid) : -1;
    if (!grid)
    {
        grid = &m_objectsGrid;
        row = FirstSelectedRow(m_objectsGrid);
        if (row < 0)
        {
            grid = &m_commentsGrid;
            row = FirstSelectedRow(m_commentsGrid);
        }
    }
    // The empty row at the end is where the next line is typed: it stays.
    if (row < 0 || row >= grid->GetRowCount() - 1)
        return;
    grid->RemoveRow(row);
    grid->ClearSelection();
    NumberRows(*grid);
    grid->SetRowHeights(grid->GetVisibleRows(), 4);
    grid->RepaintAll();
}

void CExtraObjectsDlg::OnOK()
{
    if (!m_objectsGrid.ValidateFormulas())
        return;
    enum
    {
        REFUSED,
        STORED,
        NOT_STORED
    } outcome = REFUSED;
    // A refused read or write leaves the drawing's record as it was: the
    // dialog stays open over the user's lines, to be stored again or dropped.
    RunTellingRefusal(m_hWnd, IDS_NOTEBOOK_REFUSED, [&] {
        CDocumentRecord record;
        record.ReadFromDrawing();
        // Lines stored that the grids were not filled with: a read, at
        // opening or now, that the host failed part way (a failed look-up
        // answers as "nothing there"). The grids would replace them unseen.
        if (!SameObjects(record.m_extraObjects, m_shownObjects) || record.m_comments != m_shownComments)
        {
            MessageBox(LoadDialogString(IDS_NOTEBOOK_NOT_STORED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
            outcome = NOT_STORED;
            return;
        }
        record.m_extraObjects = ReadExtraParametersFromGrid(m_objectsGrid);
        record.m_comments = m_commentsGrid.ReadLines();
        // Refused (and told) over a stored record that does not read whole:
        // nothing of it is lost, and nothing is stored.
        outcome = record.WriteToDrawing() ? STORED : NOT_STORED;
    });
    if (outcome != REFUSED)
        EndDialog(outcome == STORED ? IDOK : IDCANCEL);
}

void CExtraObjectsDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
