// The real Trelvo.exe under Wine, from a fresh install folder with the
// virtual display, driven by window messages as the user's clicks arrive.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>

#include "resource_ids.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kTabWidth = 66;

std::string DefaultIni() { return ReadTextFile(DistDir() + "\\Trelvo.ini"); }

// The installation's file with some [Setup] lines replaced.
std::string IniWith(const std::string& setupLines) {
    std::string ini = DefaultIni();
    size_t at = ini.find("[Setup]");
    size_t end = ini.find("\n[", at + 1);
    std::string setup = ini.substr(at, end - at);
    std::string replaced = "[Setup]\r\n";
    size_t lineStart = setup.find('\n') + 1;
    while (lineStart < setup.size()) {
        size_t lineEnd = setup.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = setup.size();
        std::string line = setup.substr(lineStart, lineEnd - lineStart);
        std::string key = line.substr(0, line.find('='));
        if (!key.empty() && setupLines.find(key + "=") == std::string::npos) replaced += line + "\n";
        lineStart = lineEnd + 1;
    }
    return ini.substr(0, at) + replaced + setupLines + "\r\n" + ini.substr(end);
}

std::string Key(const std::string& ini, const char* section, const char* key) {
    char buffer[256] = {};
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, ini.c_str());
    return buffer;
}

void RegisterControls() {
    for (const char* ocx : {"Gtr2Logger.ocx", "GtrLogger.ocx", "GtlLogger.ocx"}) {
        std::string path = DistDir() + "\\" + ocx;
        if (!FileExists(path)) continue;
        Process reg("regsvr32 /s \"" + path + "\"", DistDir());
        reg.Wait(20000);
    }
}

bool Styled(HWND w) { return w && (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

std::string Text(HWND w) {
    char buffer[256] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
}

class PanelTest : public ::testing::Test {
protected:
    void Start(const std::string& ini = DefaultIni()) {
        RegisterControls();
        CopyFileOrFail(DistDir() + "\\Trelvo.exe", dir_ / "Trelvo.exe");
        CopyFileOrFail(VirtualDisplayDir() + "\\Trelvo.dll", dir_ / "Trelvo.dll");
        WriteTextFile(ini_, ini);
        env_ = std::make_unique<ScopedEnv>("TRELVO_VIRTUAL_DISPLAY", capture_);
        location_ = std::make_unique<ScopedInstallLocation>(dir_.path() + "\\");
        panel_ = Process("\"" + (dir_ / "Trelvo.exe") + "\"", dir_.path());
        ASSERT_TRUE(panel_.started());
        main_ = WaitForWindow("Morvane", 15000, "TrelvoForm1");
        ASSERT_NE(main_, nullptr);
        // Start-up ends with the invert state sent after the sweep.
        ASSERT_TRUE(WaitUntil([&] { return ReadCapture(capture_).size() >= StartupSweep().size() + 1; }, 15000));
        ASSERT_TRUE(WaitUntil([&] { return FindWindowA("TrelvoSplash", nullptr) == nullptr; }, 5000));
    }

    HWND Item(int id) const { return GetDlgItem(main_, id); }
    void Command(int id) { SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
    void MenuCommand(int id) { SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    void ShowFromTray() { SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDBLCLK, 0)); }
    void ClickTab(int page) {
        HWND tab = Item(IDC_TABSTRIP1);
        LPARAM at = MAKELPARAM((page - 1) * kTabWidth + kTabWidth / 2, 10);
        SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tab, WM_LBUTTONUP, 0, at);
    }
    void MoveSlider(int index, int value) {
        HWND slider = Item(IDC_SLIDER1_0 + index);
        SendMessageA(slider, TBM_SETPOS, TRUE, value);
        SendMessageA(main_, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, value), reinterpret_cast<LPARAM>(slider));
    }
    void Exit() {
        PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_FILE_EXIT, 0), 0);
        ASSERT_TRUE(panel_.Wait(15000));
    }

    TempDir dir_;
    std::string ini_ = dir_ / "Trelvo.ini";
    std::string capture_ = dir_ / "capture.bin";
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedInstallLocation> location_;
    Process panel_;
    HWND main_ = nullptr;
};

