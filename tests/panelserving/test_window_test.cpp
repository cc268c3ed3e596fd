// The test window driven by messages, against a fake HID table and a device
// that records what the window sends.
#include "panel/serving/test_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <cstring>

#include "tests/panelserving/recording_device.h"

namespace trelvo::panel {
namespace {

using test::RecordingDevice;
using Calls = std::vector<std::string>;

// The HID devices the fake table offers.
struct FakeHidState {
    // displayPresent and otherDevicePresent decide which paths PathAt lists; version is what the
    // display reports; manufacturerReadable makes the manufacturer read fail; the counters record
    // every open and close and the flags of the last open. SetUp resets all of it before each
    // test.
    bool displayPresent = true;
    bool otherDevicePresent = true;  // enumerated before the display
    USHORT version = 282;
    bool manufacturerReadable = true;
    int opens = 0;
    int closes = 0;
    DWORD lastOpenFlags = 0;
} gHid;

// Two distinct handle values let Attributes and the tests tell which device a call is for; the
// fakes only compare them.
HANDLE const kOtherHandle = reinterpret_cast<HANDLE>(0x1100);
HANDLE const kDisplayHandle = reinterpret_cast<HANDLE>(0x2200);
// Only gives OpenSet a non-null address to hand back.
int gSet;

void* OpenSet() { return &gSet; }
void CloseSet(void*) {}
// The other device is listed before the display, so with both present index 0 is "other" and 1 is
// "display"; any later index ends the search.
HidMember PathAt(void*, DWORD index, std::string* path) {
    std::vector<std::string> paths;
    if (gHid.otherDevicePresent) paths.push_back("other");
    if (gHid.displayPresent) paths.push_back("display");
    if (index >= paths.size()) return HidMember::End;
    *path = paths[index];
    return HidMember::Present;
}
// Any path but "display" gets the other device's handle.
HANDLE Open(const char* path, DWORD, DWORD flags) {
    ++gHid.opens;
    gHid.lastOpenFlags = flags;
    return std::strcmp(path, "display") == 0 ? kDisplayHandle : kOtherHandle;
}
// Only the display handle reports the display's vendor and product IDs and the configured version;
// the other device reports unrelated IDs.
BOOL Attributes(HANDLE device, HidAttributes* attributes) {
    if (device == kDisplayHandle) *attributes = {USHORT(DisplayVendorId), USHORT(DisplayProductId), gHid.version};
    else *attributes = {0x1234, 0x5678, 1};
    return TRUE;
}
// Writes always fail, so the window's output is observed through the recording device, not here.
BOOL Write(HANDLE, const void*, DWORD) { return FALSE; }
BOOL Close(HANDLE) { ++gHid.closes; return TRUE; }
// Copies the wide string with its terminator as two-byte units, cut at the buffer size.
BOOL Copy(const wchar_t* text, void* buffer, ULONG size) {
    std::memcpy(buffer, text, std::min<size_t>(size, (std::wcslen(text) + 1) * 2));
    return TRUE;
}
// With manufacturerReadable false the call fails before anything is copied.
BOOL Manufacturer(HANDLE h, void* b, ULONG n) { return gHid.manufacturerReadable && Copy(L"Morvane", b, n); }
BOOL Product(HANDLE h, void* b, ULONG n) { return Copy(L"Trelvo display", b, n); }
BOOL Serial(HANDLE h, void* b, ULONG n) { return Copy(L"SN-42", b, n); }

const HidTable kFakeHid = {OpenSet, CloseSet, PathAt, Open, Attributes, Write, Close, Manufacturer, Product, Serial};

// Stands for the main window's invert setting that the test window restores on close.
bool gMainInvert = false;
bool MainInvert() { return gMainInvert; }

std::string Text(HWND window, int id) {
    char text[128] = {};
    GetWindowTextA(GetDlgItem(window, id), text, sizeof text);
    return text;
}

class TestWindowTest : public testing::Test {
protected:
    void SetUp() override { gHid = FakeHidState{}; gMainInvert = false; }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
    }
    void Open() {
        window = CreateTestWindow(nullptr, device, MainInvert, kFakeHid);
        ASSERT_NE(window, nullptr);
    }
    // Setting the trackbar position sends no notification, so the WM_HSCROLL the window reacts to
    // is sent by hand.
    void MoveSlider(int id, int value) {
        HWND slider = GetDlgItem(window, id);
        SendMessageA(slider, TBM_SETPOS, TRUE, value);
        SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 0), LPARAM(slider));
    }
    // Same for the check box: setting the check alone does not reach the window, so the click is
    // sent as a command.
    void SetRotate(bool on) {
        SendMessageA(GetDlgItem(window, kIdCheck1), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIdCheck1, BN_CLICKED), LPARAM(GetDlgItem(window, kIdCheck1)));
    }
    int SliderPos(int id) { return int(SendMessageA(GetDlgItem(window, id), TBM_GETPOS, 0, 0)); }

    HWND window = nullptr;
    RecordingDevice device;
};

