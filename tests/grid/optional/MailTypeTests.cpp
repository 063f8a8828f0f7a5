// The mail list's row and header types: drawing, the flag toggled by presses,
// the menus asked for by right clicks and the header's two click zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnTypeGrid.h"
#include "UGCTMail.h"

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;
using namespace drawntest;

namespace
{
// Resource id of the bitmap that both image lists are cut from.
const UINT IDB_MAIL_FLAGS = 4410;
// The colour that image loading treats as see-through.
const COLORREF kMask = RGB(255, 0, 255);
const COLORREF kImageRed = RGB(220, 0, 0);
const COLORREF kImageBlue = RGB(0, 0, 220);
// The selection background the drawn rows are checked against.
const COLORREF kSelection = RGB(49, 106, 197);

// DrawGrid with the mail row type and the header type registered, and every row 40 pixels high so
// that a sender line and a subject line fit.
struct MailGrid : DrawGrid
{
    CUGCTMail mail;
    CUGCTMailSort header;
    int mailIndex, headerIndex;
    MailGrid() : DrawGrid(2, 4, 300)
    {
        mailIndex = RegisterCellType(&mail);
        headerIndex = RegisterCellType(&header);
        for (int r = 0; r < 4; ++r)
            SetRowHeight(r, 40);
    }
    // Marks the cell as a mail cell and writes the record through the type, so the stored text is
    // in the type's own format.
    void Put(int column, int row, const MailItem& item)
    {
        SetCellTypeAt(column, row, mailIndex);
        CUGCell cell;
        ReadStoredCell(column, row, &cell);
        mail.WriteItem(item, column, row, &cell);
    }
    // Reads the stored cell and parses it back through the mail type.
    MailItem Stored(int column, int row)
    {
        CUGCell cell;
        ReadStoredCell(column, row, &cell);
        MailItem item;
        mail.ParseItem(&item, &cell);
        return item;
    }
};

// A record with icon 0 and flag icon 0 that is read unless asked otherwise.
MailItem Message(bool read = true)
{
    MailItem m;
    m.icon = 0;
    m.sender = "Jan Kowalski";
    m.time = 1699996400;
    m.subject = "Przedmiar kuchni";
    m.flagIcon = 0;
    m.read = read;
    return m;
}

std::string Describe(const MailItem& m)
{
    return std::to_string(m.icon) + "|" + m.sender + "|" + std::to_string(m.time) + "|" + m.subject + "|" +
           std::to_string(m.flagIcon) + "|" + (m.read ? "1" : "0") + "|" + m.extraText + "|" +
           (m.extraNumberPresent ? std::to_string(m.extraNumber) : "-") + "|" + m.markerText;
}
} // namespace

// ------------------------------------------------------------------ rows --

TEST(MailRowDrawing, UnreadSenderIsBoldAndTheSubjectSitsOnTheSecondLine)
{
    // Black pixel counts of the sender line and the subject line, where index 0 is unread and 1 is
    // read.
    int senderInk[2] = {}, subjectInk[2] = {};
    for (int read = 0; read < 2; ++read)
    {
        Canvas canvas(310, 50);
        MailGrid grid;
        grid.Put(0, 0, Message(read != 0));
        grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 40});
        const auto picture = canvas.Picture();
        picture.Save(read ? "mail-row-read" : "mail-row-unread");
        // Icon list empty: the lines start at 0 + 0 + 12.
        const RECT ink = InkBox(picture, kBlack, {0, 0, 310, 50});
        EXPECT_GE(ink.left, 12);
        // Pixel rows 0 to 18 hold the sender and rows 21 to 38 the subject.
        senderInk[read] = picture.Count(afxtest::Rgb(kBlack), {0, 0, 300, 19});
        subjectInk[read] = picture.Count(afxtest::Rgb(kBlack), {0, 21, 300, 39});
        EXPECT_GT(subjectInk[read], 10) << read;
        // The grid lines along the bottom and the right edge.
        EXPECT_EQ(afxtest::Rgb(RGB(234, 225, 226)), picture.At(150, 39));
        EXPECT_EQ(afxtest::Rgb(RGB(234, 225, 226)), picture.At(299, 10));
    }
    // The bold sender inks more than ten more pixels when unread, while the subject is drawn the
    // same both ways.
    EXPECT_GT(senderInk[0], senderInk[1] + 10);
    EXPECT_EQ(subjectInk[0], subjectInk[1]);
}

