// Dragging under Wine through the system's own DoDragDrop: text dragged out
// of a grid with the mouse onto a window that takes drops, or onto another
// grid's cells; text dropped onto a grid, refused drops, and a cursor held
// near the cell area's edge. The drag loop finds the target under the
// cursor and reads the real button state, so the tests move the cursor and
// press the buttons through the desktop's input (one desktop: run alone).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "UGDropTarget.h"
#include "afxole.h"

namespace
{
CWinApp theTestApp;

using afxtest::MoveCursor;
using afxtest::Pump;
using afxtest::SendKey;
using afxtest::SendMouse;

// Ends a drag that is still running after longer than any loaded machine
// takes the way a user would
// (the other button joins in, Esc), so no test can hang in DoDragDrop; a
// drag that ignores even that ends the process.
class Watchdog
{
public:
    explicit Watchdog(DWORD ms = afxtest::kPatience) : m_done(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, ms] {
            if (::WaitForSingleObject(m_done, ms) != WAIT_TIMEOUT)
                return;
            m_fired = true;
            for (int i = 0; i < 20; ++i)
            {
                SendMouse(MOUSEEVENTF_RIGHTDOWN);
                SendMouse(MOUSEEVENTF_RIGHTUP);
                SendKey(VK_ESCAPE, false);
                SendKey(VK_ESCAPE, true);
                if (::WaitForSingleObject(m_done, 500) != WAIT_TIMEOUT)
                    return;
            }
            std::fprintf(stderr, "drag never ended\n");
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        });
    }
    ~Watchdog()
    {
        ::SetEvent(m_done);
        m_thread.join();
        ::CloseHandle(m_done);
    }
    bool Fired() const { return m_fired; }

private:
    HANDLE m_done;
    std::thread m_thread;
    std::atomic<bool> m_fired{false};
};

// Steps run one per tick of a thread timer, from whatever loop the drag
// runs (timer messages are dispatched there); a step answering false is
// tried again on the next tick.
class TimerScript
{
public:
    explicit TimerScript(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        s_running = this;
        m_timer = ::SetTimer(nullptr, 0, 30, &TimerScript::Tick);
    }
    ~TimerScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_running = nullptr;
    }
    bool Finished() const { return m_next >= m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TimerScript* script = s_running;
        if (script && !script->Finished() && script->m_steps[script->m_next]())
            ++script->m_next;
    }
    static TimerScript* s_running;
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
};
TimerScript* TimerScript::s_running = nullptr;

// A window that takes drops and records what reached it.
class RecordingTarget : public IDropTarget
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget))
        {
            *object = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        ++entered;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        ++over;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL at, DWORD* effect) override
    {
        ++dropped;
        dropPoint = {at.x, at.y};
        offered = *effect;
        FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (data->GetData(&format, &medium) == S_OK)
        {
            blockSize = ::GlobalSize(medium.hGlobal);
            const char* bytes = static_cast<const char*>(::GlobalLock(medium.hGlobal));
            text.assign(bytes, strnlen(bytes, blockSize));
            terminated = text.size() < blockSize;
            ::GlobalUnlock(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }

    int entered = 0, over = 0, dropped = 0;
    POINT dropPoint = {};
    DWORD offered = 0;
    std::string text = "<none>";
    SIZE_T blockSize = 0;
    bool terminated = false;
};

// The source of drops onto a grid: it puts the cursor on the target on the
// first question, lets the loop see it there for a few more, then drops
// (or cancels, to only hold the cursor there).
class ScriptedSource : public IDropSource
{
public:
    ScriptedSource(POINT to, int hold, SCODE end, const Watchdog& watchdog)
        : m_to(to), m_hold(hold), m_end(end), m_watchdog(watchdog)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource))
        {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override
    {
        if (escape || m_watchdog.Fired())
            return DRAGDROP_S_CANCEL;
        if (asked++ == 0)
        {
            ::SetCursorPos(m_to.x, m_to.y);
            return S_OK;
        }
        return asked <= m_hold + 1 ? S_OK : m_end;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

    int asked = 0;

private:
    POINT m_to;
    int m_hold;
    SCODE m_end;
    const Watchdog& m_watchdog;
};

class DragGrid : public CUGCtrl
{
public:
    int OnOleDragEnter(void*) override { return DROPEFFECT_COPY; }
    int OnOleDragOver(void*, int column, int row) override
    {
        over.push_back({column, row});
        return column == vetoColumn ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    }
    int OnOleDrop(void*, int column, int row) override
    {
        drops.push_back({column, row});
        return acceptDrop;
    }
    std::vector<std::vector<int>> over, drops;
    int vetoColumn = -100;
    int acceptDrop = DROPEFFECT_COPY;
};

LRESULT CALLBACK PlainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}
} // namespace

