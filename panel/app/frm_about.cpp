/*
 * Shows the modal About box. ShowAbout loads a 48 x 48 icon and passes it in as the dialog's init
 * parameter. On WM_INITDIALOG, AboutProc moves the box to the point CentredOrigin gives for its
 * owner and puts the icon on the static control.
 */
#include "panel/app/frm_about.h"

#include "common/win_handle.h"
#include "panel/folders/folder_windows.h"
#include "panel/resources/resource_ids.h"

namespace trelvo::panel {

namespace {

INT_PTR OnInitDialog(HWND dialog, HICON icon) {
    RECT box{};
    GetWindowRect(dialog, &box);
    POINT at = CentredOrigin(GetWindow(dialog, GW_OWNER), box.right - box.left, box.bottom - box.top);
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendDlgItemMessageA(dialog, IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // TRUE lets the system give the focus to the default control.
    return TRUE;
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(dialog, reinterpret_cast<HICON>(lParam));
    case WM_COMMAND:
        // Both ids close the box with that id as its result; every other command is still reported
        // as handled.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowAbout(HWND owner, HINSTANCE instance) {
    // The static control does not own an icon set on it: the 48 x 48 image lives as long as this showing.
    UniqueIcon icon(static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_TRELVO), IMAGE_ICON, 48, 48, 0)));
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, reinterpret_cast<LPARAM>(icon.get()));
}

}  // namespace trelvo::panel
