// The face's child window in the host.
#include "face.h"

#include "dll_module.h"

namespace trelvo::readers {
namespace {

constexpr char kClassName[] = "TrelvoLoggerFace";

// The class uses DefWindowProcA. Create swaps in WindowProc only after the window exists, so
// messages during creation get default handling.
void RegisterFaceClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(ModuleInstance(), kClassName, &wc)) return;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
}

}  // namespace

// Any earlier window is destroyed first, so calling Create again moves the face to a new parent.
// The window takes the fixed control size in pixels and is shown without activation.
bool FaceWindow::Create(HWND parent, POINT at, HBITMAP logo, const std::string& caption) {
    Destroy();
    RegisterFaceClass();
    logo_ = logo;
    const SIZE size = ControlSizePixels();
    window_ = CreateWindowExA(0, kClassName, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS, at.x, at.y, size.cx,
                              size.cy, parent, nullptr, ModuleInstance(), nullptr);
    if (!window_) return false;
    // User data is set before the window procedure is replaced, so WindowProc finds its object
    // from the first message it receives.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    ShowWindow(window_, SW_SHOWNA);
    return true;
}

void FaceWindow::Destroy() {
    if (!window_) return;
    // User data is cleared first, so a paint arriving during destruction falls to DefWindowProcA
    // instead of OnPaint.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
}

void FaceWindow::Move(POINT at) {
    if (!window_) return;
    const SIZE size = ControlSizePixels();
    SetWindowPos(window_, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FaceWindow::SetCaption(const std::string& caption) {
    if (!window_) return;
    SetWindowTextA(window_, caption.c_str());
    InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK FaceWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FaceWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        if (self) return self->OnPaint();
        break;
    case WM_ERASEBKGND:
        // Nonzero tells Windows the background is handled, leaving all drawing to OnPaint.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT FaceWindow::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client;
    GetClientRect(window_, &client);
    char caption[64] = "";
    // The caption is read back from the window text, up to 63 characters. That is why SetCaption
    // only sets the text and invalidates.
    GetWindowTextA(window_, caption, sizeof caption);
    PaintFace(dc, client, logo_, caption);
    EndPaint(window_, &ps);
    return 0;
}

}  // namespace trelvo::readers
