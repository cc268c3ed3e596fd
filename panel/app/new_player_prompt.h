#pragma once
#include <windows.h>

#include <string>

namespace trelvo::panel {
// The "New Player" prompt, modal: the text typed, or "" for Cancel.
std::string ShowNewPlayerPrompt(HWND owner, HINSTANCE instance);
}  // namespace trelvo::panel
