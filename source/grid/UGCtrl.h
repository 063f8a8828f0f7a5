// CUGCtrl: the grid window. It owns the child windows (cell area, headings,
// corner, scroll bars, sheet tabs, hint), the editors, the font, bitmap and
// cell-type tables, the data-source table and one CUGGridInfo per sheet.
// A program grid derives from it and sets itself up in OnGridCreated.
#pragma once

#include <memory>
#include <vector>

#include "afxwin.h"

#include "UGCell.h"
#include "UGArrowType.h"
#include "UGCellType.h"
#include "UGCheckBoxType.h"
#include "UGDataSource.h"
#include "UGDropListType.h"
#include "UGGridLink.h"
#include "UGGridWindows.h"
#include "UGMem.h"
#include "UGMultiSelect.h"
#include "UGPopupBox.h"
#include "UGPtrList.h"

enum
{
    GRIDAREA_CELLS = 1,
    GRIDAREA_TOPHEADING = 2,
    GRIDAREA_SIDEHEADING = 3,
    GRIDAREA_CORNER = 4,
    GRIDAREA_HSCROLL = 5,
    GRIDAREA_VSCROLL = 6,
    GRIDAREA_TABS = 7,
};

enum
{
    GRID_MAX_SHEETS = 1024,
    GRID_MAX_COLUMNS = 32000,
    GRID_UNIFORM_ROWS_ABOVE = 64000,
    GRID_MAX_SIDE_HEADING_COLUMNS = 64,
    GRID_MAX_TOP_HEADING_ROWS = 64,
    GRID_MAX_HEADING_SIZE = 1024,
    GRID_MAX_DATA_SOURCES = 64,
    GRID_MENU_FIRST_COMMAND = 1000,
    GRID_MSG_CELLTYPE = WM_USER + 100,
};

// Control ids of the children.
enum
{
    UG_ID_GRID = 1,
    UG_ID_TOPHDG = 2,
    UG_ID_SIDEHDG = 3,
    UG_ID_CNRBTN = 4,
    UG_ID_TAB = 5,
    UG_ID_VSCROLL = 6,
    UG_ID_HSCROLL = 7,
    UG_ID_EDIT = 123,
    UG_ID_MASKEDIT = 124,
};

class CUGPrintJob;
class CUGDropTarget;
class COleDataSource;

struct CUGColumnInfo
{
    int width = 0;
    CUGDataSource* dataSource = nullptr;
    CUGCell* defaultCell = nullptr; // owned by the sheet
    int dataSourceColumn = 0;
};

// Everything one sheet holds: sizes, counts, positions, options, default
// cells, its own in-memory source and selection.
// A format object a cell may name; the cell does not own it.
class CUGCellFormat : public CObject
{
public:
    virtual void ApplyFormat(CUGCell* cell) {}
    virtual int RemoveFormat(CUGCell* cell) { return 0; }
};

class CUGGridInfo : public CObject
{
public:
    CUGGridInfo();
    ~CUGGridInfo() override;
    CUGGridInfo(const CUGGridInfo&) = delete;
    CUGGridInfo& operator=(const CUGGridInfo&) = delete;

    int m_numberCols = 0;
    int m_currentCol = -1;
    int m_lastCol = -1;
    int m_leftCol = 0;
    int m_lastLeftCol = 0;
    int m_maxLeftCol = 0;
    int m_defColWidth = 75;
    int m_rightCol = 0;
    int m_dragCol = -1;

    std::vector<int> m_savedColWidths;
    std::vector<int> m_savedRowHeights;

    std::vector<CUGColumnInfo> m_colInfo;

    int m_numberRows = 0;
    int m_currentRow = -1;
    int m_lastRow = -1;
    int m_topRow = 0;
    int m_lastTopRow = 0;
    int m_maxTopRow = 0;
    std::vector<int> m_rowHeights;
    int m_defRowHeight = 20;
    int m_uniformRowHeightFlag = 0;
    int m_bottomRow = 0;
    int m_dragRow = -1;

    int m_numberTopHdgRows = 1;
    std::vector<int> m_topHdgHeights{20};
    int m_numberSideHdgCols = 1;
    std::vector<int> m_sideHdgWidths{25};

