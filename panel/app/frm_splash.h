#pragma once
#include <windows.h>

namespace trelvo::panel {
class Form1;
// The panel's exit code when its windows cannot be made.
inline constexpr int kStartFailed = 1;
// frmSplash: shown at once; after 1000 ms or a key that produces a character
// it loads the main window hidden, then closes; when the main window cannot
// be made it ends the message loop with kStartFailed.
bool ShowSplash(HINSTANCE instance, Form1& main);
}  // namespace trelvo::panel
