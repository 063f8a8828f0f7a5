// Moving the current cell and scrolling the view, without a window: limits,
// rows on demand, joins, vetoes, pages and the order of the notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UGCtrl.h"

namespace
{
// Checks how the grid moves its current cell and scrolls its view without a window; Args joins
// integers with commas to build log entries such as "row(0,2)". MoveGrid fixes the geometry,
// overrides key state and the veto questions, and logs every question and change notification.
// RecordingSource and RecordingType log the data source's and cell type's calls, and SharedLogGrid
// points all three at one log so their interleaving can be checked. Committed drops the questions
// so only a committed move's notifications remain, and Position, Where and ExpectAt capture and
// compare the current cell and the top-left visible cell.
std::string Args(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// A source that records what the grid asks it and can refuse or add rows.
class RecordingSource : public CUGMem
{
public:
    // The log is not owned; it must outlive the source.
    explicit RecordingSource(std::vector<std::string>* log) : log(log) {}
    // Logs the first missing row and how many are wanted, and adds none, so a move past the end is
    // limited to the existing last row.
    int OnRowsNeeded(int firstRow, int count, int* added) override
    {
        log->push_back("ds.rowsNeeded(" + Args({firstRow, count}) + ")");
        *added = 0;
        return 0;
    }
    void OnCurrentRowChanged(int oldRow, int newRow) override
    {
        log->push_back("ds.row(" + Args({oldRow, newRow}) + ")");
    }
    void OnCurrentColumnChanged(int oldColumn, int newColumn) override
    {
        log->push_back("ds.col(" + Args({oldColumn, newColumn}) + ")");
    }
    // The grid treats only an answer of 1 as consent; the veto tests show that 0 and 7 both
    // refuse.
    int OnCanChangeCurrentCell(int oldColumn, int oldRow, int newColumn, int newRow) override { return canChange; }
    std::vector<std::string>* log;
    int canChange = 1;
};

// A cell type that reports when its cells become or stop being current.
class RecordingType : public CUGCellType
{
public:
    explicit RecordingType(std::vector<std::string>* log) : log(log) {}
    void OnBecameCurrent(int column, int row, CUGCell*) override
    {
        log->push_back("type.became(" + Args({column, row}) + ")");
    }
    void OnLeftCurrent(int column, int row, CUGCell*) override
    {
        log->push_back("type.left(" + Args({column, row}) + ")");
    }
    // Scroll calls go to their own list rather than the shared log, so the move-order tests are
    // not cluttered by them.
    void OnViewScrolled(int column, int row, CUGCell*) override { scrolled.push_back({column, row}); }
    std::vector<std::string>* log;
    std::vector<std::pair<int, int>> scrolled;
};

// A grid of 5 columns of 50 and 100 rows of 20 in a view of 200 by 200,
// recording its notifications; key state and vetoes are the test's.
class MoveGrid : public CUGCtrl
{
public:
    MoveGrid(int columns = 5, int rows = 100)
    {
        SetColumnCount(columns, 0);
        SetRowCount(rows, 0);
        for (int c = 0; c < columns; ++c)
            SetColumnWidth(c, 50);
        // With no window, the view size is set directly on the grid's shared info.
        m_GI->m_gridWidth = 200;
        m_GI->m_gridHeight = 200;
        RecomputeView();
        // Resets and then sets the current, last and drag positions to (0,0) directly, so every
        // test starts there without a logged move.
        ResetCurrentCell();
        m_GI->m_dragCol = m_GI->m_currentCol = m_GI->m_lastCol = 0;
        m_GI->m_dragRow = m_GI->m_currentRow = m_GI->m_lastRow = 0;
        // Drops the notifications the setup produced.
        log.clear();
    }
    void RecomputeView()
    {
        // The largest top row and left column follow the view's size.
        SetRowCount(GetRowCount(), 0);
        SetColumnCount(GetColumnCount(), 0);
        // Runs after the counts are set again, so the last visible row and column match the
        // recomputed limits.
        ComputeLastVisible();
    }
    // Replaces the real keyboard: only Shift and Control are reported, from the test's flags.
    int IsKeyHeld(int key) override { return (key == VK_SHIFT && shift) || (key == VK_CONTROL && control); }
    int OnCanChangeCurrentCell(int oc, int orow, int nc, int nr) override
    {
        log.push_back("canChange(" + Args({oc, orow, nc, nr}) + ")");
        return allowChange;
    }
    int OnCanScrollView(int ol, int ot, int nl, int nt) override
    {
        log.push_back("canScroll(" + Args({ol, ot, nl, nt}) + ")");
        return allowScroll;
    }
    // When rowsToAdd is set, the hook grows the count, and the move that reached the last row goes
    // on into the new rows.
    void OnReachedLastRow(int count, int wanted, int added) override
    {
        log.push_back("reachedLast(" + Args({count, wanted, added}) + ")");
        if (rowsToAdd)
            SetRowCount(count + rowsToAdd, 0);
    }
    void OnCurrentColumnChanged(int o, int n) override { log.push_back("col(" + Args({o, n}) + ")"); }
    void OnCurrentRowChanged(int o, int n) override { log.push_back("row(" + Args({o, n}) + ")"); }
    // The arguments are logged in the order old column, new column, old row, new row; a move from
    // (0,0) to (1,2) logs "cell(0,1,0,2)".
    void OnCurrentCellChanged(int oc, int nc, int orow, int nr) override
    {
        log.push_back("cell(" + Args({oc, nc, orow, nr}) + ")");
    }
    void OnFirstVisibleColumnChanged(int o, int n) override { log.push_back("left(" + Args({o, n}) + ")"); }
    void OnFirstVisibleRowChanged(int o, int n) override { log.push_back("top(" + Args({o, n}) + ")"); }

    // Only the notifications of a committed move.
    std::vector<std::string> Committed() const
    {
        // Keeps entries not starting with "can", "reached" or "ds.rowsNeeded", since those are
        // logged even for a move that is refused.
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.rfind("can", 0) != 0 && s.rfind("reached", 0) != 0 && s.rfind("ds.rowsNeeded", 0) != 0)
                out.push_back(s);
        return out;
    }

    std::vector<std::string> log;
    // Consent answers returned to the grid's own veto questions; 1 allows.
    int allowChange = 1;
    int allowScroll = 1;
    // Number of rows OnReachedLastRow adds; 0 adds none.
    int rowsToAdd = 0;
    bool shift = false;
    bool control = false;
};

struct Position
{
    // Current cell plus the first visible column and row.
    int column, row, left, top;
};

Position Where(MoveGrid& grid)
{
    return {grid.GetCurrentColumn(), grid.GetCurrentRow(), grid.GetFirstVisibleColumn(), grid.GetFirstVisibleRow()};
}

void ExpectAt(MoveGrid& grid, Position p, const std::string& what)
{
    EXPECT_EQ(p.column, grid.GetCurrentColumn()) << what;
    EXPECT_EQ(p.row, grid.GetCurrentRow()) << what;
    EXPECT_EQ(p.left, grid.GetFirstVisibleColumn()) << what;
    EXPECT_EQ(p.top, grid.GetFirstVisibleRow()) << what;
}
} // namespace

