/*
 * Hooks the test dialog into the framework so that the masked edit's leave notifications reach
 * DialogHost. DialogHost logs the sender id of each leave and can refuse a set number of them.
 * EditDialog subclasses the dialog before each test and activates it, then pumps messages so the
 * focus can land on its controls. It releases the held modifier keys around every test.
 */
#include "EditControlFixture.h"

#include "UTMaskedEdit.h"

namespace edittest
{
BOOL DialogHost::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == MASKEDIT_NOTIFY_LEAVE)
    {
        // The log keeps every leave, whether or not it is refused.
        leaves.push_back(static_cast<int>(header->idFrom));
        auto* info = reinterpret_cast<MaskedEditLeaveInfo*>(lParam);
        // Each refusal uses up one of the count, and once the count reaches zero later leaves go
        // through.
        if (refuseLeaves > 0)
        {
            --refuseLeaves;
            info->allowLeave = 0;
            info->caretPosition = caretOnRefusal;
        }
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void EditDialog::SetUp()
{
    ASSERT_NE(nullptr, dialog.hwnd);
    ASSERT_TRUE(host.SubclassWindow(dialog.hwnd));
    // The keyboard focus goes only to the active window's children.
    SetForegroundWindow(dialog.hwnd);
    SetActiveWindow(dialog.hwnd);
    // Twenty rounds of 5 ms, about 100 ms, let the activation and focus messages arrive before the
    // test starts.
    for (int round = 0; round < 20; ++round)
    {
        Pump();
        Sleep(5);
    }
    HoldKeys(false, false);
}

void EditDialog::TearDown()
{
    HoldKeys(false, false);
    host.UnsubclassWindow();
}

void EditDialog::Focus(CWnd& control)
{
    control.SetFocus();
    Pump();
}

afxtest::Picture EditDialog::Picture(const CWnd& control, const std::string& name)
{
    ::RedrawWindow(dialog.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    afxtest::CaptureWindow(dialog.hwnd).Save(name);
    return afxtest::CaptureWindow(control.m_hWnd);
}
} // namespace edittest
