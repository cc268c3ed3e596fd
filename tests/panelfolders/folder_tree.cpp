/*
 * Builds a throwaway folder tree of fake game installs, plug-in sources and a Trelvo.ini for the
 * folder-check tests, along with a prompt that replays scripted answers. ScriptedPrompt records
 * each ask and hands out answers first in, first out. The FolderTree constructor lays out the
 * folders and files; Expand turns each {T} into the tree root with its trailing backslash, SetKey
 * expands a value and writes it into Trelvo.ini, and Key reads it back.
 */
#include "tests/panelfolders/folder_tree.h"

#include <gtest/gtest.h>

#include "common/settings_file.h"

namespace trelvo::test {

std::string ScriptedPrompt::AskFolder(const std::string& label1, const std::string& text1,
                                      const std::string& command3) {
    // Recorded before answering, so an ask past the script still shows in asks.
    asks.push_back({label1, text1, command3});
    if (answers_.empty()) {
        ADD_FAILURE() << "asked once more than scripted: " << label1;
        return "NA";  // ends any asking loop
    }
    std::string answer = answers_.front();
    answers_.pop_front();
    return answer;
}

FolderTree::FolderTree() : root_(dir_.path() + "\\") {
    // bare gets game files but no Plugins folder.
    for (const char* folder : {"install", "lfs", "nolfs", "rf", "rf\\Plugins", "arca", "arca\\Plugins", "rfold",
                               "rfold\\Plugins", "arcaold", "arcaold\\Plugins", "bare"})
        CreateDirectoryA(Path(folder).c_str(), nullptr);
    WriteTextFile(Path("install\\TrelvoPlugin.dll"), kNewRFactorPlugin);
    WriteTextFile(Path("install\\TrelvoARCA.dll"), kNewArcaPlugin);
    WriteTextFile(Path("lfs\\cfg.txt"), "OutGauge Mode 0\r\n");
    WriteTextFile(Path("rf\\rFactor.exe"), "game");
    WriteTextFile(Path("arca\\ARCA.exe"), "game");
    WriteTextFile(Path("rfold\\Plugins\\TrelvoPlugin.dll"), kOldPlugin);
    WriteTextFile(Path("arcaold\\Plugins\\TrelvoARCA.dll"), kOldPlugin);
    WriteTextFile(Path("bare\\rFactor.exe"), "game");
    WriteTextFile(Path("bare\\ARCA.exe"), "game");
    WriteTextFile(Path("Trelvo.ini"), "[Setup]\r\nName=\r\n");
}

std::string FolderTree::Expand(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "{T}") == 0) {
            out += root_;
            // Together with the loop's ++ this skips the whole mark: "{T}lfs" becomes root_ +
            // "lfs".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void FolderTree::SetKey(const char* section, const char* key, const std::string& value) {
    WriteIni(Path("Trelvo.ini"), section, key, Expand(value));
}

std::string FolderTree::Key(const char* section, const char* key) const {
    char value[512];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, Path("Trelvo.ini").c_str());
    return value;
}

}  // namespace trelvo::test
