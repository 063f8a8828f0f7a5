// The drawn types in a real grid window on a dialog from the test's resource
// script: every type registered, their picture, and the marquee and note
// timers run by the thread's real message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGAdvProgressType.h"
#include "UGAutoFontType.h"
#include "UGCTAutoSize.h"
#include "UGCTMail.h"
#include "UGCTOutlookHeader.h"
#include "UGCtrl.h"
#include "UGLabeledType.h"
#include "UGMarqueeType.h"
#include "UGMultiFontType.h"
#include "UGNoteType.h"
#include "UGPieChartType.h"
#include "UGProgressType.h"
#include "UGSortArrowType.h"

namespace
{
// The one application object that MFC expects in the process.
CWinApp theTestApp;

// These ids must match the dialog and its grid control in the test's resource script.
const UINT IDD_DRAWN_TYPES = 4400;
const UINT IDC_DRAWN_GRID = 4401;
// The default row height; HEADER, PIE, LABELED and MAIL are set taller afterwards.
const int kRowHeight = 24;

using afxtest::Pump;
using afxtest::PumpUntil;

// One row per type in column 0 (the pie's values in column 1).
class AllTypesGrid : public CUGCtrl
{
public:
    // The types are members, so they live as long as the grid that registers them.
    CUGProgressType progress;
    CUGAdvProgressType advProgress;
    CUGPieChartType pie;
    CUGSortArrowType sortArrow;
    CUGCTOutlookHeader header;
    CUGAutoFontType autoFont;
    CUGCTAutoSize autoSize;
    CUGLabeledType labeled;
    CUGMultiFontType multiFont;
    CUGMarqueeType marquee;
    CUGNoteType note;
    CUGCTMailSort mailHeader;
    CUGCTMail mail;

    // One row per type, in order; ROWS is the count. SWATCH reuses the pie type with another
    // style, and PLAIN_BELOW_NOTE has no type of its own, so the note tests can move the pointer
    // off the noted cell.
    enum Row
    {
        HEADER,
        PROGRESS,
        ADV_PROGRESS,
        PIE,
        SWATCH,
        SORT_ARROW,
        AUTO_FONT,
        AUTO_SIZE,
        LABELED,
        MULTI_FONT,
        MARQUEE,
        NOTE,
        PLAIN_BELOW_NOTE,
        MAIL_HEADER,
        MAIL,
        ROWS
    };

    // A cell write seen by OnCellWrite, with the user value the cell held; the marquee test reads
    // its offsets from these.
    struct Write
    {
        int column, row, userValue;
    };
    std::vector<Write> writes;