    CUGCell* m_gridDefaults = nullptr;
    CUGCell* m_hdgDefaults = nullptr;
    CUGCell m_scratchCell;

    int m_topHdgHeight = 20;
    int m_sideHdgWidth = 40;
    int m_vScrollWidth = 0;
    int m_hScrollHeight = 0;
    int m_tabWidth = 0;

    int m_gridWidth = 0;
    int m_gridHeight = 0;
    RECT m_gridRect = {};
    RECT m_topHdgRect = {};
    RECT m_sideHdgRect = {};
    RECT m_cnrBtnRect = {};
    RECT m_tabRect = {};
    RECT m_vScrollRect = {};
    RECT m_hScrollRect = {};

    int m_highlightRowFlag = 0;
    int m_multiSelectFlag = 0;
    int m_currentCellMode = 1;
    int m_threeDHeight = 1;
    int m_paintMode = 0;
    int m_enablePopupMenu = 0;
    int m_enableHints = 0;
    int m_enableVScrollHints = 0;
    int m_enableHScrollHints = 0;

    int m_userSizingMode = 1;
    int m_enableColumnAutoFit = 1;
    int m_enableJoins = 1;
    int m_enableColSwapping = 0;
    int m_enableExcelBorders = 1;
    int m_enableCellOverLap = 1;

    int m_vScrollMode = 0;
    int m_hScrollMode = 0;
    int m_dragScrollFlag = 1;
    int m_ballisticMode = 0;
    int m_ballisticDelay = 200;
    int m_ballisticKeyMode = 0;
    int m_ballisticKeyDelay = 0;

    int m_numLockCols = 0;
    int m_numLockRows = 0;
    int m_lockColWidth = 0;
    int m_lockRowHeight = 0;

    CFont* m_defFont = nullptr;

    int m_defDataSourceIndex = 0;
    CUGDataSource* m_defDataSource = nullptr;
    CUGMem* m_CUGMem = nullptr;

    int m_moveType = 0;
    int m_moveFlags = 0;

    CUGMultiSelect* m_multiSelect = nullptr;

    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_WEResizeCursor = nullptr;
    HCURSOR m_NSResizeCursor = nullptr;

    CWnd* m_editCtrl = nullptr;
    CWnd* m_maskedEditCtrl = nullptr;

    int m_margin = 4;
    CPen* m_gridLinePen = nullptr;

    int m_trackingWndMode = 0;
    int m_bCancelMode = 0;
    int m_bExtendToEdge = 1;
};

class CUGCtrl : public CWnd, public CUGGridLink
{
public:
    CUGCtrl();
    ~CUGCtrl() override;

    // ---- creation ----
    virtual BOOL CreateGridWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Makes the dialog's control with this id the grid; 0 when there is none.
    virtual BOOL AttachToDialogItem(CWnd* parent, UINT id);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    int CreateChildWindows();

    // ---- sheets, painting and children ----
    int SetSheetCount(int count);
    int GetSheetCount() const { return m_numberSheets; }
    int GetCurrentSheet() const { return m_currentSheet; }
    int SelectSheet(int index, int updates = 1);
    int EnablePainting(int flag);
    int IsPaintingEnabled() const { return m_GI->m_paintMode; }
    int EnableUpdates(int flag);
    int SetDoubleBufferMode(int mode);
    int SetEditorWindow(CWnd* editor);
    int SetMaskedEditorWindow(CWnd* editor);
    CWnd* GetEditorWindow() const { return m_GI->m_editCtrl; }
    CWnd* GetMaskedEditorWindow() const { return m_GI->m_maskedEditCtrl; }
    int EnableMirroredLayout(int flag);
    int SetGridWindow(CUGGrid* window);
    int SetTopHeadingWindow(CUGTopHdg* window);
    int SetSideHeadingWindow(CUGSideHdg* window);
    int SetTabWindow(CUGTab* window);
    int SetVScrollWindow(CUGVScroll* window);
    int SetHScrollWindow(CUGHScroll* window);
    int SetMultiSelectObject(CUGMultiSelect* multiSelect);
    void LayoutChildWindows();
    int RepaintAll();

