#pragma once
// The control library's module: its instance, its lock count, its path.
#include <windows.h>

#include <string>

namespace trelvo::readers {

HINSTANCE ModuleInstance();
std::wstring ModulePath();
void LockModule();
void UnlockModule();

HRESULT RegisterControl();
HRESULT UnregisterControl();

}  // namespace trelvo::readers
