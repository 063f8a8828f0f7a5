/*
 * Implements the grid window. It builds the child windows and the sheets, routes window messages,
 * lays out the child rectangles, and snapshots sizes and cells so they can be restored. Each sheet
 * is a CUGGridInfo, and m_GI points at the current one. PointChildrenAt must follow every change
 * of m_GI so that all children read the same sheet. Layout computes the rectangles into the
 * current sheet and lets the program adjust them in OnLayoutComputed. It then moves the windows,
 * and refreshes them when painting and updates are on. A grid either creates its own window, with
 * OnCreate building the children, or subclasses a dialog control, which builds them itself.
 */
#include "UGCtrl.h"

#include <algorithm>
#include <cstring>

namespace
{
bool IsUsable(const CWnd* wnd)
{
    // This needs a pointer, a handle and a window that still exists.
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}

// Whether the first count sizes (each of them uniform when that is positive)
// add up to no more than the limit.
bool AllFit(const std::vector<int>& sizes, int count, int uniform, int limit)
{
    // The sum is a long long so that many large sizes cannot overflow before the compare. It stops
    // at the first overrun. Example: sizes 30, 30, 30 against 80 give 30, 60, then 90, which
    // answers false.
    long long sum = 0;
    for (int i = 0; i < count; ++i)
    {
        sum += uniform > 0 ? uniform : sizes[static_cast<size_t>(i)];
        if (sum > limit)
            return false;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- sheet --

CUGGridInfo::CUGGridInfo()
{
    m_vScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_hScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_gridDefaults = new CUGCell;
    m_hdgDefaults = new CUGCell;
    m_hdgDefaults->SetFillColor(::GetSysColor(COLOR_BTNFACE));
    m_hdgDefaults->SetBorderMask(0x2000);
    m_hdgDefaults->SetTextAlignment(0x24);
    m_hdgDefaults->SetThemePart(128);
    // The sheet's own in-memory store is its default data source until the program picks another.
    m_CUGMem = new CUGMem;
    m_defDataSource = m_CUGMem;
    m_multiSelect = new CUGMultiSelect;
    m_arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    m_WEResizeCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
    m_NSResizeCursor = ::LoadCursor(nullptr, IDC_SIZENS);
    m_gridLinePen = new CPen(PS_SOLID, 1, RGB(220, 220, 220));
}

CUGGridInfo::~CUGGridInfo()
{
    // Column default cells belong to the sheet and die with it.
    for (CUGColumnInfo& info : m_colInfo)
        delete info.defaultCell;
    delete m_gridDefaults;
    delete m_hdgDefaults;
    delete m_multiSelect;
    delete m_CUGMem;
    delete m_gridLinePen;
}

// ---------------------------------------------------------- construction --

BEGIN_MESSAGE_MAP(CUGCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_GETDLGCODE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(GRID_MSG_CELLTYPE, &CUGCtrl::OnCellTypeMessage)
END_MESSAGE_MAP()

CUGCtrl::CUGCtrl()
{
    // Child objects exist from here on, but their windows are made only by CreateChildWindows.
    m_menu = new CMenu;
    m_menu->CreatePopupMenu();
    m_CUGGrid = new CUGGrid;
    m_CUGTopHdg = new CUGTopHdg;
    m_CUGSideHdg = new CUGSideHdg;
    m_CUGCnrBtn = new CUGCnrBtn;
    m_CUGVScroll = new CUGVScroll;
    m_CUGHScroll = new CUGHScroll;
    m_CUGHint = new CUGHint;
    m_CUGTab = new CUGTab;
    m_defEditCtrl.SetGridCtrl(this);
    m_defMaskedEditCtrl.SetGridCtrl(this);
    RebuildPens();
    // This makes the first sheet and sets m_GI, which is null before this call. RebuildPens above
    // does not use m_GI.
    SetSheetCount(1);
    // The normal type is registered first, then the three built-in types for which the header
    // reserves indices 1 to 3.
    RegisterCellType(&m_normalCellType);
    RegisterCellType(&m_dropListType);
    RegisterCellType(&m_checkBoxType);
    RegisterCellType(&m_arrowType);
}

CUGCtrl::~CUGCtrl()
{
    // Children first, while the grid's window (if any) still stands.
    delete m_CUGGrid;
    delete m_CUGTopHdg;
    delete m_CUGSideHdg;
    delete m_CUGCnrBtn;
    delete m_CUGVScroll;
    delete m_CUGHScroll;
    delete m_CUGHint;
    delete m_CUGTab;
    delete m_menu;
    // Sheets go after the children, which point at them.
    for (CUGGridInfo* sheet : m_sheets)
        delete sheet;
    m_sheets.clear();
    m_GI = nullptr;
    m_fontList.RemoveAll();
    m_ownedFonts.clear();
}

void CUGCtrl::RebuildPens()
{
    // The old pens are deleted so the same objects can be created again with the current system
    // colours.
    m_highlightPen.DeleteObject();
    m_shadowPen.DeleteObject();
    m_highlightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
}

CUGGridInfo* CUGCtrl::NewSheet()
{
    CUGGridInfo* sheet = new CUGGridInfo;
    // Each sheet's selection and memory source call back into this grid; all sheets share the
    // grid's two default editors.
    sheet->m_multiSelect->SetGrid(this);
    sheet->m_CUGMem->SetGrid(this);
    sheet->m_editCtrl = &m_defEditCtrl;
    sheet->m_maskedEditCtrl = &m_defMaskedEditCtrl;
    return sheet;
}

void CUGCtrl::PointChildrenAt(CUGGridInfo* sheet)
{
    m_CUGGrid->SetGridLink(this, sheet);
    m_CUGTopHdg->SetGridLink(this, sheet);
    m_CUGSideHdg->SetGridLink(this, sheet);
    m_CUGCnrBtn->SetGridLink(this, sheet);
    m_CUGVScroll->SetGridLink(this, sheet);
    m_CUGHScroll->SetGridLink(this, sheet);
    m_CUGHint->SetGridLink(this, sheet);
    m_CUGTab->SetGridLink(this, sheet);
}

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Clipping the children keeps the grid's own painting off them. CS_DBLCLKS makes the class
    // receive double-click messages.
    cs.style |= WS_CLIPCHILDREN;
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::PreCreateWindow(cs);
}

BOOL CUGCtrl::CreateGridWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Create runs OnCreate, which builds the children before the setup hooks below run.
    const BOOL created = CWnd::Create(nullptr, "", style, rect, parent, id);
    if (created)
    {
        OnGridCreated();
        OnGridWindowCreated();
        OnSheetCreated(0);
        if (m_snapshotOnCreate)
        {
            SnapshotSizes();
            SnapshotAllCells();
        }
    }
    // Painting starts only after the setup hooks, so their changes are not drawn one by one.
    m_GI->m_paintMode = 1;
    LayoutChildWindows();
    return created;
}

BOOL CUGCtrl::AttachToDialogItem(CWnd* parent, UINT id)
{
    // This fails when the parent has no window or this grid already has one.
    if (!parent || !parent->GetSafeHwnd() || m_hWnd)
        return FALSE;
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN | WS_TABSTOP);

    // The dialog's font and a bold copy of it for the headings; a parent
    // without a font of its own lends the system's GUI font.
    LOGFONTA lf = {};
    // WM_GETFONT answers the dialog's font handle. A null handle or a short GetObject read falls
    // back to the system font.
    HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
    if (!font || ::GetObjectA(font, sizeof(lf), &lf) != static_cast<int>(sizeof(lf)))
    {
        lf = LOGFONTA{};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    }
    // The face name is terminated so that it can be passed as a C string.
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    const int normal = AddFontByFields(lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                                       lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                                       lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
    SetDefaultFontIndex(normal);
    // The heading font is the same font 200 heavier; for example, weight 400 becomes 600.
    const int bold = AddFontByFields(lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight + 200,
                                     lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                                     lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
    if (CFont* boldFont = GetFontAt(bold))
        m_GI->m_hdgDefaults->SetFontObject(boldFont);

    // Subclassing skips OnCreate, so the children are built here.
    CreateChildWindows();
    if (GetExStyle() & WS_EX_RTLREADING)
        EnableMirroredLayout(1);
    OnGridCreated();
    OnSheetCreated(0);
    m_GI->m_paintMode = 1;
    LayoutChildWindows();
    return TRUE;
}

int CUGCtrl::CreateChildWindows()
{
    PointChildrenAt(m_GI);
    // Every child is attempted even after one fails; the answer is 1 if any of them failed.
    int failed = 0;
    failed |= !m_CUGGrid->CreateChild(this, UG_ID_GRID);
    failed |= !m_CUGTopHdg->CreateChild(this, UG_ID_TOPHDG);
    failed |= !m_CUGSideHdg->CreateChild(this, UG_ID_SIDEHDG);
    failed |= !m_CUGCnrBtn->CreateChild(this, UG_ID_CNRBTN);
    failed |= !m_CUGTab->CreateChild(this, UG_ID_TAB);
    failed |= !m_CUGVScroll->CreateChild(this, UG_ID_VSCROLL);
    failed |= !m_CUGHScroll->CreateChild(this, UG_ID_HSCROLL);
    failed |= !m_CUGHint->Create();
    failed |= !m_defEditCtrl.CreateChild(this, UG_ID_EDIT);
    failed |= !m_defMaskedEditCtrl.CreateChild(this, UG_ID_MASKEDIT);
    return failed ? 1 : 0;
}

BOOL CUGCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Ids from GRID_MENU_FIRST_COMMAND up go to the program along with where the menu was opened.
    // The command still reaches CWnd afterwards.
    if (id >= GRID_MENU_FIRST_COMMAND)
        OnPopupMenuCommand(m_menuColumn, m_menuRow, m_menuSection, id);
    return CWnd::OnCommand(wParam, lParam);
}

CScrollBar* CUGCtrl::GetScrollBarCtrl(int bar) const
{
    // Any nonzero bar means the vertical bar.
    if (bar)
        return m_CUGVScroll;
    return m_CUGHScroll;
}

// -------------------------------------------------------------- messages --

int CUGCtrl::OnCreate(LPCREATESTRUCT)
{
    // Default creates the window; -1 aborts creation.
    if (Default() == -1)
        return -1;
    CreateChildWindows();
    return 0;
}

void CUGCtrl::OnSize(UINT, int, int)
{
    Invalidate();
    // Updates pause so the layout moves the children without refreshing them. The Invalidate above
    // repaints the grid itself.
    m_enableUpdate = 0;
    LayoutChildWindows();
    m_enableUpdate = 1;
}

void CUGCtrl::OnDestroy()
{
    Default();
    if (IsUsable(m_CUGHint))
        m_CUGHint->DestroyWindow();
}

void CUGCtrl::OnPaint()
{
    // With painting off, Default lets the window validate its update region.
    if (!m_GI->m_paintMode)
    {
        Default();
        return;
    }
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // This square is where the two scroll bars meet and no child covers it. It is filled before
    // the layout places the children.
    const RECT square = {client.right - m_GI->m_vScrollWidth, client.bottom - m_GI->m_hScrollHeight, client.right,
                         client.bottom};
    dc.FillSolidRect(&square, ::GetSysColor(COLOR_BTNFACE));
    LayoutChildWindows();
}

void CUGCtrl::OnSetFocus(CWnd*)
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->SetFocus();
}

void CUGCtrl::OnSysColorChange()
{
    Default();
    // The whole table is walked and empty slots are skipped.
    for (int i = 0; i < m_cellTypeList.GetCapacity(); ++i)
        if (CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointerAt(i)))
            type->OnSysColorChange();
    for (CUGGridInfo* sheet : m_sheets)
        sheet->m_hdgDefaults->SetFillColor(::GetSysColor(COLOR_BTNFACE));
    RebuildPens();
}

