/*
 * Checks the game folders stored in the settings file at startup, asks the user for a folder when
 * the stored one lacks the expected file, and writes the answer back. LFS is checked for cfg.txt.
 * rFactor and ARCA share CheckPluginFolder, which checks the Plugins folder for the plug-in and
 * copies the plug-in there when a move is flagged. RunStartupFolderChecks runs the three checks in
 * that order and then rewrites the OutGauge lines of LFS's cfg.txt when that file exists.
 */
#include "panel/folders/folder_rules.h"
#include "common/settings_file.h"

namespace trelvo::panel {
namespace {

constexpr char kWrongPath[] = "You entered and incorrect path!";
constexpr char kCfgFile[] = "cfg.txt";

// The stored value for a game that is not installed; every check stops asking once a folder equals
// it.
bool IsNA(const std::string& folder) { return folder == keys::kNotAvailable; }

// One folder check for a game with a plug-in: the stored Plugins folder must
// hold the plug-in, or else the user names the game's folder.
void CheckPluginFolder(const PluginGame& game, std::string& folder, int& moveFlag, PanelPrompt& prompt,
                       const PanelFiles& files, bool (*copy)(const GameFolders&, PanelPrompt&, const PanelFiles&),
                       GameFolders& folders) {
    folder = ReadIni(files.iniPath, game.section, keys::kLocation);
    moveFlag = MoveFileFlag(ReadIni(files.iniPath, game.section, keys::kMoveFile));

    // The stored folder is the Plugins folder itself, so when it lacks the plug-in the copy is
    // flagged and the user must name the game's folder.
    if (!IsNA(folder) && !FileExists(folder + game.pluginFile)) {
        moveFlag = 1;
        folder = WithBackslash(folder);
        // The first test is made on the stored Plugins folder; the loop ends when the folder holds
        // game.gameFile or the answer is not available.
        while (!IsNA(folder) && !FileExists(folder + game.gameFile)) {
            folder = prompt.AskFolder(game.label1, game.text1, game.command3);
            if (!IsNA(folder) && !FileExists(folder + game.gameFile)) prompt.Message(kWrongPath);
        }
        // Stored as the Plugins subfolder with a trailing backslash: C:\Games\rF gives
        // C:\Games\rF\Plugins\.
        if (!IsNA(folder)) folder += folder.empty() || folder.back() != '\\' ? "\\Plugins\\" : "Plugins\\";
        // Written even when the game is not available, so later starts skip the question.
        WriteIni(files.iniPath, game.section, keys::kLocation, folder);
    }

    // A move flag already stored triggers the copy too; success clears the flag in memory and in
    // the file, and failure leaves it set for the next start.
    if (moveFlag == 1 && !IsNA(folder) && copy(folders, prompt, files)) {
        moveFlag = 0;
        WriteIni(files.iniPath, game.section, keys::kMoveFile, "0");
    }
}

}  // namespace

void CheckLfsFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    std::string& path = folders.LfsPath;
    path = ReadIni(files.iniPath, keys::kLfs, keys::kLocation);
    // A folder that is not available, or that already holds cfg.txt, is kept exactly as stored.
    if (IsNA(path) || FileExists(path + kCfgFile)) return;

    path = WithBackslash(path);
    // An empty answer ends the loop just as the not-available one does.
    while (!path.empty() && !IsNA(path) && !FileExists(path + kCfgFile)) {
        path = prompt.AskFolder("Input the correct path to your Live For Speed directory", "C:\\Program Files\\LFS\\",
                                "I don't have LFS");
        if (!FileExists(path + kCfgFile) && !IsNA(path) && !path.empty()) prompt.Message(kWrongPath);
    }
    if (!IsNA(path)) path = WithBackslash(path);
    WriteIni(files.iniPath, keys::kLfs, keys::kLocation, path);
}

void CheckRFactorFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    CheckPluginFolder(kRFactorGame, folders.RFactorPath, folders.moveRF, prompt, files, moveRFPlugin, folders);
}

void CheckArcaFolder(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    CheckPluginFolder(kArcaGame, folders.ArcaPath, folders.moveARCA, prompt, files, moveARCAPlugin, folders);
}

void RunStartupFolderChecks(GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    CheckLfsFolder(folders, prompt, files);
    CheckRFactorFolder(folders, prompt, files);
    CheckArcaFolder(folders, prompt, files);
    // From here LfsPath names cfg.txt itself rather than its folder; ConfigureOutGauge runs only
    // when that joined path exists.
    folders.LfsPath += kCfgFile;
    if (FileExists(folders.LfsPath)) ConfigureOutGauge(folders.LfsPath, prompt);
}

// Copies the rFactor plug-in from the install folder into the stored Plugins folder and shows
// CopyPlugin's failure text when the copy fails.
bool moveRFPlugin(const GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    std::string failure;
    if (CopyPlugin(kRFactorGame, files.installFolder, folders.RFactorPath, failure)) return true;
    prompt.Message(failure);
    return false;
}

// Same as moveRFPlugin, for the ARCA plug-in and folder.
bool moveARCAPlugin(const GameFolders& folders, PanelPrompt& prompt, const PanelFiles& files) {
    std::string failure;
    if (CopyPlugin(kArcaGame, files.installFolder, folders.ArcaPath, failure)) return true;
    prompt.Message(failure);
    return false;
}

}  // namespace trelvo::panel
