/*
 * Builds and runs the panel's main window: a fixed-size client area with a tab strip of seven game
 * pages, radio groups, twelve-or-so threshold sliders (kLeds of them), a menu bar, an accelerator
 * and a tray icon. Each message handler changes model_ and then calls SyncControls, which copies
 * the model back into check marks, slider positions, labels, menu items and which controls are
 * shown. Start-up is Load, then Form_Load; while stage_ is Loading, commands, tray clicks and
 * close requests are held back. A timer calls SupervisionTick, which drives the form back through
 * the PanelHost methods, while readers_ feed data for pages 2 to 4 and device_ gets the display
 * calls.
 */
#include "panel/app/form1.h"

#include <commctrl.h>
#include <windowsx.h>

#include "common/win_handle.h"
#include "panel/app/frm_about.h"
#include "panel/app/new_player_prompt.h"
#include "panel/resources/resource_ids.h"
#include "common/settings_file.h"

namespace trelvo::panel {

namespace {

constexpr char kClassName[] = "TrelvoForm1";
constexpr char kTitle[] = "Morvane";
constexpr int kClientWidth = 472, kClientHeight = 528;
constexpr UINT_PTR kTimer1 = 1;
// The first timer period is used from start-up; Launch_Click restarts the timer with the longer
// period, so the tick after a start or stop waits three seconds.
constexpr UINT kStartInterval = 2000, kLaunchInterval = 3000;
// Passed to each of the three reader controls in Form_Load before any of them is set running.
constexpr short kScanTime = 50;
constexpr COLORREF kStartColour = RGB(128, 255, 128);  // 8454016
constexpr COLORREF kStopColour = RGB(255, 128, 128);   // 8421631
constexpr COLORREF kText = RGB(224, 224, 224);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// Shown as-is in a message box by mhHelp_Click.
constexpr char kHelpText[] =
    "Look to Torvik Forums for support at this time.  I will include a help file in the next release.  Vek =P";
// Opened under HKEY_LOCAL_MACHINE, so writing or deleting the value needs write access to the
// machine-wide key; without it both start-up helpers return before changing anything.
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kTabCaptions[kPages] = {"RFactor", "GTR", "GTR 2", "GTL", "LFS", "Nascar '03", "ARCA '08"};

// Reader-control place and the logo pictures' sizes (pixels).
constexpr int kPlaceX = 12, kPlaceY = 52;
constexpr SIZE kReaderSize{229, 92};

#if defined(__i386__)
// AddTrayIcon sets cbSize to this first form of the record, which caps the tip text at 64
// characters.
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the tray record is the first, 88-byte form");
#endif

// The single live form, set by the constructor, so the static InvertChecked can be handed out as a
// plain function pointer to the test window.
Form1* g_form = nullptr;

// Returns 0 when the slider has no tooltip control; otherwise it returns the result of
// TTM_ACTIVATE. The sliders are created with TBS_TOOLTIPS, and Form_Load switches every tooltip
// off with this.
int Slider_ActivateToolTips(HWND slider, bool enabled) {
    HWND tip = reinterpret_cast<HWND>(SendMessageA(slider, TBM_GETTOOLTIPS, 0, 0));
    if (!tip) return 0;
    return static_cast<int>(SendMessageA(tip, TTM_ACTIVATE, enabled ? 1 : 0, 0));
}

// Reads at most 255 characters back, so a text longer than that never compares equal and is set
// again on every call; shorter unchanged texts cause no repaint.
void SetTextIfChanged(HWND w, const std::string& text) {
    char current[256] = {};
    GetWindowTextA(w, current, sizeof current);
    if (text != current) SetWindowTextA(w, text.c_str());
}

// SW_SHOWNA shows a control without activating it; a null handle is skipped.
void Show(HWND w, bool visible) {
    if (w) ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
}

// Returns the full path of the running executable, n characters long, not only its folder;
// EnableStartWithWindows splits it at the last backslash.
std::string ProgramFolder() {
    char module[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    return std::string(module, n);
}

}  // namespace

// The path comes from IniPath on every call, so each read and write goes to the settings file
// separately.
std::string IniStore::Read(const std::string& section, const std::string& key) {
    return ReadIni(IniPath(), section, key);
}
void IniStore::Write(const std::string& section, const std::string& key, const std::string& value) {
    WriteIni(IniPath(), section, key, value);
}

Form1::Form1() { g_form = this; }
// Only clears g_form when it still points here. The stock font is not deleted, since
// GetStockObject objects are not owned.
Form1::~Form1() {
    if (g_form == this) g_form = nullptr;
    if (black_) DeleteObject(black_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

// Gives false when no form exists, so the test window can ask at any time.
bool Form1::InvertChecked() { return g_form && g_form->model_.moInvert; }

// Pages are 1-based; any page outside 1..kPages gives "-". Otherwise it reads column 11 of that
// page's row, page 1 being row 0.
std::string Form1::NeutralChoice(int page) const {
    if (page < 1 || page > kPages) return "-";
    return model_.gameSettings[page - 1][11];
}

bool Form1::Load(HINSTANCE instance) {
    instance_ = instance;
    black_ = CreateSolidBrush(RGB(0, 0, 0));
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Sent by the shell when a taskbar is created; 0 if registration fails, which HandleMessage
    // checks.
    taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TRELVO));
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_TRELVO), IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = black_;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);