TEST(MailRowDrawing, IconsFlagsAndTheSelection)
{
    Canvas canvas(310, 50);
    MailGrid grid;
    // The same bitmap feeds both lists, and the flag list ends up with three 16-pixel images.
    ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_ICON_LIST, kMask));
    ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_FLAG_LIST, kMask));
    EXPECT_EQ(3, grid.mail.GetImageList(UGMAIL_FLAG_LIST)->GetImageCount());
    MailItem m = Message();
    m.icon = 0;
    m.flagIcon = 2;
    grid.Put(0, 0, m);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 40}, 1, 0);
    const auto picture = canvas.Picture();
    picture.Save("mail-row-selected");
    // The icon at (5, 5), its mask in the selection's icon background.
    EXPECT_EQ("(7,7,19,19)", Text(InkBox(picture, kImageRed, {0, 0, 310, 50})));
    EXPECT_EQ(afxtest::Rgb(RGB(46, 106, 197)), picture.At(5, 5));
    // The flag at the top right corner, its mask left out.
    EXPECT_EQ("(286,2,298,14)", Text(InkBox(picture, kImageBlue, {0, 0, 310, 50})));
    // No magenta appears anywhere, so the mask colour is never drawn.
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kMask), {0, 0, 310, 50}));
    EXPECT_EQ(afxtest::Rgb(kSelection), picture.At(285, 1));
    // White text on the selection, beginning right of the icon.
    const RECT white = InkBox(picture, kWhite, {0, 0, 300, 39});
    // The text starts after the 16-pixel icon and the 12-pixel indent.
    EXPECT_GE(white.left, 16 + 12);
}

TEST(MailRowDrawing, MissingImagesAndEmptyListsDrawNothing)
{
    Canvas canvas(310, 50);
    MailGrid grid;
    MailItem m = Message();
    // Icon 7 and flag 9 lie outside any loaded list, and the first draw has no lists at all.
    m.icon = 7;
    m.flagIcon = 9;
    grid.Put(0, 0, m);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 40});
    ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_FLAG_LIST, kMask));
    grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 40});
    // Even with the flag list loaded, flag 9 is past its three images, so no blue appears.
    EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(kImageBlue), {0, 0, 310, 50}));
    // A cell without any text at all.
    grid.SetCellTypeAt(0, 1, grid.mailIndex);
    grid.Draw(canvas.dc, 0, 1, {0, 0, 300, 40});

    CUGCTMail type;
    // Loading fails for an unknown resource, an image width of 0 or a list number of 2.
    EXPECT_FALSE(type.LoadImageList(9999, 16, UGMAIL_FLAG_LIST, kMask));
    EXPECT_FALSE(type.LoadImageList(IDB_MAIL_FLAGS, 0, UGMAIL_FLAG_LIST, kMask));
    EXPECT_FALSE(type.LoadImageList(IDB_MAIL_FLAGS, 16, 2, kMask));
    // An image width wider than the bitmap still succeeds, but it leaves the list empty.
    EXPECT_TRUE(type.LoadImageList(IDB_MAIL_FLAGS, 100, UGMAIL_ICON_LIST, kMask));
    EXPECT_EQ(0, type.GetImageList(UGMAIL_ICON_LIST)->GetImageCount());
    CBitmap bitmap;
    bitmap.CreateBitmap(16, 15, 1, 32, nullptr);
    EXPECT_EQ(0, type.AddImage(&bitmap, 3, kMask));
    EXPECT_EQ(-1, type.AddImage(&bitmap, UGMAIL_FLAG_LIST, kMask)); // no flag list
    EXPECT_EQ(-1, type.AddImage(nullptr, UGMAIL_ICON_LIST, kMask));
    CUGCTMail fresh;
    CBitmap icon;
    icon.CreateBitmap(17, 15, 1, 32, nullptr);
    // Without any load, the icon list still takes images and numbers them 0 and 1, unlike the flag
    // list at 728.
    EXPECT_EQ(0, fresh.AddImage(&icon, UGMAIL_ICON_LIST, kMask));
    EXPECT_EQ(1, fresh.AddImage(&icon, UGMAIL_ICON_LIST, kMask));
}

