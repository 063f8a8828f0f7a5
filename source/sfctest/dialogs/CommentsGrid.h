// CommentsGrid: the notebook's free comment lines, one per row, numbered in
// the side heading, with one empty row at the end to type the next line in.
#pragma once

#include <functional>
#include <vector>

#include "GridCtrl.h"

class CommentsGrid : public GridCtrl
{
public:
    CommentsGrid();
    ~CommentsGrid() override;

    void OnGridCreated() override;
    void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) override;
    int OnEditBegin(int column, int row, CWnd** editor) override;
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;

    // Fills a freshly created grid with the lines, the empty row after them.
    void WriteLines(const std::vector<CString>& lines);
    // Every row's text but an empty last row's: empty lines between others
    // stay, and a last line the user typed is never dropped.
    std::vector<CString> ReadLines();

    // Told after a click has selected a cell of this grid.
    std::function<void()> m_clicked;

    static constexpr int VISIBLE_ROWS = 10;
};
