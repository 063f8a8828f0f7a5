// The dragging side of OLE drag and drop: the drop source's decisions, the
// data source's data object as a target reads it, and whole drags through
// the system's loop onto a window with a framework drop target (under Wine
// the loop follows the desktop's one cursor and buttons: run alone).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AfxTestDriver.h"
#include "afxole.h"

namespace
{
CWinApp theTestApp;

using afxtest::Pump;
using afxtest::SendMouse;

std::string ReadText(IDataObject* data, CLIPFORMAT format = CF_TEXT)
{
    FORMATETC wanted = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (data->GetData(&wanted, &medium) != S_OK)
        return "<none>";
    const char* bytes = static_cast<const char*>(::GlobalLock(medium.hGlobal));
    std::string text(bytes, strnlen(bytes, ::GlobalSize(medium.hGlobal)));
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return text;
}

HRESULT Query(IDataObject* data, CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL)
{
    FORMATETC wanted = {format, nullptr, DVASPECT_CONTENT, -1, tymed};
    return data->QueryGetData(&wanted);
}

std::vector<CLIPFORMAT> Formats(IDataObject* data)
{
    std::vector<CLIPFORMAT> formats;
    IEnumFORMATETC* list = nullptr;
    if (data->EnumFormatEtc(DATADIR_GET, &list) != S_OK || !list)
        return formats;
    FORMATETC one = {};
    while (list->Next(1, &one, nullptr) == S_OK)
        formats.push_back(one.cfFormat);
    list->Release();
    return formats;
}
} // namespace

// -------------------------------------------------------------- decisions --