    BuildMenus();
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, TRUE, 0);
    // No WS_VISIBLE in the style, so the window stays hidden until ShowMain. Passing this as the
    // create parameter lets WindowProc attach the form at WM_NCCREATE, before any of the handlers
    // below can run.
    hwnd_ = CreateWindowExA(0, kClassName, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                            r.bottom - r.top, nullptr, menuBar_, instance, this);
    if (!hwnd_) return false;
    // A menu bar that wraps would shrink the client area: measure and correct.
    RECT client{};
    GetClientRect(hwnd_, &client);
    // AdjustWindowRectEx sized for a one-line menu bar. If it wraps and the client comes out at,
    // say, 509 pixels, the window grows by 528 - 509 = 19 pixels, keeping the top-left corner.
    if (client.bottom != kClientHeight) {
        RECT window{};
        GetWindowRect(hwnd_, &window);
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left,
                     window.bottom - window.top + kClientHeight - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
    // The controls need hwnd_ as their parent, and Form_Load needs the controls, so this order is
    // required.
    BuildControls();
    Form_Load();
    return true;
}

void Form1::BuildMenus() {
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, IDM_FILE_NEW, "SaveAs New Player");
    AppendMenuA(file, MF_STRING | MF_GRAYED, IDM_FILE_OPEN, "Open Player Profile");
    AppendMenuA(file, MF_STRING | MF_GRAYED, IDM_FILE_DELETE, "Delete Player Profile");
    AppendMenuA(file, MF_STRING, IDM_FILE_PREF, "Install Paths");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, IDM_FILE_EXIT, "Exit\tCtrl+Q");

    optionsMenu_ = CreatePopupMenu();
    AppendMenuA(optionsMenu_, MF_STRING, IDM_OPT_INVERT, "Invert Display");
    AppendMenuA(optionsMenu_, MF_STRING | MF_CHECKED, IDM_OPT_STALL, "Stall Warning");
    AppendMenuA(optionsMenu_, MF_STRING | MF_CHECKED, IDM_OPT_START, "Start Trelvo with Windows");
    // The pit speed item is not appended here; SyncControls inserts it just before the Start item
    // once a page shows frame 5.
    pitMenuShown_ = false;  // checked, hidden as designed: inserted by the page switch

    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, IDM_HELP_HELP, "Help");
    AppendMenuA(help, MF_STRING, IDM_HELP_ABOUT, "About");
    AppendMenuA(help, MF_STRING, IDM_HELP_TEST, "Test Utility");

    menuBar_ = CreateMenu();
    AppendMenuA(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(optionsMenu_), "&Options");
    AppendMenuA(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");

    // Ctrl+Q sends the same id as File, Exit; the table only takes effect if the message loop
    // translates with accelerators().
    ACCEL exit{FCONTROL | FVIRTKEY, 'Q', IDM_FILE_EXIT};
    accelerators_ = CreateAcceleratorTableA(&exit, 1);
}

