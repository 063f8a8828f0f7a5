/*
 * Helpers for tests that drive framework windows: screen capture into Picture values written as
 * stored-block PNG files, message pumping until a condition holds, thread-timer tick counting,
 * desktop input, and scripted dialogs. DialogDriver installs dialog and message-box hooks and a 1
 * ms thread timer. The dialog hook binds each new dialog to the next pending script. The timer's
 * Step runs one step of the innermost running dialog, and only after that dialog's loop has
 * reported idle. The static callbacks reach the live driver through g_driver.
 */
#include "AfxTestDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace afxtest
{
namespace
{
// Set by the DialogDriver constructor and cleared by its destructor, so only one driver may be
// alive at a time.
DialogDriver* g_driver = nullptr;

// Bitwise CRC-32 over the reflected polynomial, as PNG chunks need. 0u - (crc & 1) is all ones
// when the low bit is set and zero otherwise, so it selects the polynomial without a branch.
uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its integers.
void PutBE32(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// Writes the length of the data alone, then the type and data, then a CRC over type and data only.
// An empty IEND has length 0 and a CRC over its four type letters.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBE32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutBE32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A PNG with the image data in stored (uncompressed) deflate blocks.
std::string EncodePng(const Picture& picture)
{
    // Each row is one filter byte followed by width RGB triples; a 2x2 picture needs 2*(2*3+1)=14
    // bytes.
    std::string raw;
    raw.reserve(static_cast<size_t>(picture.height) * (picture.width * 3 + 1));
    for (int y = 0; y < picture.height; ++y)
    {
        raw += '\0'; // no filter
        for (int x = 0; x < picture.width; ++x)
        {
            const uint32_t p = picture.At(x, y);
            raw += static_cast<char>(p >> 16);
            raw += static_cast<char>(p >> 8);
            raw += static_cast<char>(p);
        }
    }
    // A zlib stream header, then the data in stored blocks.
    std::string zlib("\x78\x01", 2);
    size_t pos = 0;
    do
    {
        // A stored block holds at most 65535 bytes, behind a byte whose low bit marks the last
        // block and the little-endian length and its complement. For 90100 bytes the blocks are
        // 65535 and 24565, and empty data still gets one final empty block.
        const size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        zlib += static_cast<char>(pos + n == raw.size() ? 1 : 0);
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed rows, appended big-endian as the zlib stream's trailer.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(zlib, (b << 16) | a);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBE32(header, static_cast<uint32_t>(picture.width));
    PutBE32(header, static_cast<uint32_t>(picture.height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", std::string());
    return png;
}

// Copies the area into a top-down 32-bit DIB section, so the bits come in the same row order
// Picture::At reads. A zero or negative size answers an empty picture, which Save reports as
// nothing captured.
Picture Grab(HDC hSource, int x, int y, int width, int height)
{
    Picture picture;
    if (width <= 0 || height <= 0)
        return picture;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC hMem = CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = CreateDIBSection(hMem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(hMem, hBitmap);
    BitBlt(hMem, 0, 0, width, height, hSource, x, y, SRCCOPY);
    // Ensures the BitBlt has finished writing the DIB bits before they are read.
    GdiFlush();
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
    for (uint32_t& p : picture.pixels)
        p &= 0x00FFFFFF;
    SelectObject(hMem, old);
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    return picture;
}
} // namespace

// The loops stop at the picture's width and height and skip negative coordinates, so an area lying
// partly outside counts only what is inside.
int Picture::Count(uint32_t rgb, const RECT& area) const
{
    int n = 0;
    for (int y = area.top; y < area.bottom && y < height; ++y)
        for (int x = area.left; x < area.right && x < width; ++x)
            if (y >= 0 && x >= 0 && At(x, y) == rgb)
                ++n;
    return n;
}

// Any failure of CreateDirectoryA is ignored, so an existing folder is used as it is.
std::string PictureFolder()
{
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string folder = std::string(cwd) + "\\pictures";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string Picture::Save(const std::string& name) const
{
    // A picture that is not saved fails the test that took it.
    if (pixels.empty())
    {
        ADD_FAILURE() << "picture " << name << ": nothing was captured";
        return std::string();
    }
    const std::string path = PictureFolder() + "\\" + name + ".png";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        ADD_FAILURE() << "picture " << name << ": " << path << " does not open for writing";
        return std::string();
    }
    const std::string png = EncodePng(*this);
    // fclose runs even after a short write, and either failure fails the test.
    const bool ok = fwrite(png.data(), 1, png.size(), file) == png.size();
    if (fclose(file) != 0 || !ok)
    {
        ADD_FAILURE() << "picture " << name << ": " << path << " was not written whole";
        return std::string();
    }
    return path;
}

Picture CaptureWindow(HWND hWnd)
{
    // Forces a full, immediate repaint of frame and children, so the capture shows the current
    // state rather than a pending invalidation.
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    RECT rect = {};
    GetWindowRect(hWnd, &rect);
    HDC hDC = GetWindowDC(hWnd);
    // The window DC's origin is the window's top-left corner, frame included, so (0,0) with the
    // window rectangle's size covers the whole window.
    Picture picture = Grab(hDC, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(hWnd, hDC);
    return picture;
}

Picture CaptureDC(HDC hDC, const RECT& area)
{
    return Grab(hDC, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

// Without the terminator an empty text would need 0 bytes, so at least 1 byte is allocated. A
// failed allocation answers null and copies nothing.
HGLOBAL TextBlock(const char* text, bool terminated)
{
    const size_t size = std::strlen(text) + (terminated ? 1 : 0);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (block)
    {
        std::memcpy(::GlobalLock(block), text, size);
        ::GlobalUnlock(block);
    }
    return block;
}

// ---- messages and input ----

void Pump(Loop loop)
{
    MSG msg;
    // Returns only once the queue is empty, so messages posted while dispatching are handled in
    // the same call.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // A message that the framework's pre-translation consumes is neither translated nor
        // dispatched.
        if (loop == Loop::Framework && AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// With a condition, the wait is raised to at least kPatience: PumpUntil(done, 500) may wait 120000
// ms but returns as soon as done holds. With no condition it pumps for the given time and answers
// true. Unsigned tick differences survive GetTickCount wrapping.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds, Loop loop)
{
    if (done && milliseconds < kPatience)
        milliseconds = kPatience;
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        Pump(loop);
        if (done && done())
            return true;
        // The condition gets one last check at the deadline, so a change made by the last pump
        // still counts.
        if (::GetTickCount() - start >= milliseconds)
            return done ? done() : true;
        ::Sleep(5);
    }
}

namespace
{
// The timers of the thread's running tick steps, by timer id.
thread_local std::vector<std::pair<UINT_PTR, TickSteps*>> t_tickSteps;

// Kills the thread timer and drops the first entry for that id.
void ForgetTimer(UINT_PTR timer)
{
    ::KillTimer(nullptr, timer);
    for (auto it = t_tickSteps.begin(); it != t_tickSteps.end(); ++it)
        if (it->first == timer)
        {
            t_tickSteps.erase(it);
            return;
        }
}
} // namespace

// SetTimer with no window makes the static OnTimer find this object by timer id in t_tickSteps,
// which holds its address. If SetTimer fails, m_timer stays 0 and Running() answers false.
TickSteps::TickSteps(UINT period, std::function<bool(int tick)> step) : m_step(std::move(step))
{
    m_timer = ::SetTimer(nullptr, 0, period, &TickSteps::OnTimer);
    if (m_timer)
        t_tickSteps.emplace_back(m_timer, this);
}

// Stops a timer still running, so no later tick reaches a destroyed object.
TickSteps::~TickSteps()
{
    if (m_timer)
        ForgetTimer(m_timer);
}

void CALLBACK TickSteps::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    TickSteps* steps = nullptr;
    for (const auto& entry : t_tickSteps)
        if (entry.first == id)
            steps = entry.second;
    // A tick for an id with no entry stops that timer.
    if (!steps)
    {
        ::KillTimer(nullptr, id);
        return;
    }
    // Ticks are numbered from 1. When the step answers false, the timer stops and Running() turns
    // false: a step answering tick < 3 runs at ticks 1, 2 and 3.
    if (steps->m_step(++steps->m_ticks))
        return;
    ForgetTimer(id);
    steps->m_timer = 0;
}

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof in);
}

void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

void MoveCursor(POINT to)
{
    ::SetCursorPos(to.x, to.y);
    // Zero offsets with MOUSEEVENTF_MOVE move nothing but report a move at the position just set.
    SendMouse(MOUSEEVENTF_MOVE);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE only for WM_INITDIALOG; every other message gets the default dialog handling.
    return message == WM_INITDIALOG;
}

TestDialog::TestDialog(UINT templateId)
{
    // Has no owner. If creation fails, hwnd stays null and the destructor does nothing.
    hwnd = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr, PlainDialogProc, 0);
}

TestDialog::~TestDialog()
{
    if (hwnd)
        ::DestroyWindow(hwnd);
}

// ---- scripts ----

DialogScript& DialogScript::SetText(int id, const char* text)
{
    // The text is copied into the step, so the caller's buffer need not outlive the script.
    const std::string value = text;
    return Do([id, value](CDialog& dlg) { ::SetWindowTextA(::GetDlgItem(dlg.m_hWnd, id), value.c_str()); });
}

DialogScript& DialogScript::ChooseCombo(int id, int index)
{
    return Do([id, index](CDialog& dlg) {
        // CB_SETCURSEL sends no notification, so the step sends the CBN_SELCHANGE a user's choice
        // would produce.
        HWND hCombo = ::GetDlgItem(dlg.m_hWnd, id);
        ::SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
    });
}

DialogScript& DialogScript::Tick(int id, bool checked)
{
    return Do([id, checked](CDialog& dlg) {
        HWND hButton = ::GetDlgItem(dlg.m_hWnd, id);
        // Clicks until the state matches, at most three times. A three-state box can pass through
        // its third state, and a button whose clicks never give the wanted state cannot loop
        // forever.
        for (int i = 0; i < 3 && (::SendMessageA(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked; ++i)
            ::SendMessageA(hButton, BM_CLICK, 0, 0);
    });
}

DialogScript& DialogScript::Click(int id)
{
    return Do([id](CDialog& dlg) { ::SendMessageA(::GetDlgItem(dlg.m_hWnd, id), BM_CLICK, 0, 0); });
}

DialogScript& DialogScript::Key(UINT vk)
{
    return Do([vk](CDialog& dlg) {
        // Posted rather than sent, so the keys pass through the dialog's loop and pre-translation.
        // The key-up lParam adds the previous-state and transition bits to a repeat count of 1.
        HWND hFocus = ::GetFocus();
        if (!hFocus)
            hFocus = dlg.m_hWnd;
        ::PostMessageA(hFocus, WM_KEYDOWN, vk, 1);
        ::PostMessageA(hFocus, WM_KEYUP, vk, 0xC0000001);
    });
}

DialogScript& DialogScript::Type(const char* text)
{
    const std::string value = text;
    return Do([value](CDialog& dlg) {
        HWND hFocus = ::GetFocus();
        if (!hFocus)
            hFocus = dlg.m_hWnd;
        // Each byte is posted as an unsigned value, so bytes above 127 are not sign-extended.
        for (char c : value)
            ::PostMessageA(hFocus, WM_CHAR, static_cast<unsigned char>(c), 1);
    });
}

DialogScript& DialogScript::Mouse(int id, UINT message, int x, int y, WPARAM keys)
{
    return Do([=](CDialog& dlg) {
        // x and y are client coordinates of the target, packed into lParam.
        HWND hTarget = id ? ::GetDlgItem(dlg.m_hWnd, id) : dlg.m_hWnd;
        ::PostMessageA(hTarget, message, keys, MAKELPARAM(x, y));
    });
}

DialogScript& DialogScript::Focus(int id)
{
    // With lParam TRUE, wParam is taken as the control's handle, so the dialog moves the focus as
    // tabbing would.
    return Do([id](CDialog& dlg) {
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(dlg.m_hWnd, id)), TRUE);
    });
}

DialogScript& DialogScript::Capture(const std::string& name)
{
    // A failed save fails the running test, but the script continues.
    return Do([name](CDialog& dlg) { CaptureWindow(dlg.m_hWnd).Save(name); });
}

DialogScript& DialogScript::Do(std::function<void(CDialog&)> step)
{
    // Returns the script so that calls can be chained.
    m_steps.push_back(std::move(step));
    return *this;
}

// ---- the driver ----

struct DialogDriver::Running
{
    // hWnd is kept apart so Step can test IsWindow after the dialog is gone. busy marks a step in
    // progress. idled starts true, so the first step need not wait for an idle report.
    CDialog* dialog;
    HWND hWnd;
    DialogScript script;
    size_t next = 0;
    bool busy = false;
    bool idled = true;
};

DialogDriver::DialogDriver()
{
    g_driver = this;
    // The previous hooks are restored by the destructor. The timer serves Step in whatever loop
    // the thread runs, a modal dialog's included.
    m_previousDialogHook = AfxSetDialogHook(&DialogDriver::OnDialogIdle);
    m_previousBoxHook = AfxSetMessageBoxHook(&DialogDriver::OnMessageBox);
    m_timer = ::SetTimer(nullptr, 0, 1, &DialogDriver::OnTimer);
}

DialogDriver::~DialogDriver()
{
    ::KillTimer(nullptr, m_timer);
    AfxSetDialogHook(m_previousDialogHook);
    AfxSetMessageBoxHook(m_previousBoxHook);
    g_driver = nullptr;
}

void DialogDriver::Expect(DialogScript script)
{
    // Scripts are matched in the order given to dialogs in the order they open.
    m_pending.push_back(std::move(script));
}

// With bFirst set, the dialog is bound to the next pending script. Otherwise the call marks its
// running entries as idled, which lets Step run the next step.
void DialogDriver::OnDialogIdle(CDialog* pDialog, bool bFirst)
{
    DialogDriver* self = g_driver;
    if (!self)
        return;
    if (!bFirst)
    {
        for (const std::shared_ptr<Running>& running : self->m_running)
            if (running->dialog == pDialog)
                running->idled = true;
        return;
    }
    if (self->m_pending.empty())
    {
        self->m_failures.push_back("no script for dialog " + std::to_string(pDialog->GetTemplateID()));
        pDialog->EndDialog(IDCANCEL);
        return;
    }
    // A mismatched script is still used up, so the scripts after it keep their order. An
    // unexpected or wrong dialog is recorded and cancelled.
    DialogScript script = std::move(self->m_pending.front());
    self->m_pending.erase(self->m_pending.begin());
    if (script.TemplateId() != pDialog->GetTemplateID())
    {
        self->m_failures.push_back("expected dialog " + std::to_string(script.TemplateId()) + ", got " +
                                   std::to_string(pDialog->GetTemplateID()));
        pDialog->EndDialog(IDCANCEL);
        return;
    }
    // New dialogs go to the back, so the vector works as a stack whose back is the innermost open
    // dialog.
    self->m_running.push_back(std::make_shared<Running>(Running{pDialog, pDialog->m_hWnd, std::move(script)}));
}

int DialogDriver::OnMessageBox(HWND, const char* text, const char*, UINT)
{
    if (!g_driver)
        return IDOK;
    // Boxes are recorded and answered without being shown; with no driver the hook answers IDOK.
    g_driver->m_boxes.push_back(text ? text : "");
    return g_driver->m_boxAnswer;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver)
        g_driver->Step();
}

void DialogDriver::Step()
{
    // Finished dialogs leave the stack; the innermost running one gets the next step.
    while (!m_running.empty() && !::IsWindow(m_running.back()->hWnd))
        m_running.pop_back();
    if (m_running.empty())
        return;
    // The shared_ptr copy keeps the entry alive even if its step ends the dialog and a nested call
    // pops it.
    std::shared_ptr<Running> top = m_running.back();
    if (top->busy || !top->idled)
        return; // its step is still running (a nested loop calls back in here), or the loop has not idled since
    // A script that has run out while its dialog is still open counts as a failure. The dialog is
    // cancelled, and a later Step pops it once its window is gone.
    if (top->next >= top->script.m_steps.size())
    {
        m_failures.push_back("dialog " + std::to_string(top->script.TemplateId()) + " still open after its script");
        top->dialog->EndDialog(IDCANCEL);
        return;
    }
    // busy blocks timer re-entry while the step runs a nested loop. Clearing idled makes the next
    // step wait until the loop idles again.
    top->busy = true;
    top->idled = false;
    top->script.m_steps[top->next++](*top->dialog);
    top->busy = false;
}
} // namespace afxtest