TEST(AfxDropSource, GoesOnDropsOrCancelsByTheButtonThatStartedAndEsc)
{
    struct Case
    {
        DWORD dropButton;
        BOOL escape;
        DWORD keys;
        SCODE expected;
    };
    const Case cases[] = {
        {MK_LBUTTON, FALSE, MK_LBUTTON, S_OK},
        {MK_LBUTTON, FALSE, MK_LBUTTON | MK_SHIFT | MK_CONTROL, S_OK},
        {MK_LBUTTON, FALSE, 0, DRAGDROP_S_DROP},
        {MK_LBUTTON, FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {MK_LBUTTON, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {MK_LBUTTON, TRUE, 0, DRAGDROP_S_CANCEL},
        {MK_LBUTTON, FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {MK_RBUTTON, FALSE, MK_RBUTTON, S_OK},
        {MK_RBUTTON, FALSE, 0, DRAGDROP_S_DROP},
        {MK_RBUTTON, FALSE, MK_RBUTTON | MK_LBUTTON, DRAGDROP_S_CANCEL},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE("drop button " + std::to_string(k.dropButton) + ", Esc " + std::to_string(k.escape) + ", keys " +
                     std::to_string(k.keys));
        COleDropSource source;
        source.m_dwButtonDrop = k.dropButton;
        source.m_dwButtonCancel = k.dropButton == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
        EXPECT_EQ(source.QueryContinueDrag(k.escape, k.keys), k.expected);
        EXPECT_EQ(source.GetInterface()->QueryContinueDrag(k.escape, k.keys), k.expected) << "through COM";
    }
    COleDropSource source;
    EXPECT_EQ(source.GetInterface()->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

// ------------------------------------------------------------ drop target --

// A registration keeps OLE started on its thread while it lasts, a refused
// one not at all: once revoked, the thread is as free as it was before.
TEST(AfxDropTarget, ARegistrationHoldsOleOnItsThreadOnlyWhileItLasts)
{
    std::thread([] {
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Cel", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        COleDropTarget first, second;
        EXPECT_TRUE(first.Register(&window));
        EXPECT_FALSE(second.Register(&window)) << "a window has one target";
        EXPECT_FALSE(first.Register(&window)) << "a target has one window";
        first.Revoke();
        // Only a thread without OLE may still join the multithreaded apartment.
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(com, S_OK);
        if (SUCCEEDED(com))
            ::CoUninitialize();
        window.DestroyWindow();
    }).join();
}

// ------------------------------------------------------------ data object --

TEST(AfxDataSource, OffersACopyOfEachCachedBlockUntilEmptied)
{
    const CLIPFORMAT own = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Przedmiar wiersze"));
    COleDataSource source;
    IDataObject* data = source.GetInterface();
    EXPECT_EQ(Query(data, CF_TEXT), DV_E_FORMATETC);
    EXPECT_TRUE(Formats(data).empty());

    source.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Beton"));
    source.CacheGlobalData(own, afxtest::TextBlock("1;2"));
    source.CacheGlobalData(CF_UNICODETEXT, nullptr); // nothing to offer
    EXPECT_EQ(Query(data, CF_TEXT), S_OK);
    EXPECT_EQ(Query(data, own), S_OK);
    EXPECT_EQ(Query(data, CF_UNICODETEXT), DV_E_FORMATETC);
    EXPECT_EQ(Query(data, CF_TEXT, TYMED_ISTREAM), DV_E_FORMATETC) << "only global blocks";
    EXPECT_EQ(Formats(data), (std::vector<CLIPFORMAT>{CF_TEXT, own}));

    // Every reader gets a block of its own and frees it.
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM first = {}, second = {};
    ASSERT_EQ(data->GetData(&text, &first), S_OK);
    ASSERT_EQ(data->GetData(&text, &second), S_OK);
    EXPECT_NE(first.hGlobal, second.hGlobal);
    EXPECT_EQ(first.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(first.hGlobal)), "Beton");
    ::GlobalUnlock(first.hGlobal);
    ::ReleaseStgMedium(&first);
    EXPECT_EQ(ReadText(data), "Beton") << "a reader's release leaves the cached block";
    ::ReleaseStgMedium(&second);
    EXPECT_EQ(ReadText(data, own), "1;2");

    // A format cached again offers the newer block alone.
    source.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Stal"));
    EXPECT_EQ(ReadText(data), "Stal");
    EXPECT_EQ(Formats(data).size(), 2u);

    source.Empty();
    EXPECT_EQ(Query(data, CF_TEXT), DV_E_FORMATETC);
    EXPECT_EQ(ReadText(data), "<none>");
    EXPECT_TRUE(Formats(data).empty());
}

TEST(AfxDataSource, TheFormatListCanBeWalkedInSteps)
{
    COleDataSource source;
    const CLIPFORMAT formats[] = {CF_TEXT, CF_OEMTEXT, CF_DIF};
    for (CLIPFORMAT format : formats)
        source.CacheGlobalData(format, afxtest::TextBlock("x"));
    IEnumFORMATETC* list = nullptr;
    ASSERT_EQ(source.GetInterface()->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    IEnumFORMATETC* none = nullptr;
    EXPECT_EQ(source.GetInterface()->EnumFormatEtc(DATADIR_SET, &none), E_NOTIMPL);
    EXPECT_EQ(none, nullptr);

    FORMATETC got[4] = {};
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(got[1].cfFormat, CF_OEMTEXT);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(list->Clone(&copy), S_OK);
    EXPECT_EQ(list->Next(4, got, &fetched), S_FALSE) << "fewer left than asked for";
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_DIF);
    // The copy goes on from where the list was when it was made.
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_DIF);
    EXPECT_EQ(list->Reset(), S_OK);
    EXPECT_EQ(list->Skip(2), S_OK);
    EXPECT_EQ(list->Skip(2), S_FALSE);
    EXPECT_EQ(list->Next(1, got, nullptr), S_FALSE);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(list->Release(), 0u);
}

TEST(AfxDataSource, ADataObjectStillHeldOutlivesItsSourceEmpty)
{
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_TEXT, afxtest::TextBlock("Beton"));
    IDataObject* held = source->GetInterface();
    held->AddRef();
    delete source;
    EXPECT_EQ(Query(held, CF_TEXT), DV_E_FORMATETC);
    EXPECT_EQ(ReadText(held), "<none>");
    EXPECT_EQ(held->Release(), 0u);
}

// ------------------------------------------------------------ whole drags --

namespace
{
// A framework drop target on a window, taking a configurable effect.
class TakingTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        ++entered;
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        ++over;
        return answer;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        HGLOBAL block = data->GetGlobalData(CF_TEXT);
        if (block)
        {
            const char* bytes = static_cast<const char*>(::GlobalLock(block));
            text.assign(bytes, strnlen(bytes, ::GlobalSize(block)));
            ::GlobalUnlock(block);
            ::GlobalFree(block);
        }
        dropped = effect;
        return TRUE;
    }

    DROPEFFECT answer = DROPEFFECT_COPY;
    DROPEFFECT dropped = DROPEFFECT_NONE;
    int entered = 0;
    int over = 0;
    std::string text = "<none>";
};

// Drags with no button at all: it places the cursor on the target, lets
// the loop look a few times, then drops or cancels; it gives up by itself
// after a bounded number of questions.
class ScriptedSource : public COleDropSource
{
public:
    ScriptedSource(POINT to, SCODE end) : m_to(to), m_end(end) {}
    BOOL OnBeginDrag(CWnd*) override { return TRUE; }
    SCODE QueryContinueDrag(BOOL escape, DWORD) override
    {
        if (escape || ++asked > 200)
            return DRAGDROP_S_CANCEL;
        if (asked == 1)
            ::SetCursorPos(m_to.x, m_to.y);
        return asked < 4 ? S_OK : m_end;
    }
    int asked = 0;

private:
    POINT m_to;
    SCODE m_end;
};

class Drags : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        SendMouse(MOUSEEVENTF_LEFTUP);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(
            afxtest::PumpUntil([] { return ::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0; }, 100));
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
        ASSERT_TRUE(
            window.CreateEx(WS_EX_TOPMOST, cls, "Cel", WS_POPUP | WS_VISIBLE, 300, 200, 200, 150, nullptr, nullptr));
        ASSERT_TRUE(target.Register(&window));
        RECT r = {};
        ::GetWindowRect(window.m_hWnd, &r);
        centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Off the target, where the loop takes its first look.
        ::SetCursorPos(r.left - 50, r.top - 50);
        Pump();
    }
    void TearDown() override
    {
        SendMouse(MOUSEEVENTF_LEFTUP);
        Pump();
        target.Revoke();
        if (window.m_hWnd)
            window.DestroyWindow();
        ::OleUninitialize();
    }

    static constexpr UINT kTick = 30;

    CWnd window;
    TakingTarget target;
    POINT centre = {};
};
} // namespace