namespace
{
// One log for the source, the type and the grid, to see their interleaving.
class SharedLogGrid : public MoveGrid
{
public:
    // The base MoveGrid is built first, so log already exists when source and type take its
    // address.
    SharedLogGrid() : source(&log), type(&log)
    {
        // Replaces the grid's default data source with the recording one.
        m_GI->m_defDataSource = &source;
        const int index = RegisterCellType(&type);
        // Registers the recording type and makes it every column's cell type, so each cell reports
        // becoming and leaving current.
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            CUGCell cell;
            GetColumnDefaultCell(c, &cell);
            cell.SetCellTypeIndex(index);
            SetColumnDefaultCell(c, &cell);
        }
        typeIndex = index;
    }
    // Restores the memory source, because the member source is destroyed before the base grid's
    // destructor runs.
    ~SharedLogGrid() override { m_GI->m_defDataSource = m_GI->m_CUGMem; }
    RecordingSource source;
    RecordingType type;
    int typeIndex = 0;
};
} // namespace

TEST(GridMoves, NotificationsComeSourceFirstThenGridThenCellTypes)
{
    SharedLogGrid grid;
    grid.log.clear();
    ASSERT_EQ(0, grid.GotoCell(1, 2));
    // Order: the change veto, then the column change (source before grid), the row change, the
    // cell change, and last the old and new cell types.
    EXPECT_EQ((std::vector<std::string>{"canChange(0,0,1,2)", "ds.col(0,1)", "col(0,1)", "ds.row(0,2)", "row(0,2)",
                                        "cell(0,1,0,2)", "type.left(0,0)", "type.became(1,2)"}),
              grid.log);

    // A move far down scrolls: the view change follows the cell change.
    grid.log.clear();
    // The scroll veto is asked after the change veto, and the top-row change follows the cell
    // change; row 50 at the bottom of ten 20-pixel rows puts row 41 on top.
    ASSERT_EQ(0, grid.GotoRow(50));
    EXPECT_EQ((std::vector<std::string>{"canChange(1,2,1,50)", "canScroll(0,0,0,50)", "ds.row(2,50)", "row(2,50)",
                                        "cell(1,1,2,50)", "top(0,41)", "type.left(1,2)", "type.became(1,50)"}),
              grid.log);
}