void Form1::BuildControls() {
    // Adds WS_CHILD to every control, uses the id as the child id, and gives each the dialog font
    // so all share one face.
    auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                     DWORD exStyle = 0) {
        HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | style, x, y, w, h, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return c;
    };
    // Creates a bitmap static and loads the bitmap resource into it at its own size.
    auto picture = [&](int bitmap, int x, int y, int w, int h, int id, bool visible) {
        HWND c = child("STATIC", "", SS_BITMAP | SS_CENTERIMAGE | (visible ? WS_VISIBLE : 0), x, y, w, h, id);
        HANDLE image = LoadImageA(instance_, MAKEINTRESOURCEA(bitmap), IMAGE_BITMAP, 0, 0, 0);
        SendMessageA(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        return c;
    };

    playerName_ = child("STATIC", "Player = ", WS_VISIBLE | SS_RIGHT, 296, 2, 177, 17, IDC_PLAYERNAME);

    tab_ = child(WC_TABCONTROLA, "", WS_VISIBLE | WS_TABSTOP | TCS_FIXEDWIDTH, 4, 22, 464, 24, IDC_TABSTRIP1);
    // Seven tabs at 64 pixels make 448, which fits in the 464-pixel strip.
    SendMessageA(tab_, TCM_SETITEMSIZE, 0, MAKELPARAM(64, 20));
    for (int i = 0; i < kPages; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kTabCaptions[i]);
        SendMessageA(tab_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }

    // The game pictures and the reader controls share one place.
    pictures_[0] = picture(IDB_RFACTOR, kPlaceX, kPlaceY, 150, 113, IDC_PIC_RFACTOR, true);
    // These three pictures start hidden; only the first page's picture shows until TabStrip1_Click
    // chooses another.
    pictures_[1] = picture(IDB_LFS, kPlaceX, kPlaceY, 177, 97, IDC_PIC_LFS, false);
    pictures_[2] = picture(IDB_NASCAR, kPlaceX, kPlaceY, 154, 80, IDC_PIC_NASCAR, false);
    pictures_[3] = picture(IDB_ARCA, kPlaceX, kPlaceY, 158, 97, IDC_PIC_ARCA, false);
    const RECT place{kPlaceX, kPlaceY, kPlaceX + kReaderSize.cx, kPlaceY + kReaderSize.cy};
    const ReaderControlKind kinds[3] = {kGtrLogger, kGtr2Logger, kGtlLogger};
    for (int i = 0; i < 3; ++i) {
        int page = i + 2;
        // Reader i serves page i + 2, which is captured so data arriving later is passed on with
        // its page number. A control that fails to create is not hidden.
        if (readers_[i].Create(kinds[i], hwnd_, place,
                               [this, page](const std::wstring& data) { ReaderDataArrival(page, data, *this, device_); }))
            readers_[i].Show(false);
    }

    // The neutral frame.
    child("BUTTON", "", WS_VISIBLE | BS_GROUPBOX, 256, 48, 208, 96, IDC_NEUTRAL_FRAME);
    child("STATIC", "Nuetral Indicator", WS_VISIBLE, 266, 64, 110, 16, IDC_LABEL4);
    const char* neutralCaptions[3] = {" - ", " n ", " 0 "};
    for (int i = 0; i < 3; ++i)
        option1_[i] = child("BUTTON", neutralCaptions[i], WS_VISIBLE | BS_RADIOBUTTON, 270, 84 + 20 * i, 48, 18,
                            IDC_OPTION1_0 + i);
    SendMessageA(option1_[0], BM_SETCHECK, BST_CHECKED, 0);
    // The three digit pictures lie on top of each other; SyncControls shows only the one matching
    // the neutral choice.
    digits_[0] = picture(IDB_LED_DASH, 392, 62, 40, 64, IDC_LEDDASH, true);
    digits_[1] = picture(IDB_LED_N, 392, 62, 40, 64, IDC_LEDN, false);
    digits_[2] = picture(IDB_LED_0, 392, 62, 40, 64, IDC_LED0, false);
    reset_ = child("BUTTON", "Reset", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 392, 152, 72, 24, IDC_RESET);

    // NASCAR Racing 2003 controls.
    combo1_ = child("COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 12, 152, 230, 220,
                    IDC_COMBO1);
    check2_ = child("BUTTON", "Restricted Track", WS_TABSTOP | BS_3STATE, 250, 154, 130, 20, IDC_CHECK2);
    // Owner drawn, so OnDrawItem paints it in launchColour_ with launchCaption_.
    launch_ = child("BUTTON", launchCaption_.c_str(), WS_TABSTOP | BS_OWNERDRAW, 12, 184, 120, 32, IDC_LAUNCH);
    label14_ = child("STATIC", "You MUST start this plugin BEFORE you start playing Nascar Racing 2003!!", 0, 140, 184,
                     324, 34, IDC_LABEL14);

    // The warning frames: Frame4 (stall) and Frame5 (pit limiter) inside the page.
    frame4_ = child("BUTTON", "", WS_VISIBLE | BS_GROUPBOX, 16, 252, 153, 69, IDC_FRAME4);
    label15_ = child("STATIC", "Stall Warning", WS_VISIBLE, 24, 262, 90, 16, IDC_LABEL15);
    option2_[0] = child("BUTTON", "On", WS_VISIBLE | BS_RADIOBUTTON, 24, 280, 41, 17, IDC_OPTION2_0);
    option2_[1] = child("BUTTON", "Off", WS_VISIBLE | BS_RADIOBUTTON, 24, 298, 41, 17, IDC_OPTION2_0 + 1);
    option5_[0] = child("BUTTON", "Display Blank", WS_VISIBLE | BS_RADIOBUTTON, 72, 280, 92, 17, IDC_OPTION5_0);
    option5_[1] = child("BUTTON", "Display Gear", WS_VISIBLE | BS_RADIOBUTTON, 72, 298, 92, 17, IDC_OPTION5_0 + 1);
    // Frame 5 and its controls start hidden, matching frame5Shown_ being false.
    frame5_ = child("BUTTON", "", BS_GROUPBOX, 192, 252, 153, 69, IDC_FRAME5);
    label16_ = child("STATIC", "Pit Speed Limiter Warning", 0, 200, 262, 140, 16, IDC_LABEL16);
    option3_[0] = child("BUTTON", "On", BS_RADIOBUTTON, 200, 280, 41, 17, IDC_OPTION3_0);
    option3_[1] = child("BUTTON", "Off", BS_RADIOBUTTON, 200, 298, 41, 17, IDC_OPTION3_0 + 1);
    option4_[0] = child("BUTTON", "Display \"L\"", BS_RADIOBUTTON, 248, 280, 92, 17, IDC_OPTION4_0);
    option4_[1] = child("BUTTON", "Display Gear", BS_RADIOBUTTON, 248, 298, 92, 17, IDC_OPTION4_0 + 1);
    for (HWND first : {option2_[0], option3_[0], option4_[0], option5_[0]})
        SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);

    // The thresholds frame: LED pictures, upright sliders and their labels.
    child("BUTTON", "", WS_VISIBLE | BS_GROUPBOX, 8, 326, 456, 198, IDC_THRESHOLDS_FRAME);
    for (int k = 0; k < kLeds; ++k) {
        // Each column is 40 pixels wide: for k = 2, x is 98, the picture sits at 108, the slider
        // at 104 and the label spans 98 to 138.
        int x = 18 + 40 * k;
        // The first four LEDs are green, the next four yellow and the rest red.
        int bitmap = k < 4 ? IDB_LED_GREEN : (k < 8 ? IDB_LED_YELLOW : IDB_LED_RED);
        picture(bitmap, x + 10, 338, 20, 20, IDC_LED_PICTURE0 + k, true);
        sliders_[k] = child(TRACKBAR_CLASSA, "", WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_BOTH | TBS_NOTICKS | TBS_TOOLTIPS,
                            x + 6, 362, 28, 128, IDC_SLIDER1_0 + k);
        SendMessageA(sliders_[k], TBM_SETRANGE, FALSE, MAKELPARAM(kSliderMin, kSliderMax));
        SendMessageA(sliders_[k], TBM_SETPAGESIZE, 0, 5);
        SendMessageA(sliders_[k], TBM_SETLINESIZE, 0, 1);
        // The slider and its label both start from the designed value; SyncControls later replaces
        // both from the model.
        SendMessageA(sliders_[k], TBM_SETPOS, TRUE, DesignedSliderValue(k + 1));
        labels_[k] = child("STATIC", PercentText(150 - DesignedSliderValue(k + 1)).c_str(), WS_VISIBLE | SS_CENTER, x,
                           496, 40, 16, IDC_LABEL18_0 + k);
    }
}