TEST_F(Drags, DoDragDropAnswersTheEffectBothSidesAgreedOn)
{
    struct Case
    {
        const char* name;
        DWORD offered;       // what the source allows
        DROPEFFECT answer;   // what the target wants
        SCODE end;           // how the source ends the drag
        DROPEFFECT expected; // what DoDragDrop answers
        bool delivered;      // whether the target read the text
    };
    const Case cases[] = {
        {"copy taken", DROPEFFECT_COPY, DROPEFFECT_COPY, DRAGDROP_S_DROP, DROPEFFECT_COPY, true},
        {"move taken", DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, DRAGDROP_S_DROP, DROPEFFECT_MOVE, true},
        {"move not offered", DROPEFFECT_COPY, DROPEFFECT_MOVE, DRAGDROP_S_DROP, DROPEFFECT_NONE, false},
        {"target refuses", DROPEFFECT_COPY, DROPEFFECT_NONE, DRAGDROP_S_DROP, DROPEFFECT_NONE, false},
        {"source cancels", DROPEFFECT_COPY, DROPEFFECT_COPY, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        target.answer = k.answer;
        target.text = "<none>";
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Beton\tStal"));
        ScriptedSource source(centre, k.end);
        EXPECT_EQ(data.DoDragDrop(k.offered, nullptr, &source), k.expected);
        EXPECT_LT(source.asked, 200) << "the drag had to give up";
        EXPECT_EQ(target.text, k.delivered ? "Beton\tStal" : "<none>");
    }
}

// With the button held the drag waits out the delay, serving the thread's
// messages meanwhile, and begins once it has passed with the cursor held
// still; or at once when the cursor leaves the start rectangle, here after
// the ticks of a timer have come and gone within a delay no machine reaches.
TEST_F(Drags, ADragHeldStillBeginsAfterTheDelayAndDropsWhereTheButtonGoesUp)
{
    struct Case
    {
        const char* name;
        UINT delay;
        int moveOutAt; // the tick at which the cursor leaves the start rectangle; 0: held still
    };
    const Case cases[] = {
        {"held still until the delay passes", DD_DEFDRAGDELAY, 0},
        {"moved out within the delay", afxtest::kPatience, 5},
    };
    ASSERT_EQ(static_cast<UINT>(DD_DEFDRAGDELAY), COleDropSource::nDragDelay);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ::SetCursorPos(centre.x, centre.y);
        // The desktop is shared with the tests run before: a window of another
        // program may lie over the target, or the cursor be moved off it. Both
        // are put back while the wait lasts.
        const HWND mine = window.m_hWnd;
        const POINT at = centre;
        POINT cursor = {};
        HWND under = nullptr;
        const bool ready = afxtest::PumpUntil(
            [&] {
                ::GetCursorPos(&cursor);
                under = ::WindowFromPoint(at);
                if (cursor.x == at.x && cursor.y == at.y && under == mine)
                    return true;
                ::SetCursorPos(at.x, at.y);
                ::SetWindowPos(mine, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
                return false;
            },
            100);
        char underClass[64] = "";
        if (under)
            ::GetClassNameA(under, underClass, sizeof underClass);
        ASSERT_TRUE(ready) << "the target is not the window under the cursor: cursor at " << cursor.x << "," << cursor.y
                           << ", window \"" << underClass << "\" at " << at.x << "," << at.y;
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        // The drag asks the thread's own view of the button: the press must
        // have reached it, however long the desktop takes to hand it on.
        ASSERT_TRUE(afxtest::PumpUntil([] { return ::GetKeyState(VK_LBUTTON) < 0; }, 100));
        target.text = "<none>";
        target.entered = 0;
        target.over = 0;
        COleDropSource::nDragDelay = k.delay;
        const RECT wide = {centre.x - 20, centre.y - 20, centre.x + 20, centre.y + 20};
        bool begunWithin = false;
        // Releases the button once the target has seen the drag; should it
        // never see it, after more ticks than a loaded machine needs.
        afxtest::TickSteps ticks(kTick, [&](int tick) {
            if (tick < k.moveOutAt)
                return true;
            if (tick == k.moveOutAt)
            {
                begunWithin = target.entered > 0 || target.over > 0;
                ::SetCursorPos(centre.x + 40, centre.y);
                return true;
            }
            if (!target.over && tick < static_cast<int>(afxtest::kPatience / kTick))
                return true;
            SendMouse(MOUSEEVENTF_LEFTUP);
            return false;
        });
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, afxtest::TextBlock("Drewno"));
        EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY, &wide), static_cast<DROPEFFECT>(DROPEFFECT_COPY));
        COleDropSource::nDragDelay = DD_DEFDRAGDELAY;
        EXPECT_EQ(target.text, "Drewno");
        EXPECT_GT(target.over, 0);
        if (k.moveOutAt)
        {
            EXPECT_GE(ticks.Ticks(), k.moveOutAt);
            EXPECT_FALSE(begunWithin) << "the drag began within its delay";
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        afxtest::PumpUntil([] { return ::GetKeyState(VK_LBUTTON) >= 0; }, afxtest::kPatience);
    }
}