TEST(MailRowDrawing, MarkerPictureWithWhiteLeftOut)
{
    for (bool marked : {true, false})
    {
        Canvas canvas(310, 50);
        MailGrid grid;
        Canvas marker(8, 8);
        // A 4×4 red square at offset 2 inside the 8×8 picture.
        marker.dc.FillSolidRect(2, 2, 4, 4, RGB(255, 0, 0));
        // The marker is copied into a bitmap compatible with the canvas, because SetMarkerBitmap
        // takes a bitmap handle.
        HBITMAP picture = ::CreateCompatibleBitmap(canvas.hdc, 8, 8);
        {
            CDC copy;
            copy.CreateCompatibleDC(&canvas.dc);
            HGDIOBJ old = ::SelectObject(copy.m_hDC, picture);
            ::BitBlt(copy.m_hDC, 0, 0, 8, 8, marker.hdc, 0, 0, SRCCOPY);
            ::SelectObject(copy.m_hDC, old);
        }
        grid.mail.SetMarkerBitmap(picture);
        MailItem m = Message();
        m.markerText = marked ? "!" : "";
        grid.Put(0, 0, m);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 40}, 1, 0);
        const auto drawn = canvas.Picture();
        // At the subject line's right end, its bottom on the cell's.
        EXPECT_EQ(marked ? "(294,34,298,38)" : "(0,0,0,0)", Text(InkBox(drawn, RGB(255, 0, 0), {0, 0, 310, 50})));
        EXPECT_EQ(0, drawn.Count(afxtest::Rgb(kWhite), {292, 32, 300, 40}));
    }
}

TEST(MailRowLayout, FollowsTheCellsLeftEdgeAndTellsWhetherTheSubjectFits)
{
    Canvas canvas(620, 50);
    MailGrid grid;
    grid.Put(1, 0, Message());
    // The second column starts at x 300, so the 12-pixel indent puts the text at 312 or later.
    grid.Draw(canvas.dc, 1, 0, {300, 0, 600, 40});
    const RECT ink = InkBox(canvas.Picture(), kBlack, {0, 0, 620, 50});
    EXPECT_GE(ink.left, 312);

    grid.SetColumnWidth(0, 200);
    MailItem m = Message();
    m.subject = "Przedmiar";
    // With column 0 narrowed to 200 pixels, the short subject fits and the long one does not.
    EXPECT_TRUE(grid.mail.SubjectFits(m));
    m.subject = "Przedmiar kuchni, lazienki, salonu, dwoch sypialni i przedpokoju";
    EXPECT_FALSE(grid.mail.SubjectFits(m));
}

// ----------------------------------------------------------------- input --

TEST(MailRowInput, FlagTogglesTwiceBackToTheFirstIcon)
{
    MailGrid grid;
    ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_FLAG_LIST, kMask));
    grid.mail.SetFlagIcons(0, 2);
    MailItem original = Message();
    original.extraText = "id-9";
    original.markerText = "!";
    grid.Put(0, 1, original);
    RECT rect = {0, 40, 300, 80};
    // x 295 lies in the flag zone at the cell's right end, where the flag is drawn at 286 to 298.
    POINT onFlag = {295, 45};
    // SetFlagIcons(0, 2) toggles between icons 0 and 2, so from 0 the first press gives 2 and the
    // second gives 0 again.
    const int flags[] = {2, 0};
    for (int expected : flags)
    {
        // A press on the flag answers 1 and posts one toggle event that names the mail type and
        // row 1.
        EXPECT_EQ(1, grid.mail.OnClick(0, 1, 1, &rect, &onFlag));
        EXPECT_EQ(expected, grid.Stored(0, 1).flagIcon);
        ASSERT_FALSE(grid.events.empty());
        EXPECT_EQ(CELLTYPE_EVENT_MAIL_FLAG_TOGGLED, grid.events.back().message);
        EXPECT_EQ(grid.mailIndex, grid.events.back().type);
        EXPECT_EQ(1, grid.events.back().row);
    }
    // Only the flag changed and it is back to 0, so the record equals the original, extra text and
    // marker included.
    EXPECT_EQ(Describe(original), Describe(grid.Stored(0, 1)));
    EXPECT_EQ(2u, grid.events.size());

    // Releases and presses beside the flag change nothing.
    POINT beside = {200, 45};
    EXPECT_EQ(0, grid.mail.OnClick(0, 1, 0, &rect, &onFlag));
    EXPECT_EQ(0, grid.mail.OnClick(0, 1, 1, &rect, &beside));
    EXPECT_EQ(0, grid.Stored(0, 1).flagIcon);
    EXPECT_EQ(2u, grid.events.size());
}

