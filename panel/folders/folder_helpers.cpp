/*
 * Holds the helpers shared by the folder windows and the start-up checks: the two plug-in games'
 * texts, the panel's own files, file tests, the movefile parser, error texts and the plug-in copy.
 * CopyPlugin builds on FileExists and ErrorText and hands its message back to the caller instead
 * of showing it.
 */
#include <charconv>
#include <climits>

#include "panel/folders/folder_rules.h"
#include "common/settings_file.h"

namespace trelvo::panel {

// Fields in PluginGame order: section, plug-in file, game file, suggested folder, label, third
// button text, rejection message.
const PluginGame kRFactorGame = {
    keys::kRFactor,
    "TrelvoPlugin.dll",
    "rFactor.exe",
    "C:\\Program Files\\rFactor\\",
    "Input the correct path to your rFactor directory",
    "I don't have rFactor",
    "You have entered an incorrect path for the rFactor Plugins directory! No changes have been made.",
};

const PluginGame kArcaGame = {
    keys::kArca,
    "TrelvoARCA.dll",
    "ARCA.exe",
    "C:\\Program Files\\ARCA\\",
    "Input the correct path to your ARCA directory",
    "I don't have ARCA",
    "You have entered an incorrect path for the ARCA Plugins directory! No changes have been made.",
};

PanelFiles ThisPanelFiles() {
    char module[MAX_PATH] = {};
    // A null module gives the running program's path, and the folder is everything before the last
    // backslash, e.g. C:\Apps\Trelvo.exe gives C:\Apps; a zero return leaves the folder empty.
    DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder(module, n);
    size_t slash = folder.find_last_of('\\');
    if (slash != std::string::npos) folder.resize(slash);
    return {IniPath(), folder};
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithBackslash(const std::string& text) {
    // An empty text becomes a lone backslash.
    if (!text.empty() && text.back() == '\\') return text;
    return text + "\\";
}

int MoveFileFlag(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return 0;
    size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus sign but not a plus, so a leading plus is skipped here; e.g. " +1
    // " trims to "+1" and reads 1, while "1x" stops early and "40000" is above SHRT_MAX, and both
    // give 0.
    if (*begin == '+') ++begin;
    int value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || value < SHRT_MIN || value > SHRT_MAX) return 0;
    return value;
}

std::string ErrorText(DWORD code) {
    char* buffer = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, which
    // LocalFree releases; the trailing line break of the system text is stripped below.
    std::string description = n && buffer ? std::string(buffer, n) : std::string();
    if (buffer) LocalFree(buffer);
    while (!description.empty() && (description.back() == '\r' || description.back() == '\n' ||
                                     description.back() == ' '))
        description.pop_back();
    if (description.empty()) description = "Unknown error";
    return std::to_string(code) + "; " + description;
}

bool CopyPlugin(const PluginGame& game, const std::string& installFolder, const std::string& destFolder,
                std::string& failure) {
    const std::string source = installFolder + "\\" + game.pluginFile;
    const std::string destination = destFolder + game.pluginFile;
    // source gets its separator here but destination does not, so destFolder must already end in a
    // backslash.
    if (!FileExists(source)) return true;
    DWORD error = ERROR_SUCCESS;
    // When the old file cannot be deleted the copy is not tried and the delete's error is
    // reported; FALSE lets CopyFileA overwrite.
    if (FileExists(destination) && !DeleteFileA(destination.c_str()))
        error = GetLastError();
    else if (!CopyFileA(source.c_str(), destination.c_str(), FALSE))
        error = GetLastError();
    if (error == ERROR_SUCCESS) return true;
    failure = std::string("The plug-in ") + game.pluginFile + " could not be copied into " + destFolder + ": " +
              ErrorText(error) + "\r\n\r\nIt will be copied at the next start of Trelvo.";
    return false;
}

}  // namespace trelvo::panel
