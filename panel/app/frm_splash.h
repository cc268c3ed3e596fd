#pragma once
#include <windows.h>

namespace trelvo::panel {
class Form1;
// frmSplash: shown at once; after 1000 ms or a key that produces a character
// it loads the main window hidden, then closes.
bool ShowSplash(HINSTANCE instance, Form1& main);
}  // namespace trelvo::panel
