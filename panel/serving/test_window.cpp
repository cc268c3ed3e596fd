// The form `Test`: device strings from its own HID search, bars, digit and
// Rotate through the panel's device library.
#include "panel/serving/test_window.h"

#include <commctrl.h>

#include <string>

#include "panel/resources/resource_ids.h"
#include "panel/serving/test_window_rules.h"

namespace trelvo::panel {
namespace {

// Window class name; RegisterTestWindowClass looks it up first, so calling CreateTestWindow again
// does not register the class a second time.
constexpr char kClassName[] = "TrelvoTestUtility";

// Child control position and size in client pixels, given to Add in x, y, width, height order.
struct Placement {
    int x, y, width, height;
};

// Thin wrappers over the trackbar messages; ranges with negative ends need
// the separate minimum and maximum messages.
namespace Trackbar {
// The minimum is set without a redraw and the maximum with one, so the bar repaints once. For the
// gear bar that is -4 then 9.
void SetRange(HWND bar, int min, int max) {
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, min);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, max);
}
void SetPos(HWND bar, int pos) { SendMessageA(bar, TBM_SETPOS, TRUE, pos); }
int GetPos(HWND bar) { return int(SendMessageA(bar, TBM_GETPOS, 0, 0)); }
}  // namespace Trackbar

