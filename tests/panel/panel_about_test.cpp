// The About window shown from this process with the panel's resources: where
// it opens and what becomes of the icon it shows.
#include <gtest/gtest.h>

#include <windows.h>

#include "panel/app/frm_about.h"
#include "resource_ids.h"

namespace trelvo::test {
namespace {

constexpr UINT_PTR kLookTimer = 1;

// What the look at the open window saw, filled inside the modal loop.
struct Seen {
    HWND about = nullptr;
    RECT box{};
    HICON icon = nullptr;
    bool iconAlive = false;
};
Seen g_seen;

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    HWND about = FindWindowA("#32770", "About");
    if (!about || !IsWindowVisible(about) || GetWindowThreadProcessId(about, nullptr) != GetCurrentThreadId()) return;
    KillTimer(nullptr, id);
    g_seen.about = about;
    GetWindowRect(about, &g_seen.box);
    g_seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageA(about, IDC_ABOUT_ICON, STM_GETICON, 0, 0));
    ICONINFO info{};
    g_seen.iconAlive = GetIconInfo(g_seen.icon, &info) != FALSE;
    if (g_seen.iconAlive) {
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

HWND MakeOwner(const RECT& at) {
    return CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, at.left, at.top,
                           at.right - at.left, at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
}

TEST(AboutWindow, OpensCentredOnItsOwnerAndItsIconGoesWithIt) {
    // Owners away from the screen's centre, so that centring on the screen misses.
    const RECT owners[] = {{20, 30, 520, 630}, {300, 10, 700, 410}};
    for (const RECT& at : owners) {
        SCOPED_TRACE(at.left);
        HWND owner = MakeOwner(at);
        ASSERT_NE(owner, nullptr);
        RECT ownerBox{};
        GetWindowRect(owner, &ownerBox);
        g_seen = {};
        UINT_PTR timer = SetTimer(nullptr, kLookTimer, 20, LookAndClose);
        ASSERT_NE(timer, 0u);
        panel::ShowAbout(owner, GetModuleHandleA(nullptr));
        KillTimer(nullptr, timer);
        DestroyWindow(owner);

        ASSERT_NE(g_seen.about, nullptr);
        EXPECT_FALSE(IsWindow(g_seen.about));
        EXPECT_NEAR((g_seen.box.left + g_seen.box.right) / 2, (ownerBox.left + ownerBox.right) / 2, 1);
        EXPECT_NEAR((g_seen.box.top + g_seen.box.bottom) / 2, (ownerBox.top + ownerBox.bottom) / 2, 1);

        // The 48 x 48 icon was alive while shown and is gone once the window closed.
        ASSERT_TRUE(g_seen.iconAlive);
        ICONINFO info{};
        EXPECT_FALSE(GetIconInfo(g_seen.icon, &info)) << "the icon outlived the window";
    }
}

}  // namespace
}  // namespace trelvo::test