void Form1::Form_Load() {
    // Switches off the tooltips that TBS_TOOLTIPS gave each slider.
    for (HWND slider : sliders_) Slider_ActivateToolTips(slider, false);
    readers_[0].SetScanTime(kScanTime);  // GtrLogger1
    readers_[1].SetScanTime(kScanTime);  // Gtr2Logger1
    readers_[2].SetScanTime(kScanTime);  // GtlLogger1
    AddTrayIcon();
    // The mod list is filled before LoadSettings so the stored car name set next is shown as the
    // combo's text.
    for (const char* name : ModNames) SendMessageA(combo1_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));

    model_.LoadSettings();
    SetWindowTextA(combo1_, model_.carName.c_str());
    SyncControls();

    // The prompts are owned by this window; WM_CLOSE is held back while stage_ is still Loading so
    // they are not left without an owner.
    WindowPrompt prompt(hwnd_);
    RunStartupFolderChecks(folders_, prompt);

    device_.Initalize();
    // From here WM_TIMER reaches SupervisionTick.
    SetTimer(hwnd_, kTimer1, kStartInterval, nullptr);
    model_.moInvert = model_.Inverted();
    CheckMenuItem(optionsMenu_, IDM_OPT_INVERT, model_.moInvert ? MF_CHECKED : MF_UNCHECKED);
    // The device takes -1 for inverted and 0 for normal.
    device_.Invertation(model_.moInvert ? -1 : 0);
    stage_ = Stage::Running;
    // A close asked for by another program during start-up was only recorded; it is carried out
    // now that start-up is over.
    if (closeRequested_) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void Form1::Form_Unload() {
    // Once only: after the session's end has stored the settings, a later Exit leaves the file alone.
    if (stage_ != Stage::Running) return;
    stage_ = Stage::Ended;
    // The timer goes first so no supervision tick can start a reader again after they are stopped.
    KillTimer(hwnd_, kTimer1);
    readers_[0].SetRun(false);
    readers_[1].SetRun(false);
    readers_[2].SetRun(false);
    char car[256] = {};
    // The combo text is copied into the model before Unload so the current car name is stored with
    // the rest.
    GetWindowTextA(combo1_, car, sizeof car);
    model_.carName = car;
    model_.Unload();
    DeleteTrayIcon();
}