TEST(GridMoves, VetoesAnswerTwoAndMoveNothing)
{
    struct Case
    {
        const char* name;
        int allowChange, allowScroll, sourceAnswer;
        int column, row; // where to go
        int answer;
    };
    // Row 60 is off screen, so only that case needs the scroll veto. The last case stays in view
    // and succeeds even with scrolling refused, because the scroll veto is never asked.
    const Case cases[] = {
        {"grid refuses the cell", 0, 1, 1, 2, 3, 2},
        {"grid refuses the scroll", 1, 0, 1, 2, 60, 2},
        {"source refuses", 1, 1, 0, 2, 3, 2},
        {"source answers something else than 1", 1, 1, 7, 2, 3, 2},
        {"in view, scroll veto not asked", 1, 0, 1, 2, 3, 0},
    };
    for (const Case& c : cases)
    {
        SharedLogGrid grid;
        grid.allowChange = c.allowChange;
        grid.allowScroll = c.allowScroll;
        grid.source.canChange = c.sourceAnswer;
        const Position before = Where(grid);
        grid.log.clear();
        EXPECT_EQ(c.answer, grid.GotoCell(c.column, c.row)) << c.name;
        if (c.answer == 2)
        {
            // A veto answers 2, leaves position and view as they were, and logs no committed
            // notification.
            ExpectAt(grid, before, c.name);
            EXPECT_TRUE(grid.Committed().empty()) << c.name;
        }
        else
        {
            ExpectAt(grid, {c.column, c.row, 0, 0}, c.name);
        }
    }
}

TEST(GridMoves, RowMovesDoNotAskTheSourceButColumnMovesDo)
{
    SharedLogGrid grid;
    grid.source.canChange = 0;
    // Even with the source refusing, a row move succeeds.
    EXPECT_EQ(0, grid.GotoRow(4));
    EXPECT_EQ(4, grid.GetCurrentRow());
    // A column move asks the source and is refused with 2.
    EXPECT_EQ(2, grid.GotoColumn(2));
    EXPECT_EQ(0, grid.GetCurrentColumn());
    EXPECT_EQ(2, grid.MoveCurrentColumn(1));
}