// Each detail carries a leading space; version 282 shows as " 1.1A"; both labels start at "Off"
// with the gear slider at -4, and opening sends nothing to the device.
TEST_F(TestWindowTest, ShowsTheDisplaysStringsAndVersionWithoutTouchingIt) {
    Open();
    EXPECT_EQ(Text(window, kIdLblManuf), " Morvane");
    EXPECT_EQ(Text(window, kIdLblProduct), " Trelvo display");
    EXPECT_EQ(Text(window, kIdLblSerialNumber), " SN-42");
    EXPECT_EQ(Text(window, kIdLblVersion), " 1.1A");
    EXPECT_EQ(Text(window, kIdLabel12), "Off");
    EXPECT_EQ(Text(window, kIdLabel13), "Off");
    EXPECT_EQ(SliderPos(kIdSlider3), -4);
    EXPECT_TRUE(device.calls.empty());
    // The other device is opened and closed again; the display twice, the second for overlapped reads.
    EXPECT_EQ(gHid.opens, 3);
    // Only the other device is closed during the search; both display handles stay open while the
    // window lives.
    EXPECT_EQ(gHid.closes, 1);
    // The last open is the display's second, made for overlapped reads.
    EXPECT_EQ(gHid.lastOpenFlags, DWORD(FILE_FLAG_OVERLAPPED));
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Test Utility");
}

// A failed manufacturer read leaves the version empty as well, while the product is still read and
// shown.
TEST_F(TestWindowTest, UnreadableManufacturerLeavesTheVersionEmptyToo) {
    gHid.manufacturerReadable = false;
    Open();
    EXPECT_EQ(Text(window, kIdLblManuf), "");
    EXPECT_EQ(Text(window, kIdLblVersion), "");
    EXPECT_EQ(Text(window, kIdLblProduct), " Trelvo display");
}

// Without a display nothing is kept open, so closing the window closes no further handle.
TEST_F(TestWindowTest, NoDisplayLeavesTheDetailsEmptyAndClosesNoHandleOnClose) {
    gHid.displayPresent = false;
    Open();
    for (int id : {kIdLblManuf, kIdLblProduct, kIdLblSerialNumber, kIdLblVersion}) EXPECT_EQ(Text(window, id), "");
    const int closesAfterSearch = gHid.closes;
    MoveSlider(kIdSlider2, 4);
    EXPECT_EQ(device.Take(), Calls{"DisplayVBBars 4"});  // the sliders still work
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(gHid.closes, closesAfterSearch);
}

TEST_F(TestWindowTest, BarsSliderSetsLabelAndLeds) {
    Open();
    MoveSlider(kIdSlider2, 11);
    EXPECT_EQ(Text(window, kIdLabel12), "11");
    MoveSlider(kIdSlider2, 0);
    EXPECT_EQ(Text(window, kIdLabel12), "Off");
    EXPECT_EQ(device.Take(), (Calls{"DisplayVBBars 11", "DisplayVBBars 0"}));
}

// Each step sends one gear call whose code and label come from the slider table, -4 ending on
// "Off" and code 32.
TEST_F(TestWindowTest, GearSliderSendsTheTablesCodes) {
    Open();
    const struct {
        int value;
        const char* label;
        const char* call;
    } steps[] = {{0, "0", "DisplayVBGear 48"}, {-3, "r", "DisplayVBGear 114"}, {-2, "n", "DisplayVBGear 110"},
                 {-1, "-", "DisplayVBGear 45"}, {7, "7", "DisplayVBGear 7"},   {-4, "Off", "DisplayVBGear 32"}};
    for (const auto& step : steps) {
        MoveSlider(kIdSlider3, step.value);
        EXPECT_EQ(Text(window, kIdLabel13), step.label);
        EXPECT_EQ(device.Take(), Calls{step.call}) << step.value;
    }
}

// Rotate sends Invertation -1; closing blanks the bar and gear, then sends -1 and 0, ending on the
// main setting, which is false here.
TEST_F(TestWindowTest, RotateInvertsAndClosingBlanksAndRestoresTheMainSetting) {
    Open();
    MoveSlider(kIdSlider2, 6);
    MoveSlider(kIdSlider3, -3);
    SetRotate(true);
    EXPECT_EQ(device.Take(), (Calls{"DisplayVBBars 6", "DisplayVBGear 114", "Invertation -1"}));
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(device.Take(),
              (Calls{"DisplayVBBars 0", "DisplayVBGear 32", "Invertation -1", "Invertation 0"}));
    EXPECT_FALSE(IsWindow(window));
    // Closing releases both display handles: one close from the search plus two makes three.
    EXPECT_EQ(gHid.closes, 3);  // the other device at the search, then both handles of the display
}

