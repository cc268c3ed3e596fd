#pragma once
// A notification area of our own, as a restarted Explorer brings up: a window
// of the taskbar's class, made after Explorer's so that Shell_NotifyIcon finds
// it first. Wine's shell hands each Shell_NotifyIcon call to that window as
// WM_COPYDATA, dwData the NIM_ code and wParam the icon's window; the window
// lives on a thread of its own, so it answers while the test thread waits.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace trelvo::test {

class FakeTray {
public:
    FakeTray() {
        std::future<HWND> window = made_.get_future();
        thread_ = std::thread([this] { Run(); });
        window_ = window.get();
        EXPECT_NE(window_, nullptr) << "no window of the taskbar's class";
        EXPECT_EQ(FindWindowExA(nullptr, nullptr, kClass, nullptr), window_) << "Explorer's own tray comes first";
    }
    ~FakeTray() {
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    // The NIM_ codes of the calls made so far for owner's icons, in order.
    std::vector<DWORD> Calls(HWND owner) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<DWORD> codes;
        for (const Call& c : calls_)
            if (c.owner == owner) codes.push_back(c.code);
        return codes;
    }

private:
    static constexpr char kClass[] = "Shell_TrayWnd";
    struct Call {
        HWND owner;
        DWORD code;
    };

    void Run() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);  // fails harmlessly when an earlier tray registered it
        HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                      nullptr, wc.hInstance, this);
        made_.set_value(window);
        if (!window) return;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<FakeTray*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        switch (msg) {
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->calls_.push_back({reinterpret_cast<HWND>(wParam), static_cast<DWORD>(data->dwData)});
            return TRUE;
        }
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }

    std::promise<HWND> made_;
    std::thread thread_;
    HWND window_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace trelvo::test