TEST(GridMoves, GotoCellRefusesCellsOutsideTheGrid)
{
    // A heading cell or a cell past the counts never becomes current.
    const int cells[][2] = {{0, -1}, {-1, 0}, {5, 0}, {0, 100}, {-1, -1}};
    for (const auto& cell : cells)
    {
        MoveGrid grid;
        // Starts from (2,3) so a refused move is visible as no change.
        grid.GotoCell(2, 3);
        grid.log.clear();
        // Headings and cells past the counts answer 1 before any question is asked, so the log
        // stays empty.
        EXPECT_EQ(1, grid.GotoCell(cell[0], cell[1])) << cell[0] << "," << cell[1];
        ExpectAt(grid, {2, 3, 0, 0}, "outside");
        EXPECT_TRUE(grid.log.empty());
    }
}

TEST(GridMoves, RowTargetsAreLimitedAndAskForRowsPastTheEnd)
{
    MoveGrid grid(5, 10);
    std::vector<std::string> log;
    RecordingSource source(&log);
    // Replaces the default source with a local one that logs row requests.
    grid.m_GI->m_defDataSource = &source;

    // A negative target is limited to row 0 and still answers 0.
    EXPECT_EQ(0, grid.GotoRow(-5));
    EXPECT_EQ(0, grid.GetCurrentRow());

    EXPECT_EQ(0, grid.GotoRow(25));
    EXPECT_EQ(9, grid.GetCurrentRow()) << "limited to the last row";
    // Row 25 on 10 rows asks for 16 rows starting at 10 (25 - 10 + 1); none are added, so the move
    // stops at 9.
    EXPECT_EQ((std::vector<std::string>{"ds.rowsNeeded(10,16)"}),
              std::vector<std::string>(log.begin(), log.begin() + 1));

    grid.log.clear();
    log.clear();
    // From the last row, one more row is asked of the source and the program is told count 10,
    // wanted 1, added 0; with nothing added the move answers 1.
    EXPECT_EQ(1, grid.GotoRow(10)) << "nothing added, already on the last row";
    EXPECT_EQ((std::vector<std::string>{"ds.rowsNeeded(10,1)"}), log);
    EXPECT_EQ((std::vector<std::string>{"reachedLast(10,1,0)"}), grid.log);
    EXPECT_EQ(9, grid.GetCurrentRow());

    // The program adds rows when the last one is reached: the move goes on.
    grid.rowsToAdd = 5;
    // The hook adds 5 rows, giving 15, and the step down lands on row 10.
    EXPECT_EQ(0, grid.MoveCurrentRow(1));
    EXPECT_EQ(15, grid.GetRowCount());
    EXPECT_EQ(10, grid.GetCurrentRow());
    // Restores the memory source before the local source is destroyed.
    grid.m_GI->m_defDataSource = grid.m_GI->m_CUGMem;
}

TEST(GridMoves, ColumnTargetsAreLimitedWithoutAsking)
{
    MoveGrid grid;
    // A column past the end is limited to 4 without a row-style request; asking again from 4
    // answers 1, since nothing moves.
    EXPECT_EQ(0, grid.GotoColumn(99));
    EXPECT_EQ(4, grid.GetCurrentColumn());
    EXPECT_EQ(1, grid.GotoColumn(99));
    EXPECT_EQ(0, grid.GotoColumn(-3));
    EXPECT_EQ(0, grid.GetCurrentColumn());
}

