/*
 * Reads and applies the Install Paths dialog's three locations. ApplyInstallPaths checks each text
 * and, after telling the user, puts a rejected one back to its opening value. It then writes all
 * three to the settings file and runs any plug-in copy that a movefile value of 1 left pending.
 */
#include "panel/folders/folder_rules.h"
#include "common/settings_file.h"

namespace trelvo::panel {
namespace {

constexpr char kPluginsFolder[] = "Plugins\\";
// sizeof counts the terminator, so this is 8, the length of Plugins\.
constexpr size_t kPluginsFolderLength = sizeof kPluginsFolder - 1;

// A Plugins folder is taken when it holds the plug-in already, when it does
// not name a Plugins folder at all, or when the game's file lies above it.
void CheckPluginsText(const PluginGame& game, std::string& text, const std::string& opening, PanelPrompt& prompt) {
    // The not-available value is kept as it is, without a backslash added.
    if (text == keys::kNotAvailable) return;
    text = WithBackslash(text);
    if (FileExists(text + game.pluginFile)) return;
    if (text.find(kPluginsFolder) == std::string::npos) return;
    if (FileExists(text.substr(0, text.size() - kPluginsFolderLength) + game.gameFile)) return;
    prompt.Message(game.dialogRejection);
    text = opening;
}

void CheckLfsText(std::string& text, const std::string& opening, PanelPrompt& prompt) {
    if (text == keys::kNotAvailable) return;
    text = WithBackslash(text);
    if (FileExists(text + "cfg.txt")) return;
    prompt.Message("You have entered an incorrect path for the Live For Speed directory! No changes have been made.");
    text = opening;
}

void CopyPending(const PluginGame& game, const std::string& stored, std::string& folderMember, GameFolders& folders,
                 PanelPrompt& prompt, const PanelFiles& files,
                 bool (*copy)(const GameFolders&, PanelPrompt&, const PanelFiles&)) {
    // Only a movefile value of exactly 1 starts a copy; a missing or malformed value reads as 0.
    if (MoveFileFlag(ReadIni(files.iniPath, game.section, keys::kMoveFile)) != 1) return;
    if (stored.empty() || stored == keys::kNotAvailable) return;
    // folderMember is a field of folders, and the copy function reads its path from folders, so it
    // sees the new location; on failure the flag stays 1 so a later run tries again.
    folderMember = stored;
    if (copy(folders, prompt, files)) WriteIni(files.iniPath, game.section, keys::kMoveFile, "0");
}

}  // namespace

InstallPathsTexts ReadInstallPaths(const std::string& iniPath) {
    InstallPathsTexts texts;
    texts.rfactor = ReadIni(iniPath, keys::kRFactor, keys::kLocation);
    texts.lfs = ReadIni(iniPath, keys::kLfs, keys::kLocation);
    texts.arca = ReadIni(iniPath, keys::kArca, keys::kLocation);
    return texts;
}

InstallPathsTexts ApplyInstallPaths(InstallPathsTexts texts, const InstallPathsTexts& opening, GameFolders& folders,
                                    PanelPrompt& prompt, const PanelFiles& files) {
    CheckPluginsText(kRFactorGame, texts.rfactor, opening.rfactor, prompt);
    CheckLfsText(texts.lfs, opening.lfs, prompt);
    CheckPluginsText(kArcaGame, texts.arca, opening.arca, prompt);

    // Written after all three checks, so a rejected text is stored as its opening value.
    WriteIni(files.iniPath, keys::kRFactor, keys::kLocation, texts.rfactor);
    WriteIni(files.iniPath, keys::kLfs, keys::kLocation, texts.lfs);
    WriteIni(files.iniPath, keys::kArca, keys::kLocation, texts.arca);

    CopyPending(kRFactorGame, texts.rfactor, folders.RFactorPath, folders, prompt, files, moveRFPlugin);
    CopyPending(kArcaGame, texts.arca, folders.ArcaPath, folders, prompt, files, moveARCAPlugin);
    return texts;
}

}  // namespace trelvo::panel
