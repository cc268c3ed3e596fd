/*
 * Shows a borderless splash picture while start-up continues. ShowSplash registers the class,
 * creates the window centred on the screen and hands it a heap Splash. SplashProc keeps that
 * Splash in GWLP_USERDATA from WM_NCCREATE and frees it at WM_NCDESTROY. The first timer tick or
 * typed character loads the main window through Form1::Load and then destroys the splash.
 */
#include "panel/app/frm_splash.h"

#include "panel/app/form1.h"
#include "panel/resources/resource_ids.h"

namespace trelvo::panel {

namespace {

constexpr char kClassName[] = "TrelvoSplash";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kInterval = 1000;
constexpr int kWidth = 254, kHeight = 82;

// Owned by the splash window; its picture is deleted with it.
struct Splash {
    HINSTANCE instance;
    Form1* main;
    HBITMAP picture;
    bool closing;
};

void CloseSplash(HWND hwnd, Splash& s) {
    // closing lets only the first tick or keystroke load the main window; any later one returns
    // here.
    if (s.closing) return;
    s.closing = true;
    KillTimer(hwnd, kTimer1);
    // Load runs before DestroyWindow so the main window exists before the splash goes. A failed
    // load ends the message loop with kStartFailed.
    bool loaded = s.main->Load(s.instance);
    DestroyWindow(hwnd);
    if (!loaded) PostQuitMessage(kStartFailed);
}

void OnPaint(HWND hwnd, Splash& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s.picture);
    BitBlt(dc, 0, 1, kWidth, kHeight - 1, memory, 0, 0, SRCCOPY);  // Picture1 sits one pixel down
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK SplashProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* s = reinterpret_cast<Splash*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE find no Splash and get the default handling.
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: SetTimer(hwnd, kTimer1, kInterval, nullptr); return 0;
    case WM_TIMER: CloseSplash(hwnd, *s); return 0;
    case WM_CHAR: CloseSplash(hwnd, *s); return 0;
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    case WM_NCDESTROY:
        DeleteObject(s->picture);
        delete s;
        // Clearing the slot makes any later message fall through to DefWindowProcA.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool ShowSplash(HINSTANCE instance, Form1& main) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);

    const DWORD style = WS_POPUP | WS_DLGFRAME;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
    RECT r{0, 0, kWidth, kHeight};
    // Grows the rectangle from the 254 x 82 client area to the outer size that the popup and frame
    // styles need.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    int w = r.right - r.left, h = r.bottom - r.top;
    auto* s = new Splash{instance, &main,
                         static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_SPLASH), IMAGE_BITMAP, 0, 0, 0)),
                         false};
    // Centred on the primary screen: a 1920-pixel-wide screen and a 260-pixel window give x = 830.
    HWND hwnd = CreateWindowExA(exStyle, kClassName, "", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance, s);
    if (!hwnd) {
        delete s;
        return false;
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    return true;
}

}  // namespace trelvo::panel