void CUGCtrl::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    m_CUGHScroll->HScroll(code, position);
}

void CUGCtrl::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    m_CUGVScroll->VScroll(code, position);
}

UINT CUGCtrl::OnGetDlgCode()
{
    // Asking for arrows and all keys keeps the dialog from taking them for navigation.
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

BOOL CUGCtrl::OnEraseBkgnd(CDC*)
{
    // The background is never erased; OnPaint and the children paint the whole area.
    return TRUE;
}

LRESULT CUGCtrl::OnCellTypeMessage(WPARAM wParam, LPARAM lParam)
{
    // wParam is the index of a cell type in the table, and lParam is passed on to it unchanged.
    return GetCellTypeAt(static_cast<int>(wParam))->OnCustomMessage(lParam);
}

// ---------------------------------------------------------------- sheets --

int CUGCtrl::SetSheetCount(int count)
{
    // A count outside 1 to GRID_MAX_SHEETS answers 1 and changes nothing.
    if (count < 1 || count > GRID_MAX_SHEETS)
        return 1;
    const int previous = m_currentSheet;
    // Shrinking deletes sheets from the end.
    while (static_cast<int>(m_sheets.size()) > count)
    {
        delete m_sheets.back();
        m_sheets.pop_back();
    }
    m_numberSheets = static_cast<int>(m_sheets.size());
    while (m_numberSheets < count)
    {
        CUGGridInfo* sheet = NewSheet();
        m_sheets.push_back(sheet);
        const int index = m_numberSheets++;
        // Current for a moment, so that the program sets it up.
        m_GI = sheet;
        m_currentSheet = index;
        PointChildrenAt(sheet);
        OnSheetCreated(index);
        sheet->m_paintMode = 1;
    }
    // The previous sheet stays current if it still exists; otherwise the last sheet does. Example:
    // with 3 sheets and sheet 2 current, a count of 2 makes sheet 1 current.
    m_currentSheet = previous < m_numberSheets ? previous : m_numberSheets - 1;
    m_GI = m_sheets[static_cast<size_t>(m_currentSheet)];
    PointChildrenAt(m_GI);
    return 0;
}

int CUGCtrl::SelectSheet(int index, int updates)
{
    if (index < 0 || index >= m_numberSheets)
        return 1;
    const int savedUpdates = m_enableUpdate;
    if (!updates)
        m_enableUpdate = 0;
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->SetFocus();
    CUGGridInfo* sheet = m_sheets[static_cast<size_t>(index)];
    // The tab strip is shared, so its width carries over to the sheet being selected.
    sheet->m_tabWidth = m_GI->m_tabWidth;
    m_GI = sheet;
    m_currentSheet = index;
    PointChildrenAt(sheet);
    // These become -1 so that they differ from any real position while the layout below redraws.
    sheet->m_lastTopRow = -1;
    sheet->m_lastLeftCol = -1;
    LayoutChildWindows();
    m_enableUpdate = savedUpdates;
    return 0;
}

int CUGCtrl::EnablePainting(int flag)
{
    m_GI->m_paintMode = flag ? 1 : 0;
    if (flag)
        LayoutChildWindows();
    return 0;
}

int CUGCtrl::EnableUpdates(int flag)
{
    m_enableUpdate = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::SetDoubleBufferMode(int mode)
{
    // This answers 1 when there is no cell-area object.
    return m_CUGGrid ? m_CUGGrid->SetDoubleBufferMode(mode) : 1;
}

int CUGCtrl::SetEditorWindow(CWnd* editor)
{
    m_GI->m_editCtrl = editor;
    return 0;
}

int CUGCtrl::SetMaskedEditorWindow(CWnd* editor)
{
    m_GI->m_maskedEditCtrl = editor;
    return 0;
}

int CUGCtrl::EnableMirroredLayout(int flag)
{
    flag = flag ? 1 : 0;
    // This answers 1 when the layout is already in the requested direction.
    if (flag == m_mirrored)
        return 1;
    m_mirrored = flag;
    CWnd* windows[] = {this,         m_CUGGrid,    m_CUGTopHdg, m_CUGSideHdg,   m_CUGCnrBtn,
                       m_CUGVScroll, m_CUGHScroll, m_CUGTab,    &m_defEditCtrl, &m_defMaskedEditCtrl};
    for (CWnd* wnd : windows)
        if (IsUsable(wnd))
            wnd->ModifyStyleEx(flag ? 0 : WS_EX_LAYOUTRTL, flag ? WS_EX_LAYOUTRTL : 0);
    if (IsUsable(m_CUGTab))
        m_CUGTab->Refresh();
    if (m_hWnd)
    {
        LayoutChildWindows();
        RepaintAll();
    }
    return 0;
}

namespace
{
// Replaces a child object; the new one gets a window when the grid has one.
template <class T>
int ReplaceChild(CUGCtrl* grid, T*& slot, T* window, UINT id)
{
    // A null window answers 1, and the same object answers 0 with nothing changed. Otherwise the
    // old object is deleted and the grid takes ownership of the new one, which its destructor
    // frees.
    if (!window)
        return 1;
    if (window == slot)
        return 0;
    delete slot;
    slot = window;
    slot->SetGridLink(grid, grid->m_GI);
    // A window is made only when the grid already has one; before that, CreateChildWindows makes
    // it.
    if (IsUsable(grid) && !slot->GetSafeHwnd())
        slot->CreateChild(grid, id);
    return 0;
}
} // namespace

int CUGCtrl::SetGridWindow(CUGGrid* window)
{
    const int result = ReplaceChild(this, m_CUGGrid, window, UG_ID_GRID);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetTopHeadingWindow(CUGTopHdg* window)
{
    const int result = ReplaceChild(this, m_CUGTopHdg, window, UG_ID_TOPHDG);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetSideHeadingWindow(CUGSideHdg* window)
{
    const int result = ReplaceChild(this, m_CUGSideHdg, window, UG_ID_SIDEHDG);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetTabWindow(CUGTab* window)
{
    const int result = ReplaceChild(this, m_CUGTab, window, UG_ID_TAB);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetVScrollWindow(CUGVScroll* window)
{
    const int result = ReplaceChild(this, m_CUGVScroll, window, UG_ID_VSCROLL);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetHScrollWindow(CUGHScroll* window)
{
    const int result = ReplaceChild(this, m_CUGHScroll, window, UG_ID_HSCROLL);
    if (!result && m_hWnd)
        LayoutChildWindows();
    return result;
}

int CUGCtrl::SetMultiSelectObject(CUGMultiSelect* multiSelect)
{
    if (!multiSelect)
        return 1;
    if (multiSelect != m_GI->m_multiSelect)
    {
        // The old selection object is deleted; the sheet now owns the new one.
        delete m_GI->m_multiSelect;
        m_GI->m_multiSelect = multiSelect;
        multiSelect->SetGrid(this);
    }
    return 0;
}

int CUGCtrl::RepaintAll()
{
    // With updates off, nothing is redrawn.
    if (m_enableUpdate)
        RefreshChildWindows();
    return 0;
}

void CUGCtrl::RefreshChildWindows()
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->RedrawAll();
    if (IsUsable(m_CUGTopHdg))
        m_CUGTopHdg->Refresh();
    if (IsUsable(m_CUGSideHdg))
        m_CUGSideHdg->Refresh();
    if (IsUsable(m_CUGCnrBtn))
        m_CUGCnrBtn->Refresh();
    if (IsUsable(m_CUGVScroll))
        m_CUGVScroll->Update();
    if (IsUsable(m_CUGHScroll))
        m_CUGHScroll->Update();
    if (IsUsable(m_CUGTab))
        m_CUGTab->Refresh();
}

// ---------------------------------------------------------------- layout --

void CUGCtrl::LayoutChildWindows()
{
    // Worked example: a 500x300 client, side width 40, top height 20, bars 17, no tabs, 5 columns
    // of 75 and 20 rows of 20. The columns need 375 of 460 and fit. The rows need 400 of 280 and
    // do not, so w becomes 443, and 375 still fits. The horizontal bar therefore vanishes and the
    // vertical one stays: the grid gets {40,20,483,300} and the vertical bar gets {483,0,500,300}.
    CUGGridInfo* gi = m_GI;
    RECT client = {};
    if (m_hWnd)
        GetClientRect(&client);
    const int W = std::max(0, static_cast<int>(client.right - client.left));
    const int H = std::max(0, static_cast<int>(client.bottom - client.top));
    const int TH = std::max(0, gi->m_topHdgHeight);
    const int SW = std::max(0, gi->m_sideHdgWidth);
    int VW = std::max(0, gi->m_vScrollWidth);
    int HH = std::max(0, gi->m_hScrollHeight);
    int TW = std::max(0, gi->m_tabWidth);

    const int uniform = gi->m_uniformRowHeightFlag ? gi->m_defRowHeight : 0;
    std::vector<int> widths(static_cast<size_t>(gi->m_numberCols));
    for (int c = 0; c < gi->m_numberCols; ++c)
        widths[static_cast<size_t>(c)] = gi->m_colInfo[static_cast<size_t>(c)].width;

    int w = W - SW;
    int h = H - TH;
    bool columnsFit = AllFit(widths, gi->m_numberCols, 0, w);
    // The horizontal bar's height is taken first when tabs are shown or the columns overflow.
    if (TW > 0 || !columnsFit)
        h -= HH;
    const bool rowsFit = AllFit(gi->m_rowHeights, gi->m_numberRows, uniform, h);
    if (!rowsFit)
    {
        // Rows that overflow bring in the vertical bar, which narrows the width, so the columns
        // are checked again.
        w -= VW;
        columnsFit = AllFit(widths, gi->m_numberCols, 0, w);
    }
    if (columnsFit && TW < 1)
        HH = 0;
    if (rowsFit)
        VW = 0;
    if (!columnsFit || TW < 1)
    {
        // Tabs that share the row with a scroll bar are cut to the width left beside the vertical
        // bar.
        if (TW > 0)
        {
            w -= VW;
            TW = std::min(TW, std::max(0, w));
        }
    }
    else
    {
        // When the columns fit and tabs are shown, the tab strip takes the whole bottom row. The
        // horizontal bar's rectangle then runs backwards and the clamp below empties it.
        TW = W + 6;
    }

    gi->m_vScrollRect = {W - VW, 0, W, H - HH};
    gi->m_hScrollRect = {TW, H - HH, W - VW, H};
    gi->m_tabRect = {0, H - HH, TW, H};
    gi->m_topHdgRect = {SW, 0, W - VW, TH};
    gi->m_sideHdgRect = {0, TH, SW, H - HH};
    gi->m_cnrBtnRect = {0, 0, SW, TH};
    gi->m_gridRect = {SW, TH, W - VW, H - HH};
    OnLayoutComputed(&gi->m_gridRect, &gi->m_topHdgRect, &gi->m_sideHdgRect, &gi->m_cnrBtnRect, &gi->m_vScrollRect,
                     &gi->m_hScrollRect, &gi->m_tabRect);
    // A window too small for its headings and bars gets empty rectangles,
    // never reversed ones.
    RECT* rects[] = {&gi->m_gridRect,    &gi->m_topHdgRect,  &gi->m_sideHdgRect, &gi->m_cnrBtnRect,
                     &gi->m_vScrollRect, &gi->m_hScrollRect, &gi->m_tabRect};
    for (RECT* r : rects)
    {
        r->right = std::max(r->left, r->right);
        r->bottom = std::max(r->top, r->bottom);
    }
    gi->m_gridWidth = gi->m_gridRect.right - gi->m_gridRect.left;
    gi->m_gridHeight = gi->m_gridRect.bottom - gi->m_gridRect.top;

    if (gi->m_paintMode && m_hWnd)
    {
        auto place = [](CWnd* wnd, const RECT& r) {
            if (IsUsable(wnd))
                wnd->MoveWindow(&r, TRUE);
        };
        // While the tab strip is being resized, only it and the horizontal bar move.
        if (m_tabSizing)
        {
            place(m_CUGHScroll, gi->m_hScrollRect);
            place(m_CUGTab, gi->m_tabRect);
            if (IsUsable(m_CUGHScroll))
                m_CUGHScroll->Update();
            if (IsUsable(m_CUGTab))
                m_CUGTab->Refresh();
        }
        else
        {
            place(m_CUGGrid, gi->m_gridRect);
            place(m_CUGTopHdg, gi->m_topHdgRect);
            place(m_CUGSideHdg, gi->m_sideHdgRect);
            place(m_CUGCnrBtn, gi->m_cnrBtnRect);
            place(m_CUGVScroll, gi->m_vScrollRect);
            place(m_CUGHScroll, gi->m_hScrollRect);
            place(m_CUGTab, gi->m_tabRect);
            // The scroll limits depend on the new cell-area size, so they are recomputed after the
            // windows are placed.
            ComputeMaxTopRow();
            ComputeMaxLeftColumn();
            if (m_enableUpdate)
                RefreshChildWindows();
        }
    }
    // The positions the layout drew with are recorded as the last seen.
    gi->m_lastTopRow = gi->m_topRow;
    gi->m_lastLeftCol = gi->m_leftCol;
}

// -------------------------------------------------------------- snapshot --

int CUGCtrl::SnapshotSizes()
{
    for (CUGGridInfo* sheet : m_sheets)
    {
        sheet->m_savedColWidths.clear();
        for (const CUGColumnInfo& info : sheet->m_colInfo)
            sheet->m_savedColWidths.push_back(info.width);
        // Snapshots are taken for every sheet, not only the current one.
        sheet->m_savedRowHeights = sheet->m_rowHeights;
    }
    return 0;
}

int CUGCtrl::SnapshotAllCells()
{
    for (CUGGridInfo* sheet : m_sheets)
        sheet->m_CUGMem->SnapshotAllCells();
    return 0;
}

int CUGCtrl::RestoreCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // An edit under way ends unsaved: its text would go over the restored cell.
    if (m_editInProgress)
        HideEditor();
    // The ranges are inclusive. Grid columns are mapped to data-source columns, and each cell
    // comes from the current sheet's memory store.
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            m_GI->m_CUGMem->RestoreCellSnapshot(GetDataSourceColumn(column), row);
    RepaintAll();
    return 0;
}

int CUGCtrl::RestoreInitialSizes()
{
    CUGGridInfo* gi = m_GI;
    for (size_t c = 0; c < gi->m_colInfo.size(); ++c)
        gi->m_colInfo[c].width = c < gi->m_savedColWidths.size() ? gi->m_savedColWidths[c] : gi->m_defColWidth;
    for (size_t r = 0; r < gi->m_rowHeights.size(); ++r)
        gi->m_rowHeights[r] = r < gi->m_savedRowHeights.size() ? gi->m_savedRowHeights[r] : gi->m_defRowHeight;
    // The locked totals are rebuilt because the widths and heights under them changed.
    ComputeLockedColumnWidth();
    ComputeLockedRowHeight();
    return 0;
}

int CUGCtrl::RestoreInitialState(int allSheets)
{
    const int current = m_currentSheet;
    // The row and column counts come from the current sheet and are used for every sheet restored.
    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    for (int s = 0; s < m_numberSheets; ++s)
    {
        if (!allSheets && s != current)
            continue;
        // Each sheet is made current for a moment so that the calls below act on it; the children
        // stay pointed at the original sheet.
        m_GI = m_sheets[static_cast<size_t>(s)];
        m_currentSheet = s;
        RestoreCellRange(0, rows - 1, 0, columns - 1);
        RestoreInitialSizes();
    }
    m_GI = m_sheets[static_cast<size_t>(current)];
    m_currentSheet = current;
    // SelectSheet points the children back at the current sheet and lays out again.
    return SelectSheet(current);
}
