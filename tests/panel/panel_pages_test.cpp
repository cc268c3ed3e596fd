// The panel's pages, sliders, shutdown writes and start with Windows.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/panel/panel_app_fixture.h"

namespace trelvo::test {
namespace {

// Which of the page's controls each page shows, and a picture of it.
TEST_F(PanelTest, EachTabShowsItsPage) {
    Start();
    ShowFromTray();
    // Each case names a tab by its 1-based number, the one picture control that must show on it (0
    // for none), and whether the pit frame and the Nascar-only controls show; page 1 is checked
    // last.
    struct Case { int page; int picture; bool pit; bool nascar; } cases[] = {
        {2, 0, true, false}, {3, 0, true, false}, {4, 0, true, false}, {5, IDC_PIC_LFS, true, false},
        {6, IDC_PIC_NASCAR, false, true}, {7, IDC_PIC_ARCA, false, false}, {1, IDC_PIC_RFACTOR, false, false},
    };
    // Checked on every page: only the case's own picture may show, so with picture 0 all four must
    // be hidden.
    const int pictures[] = {IDC_PIC_RFACTOR, IDC_PIC_LFS, IDC_PIC_NASCAR, IDC_PIC_ARCA};
    std::string shots = BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ClickTab(c.page);
        // The tab control counts from 0, so tab 2 must report selection 1.
        EXPECT_EQ(SendMessageA(Item(IDC_TABSTRIP1), TCM_GETCURSEL, 0, 0), c.page - 1);
        for (int p : pictures) EXPECT_EQ(Styled(Item(p)), p == c.picture) << p;
        EXPECT_TRUE(Styled(Item(IDC_FRAME4)));
        EXPECT_EQ(Styled(Item(IDC_FRAME5)), c.pit);
        for (int id : {IDC_COMBO1, IDC_CHECK2, IDC_LAUNCH, IDC_LABEL14}) EXPECT_EQ(Styled(Item(id)), c.nascar) << id;
        EXPECT_TRUE(Styled(Item(IDC_RESET)));
        // The three reader controls, hosted on the window: only the page's own shows.
        int faces = 0, shown = 0;
        for (HWND f = nullptr; (f = FindWindowExA(main_, f, "TrelvoLoggerFace", nullptr)) != nullptr;) {
            ++faces;
            if (Styled(f)) ++shown;
            EXPECT_EQ(Text(f), "DISABLED");  // Run stays off until its game runs
        }
        // Three faces exist on every page, but one shows only on the pages without a picture, tabs
        // 2 to 4.
        EXPECT_EQ(faces, 3);
        EXPECT_EQ(shown, c.picture == 0 ? 1 : 0);
        // The picture of the page, kept with the build.
        UpdateWindow(main_);
        // UpdateWindow paints pending regions at once; the wait then gives the child windows time
        // to draw before the screen is copied.
        Sleep(Scaled(300));
        RECT r{};
        GetWindowRect(main_, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        // Copies from the screen, not from the window, so whatever lies on top of the window at
        // that moment ends up in the picture.
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A positive height makes a bottom-up DIB, the row order a .bmp file stores, so the bits
        // can be written unchanged.
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bmp);
        BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        // The GDI batch is flushed so the copy has landed before the bits are read through the
        // pointer.
        GdiFlush();
        // Rows are padded to a multiple of 4 bytes: a 101-pixel width needs 303 bytes, rounded up
        // to 304.
        DWORD stride = ((w * 3 + 3) & ~3), size = stride * h;
        // The pixel data starts right after the two headers, since a 24-bit image has no colour
        // table.
        BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                            sizeof fh + sizeof bi.bmiHeader};
        std::ofstream out(shots + "\\page" + std::to_string(c.page) + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
        out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
        out.write(static_cast<const char*>(bits), size);
        // The old object goes back first, because a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(memory, old);
        DeleteObject(bmp);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    Exit();
}

TEST_F(PanelTest, SlidersResetAndExitWriteTheFile) {
    std::string ini = DefaultIni();
    // Replaces the 25-character stock car line so the Nascar page later shows Trans Am; if
    // DefaultIni lacks that text, find yields npos and replace throws.
    ini.replace(ini.find("car=Cup Series (Standard)"), 25, "car=Trans Am");
    Start(ini);
    EXPECT_EQ(Text(Item(IDC_PLAYERNAME)), "Player =   ");
    // Slider positions run opposite to the percent, position = 150 - percent: 75 gives 75 %, 60
    // gives 90 %, 72 is 78 %. Lowering LED 5 pulls LEDs 1 to 4 down with it, while LED 6 keeps 88
    // %.
    MoveSlider(4, 75);  // LED 5 down to 75 %
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(Item(IDC_LABEL18_0 + k)), "75%") << k;
    EXPECT_EQ(Text(Item(IDC_LABEL18_0 + 5)), "88%");
    EXPECT_EQ(Key(ini_, "RFactor", "1st"), "78");  // a move writes nothing

