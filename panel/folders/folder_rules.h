#pragma once
// The rules behind the folder windows and the start-up checks, without any
// window in them.
#include <windows.h>

#include <string>

#include "panel/folders/folders.h"

namespace trelvo::panel {

// A file of exactly this path exists (a folder does not count).
bool FileExists(const std::string& path);
// text followed by "\" unless it already ends with one.
std::string WithBackslash(const std::string& text);
// A movefile value as a 16-bit integer; anything that is not a whole
// number of that range, an empty or missing value included, counts as 0.
int MoveFileFlag(const std::string& text);
// "<number>; <the platform's description>" for a Win32 error code.
std::string ErrorText(DWORD code);

// The two games with a plug-in.
struct PluginGame {
    const char* section;     // "RFactor" / "ARCA"
    const char* pluginFile;  // "TrelvoPlugin.dll" / "TrelvoARCA.dll"
    const char* gameFile;    // "rFactor.exe" / "ARCA.exe"
    const char* text1;       // InputPath's suggested folder
    const char* label1;
    const char* command3;
    const char* dialogRejection;  // the Install Paths dialog's message
};
extern const PluginGame kRFactorGame;
extern const PluginGame kArcaGame;

// Copies game.pluginFile from installFolder into destFolder (joined without
// a separator), replacing any file of that name. A missing source copies
// nothing and counts as done. False when the delete or the copy failed; the
// message for the user is then in failure.
bool CopyPlugin(const PluginGame& game, const std::string& installFolder, const std::string& destFolder,
                std::string& failure);

// Text1, Text2 and Text3 of the Install Paths dialog.
struct InstallPathsTexts {
    std::string rfactor;
    std::string lfs;
    std::string arca;
    bool operator==(const InstallPathsTexts&) const = default;
};
// Dialog Form_Load: [RFactor], [LFS] and [ARCA] location, in this order.
InstallPathsTexts ReadInstallPaths(const std::string& iniPath);
// Dialog OKButton_Click up to closing: checks, messages, stores and pending
// copies. Returns the texts as the boxes then hold them.
InstallPathsTexts ApplyInstallPaths(InstallPathsTexts texts, const InstallPathsTexts& opening, GameFolders& folders,
                                    PanelPrompt& prompt, const PanelFiles& files);

// cfg.txt with its five OutGauge lines set for the bridge; every line ends in CR LF.
std::string RewriteOutGaugeText(const std::string& cfgText);
// Where ConfigureOutGauge writes the new text: beside cfg.txt.
std::string OutGaugeTempPath(const std::string& cfgPath);

}  // namespace trelvo::panel
