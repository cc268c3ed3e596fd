#pragma once
// A scripted prompt for the folder rules, and a temporary tree of game
// folders and an install folder to run them on.
#include <deque>
#include <string>
#include <vector>

#include "panel/folders/folders.h"
#include "tests/support/test_support.h"

namespace trelvo::test {

class ScriptedPrompt : public panel::PanelPrompt {
public:
    struct Ask {
        std::string label1, text1, command3;
    };
    explicit ScriptedPrompt(std::vector<std::string> answers = {}) : answers_(answers.begin(), answers.end()) {}

    std::string AskFolder(const std::string& label1, const std::string& text1, const std::string& command3) override;
    void Message(const std::string& text) override { messages.push_back(text); }

    std::vector<Ask> asks;
    std::vector<std::string> messages;

private:
    std::deque<std::string> answers_;
};

// Under a TempDir (written here as {T}, with a trailing backslash):
//   install\TrelvoPlugin.dll, install\TrelvoARCA.dll   the plug-ins to copy
//   lfs\cfg.txt, nolfs\                                  Live for Speed folders
//   rf\rFactor.exe, rf\Plugins\                          rFactor, plug-in not yet copied
//   arca\ARCA.exe, arca\Plugins\                         ARCA, likewise
//   rfold\Plugins\TrelvoPlugin.dll, arcaold\Plugins\TrelvoARCA.dll   older copies, no game file above
//   bare\rFactor.exe, bare\ARCA.exe                      game folders without a Plugins folder
//   Trelvo.ini
class FolderTree {
public:
    FolderTree();
    // text with every {T} replaced by the tree's folder (ending in "\").
    std::string Expand(const std::string& text) const;
    std::string Path(const std::string& relative) const { return Expand("{T}" + relative); }
    panel::PanelFiles Files() const { return {Path("Trelvo.ini"), Path("install")}; }
    std::string Ini() const { return ReadTextFile(Path("Trelvo.ini")); }
    void SetKey(const char* section, const char* key, const std::string& value);  // expanded
    std::string Key(const char* section, const char* key) const;  // "<missing>" when absent

    static constexpr char kNewRFactorPlugin[] = "rFactor plug-in, new";
    static constexpr char kNewArcaPlugin[] = "ARCA plug-in, new";
    static constexpr char kOldPlugin[] = "older copy";

private:
    TempDir dir_;
    std::string root_;
};

}  // namespace trelvo::test