TEST_F(PanelTest, StartsHiddenAndTheTrayCallbackShowsIt) {
    Start();
    EXPECT_FALSE(IsWindowVisible(main_));
    RECT client{};
    GetClientRect(main_, &client);
    EXPECT_EQ(client.right, 472);
    EXPECT_EQ(client.bottom, 528);

    SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));  // a move over the client area
    SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDOWN, 0));
    EXPECT_FALSE(IsWindowVisible(main_));
    ShowFromTray();
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_FALSE(IsIconic(main_));

    SendMessageA(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }, 5000));
    ShowFromTray();
    EXPECT_TRUE(IsWindowVisible(main_));
    MenuCommand(IDM_POP_HIDE);
    EXPECT_FALSE(IsWindowVisible(main_));
    MenuCommand(IDM_POP_RESTORE);
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_FALSE(IsIconic(main_));
}

TEST_F(PanelTest, SweepThenInvertFromTheFile) {
    // [Setup] Invert "128": the sweep, then the blank digit inverted.
    Start(IniWith("Invert=128"));
    std::vector<Report> expected = StartupSweep();
    expected.push_back(MakeReport(32 + 128, 0));
    std::vector<Report> got = ReadCapture(capture_);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i << ": " << Describe(got[i]);

    // The menu takes it back at once and stores it.
    MenuCommand(IDM_OPT_INVERT);
    EXPECT_EQ(Key(ini_, "Setup", "Invert"), "0");
    got = ReadCapture(capture_);
    ASSERT_EQ(got.size(), expected.size() + 1);
    EXPECT_EQ(got.back(), MakeReport(32, 0)) << Describe(got.back());
    Exit();
}

