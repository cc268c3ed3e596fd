#pragma once
// The game folders of the control panel: the start-up folder checks, the
// Install Paths dialog, the plug-in copies and Live for Speed's OutGauge lines.
#include <windows.h>

#include <string>

namespace trelvo::panel {

// Form1's folder members. After RunStartupFolderChecks LfsPath names
// Live for Speed's cfg.txt (its folder followed by "cfg.txt").
struct GameFolders {
    std::string LfsPath;
    std::string RFactorPath;  // rFactor's Plugins folder, or "NA"
    std::string ArcaPath;     // ARCA's Plugins folder, or "NA"
    int moveRF = 0;           // 1: the rFactor plug-in is still to be copied
    int moveARCA = 0;
};

// The files the panel works with: its settings file and its own folder, from
// which the plug-ins are copied.
struct PanelFiles {
    std::string iniPath;        // IniPath()
    std::string installFolder;  // the folder of Trelvo.exe, no trailing backslash
};
PanelFiles ThisPanelFiles();

// What the folder rules ask of the user. The panel's own is WindowPrompt;
// tests script one.
class PanelPrompt {
public:
    virtual ~PanelPrompt() = default;
    // Shows InputPath with these texts, modally; returns IPath afterwards.
    virtual std::string AskFolder(const std::string& label1, const std::string& text1,
                                  const std::string& command3) = 0;
    // A modal message box captioned "Trelvo", OK button, no icon.
    virtual void Message(const std::string& text) = 0;
};

// The real prompt: the panel's one InputPath form and MessageBoxA, both owned by owner.
class WindowPrompt : public PanelPrompt {
public:
    explicit WindowPrompt(HWND owner) : owner_(owner) {}
    std::string AskFolder(const std::string& label1, const std::string& text1, const std::string& command3) override;
    void Message(const std::string& text) override;

private:
    HWND owner_;
};

// Form_Load steps 21 to 24: the Live for Speed, rFactor and ARCA folder
// checks with their prompts, stores and pending plug-in copies, then
// LfsPath += "cfg.txt" and ConfigureOutGauge when that file exists.
void RunStartupFolderChecks(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files = ThisPanelFiles());

// The single checks, in the order RunStartupFolderChecks runs them.
void CheckLfsFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files);
void CheckRFactorFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files);
void CheckArcaFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files);

// The Install Paths dialog ("Install Paths" menu item), modal.
void ShowInstallPaths(HWND owner, GameFolders& folders, const PanelFiles& files = ThisPanelFiles());

// Copy TrelvoPlugin.dll / TrelvoARCA.dll from the install folder into
// RFactorPath / ArcaPath. False when the copy failed: the user has been told,
// and the caller leaves movefile as it is so that the copy is tried again.
bool moveRFPlugin(const GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files = ThisPanelFiles());
bool moveARCAPlugin(const GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files = ThisPanelFiles());

// Points Live for Speed's OutGauge lines in cfgPath at the bridge
// (127.0.0.1, port 56551). cfg.txt is replaced in one step or not at all.
void ConfigureOutGauge(const std::string& cfgPath, PanelPrompt& prompt);

}  // namespace trelvo::panel
