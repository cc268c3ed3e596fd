/*
 * Gives the folder windows a modal frame without a dialog template: RunModal registers the class,
 * sizes and centres the window, disables the owner and pumps messages until done_ turns true.
 * WindowProc ties each window to its object through the create parameter and GWLP_USERDATA, and
 * OnMessage turns creation, clicks and closing into the virtual calls. EndModal and WM_NCDESTROY
 * share done_: whichever runs first re-enables the owner and wakes the loop, and the other does
 * nothing.
 */
#include "panel/folders/folder_windows.h"
#include "panel/resources/resource_ids.h"

namespace trelvo::panel {
namespace {

void RegisterOnce(const char* className, WNDPROC proc) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // A class is registered once per name; later showings find it and reuse it.
    if (GetClassInfoExA(instance, className, &existing)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TRELVO));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // System colour brushes are given as the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
}

}  // namespace

POINT CentredOrigin(HWND owner, int width, int height) {
    RECT area{};
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // E.g. an owner at left 100 and 800 wide, with a 400-wide window, gives x = 100 + (800 - 400)
    // / 2 = 300.
    return {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

void ModalWindow::RunModal(HWND owner, const char* className, const char* caption, int clientWidth,
                           int clientHeight) {
    RegisterOnce(className, WindowProc);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, clientWidth, clientHeight};
    // Turns the client size into the outer size that the frame and caption need.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    POINT origin = CentredOrigin(owner, width, height);

    // Set before creation because WM_CREATE, and with it OnCreate, arrives inside CreateWindowExA.
    owner_ = owner;
    done_ = false;
    // Passing this lets WindowProc find the object at WM_NCCREATE; on failure done_ goes back to
    // true and the owner is never disabled.
    if (!CreateWindowExA(exStyle, className, caption, style, origin.x, origin.y, width, height, owner, nullptr,
                         GetModuleHandleA(nullptr), this)) {
        done_ = true;
        return;
    }
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);

    MSG msg;
    while (!done_) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT belongs to the loop outside.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got == -1) break;
        // Gives Tab, Enter and Escape their dialog handling among the window's controls.
        if (IsDialogMessageA(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // A quit message or a GetMessage error leaves the loop with the window still open; EndModal
    // then re-enables the owner and destroys the window.
    if (!done_) EndModal();
}

void ModalWindow::EndModal() {
    // Repeat calls do nothing, and done_ is set before DestroyWindow so that the WM_NCDESTROY it
    // sends skips its own clean-up.
    if (done_) return;
    done_ = true;
    // The owner is enabled first so that it, not another program, becomes active.
    if (owner_) EnableWindow(owner_, TRUE);
    if (hwnd_) DestroyWindow(hwnd_);
    // The loop may be waiting inside GetMessage when a sent message ends it.
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

HWND ModalWindow::AddControl(const char* windowClass, const char* text, DWORD style, int x, int y, int width,
                             int height, int id) {
    HWND control = CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                   nullptr);
    // Child controls start with the system font, so the default GUI font is set on each one.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

std::string ModalWindow::ControlText(int id) const {
    HWND control = GetDlgItem(hwnd_, id);
    int length = GetWindowTextLengthA(control);
    // One more byte for the terminator that GetWindowTextA writes; the string is then cut to the
    // count it copied.
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

void ModalWindow::SetControlText(int id, const std::string& text) { SetDlgItemTextA(hwnd_, id, text.c_str()); }

LRESULT CALLBACK ModalWindow::WindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message to carry the create parameters; messages before it find no
    // object and go to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ModalWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = wnd;
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ModalWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(wnd, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT ModalWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_COMMAND:
        // A click on a Cancel button carries the button's handle in lParam, so it skips this
        // branch and reaches OnCommand as a click.
        if (LOWORD(wParam) == IDCANCEL && !lParam) {
            OnClose();  // Escape
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        // DefWindowProcA is not called here, so the window is destroyed only through OnClose.
        OnClose();
        return 0;
    case WM_NCDESTROY: {
        LRESULT result = DefWindowProcA(hwnd_, message, wParam, lParam);
        // The pointer is cleared so that no later message reaches the object; if the window was
        // destroyed other than through EndModal, the owner is re-enabled and the loop is woken
        // here.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        if (!done_) {
            done_ = true;
            if (owner_) EnableWindow(owner_, TRUE);
            PostMessageA(nullptr, WM_NULL, 0, 0);
        }
        return result;
    }
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

}  // namespace trelvo::panel