void Form1::AddTrayIcon() {
    trayIcon_ = {};
    trayIcon_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    trayIcon_.hWnd = hwnd_;
    trayIcon_.uID = 0;
    trayIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // Tray notifications come back as this message, with the mouse message in lParam; OnMouseMove
    // decodes them.
    trayIcon_.uCallbackMessage = WM_MOUSEMOVE;
    trayIcon_.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_TRELVO));
    // The first form of the record holds 64 characters, terminator included.
    lstrcpynA(trayIcon_.szTip, "Trelvo", 64);
    Shell_NotifyIconA(NIM_ADD, &trayIcon_);
    // Lets HandleMessage add the icon again after a new taskbar appears.
    trayIconAdded_ = true;
}

void Form1::DeleteTrayIcon() {
    Shell_NotifyIconA(NIM_DELETE, &trayIcon_);
    trayIconAdded_ = false;
}

LRESULT CALLBACK Form1::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The form pointer is stored at WM_NCCREATE; messages that arrive before it find no pointer
    // and go to DefWindowProcA.
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->HandleMessage(msg, wParam, lParam);
}

LRESULT Form1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A registered message has no fixed value, so it cannot be a case label and is tested first; a
    // failed registration gives 0, which must not match.
    if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
        // A new taskbar has none of the old one's icons; start-up's prompts may still be waiting.
        if (trayIconAdded_) AddTrayIcon();
        return 0;
    }
    switch (msg) {
    case WM_COMMAND: return OnCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case WM_MOUSEMOVE: return OnMouseMove(lParam);
    case WM_SIZE: return OnSize(wParam);
    case WM_VSCROLL: return OnVScroll(reinterpret_cast<HWND>(lParam));
    case WM_TIMER: OnTimer(); return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_CLOSE:
        // A start-up prompt is owned by this window: start-up runs to its end first.
        if (stage_ == Stage::Loading) return 0;
        Form_Unload();
        DestroyWindow(hwnd_);
        return 0;
    case WM_ENDSESSION:
        // A false wParam means the session is not ending after all, so nothing is stored.
        if (!wParam) return 0;
        // A program asking the panel to close (ENDSESSION_CLOSEAPP) ends no
        // session: the panel must end itself, as Exit ends it, once start-up
        // is done. At a session's end the process is ended once this returns.
        if (lParam & ENDSESSION_CLOSEAPP) {
            closeRequested_ = true;
            // SendMessageA runs WM_CLOSE at once, storing settings and destroying the window.
            if (stage_ != Stage::Loading) SendMessageA(hwnd_, WM_CLOSE, 0, 0);
            return 0;
        }
        // At a real session end only the settings are stored; the window is not destroyed.
        Form_Unload();
        return 0;
    case WM_DESTROY:
        // The reader controls are torn down before the quit message ends the loop.
        for (ReaderControl& r : readers_) r.Destroy();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT Form1::OnCommand(WORD code, WORD id, HWND control) {
    // During start-up the controls exist but clicks are ignored until Form_Load ends.
    if (stage_ == Stage::Loading) return 0;
    // Each radio group's ids are consecutive, so subtracting the first id gives 0 or 1 (0 to 2 for
    // the neutral group).
    if (id >= IDC_OPTION1_0 && id < IDC_OPTION1_0 + 3) {
        model_.SelectNeutral(id - IDC_OPTION1_0);
    } else if (id == IDC_OPTION2_0 || id == IDC_OPTION2_0 + 1) {
        model_.SelectOption2(id - IDC_OPTION2_0);
    } else if (id == IDC_OPTION3_0 || id == IDC_OPTION3_0 + 1) {
        model_.SelectOption3(id - IDC_OPTION3_0);
    } else if (id == IDC_OPTION4_0 || id == IDC_OPTION4_0 + 1) {
        model_.SelectOption4(id - IDC_OPTION4_0);
    } else if (id == IDC_OPTION5_0 || id == IDC_OPTION5_0 + 1) {
        model_.SelectOption5(id - IDC_OPTION5_0);
    } else {
        switch (id) {
        case IDC_RESET: model_.Reset_Click(); break;
        case IDC_CHECK2:
            if (code != BN_CLICKED) return 0;
            // Any value other than 1, including the third state, becomes 1; 1 becomes 0.
            model_.SetCheck2(model_.check2 == 1 ? 0 : 1);
            break;
        case IDC_LAUNCH:
            // Only a click counts; other notifications from the owner-drawn button are dropped.
            if (code == BN_CLICKED) Launch_Click();
            return 0;
        // Branches that break fall through to SyncControls; those that return leave the controls
        // as they are.
        case IDM_FILE_NEW: mfNew_Click(); break;
        case IDM_FILE_PREF: ShowInstallPaths(hwnd_, folders_); return 0;
        case IDM_FILE_EXIT:
        case IDM_POP_EXIT: SendMessageA(hwnd_, WM_CLOSE, 0, 0); return 0;
        case IDM_OPT_INVERT: moInvert_Click(); break;
        case IDM_OPT_STALL: model_.moStall_Click(); break;
        case IDM_OPT_PITSPEED: model_.moPitSpeed_Click(); break;
        case IDM_OPT_START: moStart_Click(); break;
        case IDM_HELP_HELP: mhHelp_Click(); return 0;
        case IDM_HELP_ABOUT: ShowAbout(hwnd_, instance_); return 0;
        case IDM_HELP_TEST: ShowTestWindow(hwnd_, device_, &Form1::InvertChecked); return 0;
        case IDM_POP_RESTORE: ShowMain(); return 0;
        case IDM_POP_HIDE:
            ShowWindow(hwnd_, SW_MINIMIZE);
            // Minimising first leaves the window in the minimised state while hidden; OnSize also
            // hides on minimise.
            ShowWindow(hwnd_, SW_HIDE);
            return 0;
        default: return 0;
        }
    }
    SyncControls();
    return 0;
}

LRESULT Form1::OnNotify(const NMHDR* header) {
    if (header && header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) TabStrip1_Click();
    return 0;
}

LRESULT Form1::OnMouseMove(LPARAM lParam) {
    // The icon is added early in start-up, but the window is not ready before its end.
    if (stage_ != Stage::Running) return 0;
    // The tray icon's notifications arrive as mouse moves whose X is the code.
    switch (GET_X_LPARAM(lParam)) {
    case WM_LBUTTONDBLCLK: ShowMain(); break;
    case WM_RBUTTONDOWN: ShowTrayMenu(); break;
    default: break;
    }
    return 0;
}

void Form1::ShowMain() {
    // The first time only, the window is centred on the primary screen: with a 1920-pixel screen
    // and a 478-pixel window, x is (1920 - 478) / 2 = 721.
    if (firstShow_) {
        firstShow_ = false;
        RECT r{};
        GetWindowRect(hwnd_, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
}

void Form1::ShowTrayMenu() {
    // The window is brought to the front before the popup menu and WM_NULL is posted after it; the
    // shell needs both for the menu to close when the user clicks elsewhere.
    SetForegroundWindow(hwnd_);
    HMENU popup = CreatePopupMenu();
    if (IsWindowVisible(hwnd_)) AppendMenuA(popup, MF_STRING, IDM_POP_HIDE, "&Hide");
    else AppendMenuA(popup, MF_STRING, IDM_POP_RESTORE, "&Restore");
    AppendMenuA(popup, MF_STRING, IDM_POP_EXIT, "&Exit");
    POINT at{};
    GetCursorPos(&at);
    // A chosen item arrives later as WM_COMMAND with an IDM_POP id, handled in OnCommand.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
    PostMessageA(hwnd_, WM_NULL, 0, 0);
    DestroyMenu(popup);
}

LRESULT Form1::OnSize(WPARAM kind) {
    // Minimising hides the window, leaving only the tray icon.
    if (kind == SIZE_MINIMIZED) ShowWindow(hwnd_, SW_HIDE);
    return 0;
}

LRESULT Form1::OnVScroll(HWND slider) {
    // Scroll messages from anything that is not one of the sliders are ignored.
    for (int k = 0; k < kLeds; ++k) {
        if (sliders_[k] != slider) continue;
        int value = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
        model_.Slider1_Scroll(k, value);
        SyncControls();
    }
    return 0;
}

LRESULT Form1::OnCtlColor(HDC dc, HWND control) {
    // Static and button controls paint black with light text, the player name in grey; the
    // returned brush belongs to the form and is deleted in the destructor.
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, control == playerName_ ? kGrey : kText);
    return reinterpret_cast<LRESULT>(black_);
}

LRESULT Form1::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (!item || item->hwndItem != launch_) return FALSE;
    RECT r = item->rcItem;
    // A brush of the current colour is made and deleted on each paint, so a colour change needs
    // only a repaint.
    HBRUSH fill = CreateSolidBrush(launchColour_);
    FillRect(item->hDC, &r, fill);
    DeleteObject(fill);
    // Drawn sunken while pressed and raised otherwise; the focus rectangle sits 4 pixels inside
    // the edge.
    DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(item->hDC, font_);
    DrawTextA(item->hDC, launchCaption_.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item->hDC, old);
    if (item->itemState & ODS_FOCUS) {
        InflateRect(&r, -4, -4);
        DrawFocusRect(item->hDC, &r);
    }
    return TRUE;
}

void Form1::OnTimer() { SupervisionTick(*this); }

// Pages are 1-based: tab index 0 is page 1. With no tab selected, TCM_GETCURSEL gives -1 and this
// gives 0.
int Form1::SelectedPage() const { return static_cast<int>(SendMessageA(tab_, TCM_GETCURSEL, 0, 0)) + 1; }

void Form1::TabStrip1_Click() {
    int page = SelectedPage();
    PageLayout layout = LayoutOf(page);
    // Everything of the table hidden first, then what the page shows.
    for (HWND p : pictures_) Show(p, false);
    for (ReaderControl& r : readers_) r.Show(false);
    for (HWND w : {combo1_, check2_, label14_, launch_}) Show(w, false);
    Show(reset_, true);
    // Frame 4 shows on every page; frame 5 only when the layout has the pit frame. Both flags take
    // effect in SyncControls.
    frame4Shown_ = true;
    frame5Shown_ = layout.pitFrame;
    switch (layout.picture) {
    case PagePicture::RFactor: Show(pictures_[0], true); break;
    case PagePicture::GtrLogger: readers_[0].Show(true); break;
    case PagePicture::Gtr2Logger: readers_[1].Show(true); break;
    case PagePicture::GtlLogger: readers_[2].Show(true); break;
    case PagePicture::Lfs: Show(pictures_[1], true); break;
    case PagePicture::Nascar: Show(pictures_[2], true); break;
    case PagePicture::Arca: Show(pictures_[3], true); break;
    }
    if (layout.nascar)
        for (HWND w : {combo1_, check2_, label14_, launch_}) Show(w, true);
    // The model is told the page after the layout is applied, and SyncControls then fills the
    // controls from it.
    model_.TabStrip1_Click(page);
    SyncControls();
}

void Form1::SyncControls() {
    for (int k = 0; k < kLeds; ++k) {
        // A position is only set when it differs, so a slider being dragged is not redrawn under
        // the mouse.
        if (SendMessageA(sliders_[k], TBM_GETPOS, 0, 0) != model_.sliders[k]) {
            SendMessageA(sliders_[k], TBM_SETPOS, TRUE, model_.sliders[k]);
            UpdateWindow(sliders_[k]);
        }
        SetTextIfChanged(labels_[k], model_.labels[k]);
    }
    for (int i = 0; i < 3; ++i) {
        SendMessageA(option1_[i], BM_SETCHECK, model_.neutralMarked == i ? BST_CHECKED : BST_UNCHECKED, 0);
        Show(digits_[i], model_.neutralMarked == i);
    }
    for (int i = 0; i < 2; ++i) {
        SendMessageA(option2_[i], BM_SETCHECK, model_.option2 == i ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(option3_[i], BM_SETCHECK, model_.option3 == i ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(option4_[i], BM_SETCHECK, model_.option4 == i ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(option5_[i], BM_SETCHECK, model_.option5 == i ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    for (HWND w : {frame4_, label15_, option2_[0], option2_[1]}) Show(w, frame4Shown_);
    // The second pair in each frame shows only when its frame shows and the model's frame flag is
    // set.
    for (HWND w : option5_) Show(w, frame4Shown_ && model_.frame7Shown);
    for (HWND w : {frame5_, label16_, option3_[0], option3_[1]}) Show(w, frame5Shown_);
    for (HWND w : option4_) Show(w, frame5Shown_ && model_.frame6Shown);

    // The pit speed item is kept in the Options menu only while frame 5 is shown, inserted just
    // before the Start item.
    if (frame5Shown_ != pitMenuShown_) {
        pitMenuShown_ = frame5Shown_;
        if (pitMenuShown_)
            InsertMenuA(optionsMenu_, IDM_OPT_START, MF_BYCOMMAND | MF_STRING, IDM_OPT_PITSPEED,
                        "Pit Speed Limiter Warning");
        else
            DeleteMenu(optionsMenu_, IDM_OPT_PITSPEED, MF_BYCOMMAND);
    }
    CheckMenuItem(optionsMenu_, IDM_OPT_INVERT, model_.moInvert ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(optionsMenu_, IDM_OPT_STALL, model_.moStall ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(optionsMenu_, IDM_OPT_PITSPEED, model_.moPitSpeed ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(optionsMenu_, IDM_OPT_START, model_.moStart ? MF_CHECKED : MF_UNCHECKED);
    SendMessageA(check2_, BM_SETCHECK, model_.check2, 0);
    SetTextIfChanged(playerName_, model_.playerCaption);
}

void Form1::SetLaunch(bool serving) {
    // The caption doubles as the state: Launch_Click compares it to choose start or stop.
    launchCaption_ = serving ? "Stop Trelvo" : "Start Trelvo";
    launchColour_ = serving ? kStopColour : kStartColour;
    SetWindowTextA(launch_, launchCaption_.c_str());
    InvalidateRect(launch_, nullptr, TRUE);
    UpdateWindow(launch_);
}

void Form1::SetRunning(bool on) {
    int page = SelectedPage();
    SetLaunch(on);
    // The tab strip is disabled while serving, so the page cannot change under a running session.
    EnableWindow(tab_, on ? FALSE : TRUE);
    appRunning_ = on;
    if (!on) return;
    model_.SaveGameSettings();
    // Only pages 2 to 4 bind the device and send it the page's section, looked up with the 1-based
    // page made 0-based.
    if (page >= 2 && page <= 4) {
        device_.Initalize();
        device_.RenewVBRPMs(keys::kGameSections[page - 1]);
    }
}

void Form1::SetReaderRun(int page, bool run) {
    // Page 2 is reader 0, page 3 reader 1, page 4 reader 2; any other page is ignored.
    if (page >= 2 && page <= 4) readers_[page - 2].SetRun(run);
}

void Form1::SelectPage(int page) {
    if (page < 1 || page > kPages || page == SelectedPage()) return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page switch is run by hand next.
    SendMessageA(tab_, TCM_SETCURSEL, page - 1, 0);
    TabStrip1_Click();
    UpdateWindow(hwnd_);
}

void Form1::Launch_Click() {
    if (launchCaption_ == "Start Trelvo") {
        SetRunning(true);
        char mod[256] = {};
        GetWindowTextA(combo1_, mod, sizeof mod);
        // An unknown mod text starts no bridge.
        if (auto revLimit = LookupRevLimit(mod, model_.nrRestrict)) StartNr2003Bridge(*revLimit);
    } else {
        SetRunning(false);
        KillAppByName("TrelvoNR03.exe");
    }
    // The timer is restarted so the next supervision tick waits the full launch interval.
    KillTimer(hwnd_, kTimer1);
    SetTimer(hwnd_, kTimer1, kLaunchInterval, nullptr);
}

void Form1::mfNew_Click() {
    std::string name = ShowNewPlayerPrompt(hwnd_, instance_);
    // Whatever the prompt returns, empty included, is passed to the model.
    model_.SetPlayer(name);
}

void Form1::mhHelp_Click() { MessageBoxA(hwnd_, kHelpText, "Trelvo", MB_OK); }

void Form1::moInvert_Click() {
    // The model flips its flag and returns the new value, which the device gets as -1 or 0.
    bool on = model_.moInvert_Click();
    device_.Invertation(on ? -1 : 0);
}

void Form1::moStart_Click() {
    // The model toggles first; the registry then follows its new value.
    if (model_.moStart_Click()) EnableStartWithWindows();
    else DisableStartWithWindows();
}

void Form1::EnableStartWithWindows() {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_WRITE, key.put()) != ERROR_SUCCESS) return;
    std::string path = ProgramFolder();
    size_t slash = path.find_last_of('\\');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    // The value is the path with its extension replaced by ".exe", in quotes: a module at
    // C:\P\panel.EXE gives "C:\P\panel.exe".
    std::string data = "\"" + folder + "\\" + name + ".exe\"";
    // The size passed includes the terminating null.
    RegSetValueExA(key.get(), "Trelvo", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    key.reset();
    // The choice is stored only after the key opened; an open that fails returns before this.
    model_.StoreStartUp(true);
}

void Form1::DisableStartWithWindows() {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_WRITE, key.put()) != ERROR_SUCCESS) return;
    // Deleting a value that is not there fails quietly; the choice is still stored.
    RegDeleteValueA(key.get(), "Trelvo");
    key.reset();
    model_.StoreStartUp(false);
}

}  // namespace trelvo::panel