TEST_F(PanelTest, MenusAndOptionButtonsKeepOptionsAndKeysInLine) {
    Start();
    EXPECT_EQ(ReadCapture(capture_).back(), MakeReport(32, 0));
    ClickTab(2);  // GTR: both warning frames
    ASSERT_TRUE(Styled(Item(IDC_FRAME5)));

    MenuCommand(IDM_OPT_STALL);
    EXPECT_EQ(Key(ini_, "Setup", "Stall"), "False");
    EXPECT_EQ(SendMessageA(Item(IDC_OPTION2_0 + 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(Styled(Item(IDC_OPTION5_0)));
    Command(IDC_OPTION2_0);
    EXPECT_EQ(Key(ini_, "Setup", "Stall"), "True");
    EXPECT_TRUE(Styled(Item(IDC_OPTION5_0)));

    MenuCommand(IDM_OPT_PITSPEED);
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "False");
    EXPECT_FALSE(Styled(Item(IDC_OPTION4_0)));
    Command(IDC_OPTION3_0);
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "True");

    Command(IDC_OPTION4_0 + 1);
    EXPECT_EQ(Key(ini_, "Setup", "LimitDisplay"), "0");
    Command(IDC_OPTION5_0 + 1);
    EXPECT_EQ(Key(ini_, "Setup", "StallDisplay"), "0");
    Command(IDC_OPTION5_0);
    EXPECT_EQ(Key(ini_, "Setup", "StallDisplay"), "32");

    MenuCommand(IDM_OPT_INVERT);
    EXPECT_EQ(Key(ini_, "Setup", "Invert"), "128");
    EXPECT_EQ(ReadCapture(capture_).back(), MakeReport(32 + 128, 0));
    Exit();
}

// Which of the page's controls each page shows, and a picture of it.
TEST_F(PanelTest, EachTabShowsItsPage) {
    Start();
    ShowFromTray();
    struct Case { int page; int picture; bool pit; bool nascar; } cases[] = {
        {2, 0, true, false}, {3, 0, true, false}, {4, 0, true, false}, {5, IDC_PIC_LFS, true, false},
        {6, IDC_PIC_NASCAR, false, true}, {7, IDC_PIC_ARCA, false, false}, {1, IDC_PIC_RFACTOR, false, false},
    };
    const int pictures[] = {IDC_PIC_RFACTOR, IDC_PIC_LFS, IDC_PIC_NASCAR, IDC_PIC_ARCA};
    std::string shots = BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ClickTab(c.page);
        EXPECT_EQ(SendMessageA(Item(IDC_TABSTRIP1), TCM_GETCURSEL, 0, 0), c.page - 1);
        for (int p : pictures) EXPECT_EQ(Styled(Item(p)), p == c.picture) << p;
        EXPECT_TRUE(Styled(Item(IDC_FRAME4)));
        EXPECT_EQ(Styled(Item(IDC_FRAME5)), c.pit);
        for (int id : {IDC_COMBO1, IDC_CHECK2, IDC_LAUNCH, IDC_LABEL14}) EXPECT_EQ(Styled(Item(id)), c.nascar) << id;
        EXPECT_TRUE(Styled(Item(IDC_RESET)));
        // The picture of the page, kept with the build.
        UpdateWindow(main_);
        Sleep(300);
        RECT r{};
        GetWindowRect(main_, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bmp);
        BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        DWORD stride = ((w * 3 + 3) & ~3), size = stride * h;
        BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                            sizeof fh + sizeof bi.bmiHeader};
        std::ofstream out(shots + "\\page" + std::to_string(c.page) + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
        out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
        out.write(static_cast<const char*>(bits), size);
        SelectObject(memory, old);
        DeleteObject(bmp);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    Exit();
}

TEST_F(PanelTest, SlidersResetAndExitWriteTheFile) {
    std::string ini = DefaultIni();
    ini.replace(ini.find("car=Cup Series (Standard)"), 25, "car=Trans Am");
    Start(ini);
    EXPECT_EQ(Text(Item(IDC_PLAYERNAME)), "Player =   ");
    MoveSlider(4, 75);  // LED 5 down to 75 %
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(Item(IDC_LABEL18_0 + k)), "75%") << k;
    EXPECT_EQ(Text(Item(IDC_LABEL18_0 + 5)), "88%");
    EXPECT_EQ(Key(ini_, "RFactor", "1st"), "78");  // a move writes nothing

    Command(IDC_RESET);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(Text(Item(IDC_LABEL18_0 + k)), std::to_string(78 + 2 * k) + "%") << k;
    EXPECT_EQ(SendMessageA(Item(IDC_SLIDER1_0), TBM_GETPOS, 0, 0), 72);

    ClickTab(3);
    MoveSlider(0, 60);  // GTR2: LED 1 up to 90 %
    Command(IDC_OPTION1_0 + 1);  // " n ": the page's 13 keys now
    EXPECT_EQ(Key(ini_, "GTR2", "neutral"), "n");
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
    WritePrivateProfileStringA("Setup", "StallDisplay", "32", ini_.c_str());
    Exit();

    EXPECT_EQ(Key(ini_, "Nascar2003", "11th"), "95%");
    EXPECT_EQ(Key(ini_, "Nascar2003", "1st"), "78%");
    EXPECT_EQ(Key(ini_, "Nascar2003", "restricted"), "1");
    EXPECT_EQ(Key(ini_, "Nascar2003", "car"), "Craftsman Truck");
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
    GetLongPathNameA(dir_.path().c_str(), longPath, MAX_PATH);
    std::string want = "\"" + std::string(longPath) + "\\Trelvo.exe\"";
    EXPECT_EQ(_stricmp(data, want.c_str()), 0) << data << " vs " << want;
    EXPECT_EQ(size, want.size() + 1);

    MenuCommand(IDM_OPT_START);
    EXPECT_EQ(Key(ini_, "Setup", "StartUp"), "False");
    EXPECT_NE(RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "Trelvo", RRF_RT_ANY, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    Exit();
}

}  // namespace
}  // namespace trelvo::test