    Command(IDC_RESET);
    // Reset restores 78 % rising by 2 per LED, so LED 11 (k = 10) reads 98 %.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(Text(Item(IDC_LABEL18_0 + k)), std::to_string(78 + 2 * k) + "%") << k;
    EXPECT_EQ(SendMessageA(Item(IDC_SLIDER1_0), TBM_GETPOS, 0, 0), 72);

    ClickTab(3);
    MoveSlider(0, 60);  // GTR2: LED 1 up to 90 %
    Command(IDC_OPTION1_0 + 1);  // " n ": the page's 13 keys now
    EXPECT_EQ(Key(ini_, "GTR2", "neutral"), "n");
    // Raising LED 1 to 90 lifted LEDs 2 to 6 with it; LED 7 was already at 90 and LED 8 stays at
    // 92.
    EXPECT_EQ(Key(ini_, "GTR2", "1st"), "90%");
    EXPECT_EQ(Key(ini_, "GTR2", "7th"), "90%");
    EXPECT_EQ(Key(ini_, "GTR2", "8th"), "92%");

    ClickTab(6);
    EXPECT_EQ(Text(Item(IDC_COMBO1)), "Trans Am");
    Command(IDC_CHECK2);
    SendMessageA(Item(IDC_COMBO1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Craftsman Truck"));
    MoveSlider(10, 55);  // LED 11 to 95 %
    // Options changed in this run, for shutdown to write back.
    SendMessageA(main_, WM_COMMAND, MAKEWPARAM(IDC_OPTION5_0 + 1, BN_CLICKED), 0);
    // Written into the file behind the panel; after exit it reads 0 again, taken from the panel's
    // own value.
    WritePrivateProfileStringA("Setup", "StallDisplay", "32", ini_.c_str());
    Exit();

    EXPECT_EQ(Key(ini_, "Nascar2003", "11th"), "95%");
    EXPECT_EQ(Key(ini_, "Nascar2003", "1st"), "78%");
    EXPECT_EQ(Key(ini_, "Nascar2003", "restricted"), "1");
    EXPECT_EQ(Key(ini_, "Nascar2003", "car"), "Craftsman Truck");
    // The rFactor LEDs were moved and reset on screen but never saved, so the file still holds the
    // unsuffixed 78.
    EXPECT_EQ(Key(ini_, "RFactor", "1st"), "78");
    EXPECT_EQ(Key(ini_, "GTR2", "neutral"), "n");
    EXPECT_EQ(Key(ini_, "Setup", "StallDisplay"), "0");  // shutdown writes the variable back
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "True");
    EXPECT_EQ(Key(ini_, "Setup", "Stall"), "True");
    EXPECT_EQ(Key(ini_, "Setup", "LimitDisplay"), "76");
}

TEST_F(PanelTest, StartWithWindowsWritesAndDeletesTheRunValue) {
    Start();
    MenuCommand(IDM_OPT_START);  // StartUp was False: now on
    EXPECT_EQ(Key(ini_, "Setup", "StartUp"), "True");
    char data[MAX_PATH + 4] = {};
    DWORD size = sizeof data, type = 0;
    ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "Trelvo", RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    char longPath[MAX_PATH] = {};
    // The temporary folder may come back in short 8.3 form, while the Run value holds the long
    // path in quotes.
    GetLongPathNameA(dir_.path().c_str(), longPath, MAX_PATH);
    std::string want = "\"" + std::string(longPath) + "\\Trelvo.exe\"";
    EXPECT_EQ(_stricmp(data, want.c_str()), 0) << data << " vs " << want;
    // The byte count returned includes the terminating null.
    EXPECT_EQ(size, want.size() + 1);

    MenuCommand(IDM_OPT_START);
    EXPECT_EQ(Key(ini_, "Setup", "StartUp"), "False");
    EXPECT_NE(RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "Trelvo", RRF_RT_ANY, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    Exit();
}

TEST_F(PanelTest, StartAndStopOnTheNascarPage) {
    Start();
    ClickTab(6);
    HWND launch = Item(IDC_LAUNCH);
    EXPECT_EQ(Text(launch), "Start Trelvo");
    MoveSlider(0, 70);  // LED 1 to 80 %
    Command(IDC_LAUNCH);
    EXPECT_EQ(Text(launch), "Stop Trelvo");
    // While serving, the tab strip is disabled, so the page cannot be switched until Stop.
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_TABSTRIP1)));
    EXPECT_EQ(Key(ini_, "Nascar2003", "1st"), "80%");  // serving saves the page first
    Command(IDC_LAUNCH);
    EXPECT_EQ(Text(launch), "Start Trelvo");
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_TABSTRIP1)));
    Exit();
}

}  // namespace
}  // namespace trelvo::test