TEST(GridMoves, JoinsAreSteppedOverInBothDirections)
{
    struct Case
    {
        const char* name;
        int first, last; // joined rows in column 0
        int from;
        int direction; // MoveCurrentRow code
        int expected;
    };
    // Codes 1 and 0 step down and up. A join of rows 3 to 5 is entered at its origin and left past
    // its end; at the grid's end, rows 97 to 99, a step down stays on the origin 97.
    const Case cases[] = {
        {"down from above lands on the origin", 3, 5, 2, 1, 3},
        {"down from inside leaves past its end", 3, 5, 3, 1, 6},
        {"up from inside leaves above it", 3, 5, 3, 0, 2},
        {"up from below enters it", 3, 5, 6, 0, 5},
        {"up from a join at row 1 reaches row 0", 1, 2, 1, 0, 0},
        {"down from a join at the end stays", 97, 99, 97, 1, 97},
    };
    for (const Case& c : cases)
    {
        MoveGrid grid;
        grid.JoinCells(0, c.first, 1, c.last);
        // Places the current row directly and scrolls it into view, skipping the notifications of
        // a real move.
        grid.m_GI->m_dragRow = grid.m_GI->m_currentRow = grid.m_GI->m_lastRow = c.from;
        grid.ScrollToTargetRow();
        grid.MoveCurrentRow(c.direction);
        EXPECT_EQ(c.expected, grid.GetCurrentRow()) << c.name;
    }

    // A cell move goes to the join's origin.
    MoveGrid grid;
    grid.JoinCells(1, 3, 2, 5);
    // (2,4) lies in the join of columns 1 to 2 and rows 3 to 5, so the current cell becomes its
    // origin (1,3).
    EXPECT_EQ(0, grid.GotoCell(2, 4));
    EXPECT_EQ(1, grid.GetCurrentColumn());
    EXPECT_EQ(3, grid.GetCurrentRow());
    // Columns step over it the same way.
    grid.GotoCell(0, 3);
    // From column 0, a step right enters the join at column 1, and the next step leaves it for
    // column 3.
    grid.MoveCurrentColumn(1);
    EXPECT_EQ(1, grid.GetCurrentColumn());
    grid.MoveCurrentColumn(1);
    EXPECT_EQ(3, grid.GetCurrentColumn());
}

TEST(GridMoves, TheViewFollowsTheTarget)
{
    // Uniform 20-pixel rows in a free height of 200: row 50 makes 41 the top row.
    MoveGrid grid;
    grid.SetUniformRowHeight(1);
    grid.RecomputeView();
    // Row 50 at the bottom of ten visible rows gives top row 41 (rows 41 to 50).
    EXPECT_EQ(0, grid.GotoRow(50));
    EXPECT_EQ(41, grid.GetFirstVisibleRow());
    EXPECT_EQ(0, grid.GotoRow(30));
    EXPECT_EQ(30, grid.GetFirstVisibleRow()) << "above the view: it becomes the top row";
    EXPECT_EQ(0, grid.GotoRow(35));
    EXPECT_EQ(30, grid.GetFirstVisibleRow()) << "inside the view: nothing scrolls";

    // Rows of their own heights: the walk up from the target decides.
    MoveGrid tall;
    tall.SetRowHeight(10, 150);
    tall.RecomputeView();
    EXPECT_EQ(0, tall.GotoRow(11));
    // Walks up from row 11: rows 11, 10 and 9 fit in 200 pixels, so 9 becomes the top row.
    EXPECT_EQ(9, tall.GetFirstVisibleRow()); // 20 + 150 + 20 fit in 200, 20 more do not

    // Locked rows stay; the view scrolls below them.
    MoveGrid locked;
    locked.SetLockedRows(2);
    locked.RecomputeView();
    EXPECT_EQ(0, locked.GotoRow(20));
    // Two locked rows take 40 pixels; the 160 left hold rows 13 to 20.
    EXPECT_EQ(13, locked.GetFirstVisibleRow()); // 160 free pixels: rows 13 to 20
    locked.log.clear();
    EXPECT_EQ(0, locked.GotoRow(1));
    EXPECT_EQ(13, locked.GetFirstVisibleRow());
    EXPECT_EQ((std::vector<std::string>{"canChange(0,20,0,1)", "row(20,1)", "cell(0,0,20,1)"}), locked.log)
        << "a locked row is always in view";

    // Columns: never beyond the largest left column.
    MoveGrid wide(20, 10);
    // Four 50-pixel columns fit in 200, so column 10 on the right edge makes 7 the left column;
    // column 19 makes it 16.
    EXPECT_EQ(0, wide.GotoColumn(10));
    EXPECT_EQ(7, wide.GetFirstVisibleColumn());
    EXPECT_EQ(0, wide.GotoColumn(19));
    EXPECT_EQ(16, wide.GetFirstVisibleColumn());
    // The largest left column is forced lower to show that the view never goes past it.
    wide.m_GI->m_maxLeftCol = 12;
    EXPECT_EQ(0, wide.GotoColumn(0));
    EXPECT_EQ(0, wide.GotoColumn(19));
    EXPECT_EQ(12, wide.GetFirstVisibleColumn()) << "never beyond the largest left column";
}

