/*
 * Runs the New Player dialog modally and returns what was typed. The address of a local string
 * travels as the init parameter. PromptProc keeps it in DWLP_USER and fills it only when OK is
 * pressed.
 */
#include "panel/app/new_player_prompt.h"

#include "panel/resources/resource_ids.h"

namespace trelvo::panel {

namespace {

INT_PTR CALLBACK PromptProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetForegroundWindow(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, DWLP_USER));
            char text[256] = {};
            GetDlgItemTextA(dialog, IDC_PROMPT_EDIT, text, sizeof text);
            *answer = text;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace

std::string ShowNewPlayerPrompt(HWND owner, HINSTANCE instance) {
    std::string answer;
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NEW_PLAYER), owner, PromptProc, reinterpret_cast<LPARAM>(&answer));
    return answer;
}

}  // namespace trelvo::panel