// With the main setting on, the close ends on Invertation -1, so the display stays inverted.
TEST_F(TestWindowTest, ClosingWithTheMainInvertCheckedLeavesTheDisplayInverted) {
    gMainInvert = true;
    Open();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIdCommand1, BN_CLICKED), LPARAM(GetDlgItem(window, kIdCommand1)));
    EXPECT_EQ(device.Take(), (Calls{"DisplayVBBars 0", "DisplayVBGear 32", "Invertation 0", "Invertation -1"}));
    EXPECT_FALSE(IsWindow(window));
}

// Looks at the window's controls when the close blanks the bar.
class ObservingDevice : public RecordingDevice {
public:
    // Snapshots the sliders and labels on every bar call, so after a close the snapshot shows the
    // window as it was when the bar was blanked.
    void DisplayVBBars(int ledCount) override {
        RecordingDevice::DisplayVBBars(ledCount);
        if (!window) return;
        seen = {int(SendMessageA(GetDlgItem(window, kIdSlider2), TBM_GETPOS, 0, 0)),
                int(SendMessageA(GetDlgItem(window, kIdSlider3), TBM_GETPOS, 0, 0)), Text(window, kIdLabel12),
                Text(window, kIdLabel13)};
    }
    // 99 in both positions marks that no snapshot was taken yet.
    struct Controls {
        int bars = 99, gear = 99;
        std::string barsLabel, gearLabel;
    } seen;
    HWND window = nullptr;
};

TEST_F(TestWindowTest, ClosingResetsTheSlidersAndLabelsBeforeBlanking) {
    ObservingDevice observer;
    window = CreateTestWindow(nullptr, observer, MainInvert, kFakeHid);
    ASSERT_NE(window, nullptr);
    // Snapshots start only once window is set, so calls made while the window is being created
    // take none.
    observer.window = window;
    MoveSlider(kIdSlider3, 5);
    MoveSlider(kIdSlider2, 9);
    EXPECT_EQ(observer.seen.bars, 9);
    EXPECT_EQ(observer.seen.gearLabel, "5");
    SendMessageA(window, WM_CLOSE, 0, 0);
    // Both sliders and labels are already reset when the bar is blanked: 0 and -4, both "Off".
    EXPECT_EQ(observer.seen.bars, 0);
    EXPECT_EQ(observer.seen.gear, -4);
    EXPECT_EQ(observer.seen.barsLabel, "Off");
    EXPECT_EQ(observer.seen.gearLabel, "Off");
}

// Shared with the timer callback, which has no argument of its own to carry it.
std::vector<std::string> gSeenDetails;

// Runs inside the modal loop: reads the details and presses OK.
void CALLBACK PressOk(HWND, UINT, UINT_PTR, DWORD) {
    // Returns until the window exists, and reads only once, so ticks between the OK and the close
    // do nothing more.
    HWND window = FindWindowA(nullptr, "Test Utility");
    if (!window || !gSeenDetails.empty()) return;
    for (int id : {kIdLblManuf, kIdLblProduct, kIdLblSerialNumber, kIdLblVersion}) gSeenDetails.push_back(Text(window, id));
    // Posting the OK command ends the modal loop, which lets ShowTestWindow return.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kIdCommand1, BN_CLICKED), 0);
}

bool NotInverted() { return false; }

// The panel's entry: modal, the platform's HID calls (no display under Wine).
TEST(ShowTestWindowTest, OpensModalWithEmptyDetailsAndClosesOnOk) {
    RecordingDevice device;
    std::vector<std::string>& details = gSeenDetails;
    details.clear();
    // ShowTestWindow blocks in its modal loop; this thread timer, dispatched by that loop every
    // 100 ms, is what reads the details and presses OK.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, PressOk);
    ShowTestWindow(nullptr, device, NotInverted);
    KillTimer(nullptr, timer);
    // The platform's HID calls find no display here, so all four details stay empty.
    EXPECT_EQ(details, (std::vector<std::string>{"", "", "", ""}));
    // Closing still blanks the bar and gear, then sends Invertation 0 twice, the second from the
    // main setting NotInverted gives.
    EXPECT_EQ(device.calls, (Calls{"DisplayVBBars 0", "DisplayVBGear 32", "Invertation 0", "Invertation 0"}));
}

}  // namespace
}  // namespace trelvo::panel