TEST(GridMoves, PagesAndDirectionCodes)
{
    struct Case
    {
        const char* name;
        int from, code, expectedRow;
    };
    // 20-pixel rows, 200 free pixels: a page is 10 rows.
    const Case rows[] = {
        {"one down", 5, 1, 6},
        {"one up", 5, 0, 4},
        {"page down", 5, 3, 15},
        {"page up", 15, 2, 5},
        {"page up at the top", 3, 2, 0},
        {"page down near the end", 95, 3, 99},
        {"first", 50, 4, 0},
        {"last", 50, 5, 99},
        {"unknown code", 50, 9, 50},
    };
    for (const Case& c : rows)
    {
        MoveGrid grid;
        grid.GotoRow(c.from);
        EXPECT_EQ(0, grid.MoveCurrentRow(c.code)) << c.name;
        EXPECT_EQ(c.expectedRow, grid.GetCurrentRow()) << c.name;
    }
    // 50-pixel columns, 200 free pixels: a page is 4 columns.
    const Case columns[] = {
        {"right", 2, 1, 3}, {"page right", 0, 3, 4}, {"page left", 9, 2, 5}, {"first", 9, 4, 0}, {"last", 3, 5, 19},
    };
    for (const Case& c : columns)
    {
        MoveGrid grid(20, 10);
        grid.GotoColumn(c.from);
        EXPECT_EQ(0, grid.MoveCurrentColumn(c.code)) << c.name;
        EXPECT_EQ(c.expectedRow, grid.GetCurrentColumn()) << c.name;
    }
}

TEST(GridMoves, ScrollingLeavesTheCurrentCell)
{
    MoveGrid grid;
    grid.GotoCell(1, 1);
    grid.log.clear();
    // ScrollTopRow uses the same codes: a page down moves the top row from 0 to 10, and the
    // current cell stays on row 1.
    EXPECT_EQ(0, grid.ScrollTopRow(3));
    EXPECT_EQ(10, grid.GetFirstVisibleRow());
    EXPECT_EQ(1, grid.GetCurrentRow());
    EXPECT_EQ((std::vector<std::string>{"canScroll(0,0,0,10)", "top(0,10)"}), grid.log);
    EXPECT_EQ(0, grid.ScrollTopRow(2));
    EXPECT_EQ(0, grid.GetFirstVisibleRow());
    // Code 5 goes to the largest top row, and a step down from there stays.
    EXPECT_EQ(0, grid.ScrollTopRow(5));
    const int last = grid.GetFirstVisibleRow();
    EXPECT_EQ(grid.m_GI->m_maxTopRow, last);
    EXPECT_EQ(0, grid.ScrollTopRow(1));
    EXPECT_EQ(last, grid.GetFirstVisibleRow()) << "the last top row stays";
    // A large negative step is limited to row 0.
    EXPECT_EQ(0, grid.ScrollTopRowBy(-1000));
    EXPECT_EQ(0, grid.GetFirstVisibleRow());

    // Hidden rows are skipped one row at a time.
    grid.SetRowHeight(1, 0);
    grid.SetRowHeight(2, 0);
    // Rows 1 and 2 have height 0, so a step down from 0 lands on 3, and a step up from 3 returns
    // to 0.
    EXPECT_EQ(0, grid.ScrollTopRow(1));
    EXPECT_EQ(3, grid.GetFirstVisibleRow());
    EXPECT_EQ(0, grid.ScrollTopRow(0));
    EXPECT_EQ(0, grid.GetFirstVisibleRow());

    grid.allowScroll = 0;
    // With the scroll veto refusing, SetTopRow answers 2 and the top row stays.
    EXPECT_EQ(2, grid.SetTopRow(5));
    EXPECT_EQ(0, grid.GetFirstVisibleRow());

    MoveGrid empty(3, 0);
    // With no rows, or no columns, a scroll answers 1.
    EXPECT_EQ(1, empty.ScrollTopRow(1));
    MoveGrid none(0, 3);
    EXPECT_EQ(1, none.ScrollLeftColumn(1));
}