// There is one instance per window. CreateTestWindow allocates it and passes it through
// lpCreateParams, and Proc deletes it on WM_NCDESTROY, so callers never free it.
class TestWindow {
public:
    TestWindow(PanelDevice& device, bool (*invertChecked)(), const HidTable& hid)
        : device_(device), invertChecked_(invertChecked), hid_(hid) {}

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The pointer is stored on WM_NCCREATE. Any message before that finds zero user data and
        // goes to DefWindowProcA.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
            static_cast<TestWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
        }
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
        LRESULT result = self->HandleMessage(message, wParam, lParam);
        // The result is taken before the delete. The user data is cleared first so that no later
        // message can reach the freed object.
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            delete self;
        }
        return result;
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_CREATE: return OnCreate();
        case WM_HSCROLL: return OnHScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        case WM_COMMAND: return OnCommand(HIWORD(wParam), LOWORD(wParam));
        case WM_CLOSE: return OnClose();
        default: return DefWindowProcA(hwnd_, message, wParam, lParam);
        }
    }

    LRESULT OnCreate() {
        CreateControls();
        FormLoad();
        return 0;
    }

    LRESULT OnHScroll(WORD code, HWND bar) {
        // TB_ENDTRACK closes a drag whose positions were already handled by earlier notifications,
        // so it is skipped to avoid sending the same value twice.
        if (code == TB_ENDTRACK) return 0;
        if (bar == Item(kIdSlider2)) Slider2Scroll();
        if (bar == Item(kIdSlider3)) Slider3Scroll();
        return 0;
    }

    LRESULT OnCommand(WORD code, WORD id) {
        if (code != BN_CLICKED) return 0;
        if (id == kIdCheck1) Check1Click();
        // IsDialogMessageA turns Escape into IDCANCEL. Both that and OK close through WM_CLOSE, so
        // FormUnload always runs.
        if (id == kIdCommand1 || id == IDCANCEL) SendMessageA(hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }

    LRESULT OnClose() {
        // FormUnload runs before DestroyWindow because it still reaches the sliders and labels
        // through Item.
        FormUnload();
        DestroyWindow(hwnd_);
        return 0;
    }

    // This runs from WM_CREATE after CreateControls, so the detail labels it fills already exist.
    void FormLoad() {
        found_ = FindTheHid();
        ShowDeviceDetails();
    }

    // Interfaces are walked from index 0 until End. Unavailable entries, interfaces that fail to
    // open and interfaces without readable attributes are skipped. The first one matching the
    // display's vendor and product ids keeps its handle open as attributeHandle_.
    bool FindTheHid() {
        found_ = false;
        void* set = hid_.OpenInterfaceSet();
        if (!set) return false;
        std::string path;
        for (DWORD index = 0;; ++index) {
            HidMember member = hid_.GetInterfacePath(set, index, &path);
            if (member == HidMember::End) break;
            if (member == HidMember::Unavailable) continue;
            HANDLE handle = hid_.Open(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0);
            if (!IsOpen(handle)) continue;
            HidAttributes attributes{};
            if (!hid_.GetAttributes(handle, &attributes)) {
                hid_.Close(handle);
                continue;
            }
            // This is stored before the id check, so after a failed search it holds the last
            // device read. ShowDeviceDetails reads it only when found_ is set.
            attributes_ = attributes;
            if (attributes.vendorId == DisplayVendorId && attributes.productId == DisplayProductId) {
                attributeHandle_ = handle;
                found_ = true;
                break;
            }
            hid_.Close(handle);
        }
        hid_.CloseInterfaceSet(set);
        // path still names the matched interface because the loop broke right after the match. It
        // is opened again, overlapped, for the string reads.
        if (found_) stringHandle_ = hid_.Open(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
        return found_;
    }

    void ShowDeviceDetails() {
        // With no device found, the value labels stay as created, with empty text.
        if (!found_) return;
        std::string text;
        if (ReadString(hid_.GetManufacturerString, &text)) {
            SetText(kIdLblManuf, " " + text);
            // The version line is shown only when the manufacturer string could be read.
            SetText(kIdLblVersion, VersionText(attributes_.versionNumber));
        }
        if (ReadString(hid_.GetProductString, &text)) SetText(kIdLblProduct, " " + text);
        if (ReadString(hid_.GetSerialNumberString, &text)) SetText(kIdLblSerialNumber, " " + text);
    }

    // Each read fills a zeroed 100-byte buffer. DeviceStringText keeps the low byte of each 16-bit
    // character, so the bytes 'A',0,'B',0,0,0 give "AB".
    bool ReadString(BOOL (*read)(HANDLE, void*, ULONG), std::string* text) {
        if (!IsOpen(stringHandle_)) return false;
        uint8_t buffer[kDeviceStringBytes] = {};
        if (!read(stringHandle_, buffer, sizeof buffer)) return false;
        *text = DeviceStringText(buffer, sizeof buffer);
        return true;
    }

    // The bar runs 0 to 11; 0 shows "Off" and the raw value is sent as is.
    void Slider2Scroll() {
        int value = Trackbar::GetPos(Item(kIdSlider2));
        SetText(kIdLabel12, BarsLabel(value));
        device_.DisplayVBBars(value);
    }

    // The position is mapped through GearSliderValue: -3 sends code 114 with label "r", while 5
    // sends code 5 with label "5".
    void Slider3Scroll() {
        GearSliderEntry entry = GearSliderValue(Trackbar::GetPos(Item(kIdSlider3)));
        SetText(kIdLabel13, entry.label);
        device_.DisplayVBGear(entry.code);
    }

    // Checked sends -1, unchecked sends 0.
    void Check1Click() { device_.Invertation(Checked(kIdCheck1) ? -1 : 0); }

    // The display is cleared and both handles closed. Invertation is then set from the panel's own
    // callback when one was given, so the device leaves with the panel's choice rather than this
    // form's checkbox.
    void FormUnload() {
        ResetTestDisplay();
        if (IsOpen(attributeHandle_)) hid_.Close(attributeHandle_);
        if (IsOpen(stringHandle_)) hid_.Close(stringHandle_);
        attributeHandle_ = stringHandle_ = INVALID_HANDLE_VALUE;
        device_.Invertation(invertChecked_ && invertChecked_() ? -1 : 0);
    }

    void ResetTestDisplay() {
        // TBM_SETPOS sends no scroll notification, so each label and the device are updated
        // directly below. Bars are sent as 0, which equals kBarsSliderMin.
        Trackbar::SetPos(Item(kIdSlider2), kBarsSliderMin);
        SetText(kIdLabel12, BarsLabel(kBarsSliderMin));
        Trackbar::SetPos(Item(kIdSlider3), kGearSliderMin);
        SetText(kIdLabel13, GearSliderValue(kGearSliderMin).label);
        device_.DisplayVBBars(0);
        device_.DisplayVBGear(GearSliderValue(kGearSliderMin).code);
        // Re-sends the invert state matching the checkbox as it stands.
        Check1Click();
    }

    // Coordinates fit the 346 x 324 client area that CreateTestWindow asks for. The ids passed
    // here are what Item later finds.
    void CreateControls() {
        Add(WC_BUTTONA, "Display", BS_GROUPBOX, 0, {8, 8, 330, 150});
        Add(WC_STATICA, "Bars", 0, 0, {20, 32, 40, 18});
        HWND bars = Add(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, kIdSlider2, {64, 28, 210, 30});
        Trackbar::SetRange(bars, kBarsSliderMin, kBarsSliderMax);
        Trackbar::SetPos(bars, kBarsSliderMin);
        Add(WC_STATICA, "Off", 0, kIdLabel12, {282, 32, 44, 18});
        Add(WC_STATICA, "Gear", 0, 0, {20, 76, 40, 18});
        HWND gear = Add(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, kIdSlider3, {64, 72, 210, 30});
        Trackbar::SetRange(gear, kGearSliderMin, kGearSliderMax);
        Trackbar::SetPos(gear, kGearSliderMin);
        Add(WC_STATICA, "Off", 0, kIdLabel13, {282, 76, 44, 18});
        Add(WC_BUTTONA, "Rotate", BS_AUTOCHECKBOX | WS_TABSTOP, kIdCheck1, {20, 118, 100, 20});

        Add(WC_BUTTONA, "Device Details", BS_GROUPBOX, 0, {8, 166, 330, 112});
        const struct {
            const char* caption;
            int valueId;
        } details[] = {{"Manufacturer", kIdLblManuf},
                       {"Product", kIdLblProduct},
                       {"Serial Number", kIdLblSerialNumber},
                       {"Version", kIdLblVersion}};
        // Rows sit 22 pixels apart, at 188, 210, 232 and 254.
        int y = 188;
        for (const auto& row : details) {
            Add(WC_STATICA, row.caption, 0, 0, {20, y, 100, 18});
            Add(WC_STATICA, "", 0, row.valueId, {124, y, 204, 18});
            y += 22;
        }
        Add(WC_BUTTONA, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kIdCommand1, {258, 288, 80, 26});
    }

    // The id travels in the menu parameter, which for a child window is its control id for
    // GetDlgItem. Every child gets the stock GUI font.
    HWND Add(const char* className, const char* caption, DWORD style, int id, Placement at) {
        HWND control = CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, at.x, at.y, at.width,
                                       at.height, hwnd_, reinterpret_cast<HMENU>(INT_PTR(id)),
                                       GetModuleHandleA(nullptr), nullptr);
        SendMessageA(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return control;
    }

    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetText(int id, const std::string& text) {
        SetWindowTextA(Item(id), text.c_str());
        // UpdateWindow repaints the label at once, so values follow a slider while it is being
        // dragged.
        UpdateWindow(Item(id));
    }
    // Both null and INVALID_HANDLE_VALUE count as not open.
    static bool IsOpen(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

    HWND hwnd_ = nullptr;
    PanelDevice& device_;
    bool (*invertChecked_)();
    const HidTable& hid_;
    bool found_ = false;
    HANDLE attributeHandle_ = INVALID_HANDLE_VALUE;
    HANDLE stringHandle_ = INVALID_HANDLE_VALUE;
    HidAttributes attributes_{};  // as last read by the search
};

void RegisterTestWindowClass() {
    // The trackbar class needs ICC_BAR_CLASSES loaded before any slider is created. The class
    // lookup comes after it, so this step runs on every call.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(GetModuleHandleA(nullptr), kClassName, &existing)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestWindow::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_TRELVO));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
}

}  // namespace

// The form object exists before the window so it can ride in lpCreateParams. AdjustWindowRectEx
// turns the 346 x 324 client size into the outer frame size.
HWND CreateTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)(), const HidTable& hid) {
    RegisterTestWindowClass();
    auto* form = new TestWindow(device, invertChecked, hid);
    RECT frame{0, 0, 346, 324};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kClassName, kTestWindowTitle, style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                GetModuleHandleA(nullptr), form);
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// The owner is disabled for the life of the window, which makes the form modal. The loop runs only
// while the window exists, and IsDialogMessageA gives Tab, Enter and Escape their dialog meaning.
void RunTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)(), const HidTable& hid) {
    HWND hwnd = CreateTestWindow(owner, device, invertChecked, hid);
    if (!hwnd) return;
    if (owner) EnableWindow(owner, FALSE);
    MSG msg;
    while (IsWindow(hwnd)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));  // the panel's own loop ends on it
            break;
        }
        // A negative result is a GetMessageA error; the loop is left without reposting anything.
        if (got < 0) break;
        if (IsDialogMessageA(hwnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // When the loop ended on WM_QUIT or an error, the window is still alive. WM_CLOSE unloads and
    // destroys it.
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
    if (owner) {
        // The owner is enabled again before being activated, so focus returns to the panel.
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

}  // namespace trelvo::panel