TEST(MailRowInput, NoTogglingWithoutAFlagListOrBothIcons)
{
    struct Case
    {
        const char* name;
        bool list;
        int a, b;
    } cases[] = {{"no list", false, 0, 1}, {"no second icon", true, 0, -1}, {"no icons", true, -1, -1}};
    for (const Case& c : cases)
    {
        MailGrid grid;
        if (c.list)
            ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_FLAG_LIST, kMask));
        grid.mail.SetFlagIcons(c.a, c.b);
        grid.Put(0, 0, Message());
        RECT rect = {0, 0, 300, 40};
        POINT onFlag = {295, 5};
        EXPECT_EQ(0, grid.mail.OnClick(0, 0, 1, &rect, &onFlag)) << c.name;
        EXPECT_EQ(0, grid.Stored(0, 0).flagIcon) << c.name;
        EXPECT_EQ(1, grid.mail.OnRightClick(0, 0, 1, &rect, &onFlag)) << c.name;
        ASSERT_EQ(1u, grid.events.size()) << c.name;
        EXPECT_EQ(CELLTYPE_EVENT_MAIL_MENU, grid.events[0].message) << c.name;
    }
}

TEST(MailRowInput, RightClicksAskForTheFlagMenuOrTheRowMenu)
{
    MailGrid grid;
    ASSERT_TRUE(grid.mail.LoadImageList(IDB_MAIL_FLAGS, 16, UGMAIL_FLAG_LIST, kMask));
    grid.mail.SetFlagIcons(0, 1);
    grid.Put(0, 0, Message());
    RECT rect = {0, 0, 300, 40};
    struct Case
    {
        int down;
        POINT point;
        int message;
    } cases[] = {{1, {295, 5}, CELLTYPE_EVENT_MAIL_FLAG_MENU},
                 {0, {295, 5}, CELLTYPE_EVENT_MAIL_MENU},
                 {1, {100, 5}, CELLTYPE_EVENT_MAIL_MENU},
                 {0, {100, 5}, CELLTYPE_EVENT_MAIL_MENU}};
    for (Case& c : cases)
    {
        grid.events.clear();
        EXPECT_EQ(1, grid.mail.OnRightClick(0, 0, c.down, &rect, &c.point));
        ASSERT_EQ(1u, grid.events.size());
        EXPECT_EQ(c.message, grid.events[0].message) << c.down << " " << c.point.x;
        // The event carries the address of the very point that was passed in.
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(&c.point), grid.events[0].param);
    }
}

// ---------------------------------------------------------------- header --

TEST(MailHeader, CaptionAndOrderZonesOfAPress)
{
    MailGrid grid;
    RECT rect = {0, 0, 300, 24};
    struct Step
    {
        int down;
        int x;
        int answer;
        int message; // -1: none
        int reversed;
    } steps[] = {
        {1, 10, 0, CELLTYPE_EVENT_SORT_CAPTION, 0},
        {1, 290, 1, CELLTYPE_EVENT_SORT_ORDER_TOGGLED, 1},
        {0, 290, 0, -1, 1},
        {1, 150, 0, CELLTYPE_EVENT_SORT_CAPTION, 1},
        {1, 299, 1, CELLTYPE_EVENT_SORT_ORDER_TOGGLED, 0},
    };
    for (Step& s : steps)
    {
        grid.events.clear();
        POINT point = {s.x, 5};
        EXPECT_EQ(s.answer, grid.header.OnClick(0, 0, s.down, &rect, &point)) << s.x;
        EXPECT_EQ(s.reversed, grid.header.IsReversed()) << s.x;
        if (s.message < 0)
            EXPECT_TRUE(grid.events.empty()) << s.x;
        else
        {
            ASSERT_EQ(1u, grid.events.size()) << s.x;
            EXPECT_EQ(s.message, grid.events[0].message) << s.x;
            EXPECT_EQ(grid.headerIndex, grid.events[0].type);
        }
    }
    // A right press and a right release both ask for the caption event, even over the order zone,
    // and neither changes the order.
    for (int down = 0; down < 2; ++down)
    {
        grid.events.clear();
        POINT point = {290, 5};
        EXPECT_EQ(1, grid.header.OnRightClick(0, 0, down, &rect, &point));
        ASSERT_EQ(1u, grid.events.size());
        EXPECT_EQ(CELLTYPE_EVENT_SORT_CAPTION, grid.events[0].message);
    }
    EXPECT_EQ(0, grid.header.IsReversed());
}