TEST(GridMoves, MultipleSelectionExtendsWithDragsAndTheWheelLeavesIt)
{
    MoveGrid grid;
    // Multiple selection is turned on, and GotoCell is driven with move type 1 and then 3.
    grid.m_GI->m_multiSelectFlag = 1;
    grid.m_GI->m_multiSelect->SetMode(1);
    grid.m_GI->m_moveType = 1;
    grid.GotoCell(1, 1);
    grid.m_GI->m_moveType = 3;
    grid.GotoCell(3, 4);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(0, grid.m_GI->m_multiSelect->GetTotalRange(&left, &top, &right, &bottom));
    EXPECT_EQ(Args({1, 1, 3, 4}), Args({left, top, right, bottom}));
    // Extending the block from (1,1) to (3,4) leaves the current cell on the block's origin.
    EXPECT_EQ(1, grid.GetCurrentColumn()) << "the current cell is the block's origin";
    EXPECT_EQ(1, grid.GetCurrentRow());

    // A wheel step scrolls without touching the selection.
    grid.m_GI->m_moveType = 4;
    // Move type 4 changes the top row and leaves both the block and the current cell as they were.
    EXPECT_EQ(0, grid.SetTopRow(3));
    ASSERT_EQ(0, grid.m_GI->m_multiSelect->GetTotalRange(&left, &top, &right, &bottom));
    EXPECT_EQ(Args({1, 1, 3, 4}), Args({left, top, right, bottom}));
    EXPECT_EQ(1, grid.GetCurrentColumn());
    EXPECT_EQ(1, grid.GetCurrentRow());
}

TEST(GridMoves, ViewScrolledReachesTheCellTypesOfTheNewEdge)
{
    SharedLogGrid grid;
    // Settles the start position before the scroll list is cleared, so only GotoRow's calls are
    // counted.
    grid.CommitMove();
    grid.type.scrolled.clear();
    grid.GotoRow(1);
    // Nothing scrolled: only the current cell's type hears of it.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), grid.type.scrolled);

    // Scrolled down: the new top row and the old last row (9, reaching the
    // bottom edge) on every visible column (0 to 3, the last one reaching
    // the right edge), then the current cell.
    grid.type.scrolled.clear();
    grid.GotoRow(50);
    std::vector<std::pair<int, int>> expected;
    for (int column = 0; column <= 3; ++column)
    {
        expected.push_back({column, 41});
        expected.push_back({column, 9});
    }
    // The current cell's type hears of the scroll last, after every edge cell.
    expected.push_back({0, 50});
    EXPECT_EQ(expected, grid.type.scrolled);
}

