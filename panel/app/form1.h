#pragma once
// The main window: game pages, options, tray icon and menus, hosting the
// three reader controls; it serves the supervision loop as its host.
#include <windows.h>
#include <shellapi.h>

#include <array>
#include <string>

#include "panel/app/device_library.h"
#include "panel/app/panel_model.h"
#include "panel/app/reader_host.h"
#include "panel/folders/folders.h"
#include "panel/serving/serving.h"

namespace trelvo::panel {

class IniStore final : public SettingsStore {
public:
    std::string Read(const std::string& section, const std::string& key) override;
    void Write(const std::string& section, const std::string& key, const std::string& value) override;
};

class Form1 final : public PanelHost {
public:
    Form1();
    ~Form1() override;

    // Creates the window hidden and runs its start-up; returns when it is done.
    bool Load(HINSTANCE instance);
    HWND hwnd() const { return hwnd_; }
    HACCEL accelerators() const { return accelerators_; }

    // PanelHost
    bool AppRunning() const override { return appRunning_; }
    void SetReaderRun(int page, bool run) override;
    void SelectPage(int page) override;
    void SetRunning(bool on) override;
    bool PitSpeed() const override { return model_.PitSpeedOn(); }
    bool Stall() const override { return model_.StallOn(); }
    int LimDisplay() const override { return model_.LimDisplayValue(); }
    int StallDisplay() const override { return model_.StallDisplayValue(); }
    std::string NeutralChoice(int page) const override;

    static bool InvertChecked();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    void BuildControls();
    void BuildMenus();
    void Form_Load();
    void Form_Unload();
    void AddTrayIcon();
    void DeleteTrayIcon();

    LRESULT OnCommand(WORD code, WORD id, HWND control);
    LRESULT OnNotify(const NMHDR* header);
    LRESULT OnMouseMove(LPARAM lParam);
    LRESULT OnSize(WPARAM kind);
    LRESULT OnVScroll(HWND slider);
    LRESULT OnCtlColor(HDC dc, HWND control);
    LRESULT OnDrawItem(const DRAWITEMSTRUCT* item);
    void OnTimer();

    void TabStrip1_Click();
    void Launch_Click();
    void mfNew_Click();
    void mhHelp_Click();
    void moInvert_Click();
    void moStart_Click();
    void EnableStartWithWindows();
    void DisableStartWithWindows();
    void ShowTrayMenu();
    void ShowMain();
    void SyncControls();
    void SetLaunch(bool serving);
    int SelectedPage() const;

    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HMENU menuBar_ = nullptr, optionsMenu_ = nullptr;
    HBRUSH black_ = nullptr;
    HFONT font_ = nullptr;
    UINT taskbarCreated_ = 0;
    NOTIFYICONDATAA trayIcon_{};
    bool trayIconAdded_ = false;
    bool closeRequested_ = false;  // by another program; honoured once start-up is done
    // Loading until Form_Load has run to its end; Ended once Form_Unload has run.
    enum class Stage { Loading, Running, Ended } stage_ = Stage::Loading;
    bool firstShow_ = true;
    bool appRunning_ = false;
    bool pitMenuShown_ = true;
    bool frame4Shown_ = true, frame5Shown_ = false;
    std::string launchCaption_ = "Start Trelvo";
    COLORREF launchColour_ = RGB(128, 255, 128);

    IniStore store_;
    PanelModel model_{store_};
    DeviceLibrary device_;
    GameFolders folders_;
    std::array<ReaderControl, 3> readers_;  // pages 2 (GTR), 3 (GTR2), 4 (GTL)

    HWND tab_ = nullptr, playerName_ = nullptr, combo1_ = nullptr, check2_ = nullptr, launch_ = nullptr,
         label14_ = nullptr, reset_ = nullptr;
    std::array<HWND, 4> pictures_{};  // RFactor, LFS, Nascar, ARCA
    std::array<HWND, kLeds> sliders_{}, labels_{};
    std::array<HWND, 3> option1_{}, digits_{};  // digits: LEDdash, LEDn, LED0
    std::array<HWND, 2> option2_{}, option3_{}, option4_{}, option5_{};
    HWND frame4_ = nullptr, label15_ = nullptr, frame5_ = nullptr, label16_ = nullptr;
};

}  // namespace trelvo::panel