class DragDrop : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // No button left held by anything before.
        SendMouse(MOUSEEVENTF_LEFTUP);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        Pump();
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        // Topmost, so that nothing else of the desktop lies under the cursor.
        ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, cls, "Przeciaganie", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                  400, 300, nullptr, nullptr));
        ASSERT_TRUE(other.CreateEx(WS_EX_TOPMOST, cls, "Cel", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 480, 40, 400,
                                   300, nullptr, nullptr));
        const RECT rect = {0, 0, 400, 300};
        for (DragGrid* g : {&grid, &second})
        {
            ASSERT_TRUE(g->CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, g == &grid ? &host : &other, 1));
            g->SetColumnCount(10, 0);
            g->SetRowCount(50, 0);
            g->LayoutChildWindows();
        }
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainWindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "DragRecorder";
        ::RegisterClassA(&wc);
        recorder = ::CreateWindowExA(WS_EX_TOPMOST, "DragRecorder", "Odbiorca", WS_POPUP | WS_VISIBLE, 480, 400, 300,
                                     200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(::RegisterDragDrop(recorder, &recording), S_OK);
        ::SetForegroundWindow(host.m_hWnd);
        Pump();
    }
    void TearDown() override
    {
        SendMouse(MOUSEEVENTF_LEFTUP);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        Pump();
        if (recorder)
        {
            ::RevokeDragDrop(recorder);
            ::DestroyWindow(recorder);
        }
        for (DragGrid* g : {&grid, &second})
        {
            g->EnableDropTarget(0);
            if (g->m_hWnd)
                g->DestroyWindow();
        }
        if (other.m_hWnd)
            other.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
        ::OleUninitialize();
    }

    // A point of a grid's cell area, in screen coordinates.
    static POINT Screen(DragGrid& g, int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(g.m_CUGGrid->GetSafeHwnd(), &p);
        return p;
    }
    static POINT Centre(HWND hWnd)
    {
        RECT r = {};
        ::GetWindowRect(hWnd, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static std::string Text(DragGrid& g, int column, int row)
    {
        CString text;
        g.CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }
    // Every cell's text, rows joined by "/", cells by "|".
    static std::string All(DragGrid& g)
    {
        std::string out;
        for (int r = 0; r < g.GetRowCount(); ++r)
        {
            for (int c = 0; c < g.GetColumnCount(); ++c)
                out += (c ? "|" : "") + Text(g, c, r);
            out += "/";
        }
        return out;
    }
    void SelectBlock(int left, int top, int right, int bottom)
    {
        grid.GotoCell(left, top);
        grid.m_GI->m_multiSelect->ClearAll();
        grid.m_GI->m_multiSelect->StartBlock(left, top);
        grid.m_GI->m_multiSelect->ExtendBlock(right, bottom);
    }
    // Presses the left button on the grid's cell at that client point, as a
    // drag out begins.
    void PressOnGrid(int x, int y)
    {
        const POINT at = Screen(grid, x, y);
        ::SetCursorPos(at.x, at.y);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        Pump();
    }
    // Drops onto a grid with the system's drag loop; the effect it reports.
    DWORD DropOnto(IDataObject* data, POINT at, int hold = 2, SCODE end = DRAGDROP_S_DROP)
    {
        // The drag starts over the corner button, where nothing takes drops:
        // the loop's first look is at the cursor as it was before.
        POINT start = {2, 2};
        ::ClientToScreen(grid.m_hWnd, &start);
        ::SetCursorPos(start.x, start.y);
        Watchdog watchdog;
        ScriptedSource source(at, hold, end, watchdog);
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT result = ::DoDragDrop(data, &source, DROPEFFECT_COPY, &effect);
        EXPECT_FALSE(watchdog.Fired()) << "the drag had to be cancelled from outside";
        asked = source.asked;
        return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
    }

    CWnd host, other;
    DragGrid grid, second;
    HWND recorder = nullptr;
    RecordingTarget recording;
    int asked = 0;
};

// ---------------------------------------------------------- dragging out --

TEST_F(DragDrop, SelectedTextDraggedOutReachesTheWindowUnderTheCursor)
{
    grid.SetCellText(1, 1, "W");
    grid.SetCellText(2, 1, "X");
    grid.SetCellText(1, 2, "Y");
    grid.SetCellText(2, 2, "Z");
    SelectBlock(1, 1, 2, 2);
    const std::string before = All(grid);
    int column = -1, row = -1;
    RECT cell = {};
    grid.GetCellRectangle(1, 1, &cell);
    PressOnGrid(cell.left + 5, cell.top + 5);
    ASSERT_TRUE(grid.CellFromPoint(cell.left + 5, cell.top + 5, &column, &row) == 0 && column == 1 && row == 1);
    // The press moved nothing away from the block.
    SelectBlock(1, 1, 2, 2);

    const POINT target = Centre(recorder);
    Watchdog watchdog;
    TimerScript script({[&] {
                            MoveCursor(target);
                            return true;
                        },
                        [&] { return recording.over > 0; },
                        [&] {
                            SendMouse(MOUSEEVENTF_LEFTUP);
                            return true;
                        }});
    EXPECT_EQ(grid.StartDragDrop(), 0);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(script.Finished());

    EXPECT_EQ(recording.dropped, 1);
    EXPECT_EQ(recording.text, "W\tX\nY\tZ");
    EXPECT_TRUE(recording.terminated) << "the block holds the text's closing zero";
    EXPECT_EQ(recording.offered, static_cast<DWORD>(DROPEFFECT_COPY)) << "a drag out only ever copies";
    EXPECT_EQ(recording.dropPoint.x, target.x);
    EXPECT_EQ(recording.dropPoint.y, target.y);
    // Copied, not cut; and nothing is left on offer once the drag is over.
    EXPECT_EQ(All(grid), before);
    ASSERT_NE(grid.m_oleDataSource, nullptr);
    FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_NE(grid.m_oleDataSource->GetInterface()->QueryGetData(&format), S_OK);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DragDrop, TextDraggedFromOneGridIsPastedIntoAnotherAtTheCellUnderTheCursor)
{
    ASSERT_EQ(second.EnableDropTarget(1), 0);
    grid.SetCellText(0, 0, "Beton");
    grid.SetCellText(1, 0, "12,5");
    SelectBlock(0, 0, 1, 0);
    RECT from = {};
    grid.GetCellRectangle(0, 0, &from);
    PressOnGrid(from.left + 5, from.top + 5);
    SelectBlock(0, 0, 1, 0);

    RECT onto = {};
    second.GetCellRectangle(2, 3, &onto);
    const POINT target = Screen(second, onto.left + 5, onto.top + 5);
    Watchdog watchdog;
    TimerScript script({[&] {
                            MoveCursor(target);
                            return true;
                        },
                        [&] {
                            POINT at = {};
                            ::GetCursorPos(&at);
                            return at.x == target.x && at.y == target.y;
                        },
                        [&] {
                            SendMouse(MOUSEEVENTF_LEFTUP);
                            return true;
                        }});
    EXPECT_EQ(grid.StartDragDrop(), 0);
    EXPECT_FALSE(watchdog.Fired());

    EXPECT_EQ(second.drops, (std::vector<std::vector<int>>{{2, 3}}));
    EXPECT_EQ(second.GetCurrentColumn(), 2);
    EXPECT_EQ(second.GetCurrentRow(), 3);
    EXPECT_EQ(Text(second, 2, 3), "Beton");
    EXPECT_EQ(Text(second, 3, 3), "12,5");
    EXPECT_EQ(Text(grid, 0, 0), "Beton");
    second.RedrawWindow();
    afxtest::CaptureWindow(other.m_hWnd).Save("grid_dragdrop_between_grids");
}

// Ways a drag out ends without a drop: the button released before the
// cursor moved (the window keeps its click), the other button or Esc
// during the drag, and a drag started with no button held at all.
TEST_F(DragDrop, ADragOutThatIsNotDroppedDeliversNothing)
{
    grid.SetCellText(0, 0, "Stal");
    const POINT target = Centre(recorder);
    struct Case
    {
        const char* name;
        bool press;
        std::vector<std::function<bool()>> steps;
        bool clickStaysQueued; // the release is left for the window it belongs to
    };
    const Case cases[] = {
        {"released where it was pressed",
         true,
         {[] {
             SendMouse(MOUSEEVENTF_LEFTUP);
             return true;
         }},
         true},
        {"right button joins in",
         true,
         {[&] {
              MoveCursor(target);
              return true;
          },
          [&] { return recording.over > 0; },
          [] {
              SendMouse(MOUSEEVENTF_RIGHTDOWN);
              SendMouse(MOUSEEVENTF_RIGHTUP);
              return true;
          }},
         false},
        {"Esc",
         true,
         {[&] {
              MoveCursor(target);
              return true;
          },
          [&] { return recording.over > 0; },
          [] {
              SendKey(VK_ESCAPE, false);
              SendKey(VK_ESCAPE, true);
              return true;
          }},
         false},
        // The cursor already on the window that takes drops: a drag that
        // began anyway would drop there at once.
        {"no button held", false, {}, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        recording = RecordingTarget();
        SendMouse(MOUSEEVENTF_LEFTUP);
        Pump();
        SelectBlock(0, 0, 0, 0);
        RECT cell = {};
        grid.GetCellRectangle(0, 0, &cell);
        if (k.press)
            PressOnGrid(cell.left + 5, cell.top + 5);
        else
            MoveCursor(target);
        Watchdog watchdog;
        TimerScript script(k.steps);
        EXPECT_EQ(grid.StartDragDrop(), 0);
        EXPECT_FALSE(watchdog.Fired());
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(recording.dropped, 0);
        EXPECT_EQ(Text(grid, 0, 0), "Stal");
        if (k.clickStaysQueued)
        {
            MSG msg;
            EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        Pump();
    }
}

// ------------------------------------------------------ drops onto a grid --

TEST_F(DragDrop, TextDroppedOnTheCellAreaIsPastedAtTheCellUnderTheCursor)
{
    ASSERT_EQ(grid.EnableDropTarget(1), 0);
    int column = -1, row = -1;
    RECT cell = {};
    ASSERT_EQ(grid.CellFromPointWithRect(150, 70, &column, &row, &cell), 0);
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Beton\tStal\r\nDrewno"));

    EXPECT_EQ(DropOnto(data.GetInterface(), Screen(grid, 150, 70)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(grid.drops, (std::vector<std::vector<int>>{{column, row}}));
    EXPECT_EQ(grid.GetCurrentColumn(), column);
    EXPECT_EQ(grid.GetCurrentRow(), row);
    EXPECT_EQ(Text(grid, column, row), "Beton");
    EXPECT_EQ(Text(grid, column + 1, row), "Stal");
    EXPECT_EQ(Text(grid, column, row + 1), "Drewno");
    grid.RedrawWindow();
    afxtest::CaptureWindow(host.m_hWnd).Save("grid_dragdrop_dropped");
}

// A block holding the letters and nothing after them: the text is what the
// block holds, never what lies beyond it.
TEST_F(DragDrop, DroppedTextWithoutItsClosingZeroEndsWithItsBlock)
{
    ASSERT_EQ(grid.EnableDropTarget(1), 0);
    const char letters[] = "Ceg\xb3"
                           "a"; // "Cegła" in Windows-1250
    const size_t length = std::strlen(letters);
    HGLOBAL block = afxtest::TextBlock(letters, false);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(::GlobalSize(block), length);
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, block);
    int column = -1, row = -1;
    ASSERT_EQ(grid.CellFromPoint(150, 70, &column, &row), 0);

    EXPECT_EQ(DropOnto(data.GetInterface(), Screen(grid, 150, 70)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(Text(grid, column, row), letters);
}

TEST_F(DragDrop, RefusedDropsPasteNothingAndMoveNothing)
{
    ASSERT_EQ(grid.EnableDropTarget(1), 0);
    int column = -1, row = -1;
    RECT cell = {};
    ASSERT_EQ(grid.CellFromPointWithRect(150, 70, &column, &row, &cell), 0);
    const CLIPFORMAT privateFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Przedmiar prywatny"));
    struct Case
    {
        const char* name;
        int vetoColumn; // the program's drag-over answer is "none" there
        int acceptDrop; // the program's answer to the drop itself
        bool text;      // whether the data offers CF_TEXT
        DWORD effect;   // what the drag loop reports
    };
    const Case cases[] = {
        {"vetoed while dragged over", column, DROPEFFECT_COPY, true, DROPEFFECT_NONE},
        {"refused at the drop", -100, 0, true, DROPEFFECT_NONE},
        {"accepted, but no text on offer", -100, DROPEFFECT_COPY, false, DROPEFFECT_COPY},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        grid.GotoCell(0, 0);
        grid.SetCellText(0, 0, "zostaje");
        grid.SetCellText(column, row, "");
        grid.vetoColumn = k.vetoColumn;
        grid.acceptDrop = k.acceptDrop;
        const std::string before = All(grid);
        COleDataSource data;
        data.CacheGlobalData(k.text ? CF_TEXT : privateFormat, afxtest::TextBlock("Beton"));
        EXPECT_EQ(DropOnto(data.GetInterface(), Screen(grid, 150, 70)), k.effect);
        EXPECT_EQ(All(grid), before);
        EXPECT_EQ(grid.GetCurrentColumn(), 0);
        EXPECT_EQ(grid.GetCurrentRow(), 0);
    }
}

// Beside the last column there is no cell: the program hears of none, the
// current cell stays, and what it accepts goes to the current cell.
TEST_F(DragDrop, ADropBesideTheCellsNamesNoCellAndMovesNothing)
{
    ASSERT_EQ(grid.EnableDropTarget(1), 0);
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(3, 0);
    grid.GotoCell(1, 2);
    RECT client = {}, last = {};
    ::GetClientRect(grid.m_CUGGrid->GetSafeHwnd(), &client);
    grid.GetCellRectangle(1, 0, &last);
    const int x = (last.right + client.right) / 2, y = 30;
    ASSERT_LT(last.right + 20, client.right - 20) << "room beside the columns";
    int column = 0, row = 0;
    ASSERT_NE(grid.CellFromPoint(x, y, &column, &row), 0);
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Cegla"));

    EXPECT_EQ(DropOnto(data.GetInterface(), Screen(grid, x, y)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(grid.drops, (std::vector<std::vector<int>>{{-1, -1}}));
    ASSERT_FALSE(grid.over.empty());
    EXPECT_EQ(grid.over.back(), (std::vector<int>{-1, -1}));
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    EXPECT_EQ(All(grid), "|/|/|Cegla/");
}

TEST_F(DragDrop, ACursorHeldNearTheCellAreasEdgeScrollsTheGrid)
{
    ASSERT_EQ(grid.EnableDropTarget(1), 0);
    grid.SetColumnCount(30, 0);
    RECT client = {};
    ::GetClientRect(grid.m_CUGGrid->GetSafeHwnd(), &client);
    const int w = client.right, h = client.bottom;
    struct Case
    {
        const char* name;
        int x, y;
        int columnStep, rowStep; // the direction the grid moves, if at all
    };
    const Case cases[] = {
        {"left edge", 4, h / 2, -1, 0},      {"right edge", w - 4, h / 2, 1, 0}, {"top edge", w / 2, 4, 0, -1},
        {"bottom edge", w / 2, h - 4, 0, 1}, {"middle", w / 2, h / 2, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        grid.SetLeftColumn(3);
        grid.SetTopRow(20);
        const std::string before = All(grid);
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Beton"));
        // Held there for a while, then let go with Esc: never dropped.
        EXPECT_EQ(DropOnto(data.GetInterface(), Screen(grid, k.x, k.y), 6, DRAGDROP_S_CANCEL),
                  static_cast<DWORD>(DROPEFFECT_NONE));
        const int columns = grid.GetFirstVisibleColumn() - 3, rows = grid.GetFirstVisibleRow() - 20;
        if (k.columnStep)
        {
            // One step each time the loop asks, and the loop asked at least twice there.
            EXPECT_GE(columns * k.columnStep, 2);
            EXPECT_LE(columns * k.columnStep, asked);
        }
        else
            EXPECT_EQ(columns, 0);
        if (k.rowStep)
        {
            EXPECT_GE(rows * k.rowStep, 2);
            EXPECT_LE(rows * k.rowStep, asked);
        }
        else
            EXPECT_EQ(rows, 0);
        EXPECT_EQ(All(grid), before);
        EXPECT_TRUE(grid.drops.empty());
    }
}
