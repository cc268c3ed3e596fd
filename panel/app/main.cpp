// Trelvo.exe: the control panel.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "panel/app/form1.h"
#include "panel/app/frm_splash.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // OleInitialize sets up the apartment that the in-place control hosting needs. If it fails,
    // start-up ends with kStartFailed.
    if (FAILED(OleInitialize(nullptr))) return trelvo::panel::kStartFailed;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int result = trelvo::panel::kStartFailed;
    {
        // The inner block destroys form1 before OleUninitialize runs.
        trelvo::panel::Form1 form1;
        if (trelvo::panel::ShowSplash(instance, form1)) {
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                // Accelerators apply only after the splash has loaded the main window and it has a
                // handle.
                if (form1.hwnd() && TranslateAcceleratorA(form1.hwnd(), form1.accelerators(), &msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            result = static_cast<int>(msg.wParam);
        }
    }
    OleUninitialize();
    return result;
}