    // Builds the grid once its window exists: counts and sizes first, then each type registered
    // and placed in column 0 of its row.
    void OnGridCreated() override
    {
        SetColumnCount(2, 0);
        SetRowCount(ROWS, 0);
        SetColumnWidth(0, 160);
        SetColumnWidth(1, 60);
        for (int r = 0; r < ROWS; ++r)
            SetRowHeight(r, kRowHeight);
        SetRowHeight(HEADER, 32);
        SetRowHeight(PIE, 48);
        SetRowHeight(LABELED, 32);

        // Registers the type, puts it on (0, row) and sets the text and the style only when they
        // are given; it returns the new index.
        auto put = [this](CUGCellType* type, int row, const char* text, int style = 0) {
            const int index = RegisterCellType(type);
            SetCellTypeAt(0, row, index);
            if (text)
                SetCellText(0, row, text);
            if (style)
                SetCellTypeStyleAt(0, row, style);
            return index;
        };
        put(&header, HEADER, "Przedmiar");
        put(&progress, PROGRESS, nullptr);
        SetCellNumber(0, PROGRESS, 64);
        put(&advProgress, ADV_PROGRESS, nullptr);
        SetCellNumber(0, ADV_PROGRESS, 57);
        put(&pie, PIE, "1\n0\n1\n2\n");
        const COLORREF slices[] = {RGB(220, 60, 60), RGB(60, 60, 220), RGB(60, 180, 60)};
        // Column 1, rows 0 to 2, holds the values 1, 2 and 3, each with its own selected fill
        // colour; the picture test counts the green and red pixels in the pie cell.
        for (int r = 0; r < 3; ++r)
        {
            SetCellNumber(1, r, r + 1.0);
            SetCellSelectedFillColor(1, r, slices[r]);
        }
        // The swatch takes the pie's index, so this must follow the pie's registration.
        SetCellTypeAt(0, SWATCH, pie.GetTypeIndex());
        SetCellText(0, SWATCH, "Kolor warstwy");
        SetCellTypeStyleAt(0, SWATCH, UGCT_PIESWATCH);
        SetCellSelectedFillColor(0, SWATCH, RGB(255, 128, 0));
        put(&sortArrow, SORT_ARROW, "Nazwa", UGCT_SORTARROWUP);
        put(&autoFont, AUTO_FONT, "Du\xbfy");
        put(&autoSize, AUTO_SIZE, "Kr\xf3tki");
        put(&labeled, LABELED, "125,50 m\xb2");
        SetCellAuxText(0, LABELED, "Powierzchnia");
        put(&multiFont, MULTI_FONT,
            "<:C,200,0,0>\x8c"
            "ciana <:C,0,0,200><:F,Arial,16,700>no\x9cna");
        put(&marquee, MARQUEE, "Przesuwany tekst");
        put(&note, NOTE, "Z notatk\xb9");
        SetCellAuxText(0, NOTE, "Uwaga: sprawdzi\xe6 wymiary na budowie.");
        put(&mailHeader, MAIL_HEADER, nullptr);
        put(&mail, MAIL, nullptr);
        SetRowHeight(MAIL, 40);
        mail.LoadImageList(4410, 16, UGMAIL_FLAG_LIST, RGB(255, 0, 255));
        mail.SetFlagIcons(0, 2);
        MailItem message;
        message.sender = "Jan Kowalski";
        message.subject = "Przedmiar kuchni";
        message.time = 1699996400;
        message.flagIcon = 0;
        CUGCell cell;
        // The stored cell of (0, MAIL) is read first and handed to WriteItem together with the
        // message.
        ReadStoredCell(0, MAIL, &cell);
        mail.WriteItem(message, 0, MAIL, &cell);
    }
    // Records every cell write with its user value, in order.
    void OnCellWrite(int column, int row, CUGCell* cell) override
    {
        writes.push_back({column, row, cell->GetUserValue()});
    }
};

class DrawnTypeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A modeless dialog from the resources with a plain dialog procedure.
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_DRAWN_TYPES), nullptr,
                                    afxtest::PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(grid.AttachToDialogItem(CWnd::FromHandle(dialog), IDC_DRAWN_GRID));
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        // Lets painting and the first timer ticks settle before the test starts.
        Settle();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        if (dialog)
            DestroyWindow(dialog);
        Pump();
    }
    // Five pumps 10 ms apart.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
        {
            Pump();
            Sleep(10);
        }
    }
    // The grid's inner cell window; cell rectangles and mouse messages are in its client
    // coordinates.
    HWND Cells() { return grid.m_CUGGrid->GetSafeHwnd(); }
    RECT CellRect(int column, int row)
    {
        RECT rect = {};
        grid.GetCellRectangle(column, row, &rect);
        return rect;
    }
    // The cursor and a pointer move to the cell area's point.
    void PointAt(POINT client)
    {
        POINT screen = client;
        ClientToScreen(Cells(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(Cells(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        Pump();
    }
    // The note window's rectangle mapped into the cell window's client coordinates, so it compares
    // directly with cell rectangles.
    RECT NoteRect()
    {
        RECT rect = {};
        HWND note = grid.note.GetNoteWindow()->GetSafeHwnd();
        GetWindowRect(note, &rect);
        MapWindowPoints(nullptr, Cells(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    bool NoteVisible() { return IsWindowVisible(grid.note.GetNoteWindow()->GetSafeHwnd()) != 0; }

    HWND dialog = nullptr;
    AllTypesGrid grid;
};
} // namespace

TEST_F(DrawnTypeWindow, EveryTypeIsRegisteredAndPictured)
{
    const CUGCellType* types[] = {&grid.progress, &grid.advProgress, &grid.pie,     &grid.sortArrow, &grid.header,
                                  &grid.autoFont, &grid.autoSize,    &grid.labeled, &grid.multiFont, &grid.marquee,
                                  &grid.note,     &grid.mailHeader,  &grid.mail};
    for (const CUGCellType* type : types)
    {
        // Each type got an index above zero and points back at this grid.
        EXPECT_GT(type->GetTypeIndex(), 0);
        EXPECT_EQ(&grid, type->GetGrid());
    }
    grid.RepaintAll();
    Settle();
    const auto picture = afxtest::CaptureWindow(dialog);
    EXPECT_FALSE(picture.Save("drawn-types-dialog").empty());
    // The auto-size cell widened nothing: its text fits; the pie has slices.
    EXPECT_EQ(160, grid.ColumnWidth(0));
    RECT pie = CellRect(0, AllTypesGrid::PIE);
    RECT window;
    GetWindowRect(Cells(), &window);
    RECT dialogWindow;
    GetWindowRect(dialog, &dialogWindow);
    // The pie cell is shifted from cell-window coordinates into the dialog picture by the offset
    // between the two windows' screen positions.
    OffsetRect(&pie, window.left - dialogWindow.left, window.top - dialogWindow.top);
    // The pie cell must hold enough pixels of the third and the first slice colours.
    EXPECT_GT(picture.Count(afxtest::Rgb(RGB(60, 180, 60)), pie), 20);
    EXPECT_GT(picture.Count(afxtest::Rgb(RGB(220, 60, 60)), pie), 5);
}

// ---------------------------------------------------------------- marquee --

TEST_F(DrawnTypeWindow, MarqueeReturnsToTheRightAfterTextWidthPlusCellWidthSteps)
{
    // An inner width of 80: the column less its grid line.
    grid.SetColumnWidth(0, 81);
    // The text is measured with the grid's default font when there is one.
    CClientDC dc(grid.m_CUGGrid);
    if (grid.m_GI->m_defFont)
        dc.SelectObject(grid.m_GI->m_defFont);
    const int textWidth = dc.GetTextExtent("Przesuwany tekst").cx;
    ASSERT_GT(textWidth, 0);
    // A valid interval is accepted with 0.
    ASSERT_EQ(0, grid.marquee.SetInterval(10));
    grid.RepaintAll();
    Pump();
    ASSERT_TRUE(grid.marquee.IsTimerRunning());

    // Steps until the offset has gone round once and started again.
    auto marqueeWrites = [this] {
        std::vector<int> values;
        for (const auto& w : grid.writes)
            if (w.column == 0 && w.row == AllTypesGrid::MARQUEE)
                values.push_back(w.userValue);
        return values;
    };
    // True once a peak above 1 is followed by a 0 and at least one more write, that is, once the
    // offset has gone round and started again.
    auto wrapped = [&] {
        const auto values = marqueeWrites();
        const auto top = std::max_element(values.begin(), values.end());
        return top != values.end() && *top > 1 && top + 2 < values.end() && *(top + 1) == 0;
    };
    ASSERT_TRUE(PumpUntil(wrapped, 30000));
    const auto values = marqueeWrites();
    const auto top = std::max_element(values.begin(), values.end());
    // The peak is the text width plus the inner width of 80; a text 90 px wide would peak at 170.
    EXPECT_EQ(textWidth + 80, *top);
    // One pixel a step from 1, and 1 again after the restart.
    ASSERT_GE(top - values.begin(), *top - 1);
    for (auto it = top - (*top - 1); it != top; ++it)
        EXPECT_EQ(*it + 1, *(it + 1));
    EXPECT_EQ(1, *(top - (*top - 1)));
    // After the 0 of the restart the next write is 1 again.
    EXPECT_EQ(1, *(top + 2));
    const auto picture = afxtest::CaptureWindow(dialog);
    picture.Save("marquee-running");
}

TEST_F(DrawnTypeWindow, ChangingTheIntervalRestartsTheTimer)
{
    // Zero and negative intervals are refused with 1 and leave the interval at 50.
    EXPECT_EQ(1, grid.marquee.SetInterval(0));
    EXPECT_EQ(1, grid.marquee.SetInterval(-10));
    EXPECT_EQ(50, grid.marquee.GetInterval());
    grid.RepaintAll();
    Pump();
    ASSERT_TRUE(grid.marquee.IsTimerRunning());
    auto offset = [this] {
        CUGCell cell;
        grid.ReadStoredCell(0, AllTypesGrid::MARQUEE, &cell);
        return cell.GetUserValue();
    };
    ASSERT_TRUE(PumpUntil([&] { return offset() > 0; }, 2000));

    // A minute-long interval keeps the timer running, but no step comes within the 400 ms that
    // follow.
    ASSERT_EQ(0, grid.marquee.SetInterval(60000));
    EXPECT_TRUE(grid.marquee.IsTimerRunning());
    const int stopped = offset();
    PumpUntil(nullptr, 400);
    EXPECT_EQ(stopped, offset());

    ASSERT_EQ(0, grid.marquee.SetInterval(10));
    // Back at 10 ms, the offset moves on by at least five steps.
    EXPECT_TRUE(PumpUntil([&] { return offset() >= stopped + 5; }, 2000));
}

TEST(MarqueeLifetime, GridDestroyedWhileItsTimerRuns)
{
    // The type is made outside the scope, so it outlives the grid and its window.
    CUGMarqueeType type;
    ASSERT_EQ(0, type.SetInterval(10));
    {
        afxtest::TestDialog host(IDD_DRAWN_TYPES);
        auto grid = std::make_unique<CUGCtrl>();
        ASSERT_TRUE(grid->AttachToDialogItem(host.Wnd(), IDC_DRAWN_GRID));
        grid->SetColumnCount(1, 0);
        grid->SetRowCount(2, 0);
        const int index = grid->RegisterCellType(&type);
        grid->SetCellTypeAt(0, 0, index);
        grid->SetCellText(0, 0, "Tekst");
        grid->RepaintAll();
        Pump();
        ASSERT_TRUE(PumpUntil([&] { return type.IsTimerRunning() != 0; }, 1000));
        auto offset = [&] {
            CUGCell cell;
            grid->ReadStoredCell(0, 0, &cell);
            return cell.GetUserValue();
        };
        // The text moves while the grid lives.
        ASSERT_TRUE(PumpUntil([&] { return offset() >= 3; }, 1000));
        const HWND window = grid->GetSafeHwnd();
        grid->DestroyWindow();
        EXPECT_FALSE(::IsWindow(window));
        // Its window gone, the grid's text stands still: nothing steps it any more.
        const int stopped = offset();
        PumpUntil(nullptr, 100);
        EXPECT_EQ(stopped, offset());
        // The grid object is deleted while the type lives on, and the pumps afterwards let any
        // late tick run.
        grid.reset();
        PumpUntil(nullptr, 100);
    }
    // The type outlives its grid and stops nothing that is gone.
    PumpUntil(nullptr, 100);
}

// ------------------------------------------------------------------- note --

TEST_F(DrawnTypeWindow, NoteBesideItsCellAndHiddenSoonAfterLeaving)
{
    // The cases expect the note level with the cell for a top of 15 or less, and 15 px higher for
    // a top above 15: 30 gives 15, 16 gives 1 and 120 gives 105.
    struct Case
    {
        int top; // the noted cell's top in the cell area
        int noteTop;
    } cases[] = {{0, 0}, {30, 15}, {15, 15}, {16, 1}, {120, 105}};
    for (const Case& c : cases)
    {
        // The rows above the noted one put it at the top wanted; at the
        // very top a noted cell of the first row stands in.
        const int above = AllTypesGrid::NOTE;
        // The noted cell is (0, NOTE) by default, with the plain row below it to leave to.
        int column = 0, row = above, belowRow = AllTypesGrid::PLAIN_BELOW_NOTE;
        if (c.top == 0)
        {
            // For a top of 0, cell (1, 0) is made a noted cell and row 1 is the cell to leave to.
            column = 1, row = 0, belowRow = 1;
            grid.SetCellTypeAt(1, 0, grid.note.GetTypeIndex());
            grid.SetCellAuxText(1, 0, "Uwaga: sprawdzi\xe6 wymiary na budowie.");
        }
        else
        {
            // (The auto-size row would keep the height its text needs.)
            grid.SetCellTypeAt(0, AllTypesGrid::AUTO_SIZE, 0);
            int sum = 0;
            // Rows 0 to NOTE minus 2 get 1 px each, or 10 px for tops of 100 and more, and the
            // heights are read back; the row just above NOTE takes the rest. For a top of 30: ten
            // rows of 1 px sum to 10, so that row gets 20.
            for (int r = 0; r + 1 < above; ++r)
            {
                grid.SetRowHeight(r, c.top >= 100 ? 10 : 1);
                sum += grid.RowHeight(r);
            }
            grid.SetRowHeight(above - 1, c.top - sum);
        }
        grid.RepaintAll();
        Settle();
        const RECT cell = CellRect(column, row);
        ASSERT_EQ(c.top, cell.top);

        PointAt({cell.left + 20, cell.top + 5});
        ASSERT_TRUE(NoteVisible()) << c.top;
        const RECT note = NoteRect();
        // The note stands 5 px right of the cell.
        EXPECT_EQ(cell.right + 5, note.left) << c.top;
        EXPECT_EQ(c.noteTop, note.top) << c.top;
        char text[128] = {};
        GetWindowTextA(grid.note.GetNoteWindow()->GetSafeHwnd(), text, sizeof text);
        EXPECT_STREQ("Uwaga: sprawdzi\xe6 wymiary na budowie.", text);
        // Fitted to its text, never wider than the note's width.
        EXPECT_LE(note.right - note.left, 150) << c.top;
        Settle();
        if (c.top == 120)
            afxtest::CaptureWindow(dialog).Save("note-shown");

        // To the plain cell below: only the hover timer sees it go, at its
        // first look after the pointer left.
        const RECT below = CellRect(column, belowRow);
        const HWND noteWindow = grid.note.GetNoteWindow()->GetSafeHwnd();
        POINT screen = {below.left + 20, below.top + 5};
        ClientToScreen(Cells(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(Cells(), WM_MOUSEMOVE, 0, MAKELPARAM(below.left + 20, below.top + 5));
        // Counts the timer messages that reach the note window until the note hides; a loop of its
        // own is needed to count them.
        int looks = 0;
        const DWORD start = GetTickCount();
        while (NoteVisible() && GetTickCount() - start < afxtest::kPatience)
        {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                Sleep(5);
                continue;
            }
            looks += msg.message == WM_TIMER && msg.hwnd == noteWindow;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        EXPECT_FALSE(NoteVisible()) << c.top;
        EXPECT_EQ(1, looks) << c.top;
        // Once the note hides, its hover timer stops too.
        EXPECT_FALSE(grid.note.IsHoverTimerRunning()) << c.top;
    }
}

TEST_F(DrawnTypeWindow, NoteHidesWhenTheCurrentCellMovesOrTheViewScrolls)
{
    const RECT cell = CellRect(0, AllTypesGrid::NOTE);
    PointAt({cell.left + 20, cell.top + 5});
    ASSERT_TRUE(NoteVisible());
    // The type's handlers are called directly; leaving the current cell and a scroll each hide the
    // note.
    grid.note.OnLeftCurrent(0, AllTypesGrid::NOTE, nullptr);
    EXPECT_FALSE(NoteVisible());
    EXPECT_FALSE(grid.note.IsHoverTimerRunning());

    PointAt({cell.left + 20, cell.top + 5});
    ASSERT_TRUE(NoteVisible());
    grid.note.OnViewScrolled(0, 0, nullptr);
    EXPECT_FALSE(NoteVisible());

    // Out of the cell by a pointer move over it: hidden at once.
    PointAt({cell.left + 20, cell.top + 5});
    ASSERT_TRUE(NoteVisible());
    POINT outside = {cell.right + 2, cell.top + 5};
    // A point 2 px right of the cell.
    grid.note.OnPointerMove(0, AllTypesGrid::NOTE, &outside, 0);
    EXPECT_FALSE(NoteVisible());
    EXPECT_FALSE(grid.note.IsHoverTimerRunning());
}

TEST_F(DrawnTypeWindow, NotedCellsCarryARedCorner)
{
    grid.RepaintAll();
    Settle();
    const auto picture = afxtest::CaptureWindow(Cells());
    const RECT noted = CellRect(0, AllTypesGrid::NOTE);
    const RECT plain = CellRect(0, AllTypesGrid::PLAIN_BELOW_NOTE);
    const uint32_t red = afxtest::Rgb(RGB(255, 0, 0));
    // The noted cell's top-right 8 by 8 corner must hold red pixels, and the plain cell's corner
    // none.
    EXPECT_GT(picture.Count(red, {noted.right - 8, noted.top, noted.right, noted.top + 8}), 5);
    EXPECT_EQ(0, picture.Count(red, {plain.right - 8, plain.top, plain.right, plain.top + 8}));
}

TEST(NoteSetters, SizesAbovZeroOnly)
{
    CUGNoteType type;
    // The note's default size is 150 by 130.
    EXPECT_EQ(150, type.GetNoteWidth());
    EXPECT_EQ(130, type.GetNoteHeight());
    // A size of zero or less in either dimension is refused with 1 and changes nothing; a valid
    // size returns 0 and is kept.
    EXPECT_EQ(1, type.SetNoteSize(0, 50));
    EXPECT_EQ(1, type.SetNoteSize(50, -1));
    EXPECT_EQ(150, type.GetNoteWidth());
    EXPECT_EQ(0, type.SetNoteSize(200, 60));
    EXPECT_EQ(200, type.GetNoteWidth());
    EXPECT_EQ(60, type.GetNoteHeight());
    EXPECT_STREQ("Note", type.GetTypeName());
    CUGMarqueeType marquee;
    EXPECT_STREQ("Marquee Text", marquee.GetTypeName());
}
