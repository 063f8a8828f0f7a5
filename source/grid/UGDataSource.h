// CUGDataSource: where a grid reads and writes its cells. Every operation has
// a default, so a source overrides only what it supports; the grid asks a
// source before its own notifications.
#pragma once

#include "UGDefs.h"
#include "afxstr.h"

class CUGCell;
class CUGGridLink;
class CWnd;

class CUGDataSource
{
public:
    CUGDataSource() = default;
    CUGDataSource(const CUGDataSource&) = delete;
    CUGDataSource& operator=(const CUGDataSource&) = delete;
    virtual ~CUGDataSource() = default;

    // The reserved operations keep their places; the grid never calls them.
    virtual int Reserved1(int, int) { return -1; }
    virtual int Reserved2() { return 0; }
    virtual int Reserved3(int, int) { return -1; }
    virtual int Reserved4() { return -1; }
    virtual int Reserved5() { return -1; }
    virtual int Reserved6(int, int) { return -1; }

    virtual int CountRows() { return -1; }
    virtual int CountColumns() { return -1; }

    virtual int Reserved9(int, int) { return -1; }
    virtual int Reserved10(int, int) { return -1; }
    virtual int Reserved11(int, int) { return -1; }
    virtual int Reserved12(int, int) { return -1; }

    virtual int AddRow() { return -1; }
    virtual int InsertRowBefore(int row) { return -1; }
    virtual int AddColumn() { return -1; }
    virtual int InsertColumnBefore(int column) { return -1; }
    virtual int RemoveRow(int row) { return -1; }
    virtual int RemoveColumn(int column) { return -1; }
    virtual int RemoveCell(int column, int row) { return -1; }
    virtual int RemoveAll() { return -1; }
    virtual int ReadCell(int column, int row, CUGCell* cell) { return -1; }
    virtual int WriteCell(int column, int row, CUGCell* cell) { return -1; }

    // Search flags: 1 substring, 2 ignore case, 4 backwards, 8 all columns.
    virtual int SearchFrom(const char* text, int* column, int* row, int flags) { return -1; }
    virtual int SearchNext(const char* text, int* column, int* row, int flags) { return -1; }
    // Sort flags: 2 descending.
    virtual int SortRowsBy(const int* columns, int count, int flags) { return -1; }
    virtual int SortByColumn(int column, int flags) { return -1; }

    virtual int Reserved27(int, int, int) { return -1; }
    virtual int Reserved28(int, int, int) { return -1; }
    virtual int Reserved29(int, int, int) { return -1; }

    virtual int OnRowsNeeded(int firstRow, int count, int* added) { return -1; }
    virtual void OnCurrentRowChanged(int oldRow, int newRow) {}
    virtual void OnCurrentColumnChanged(int oldColumn, int newColumn) {}
    // Only 1 consents.
    virtual int OnCanChangeCurrentCell(int oldColumn, int oldRow, int newColumn, int newRow) { return 1; }

    virtual int Reserved34() { return -1; }
    virtual int Reserved35() { return -1; }
    virtual int Reserved36() { return -1; }

    // A source may put another editor window in place of the grid's.
    virtual int OnEditBegin(int column, int row, CWnd** editor) { return 1; }
    virtual int OnEditCharCheck(int column, int row, CWnd* editor, unsigned int* character) { return 1; }
    virtual int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) { return 1; }
    virtual int OnEditMoveOn(int oldColumn, int oldRow, int* newColumn, int* newRow) { return 1; }
    virtual int FindOverflowSource(int* column, int row) { return -1; }

    // The owning grid, told when the source is added to a grid or its sheet is created.
    virtual void SetGrid(CUGGridLink* grid) { m_grid = grid; }
    CUGGridLink* GetGrid() const { return m_grid; }
    int SetTableIndex(int index)
    {
        m_tableIndex = index;
        return 0;
    }
    int GetTableIndex() const { return m_tableIndex; }

protected:
    CUGGridLink* m_grid = nullptr;
    int m_tableIndex = -1;
};