TEST(MailHeader, OrderTextAndArrowFlipWithTheOrder)
{
    MailGrid grid;
    // The pixels of the arrow area, x 286 to 297 and y 4 to 14, for each order.
    std::vector<uint32_t> arrows[2];
    int orderInk[2] = {};
    for (int reversed = 0; reversed < 2; ++reversed)
    {
        Canvas canvas(310, 30);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 300, 24}, 0, 0, &grid.header);
        const auto picture = canvas.Picture();
        picture.Save(reversed ? "mail-header-reversed" : "mail-header");
        for (int y = 4; y < 15; ++y)
            for (int x = 286; x < 298; ++x)
                arrows[reversed].push_back(picture.At(x, y));
        orderInk[reversed] = picture.Count(afxtest::Rgb(kBlack), {150, 0, 286, 24});
        EXPECT_EQ(afxtest::Rgb(RGB(236, 233, 216)), picture.At(5, 18));
        EXPECT_EQ(afxtest::Rgb(RGB(197, 194, 178)), picture.At(5, 23));
        EXPECT_GT(picture.Count(afxtest::Rgb(kBlack), {0, 0, 150, 24}), 20); // the caption
        RECT rect = {0, 0, 300, 24};
        POINT order = {295, 5};
        // A press in the order zone flips the order before the second drawing.
        grid.header.OnClick(0, 0, 1, &rect, &order);
    }
    EXPECT_NE(arrows[0], arrows[1]);
    EXPECT_NE(orderInk[0], orderInk[1]); // "Newest on top" and "Oldest on top"

    // In another column the caption starts from that cell's left edge.
    Canvas canvas(620, 30);
    grid.Draw(canvas.dc, 1, 0, {300, 0, 600, 24}, 0, 0, &grid.header);
    // Column 1 starts at x 300, and its caption begins at least 2 pixels in.
    EXPECT_GE(InkBox(canvas.Picture(), kBlack, {0, 0, 620, 30}).left, 302);
}

TEST(MailHeader, CaptionsAndOrderTexts)
{
    struct Case
    {
        int arrangement;
        const char* caption;
        const char* order;
        const char* reversed;
    } cases[] = {
        {0, "Arranged By: Date", "Newest on top", "Oldest on top"},
        {4, "Arranged By: Size", "Largest on top", "Smallest on top"},
        {7, "Arranged By: Flag", "Red on top", "Unflagged on top"},
        {8, "Arranged By: Attachments", "With on top", "None on top"},
        {10, "Arranged By: Categories", "A on top", "Z on top"},
        {11, "", "A on top", "Z on top"},
        {-1, "", "A on top", "Z on top"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.caption, CUGCTMailSort::Caption(c.arrangement)) << c.arrangement;
        EXPECT_STREQ(c.order, CUGCTMailSort::OrderText(c.arrangement, false)) << c.arrangement;
        EXPECT_STREQ(c.reversed, CUGCTMailSort::OrderText(c.arrangement, true)) << c.arrangement;
    }
    CUGCTMail mail;
    CUGCTMailSort header;
    // Both types report the normal type's name, the same one the identity table gives them.
    EXPECT_STREQ("Normal Cell Type (default)", mail.GetTypeName());
    EXPECT_STREQ("Normal Cell Type (default)", header.GetTypeName());
}