    // Snapshot of sizes and cells taken at creation, and putting it back.
    int SnapshotSizes();
    int SnapshotAllCells();
    int RestoreCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn);
    int RestoreInitialState(int allSheets);
    int RestoreInitialSizes();

    // ---- sizes, counts and options ----
    int SetRowCount(int count, int redraw = 1);
    int GetRowCount() override { return m_GI->m_numberRows; }
    int SetColumnCount(int count, int redraw = 1);
    int GetColumnCount() override { return m_GI->m_numberCols; }
    int SetDefaultColumnWidth(int width);
    int SetDefaultRowHeight(int height);
    int SetUniformRowHeight(int flag);
    int SetColumnWidth(int column, int width);
    int QueryColumnWidth(int column, int* width);
    int ColumnWidth(int column);
    int SetRowHeight(int row, int height);
    int QueryRowHeight(int row, int* height);
    int RowHeight(int row);
    int SetTopHeadingRowCount(int count);
    int SetTopHeadingRowHeight(int row, int height);
    int SetTopHeadingHeight(int total);
    int GetTopHeadingHeight() const { return m_GI->m_topHdgHeight; }
    int SetSideHeadingColumnCount(int count);
    int SetSideHeadingColumnWidth(int column, int width);
    int SetSideHeadingWidth(int total);
    int GetSideHeadingWidth() const { return m_GI->m_sideHdgWidth; }
    int SetVScrollBarWidth(int width);
    int SetHScrollBarHeight(int height);
    int GetVScrollBarWidth() const { return m_GI->m_vScrollWidth; }
    int GetHScrollBarHeight() const { return m_GI->m_hScrollHeight; }
    int SetLockedColumns(int count);
    int SetLockedRows(int count);
    int SetColumnDefaultCell(int column, CUGCell* cell);
    int GetColumnDefaultCell(int column, CUGCell* cell);
    int SetGridDefaultCell(CUGCell* cell);
    int GetGridDefaultCell(CUGCell* cell);
    int SetHeadingDefaultCell(CUGCell* cell);
    int GetHeadingDefaultCell(CUGCell* cell);
    int GetDataSourceColumn(int column) override;
    int SetDataSourceColumn(int column, int value) override;
    int SetColumnDataSource(int column, int index);
    int SetColumnDataSourceObject(int column, CUGDataSource* source);
    int AddDataSource(CUGDataSource* source);
    CUGDataSource* GetDataSource(int index);
    int RemoveDataSource(int index);
    int SetDefaultDataSource(int index);
    int GetDefaultDataSourceIndex() const { return m_GI->m_defDataSourceIndex; }
    int SetGridFromDataSource(int index);
    int SetCurrentCellMode(int mode);
    int Set3DFrameWidth(int width);
    int EnableJoins(int flag);
    int EnableOverflow(int flag);
    int EnableColumnSwapping(int flag);
    int EnableGridLines(int flag);
    int SetVScrollMode(int mode);
    int SetHScrollMode(int mode);
    int SetDragScrollFlag(int value);
    int SetUserSizingMode(int value);
    int SetBallisticMode(int mode);
    int SetBallisticDelay(int milliseconds);
    int SetKeyBallisticDivisor(int divisor);
    int SetKeyBallisticDelay(int milliseconds);
    int SetTextMargin(int pixels);
    // The same stored margin under the name the program's grids use.
    int SetCellMargin(int pixels) { return SetTextMargin(pixels); }
    int SetArrowCursor(HCURSOR cursor);
    int SetSizeWECursor(HCURSOR cursor);
    int SetSizeNSCursor(HCURSOR cursor);
    int SetCancelEditOnFocusLoss(int flag);
    int GetCancelEditOnFocusLoss() const { return m_GI->m_bCancelMode; }

    // ---- current cell, moving and scrolling ----
    // Moves answer 0 done, 1 impossible position, 2 vetoed.
    int GetCurrentColumn() override { return m_GI->m_currentCol; }
    int GetCurrentRow() override { return m_GI->m_currentRow; }
    int GetFirstVisibleColumn() const { return m_GI->m_leftCol; }
    int GetFirstVisibleRow() const { return m_GI->m_topRow; }
    int GetLastVisibleColumn() const { return m_GI->m_rightCol; }
    int GetLastVisibleRow() const { return m_GI->m_bottomRow; }
    int GotoCell(int column, int row);
    int GotoColumn(int column);
    int GotoRow(int row);
    int MoveCurrentRowBy(int delta) { return GotoRow(m_GI->m_dragRow + delta); }
    int MoveCurrentColumnBy(int delta) { return GotoColumn(m_GI->m_dragCol + delta); }
    // Direction codes as for scrolling below.
    int MoveCurrentRow(int direction);
    int MoveCurrentColumn(int direction);
    int ScrollTopRowBy(int delta) { return SetTopRow(m_GI->m_topRow + delta); }
    int ScrollLeftColumnBy(int delta) { return SetLeftColumn(m_GI->m_leftCol + delta); }
    int ResetCurrentCell();
    int ClampTargetRow(int* row);
    int ClampTargetColumn(int* column);
    void ScrollToTargetRow();
    void ScrollToTargetColumn();
    // Makes the target cell current and reports what changed.
    void CommitMove();
    // Last visible column and row from the sizes, as the cell area finds them.
    void ComputeLastVisible();
    int SetTrackingWindow(CWnd* window);
    int SetTrackingWindowMode(int mode);
    int MoveTrackingWindowClear();
    // Whether a key is held now; grids without a keyboard answer for themselves.
    virtual int IsKeyHeld(int virtualKey);

    // ---- editing ----
    int BeginEditAt(int column, int row, UINT key = 0);
    int BeginEditCurrent() { return BeginEditAt(m_GI->m_currentCol, m_GI->m_currentRow, 0); }
    int BeginEditCurrentWithKey(UINT key) { return BeginEditAt(m_GI->m_currentCol, m_GI->m_currentRow, key); }
    int EndEdit(const char* text, int cancelled, int moveOn, int nextColumn, int nextRow);
    int HideEditor();
    int IsEditing() const { return m_editInProgress; }
    int GetEditColumn() const { return m_editColumn; }
    int GetEditRow() const { return m_editRow; }
    // The cell as it was read when the edit began.
    CUGCell* GetEditCell() { return &m_editCell; }

    // ---- row and column shape, and the selection ----
    int AddRow();
    int InsertRowBefore(int row);
    int RemoveRow(int row);
    int AddColumn();
    int InsertColumnBefore(int column);
    int RemoveColumn(int column);
    int EnableMultipleSelection(int flag);
    int SetWholeRowHighlight(int flag, int frameToEdge);
    int ClearSelection();
    int SelectSingleCell(int column, int row);
    int SelectCellRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    int IsCellSelected(int column, int row, int* blockIndex = nullptr);
    int EnumFirstSelected(int* column, int* row);
    int EnumNextSelected(int* column, int* row);
    int EnumFirstBlock(int* left, int* top, int* right, int* bottom);
    int EnumNextBlock(int* left, int* top, int* right, int* bottom);
    // A raised frame around the given rectangle (the current cell's), or
    // around the one block when several cells may be selected; unless there
    // are several blocks, an outer black frame and a handle at its corner.
    int DrawRangeFrame(CDC* dc, RECT* rect);
    // ---- scrolling the view (direction codes: 0 back, 1 forward, 2 a page
    // back, 3 a page forward, 4 to the start, 5 to the end) ----
    int SetTopRow(int row);
    int SetLeftColumn(int column);
    int ScrollTopRow(int code);
    int ScrollLeftColumn(int code);

    // ---- geometry and repaints (cell-area coordinates) ----
    int GetCellRectangle(int column, int row, RECT* rect);
    // The same; a joined cell's column and row become its join's origin.
    int GetCellRectangleEx(int* column, int* row, RECT* rect);
    int GetRangeRectangle(int firstColumn, int firstRow, int lastColumn, int lastRow, RECT* rect);
    // 1 when no cell lies under the point.
    int CellFromPoint(int x, int y, int* column, int* row);
    int CellFromPointWithRect(int x, int y, int* column, int* row, RECT* rect);
    // The cell under the point itself, even inside a join.
    int CellFromPointKeepJoins(int x, int y, int* column, int* row, RECT* rect);
    int RepaintCell(int column, int row);
    int RepaintRow(int row);
    int RepaintColumn(int column);
    int RepaintRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    int ForceFullRepaint();
    // Left edge of a visible column and top of a visible row in the order
    // the cell area shows them (locked first, then from the left column or
    // top row); a column scrolled out of view sits left of the first
    // visible one, at a negative offset from it.
    int ColumnLeft(int column);
    int RowTop(int row);
    // The column and row under x and y; the count when beyond the last, -1
    // when the coordinate is negative.
    int ColumnAtX(int x);
    int RowAtY(int y);

    // ---- cells (the reads the cell-type table needs) ----
    int WriteCell(int column, int row, CUGCell* cell);
    int DeleteCellValue(int column, int row);
    int WriteCellRange(int firstColumn, int firstRow, int lastColumn, int lastRow, CUGCell* cell);
    int CopyStoredCell(int targetColumn, int targetRow, int sourceColumn, int sourceRow);
    // Valid only until the grid's scratch cell is used again.
    const char* GetCellText(int column, int row);
    int CopyCellText(int column, int row, CString* text);
    int SetCellText(int column, int row, const char* text);
    int SetCellNumber(int column, int row, double number);
    int SetCellMaskText(int column, int row, const char* text);
    int SetCellAuxText(int column, int row, const char* text);
    int SetCellForeColor(int column, int row, COLORREF color);
    int SetCellFillColor(int column, int row, COLORREF color);
    int SetCellSelectedForeColor(int column, int row, COLORREF color);
    int SetCellSelectedFillColor(int column, int row, COLORREF color);
    int SetCellAlignment(int column, int row, short alignment);
    int SetCellBorderMask(int column, int row, short mask);
    int SetCellBorderPen(int column, int row, CPen* pen);
    int SetCellFontObject(int column, int row, CFont* font);
    int SetCellFontIndex(int column, int row, int index);
    int SetCellBitmapObject(int column, int row, CBitmap* bitmap);
    int SetCellBitmapIndex(int column, int row, int index);
    int SetCellTypeAt(int column, int row, int index);
    int SetCellTypeStyleAt(int column, int row, int style);

    // ---- joins ----
    int JoinCells(int firstColumn, int firstRow, int lastColumn, int lastRow);
    int UnjoinCells(int column, int row);
    int GetJoinRange(int* column, int* row, int* lastColumn, int* lastRow);
    int GetJoinOriginCell(int* column, int* row, CUGCell* cell);
    int GetJoinOrigin(int* column, int* row);

    // ---- popup menu, scroll tips and sheet tabs ----
    int ShowPopupMenu(int column, int row, POINT* point, int section);
    int EnablePopupMenu(int flag);
    CMenu* GetPopupMenu() { return m_menu; }
    int EmptyPopupMenu();
    int AddPopupMenuItem(int id, const char* text);
    int RemovePopupMenuItem(int id);

    // ---- clipboard, find and replace, sorting, bitmaps ----
    int CopySelected() { return CopyOrCutSelected(0); }
    int CutSelected() { return CopyOrCutSelected(1); }
    int CopyOrCutSelected(int cut);
    int BuildSelectedText(CString* text, int cut);
    int PutTextOnClipboard(const char* text);
    int GetTextFromClipboard(CString* text);
    int PasteFromClipboard();
    int PasteText(const char* text);
    // Drags the selected text out (a copy); the drag runs before this returns.
    int StartDragDrop();
    int SetFindAllColumns(int flag);
    int FindFirst(const char* text, int* column, int* row, long flags);
    int FindNext(const char* text, int* column, int* row, long flags);
    // One press of the find dialog's buttons (FR_* flags); 0 found, 1 not found.
    int FindOrReplace(const char* findText, const char* replaceText, DWORD frFlags);
    int OpenFindDialog();
    int OpenReplaceDialog();
    LRESULT OnFindReplaceMessage(WPARAM wParam, LPARAM lParam);
    static BOOL CALLBACK FindReplaceChildProc(HWND child, LPARAM lParam);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int SortByColumns(int* columns, int count, int flags);
    int SortByColumn(int column, int flags);
    int AddBitmapResource(UINT id, const char* name);
    int AddBitmapFile(const char* fileName);
    int RemoveBitmap(int index);
    int RemoveAllBitmaps();
    CBitmap* GetBitmapAt(int index);

    // ---- printing (the grid's print job) ----
    int PrintPrepare(CDC* dc, void* dialog, int firstColumn, int firstRow, int lastColumn, int lastRow);
    int PrintPage(CDC* dc, int page);
    int SetPrintOption(int option, long value);
    int GetPrintOption(int option, long* value);
    int SetPrintMarginOption(int option, long value);
    int SetPrintScale(int percent);
    CUGPrintJob* GetPrintJob();

    // ---- drops (the grid's drop target on the cell area) ----
    int EnableDropTarget(int flag);
    CUGDropTarget* GetDropTarget() { return m_dropTarget.get(); }
    // Tooltips of the cell area, both headings and the corner button; the
    // scroll bars' tips of the row or column they are dragged to.
    int EnableCellToolTips(int flag);
    int EnableVScrollTips(int flag);
    int EnableHScrollTips(int flag);
    int AddTab(const char* label, long id);
    int InsertTab(int position, const char* label, long id);
    int RemoveTab(long id);
    int SetTabBackColor(long id, COLORREF colour);
    int SetTabTextColor(long id, COLORREF colour);
    int SetTabWidth(int width);
    int SetCurrentTab(long id);
    int GetCurrentTab();

    // ---- fonts: the font table ----
    int GetFontReferenceCount(int index) const { return m_fontList.GetValueAt(index); }

    // ---- virtual interface ----
    virtual void OnCellAreaFocusGained(int section) {}
    virtual int ReadStoredCell(int column, int row, CUGCell* cell);
    virtual int ReadCell(int column, int row, CUGCell* cell);
    virtual int RemoveCellTypeAt(int index);
    virtual int RegisterCellType(CUGCellType* type);
    virtual CUGCellType* GetCellTypeOfCell(int column, int row);
    virtual int FindCellTypeIndex(CUGCellType* type);
    virtual CUGCellType* GetCellTypeAt(int index);
    virtual int AddFontByFields(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                                BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision, BYTE clipPrecision,
                                BYTE quality, BYTE pitchAndFamily, const char* faceName);
    virtual int AddFontByFace(const char* faceName, int height, int weight);
    virtual int AddFontFromLogFont(LOGFONTA logFont);
    virtual int ReleaseFont(int index);
    virtual int ReleaseAllFonts();
    virtual CFont* GetFontAt(int index);
    virtual int SetDefaultFontIndex(int index);
    virtual int SetDefaultFontObject(CFont* font);
    virtual int StretchColumnsToWidth(int firstColumn, int lastColumn);
    virtual int AutoFitColumns(int firstColumn, int lastColumn, int rowLimit, int flags);

    virtual void OnGridCreated() {}
    virtual void OnGridWindowCreated() {}
    virtual void OnSheetCreated(int sheet) {}
    virtual int OnCanChangeCurrentCell(int oldColumn, int oldRow, int newColumn, int newRow) { return 1; }
    virtual int OnCanScrollView(int oldLeftColumn, int oldTopRow, int newLeftColumn, int newTopRow) { return 1; }
    virtual void OnReachedLastRow(int rowCount, int rowsWanted, int rowsAdded) {}
    virtual void OnReserved114(int, int) {}
    virtual int OnCanResizeColumn(int column) { return 1; }
    virtual void OnColumnResizing(int column, int* width) {}
    virtual void OnColumnResized(int column, int* width) {}
    virtual int OnCanResizeRow(int row) { return 1; }
    virtual void OnRowResizing(int row, int* height) {}
    virtual void OnRowResized(int row, int* height) {}
    virtual int OnCanResizeTopHeading() { return 1; }
    virtual int OnCanResizeSideHeading() { return 1; }
    virtual int OnTopHeadingResizing(int* height) { return 1; }
    virtual int OnSideHeadingResizing(int* width) { return 1; }
    virtual int OnTopHeadingResized(int* height) { return 1; }
    virtual int OnSideHeadingResized(int* width) { return 1; }
    virtual void OnCurrentColumnChanged(int oldColumn, int newColumn) {}
    virtual void OnCurrentRowChanged(int oldRow, int newRow) {}
    virtual void OnCurrentCellChanged(int oldColumn, int newColumn, int oldRow, int newRow) {}
    virtual void OnFirstVisibleColumnChanged(int oldColumn, int newColumn) {}
    virtual void OnFirstVisibleRowChanged(int oldRow, int newRow) {}
    virtual void OnScrollPositionChanged(int section, int oldPosition, int newPosition) {}
    void OnSelectionUpdated(int rightColumn, int topRow, int leftColumn, int bottomRow, int blockCount) override {}
    virtual void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) {}
    virtual void OnCellMouseMove(int column, int row, POINT* point, UINT keyFlags, int processed) {}
    virtual void OnColumnHeadingClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnColumnHeadingRightClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnColumnHeadingDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) {}
    virtual void OnRowHeadingClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnRowHeadingRightClick(int column, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnRowHeadingDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) {}
    virtual void OnCornerClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCornerRightClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCornerDoubleClick(RECT* rect, POINT* point, int processed) {}
    virtual void OnCellAreaKeyDown(UINT* key, int processed) {}
    virtual void OnCellAreaKeyUp(UINT* key, int processed) {}
    virtual void OnCellAreaChar(UINT* character, int processed) {}
    virtual void OnCellRead(int column, int row, CUGCell* cell) {}
    virtual void OnCellWrite(int column, int row, CUGCell* cell) {}
    virtual void OnReserved152(int, int, int) {}
    virtual int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) { return 1; }
    virtual int OnEditBegin(int column, int row, CWnd** editor) { return 1; }
    virtual int OnEditCharCheck(int column, int row, CWnd* editor, UINT* character) { return 1; }
    virtual int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) { return 1; }
    virtual int OnEditMoveOn(int oldColumn, int oldRow, int* newColumn, int* newRow) { return 1; }
    virtual int OnReserved158(int, int, int, int) { return 1; }
    virtual int OnReserved159(int, int, int, int) { return 1; }
    virtual void OnPopupMenuCommand(int column, int row, int section, UINT id) {}
    virtual int OnPopupMenuOpening(int column, int row, int section) { return 1; }
    virtual int OnHelpTopicRequest(int column, int row, int section) { return 0; }
    virtual int OnToolTipText(int column, int row, int section, CString* text);
    virtual int OnVScrollTipText(int row, CString* text) { return 1; }
    virtual int OnHScrollTipText(int column, CString* text) { return 1; }
    virtual int OnOleDragEnter(void* dataObject) { return 0; }
    virtual int OnOleDragOver(void* dataObject, int column, int row) { return 0; }
    virtual int OnOleDrop(void* dataObject, int column, int row) { return 0; }
    int CompareCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) override;
    virtual void OnPrepareSectionDC(CDC* dc, CDC* secondDC, int section) {}
    virtual void OnLayoutComputed(RECT* gridRect, RECT* topHdgRect, RECT* sideHdgRect, RECT* cnrBtnRect,
                                  RECT* vScrollRect, RECT* hScrollRect, RECT* tabRect)
    {
    }
    virtual void OnSheetTabChanged(int tabId, int newTab, int oldTab, int extra) {}
    virtual COLORREF OnDefaultBackColor(int section);
    virtual int DrawCurrentCellFocus(CDC* dc, RECT* rect);
    virtual void OnCellAreaFocusLost(int section, CWnd* newFocus) { OnAfterFocusLost(section); }
    virtual void OnAfterFocusLost(int section) {}
    virtual int OnColumnDragStart(int column) { return 1; }
    virtual int OnCanDropColumn(int column, int position) { return 1; }
    virtual void OnColumnMoved(int column, int position) {}
    virtual void OnTrackingWindowMoved(RECT* oldRect, RECT* newRect) {}

    int MoveColumn(int column, int position, int before);

    CUGPaintRangeList* GetRepaintRangeList() override;

    // ---- state read by the children ----
    CUGGridInfo* m_GI = nullptr;
    int m_creationFailed = 0;
    unsigned char m_snapshotOnCreate = 1;

    CUGGrid* m_CUGGrid = nullptr;
    CUGTopHdg* m_CUGTopHdg = nullptr;
    CUGSideHdg* m_CUGSideHdg = nullptr;
    CUGCnrBtn* m_CUGCnrBtn = nullptr;
    CUGVScroll* m_CUGVScroll = nullptr;
    CUGHScroll* m_CUGHScroll = nullptr;
    CUGHint* m_CUGHint = nullptr;
    CUGTab* m_CUGTab = nullptr;
    int m_tabSizing = 0;
    CWnd* m_trackingWnd = nullptr;
    // Last visible column and row when the last move was committed.
    int m_lastRightCol = -1;
    int m_lastBottomRow = -1;

    CUGEdit m_defEditCtrl;
    CUGMaskedEdit m_defMaskedEditCtrl;
    int m_editInProgress = 0;
    int m_editRow = -1;
    int m_editColumn = -1;
    CWnd* m_editCtrl = nullptr;
    CUGCell m_editCell;
    CWnd* m_editParent = nullptr;

    CPen m_highlightPen;
    CPen m_shadowPen;

    // The drop-list cells' choice list.
    CUGPopupBox m_CUGPopupBox;

    // Find state.
    int m_findDialogRunning = 0;
    int m_findDialogStarted = 0;
    int m_findInAllCols = 0;
    std::unique_ptr<CFindReplaceDialog> m_findDialog;
    // Made on first use; shared so that its type may stay incomplete here.
    std::shared_ptr<CUGPrintJob> m_CUGPrint;
    std::shared_ptr<CUGDropTarget> m_dropTarget;
    // What a drag out of the grid offers; made on first use.
    std::shared_ptr<COleDataSource> m_oleDataSource;

    // Popup context: where the menu was last opened.
    int m_menuColumn = 0;
    int m_menuRow = 0;
    int m_menuSection = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnCellTypeMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Every child window redrawn at once, the scroll bars brought up to date.
    void RefreshChildWindows();
    CUGGridInfo* NewSheet();
    void PointChildrenAt(CUGGridInfo* sheet);
    void ResetHeadingDefaults(CUGGridInfo* sheet);
    void RebuildPens();
    static int ScaleHeadings(std::vector<int>& sizes, int total);
    void ComputeLockedColumnWidth();
    void ComputeLockedRowHeight();
    void ComputeMaxLeftColumn();
    void ComputeMaxTopRow();
    void TellCellTypesOfWidth(int column, int* width);
    void TellCellTypesOfHeight(int row, int* height);
    int WindowShowsCells();
    CUGDataSource* SourceForColumn(int column, int* sourceColumn);
    // The source a search from the grid column *column runs in, *column
    // turned into that source's column; null when there is none to search.
    CUGDataSource* SearchSource(const char* text, int* column, int* row);
    // A write that answers what the source answered.
    int StoreCell(int column, int row, CUGCell* cell);
    template <typename Setter>
    int SetStoredProperty(int column, int row, Setter set);

    std::vector<CUGDataSource*> m_dataSources; // index 0 stays empty: the sheet's own source
    int m_highestDataSource = 0;

    CUGPtrList m_fontList;
    CUGPtrList m_bitmapList;
    CUGPtrList m_cellTypeList;
    // Fonts and bitmaps the grid made; they live as long as the grid, since
    // cells may still name them after their table entries are released.
    std::vector<std::unique_ptr<CFont>> m_ownedFonts;
    std::vector<std::unique_ptr<CBitmap>> m_ownedBitmaps;

    CUGCellType m_normalCellType;
    // Indices 1 to 3 stay reserved for the drop list, check box and arrows.
    CUGDropListType m_dropListType;
    CUGCheckBoxType m_checkBoxType;
    CUGArrowType m_arrowType;

    CMenu* m_menu = nullptr;
    CUGCell m_cell;
    // CopyCellText reads into m_textCell, made fresh from m_blankCell each time
    // (a new cell would ask the system for its colours on every read).
    const CUGCell m_blankCell;
    CUGCell m_textCell;
    bool m_textCellBusy = false;

    std::vector<CUGGridInfo*> m_sheets;
    int m_currentSheet = 0;
    int m_numberSheets = 0;
    int m_enableUpdate = 1;
    int m_mirrored = 0;
};
