// A CBT hook that refuses to let the panel's main window be made.
#include <windows.h>

#include <cstring>

extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        char name[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (std::strcmp(name, "TrelvoForm1") == 0) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