TEST(GridGeometry, RectanglesAndPointsAgree)
{
    MoveGrid grid;
    // Column 0 is locked, so after SetLeftColumn(3) column 3 is drawn right after it at x 50.
    grid.SetLockedColumns(1);
    grid.RecomputeView();
    grid.SetLeftColumn(3);
    RECT r = {};
    grid.GetCellRectangle(0, 0, &r);
    EXPECT_EQ(Args({0, 0, 50, 20}), Args({r.left, r.top, r.right, r.bottom}));
    grid.GetCellRectangle(3, 2, &r);
    EXPECT_EQ(Args({50, 40, 100, 60}), Args({r.left, r.top, r.right, r.bottom}));
    grid.GetCellRectangle(1, 2, &r);
    // Column 1 is scrolled out between the locked column and column 3, so its rectangle collapses
    // to x 50.
    EXPECT_EQ(r.left, r.right) << "scrolled out: empty at the locked edge";
    EXPECT_EQ(50, r.left);

    int column = -1, row = -1;
    // x 120 falls in column 4 (100 to 150) and y 45 in row 2 (40 to 60).
    EXPECT_EQ(0, grid.CellFromPointWithRect(120, 45, &column, &row, &r));
    EXPECT_EQ(Args({4, 2}), Args({column, row}));
    EXPECT_EQ(Args({100, 40, 150, 60}), Args({r.left, r.top, r.right, r.bottom}));
    EXPECT_EQ(0, grid.CellFromPoint(10, 5, &column, &row));
    EXPECT_EQ(Args({0, 0}), Args({column, row}));
    // Points left of the grid, below the view, or past column 4's right edge at 150 answer 1.
    EXPECT_EQ(1, grid.CellFromPoint(-1, 5, &column, &row));
    EXPECT_EQ(1, grid.CellFromPoint(5, 201, &column, &row));
    EXPECT_EQ(1, grid.CellFromPoint(180, 5, &column, &row)) << "beyond the last column";

    // With columns 3 to 4 and rows 1 to 2 joined, the same point reports the origin (3,1) and the
    // rectangle of the whole block.
    grid.JoinCells(3, 1, 4, 2);
    EXPECT_EQ(0, grid.CellFromPointWithRect(120, 45, &column, &row, &r));
    EXPECT_EQ(Args({3, 1}), Args({column, row}));
    EXPECT_EQ(Args({50, 20, 150, 60}), Args({r.left, r.top, r.right, r.bottom}));
}

TEST(GridGeometry, RangeRectangleReachesPastTheViewAtOpenEnds)
{
    MoveGrid grid;
    RECT r = {};
    grid.GetRangeRectangle(1, 1, 2, 3, &r);
    // Columns 1 to 2 span x 50 to 150 and rows 1 to 3 span y 20 to 80.
    EXPECT_EQ(Args({50, 20, 150, 80}), Args({r.left, r.top, r.right, r.bottom}));
    // Ends outside the grid keep the margin around the cell area.
    grid.GetRangeRectangle(-1, -1, 99, 999, &r);
    // The ends reach 10 pixels past the 200 by 200 view on every side.
    EXPECT_EQ(Args({-10, -10, 210, 210}), Args({r.left, r.top, r.right, r.bottom}));
}

TEST(GridMoves, ResetLeavesNoCurrentCellAndNoSelection)
{
    MoveGrid grid;
    grid.m_GI->m_multiSelectFlag = 1;
    grid.m_GI->m_multiSelect->SetMode(1);
    grid.m_GI->m_multiSelect->StartBlock(1, 1);
    grid.GotoCell(2, 2);
    // The reset answers 0, leaves no current cell (-1,-1) and removes every selection block.
    EXPECT_EQ(0, grid.ResetCurrentCell());
    EXPECT_EQ(-1, grid.GetCurrentColumn());
    EXPECT_EQ(-1, grid.GetCurrentRow());
    EXPECT_EQ(0, grid.m_GI->m_multiSelect->GetBlockCount());
    // The next move starts afresh and reports the cell as new.
    grid.log.clear();
    grid.m_GI->m_multiSelectFlag = 0;
    EXPECT_EQ(0, grid.GotoCell(1, 1));
    // The first move after the reset reports -1 as the old column and row.
    EXPECT_EQ("cell(-1,1,-1,1)", grid.Committed().back());
}
