#pragma once
#include <windows.h>

namespace trelvo::panel {
// frmAbout, modal; returns when OK, Enter, Esc or the close box closes it.
void ShowAbout(HWND owner, HINSTANCE instance);
}  // namespace trelvo::panel
