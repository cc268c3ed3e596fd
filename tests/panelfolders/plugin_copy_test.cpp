// Copying the plug-ins into the games' Plugins folders, on real files.
#include <gtest/gtest.h>

#include "common/win_handle.h"
#include "panel/folders/folder_rules.h"
#include "tests/panelfolders/folder_tree.h"

namespace trelvo::test {
namespace {

using panel::GameFolders;

// A destination may contain {T} and {O}. {O} becomes each game's older-copy folder, and an
// expectContent of "new" stands for that game's new plug-in text.
struct CopyCase {
    const char* name;
    const char* destination;  // the Plugins folder
    bool sourcePresent;
    bool lockDestination;      // an older copy held open without sharing
    bool readOnlyDestination;  // an older copy marked read-only
    bool expectDone;
    const char* expectContent;  // of the destination file; nullptr: none there
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class PluginCopy : public testing::TestWithParam<CopyCase> {};

// Each case runs once for rFactor and once for ARCA, on a fresh tree each time.
TEST_P(PluginCopy, CopiesOrReports) {
    const CopyCase& c = GetParam();
    struct Game {
        const char* file;
        const char* newContent;
        bool (*copy)(const GameFolders&, panel::PanelPrompt&, const panel::PanelFiles&);
        // A member pointer selects the GameFolders field that the copy function reads its
        // destination from.
        std::string GameFolders::*path;
        const char* oldFolder;
    };
    const Game games[] = {
        {"TrelvoPlugin.dll", FolderTree::kNewRFactorPlugin, panel::moveRFPlugin, &GameFolders::RFactorPath, "rfold"},
        {"TrelvoARCA.dll", FolderTree::kNewArcaPlugin, panel::moveARCAPlugin, &GameFolders::ArcaPath, "arcaold"},
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.file);
        FolderTree tree;
        std::string folder = tree.Expand(c.destination);
        // Every {O} is replaced, since find runs again after each replacement.
        for (size_t at; (at = folder.find("{O}")) != std::string::npos;) folder.replace(at, 3, game.oldFolder);
        const std::string target = folder + game.file;
        // Deleting the install copy makes the source absent.
        if (!c.sourcePresent) DeleteFileA(tree.Path(std::string("install\\") + game.file).c_str());
        if (c.readOnlyDestination) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
        UniqueFile lock;
        if (c.lockDestination)
            lock.reset(CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));

        GameFolders folders;
        folders.*game.path = folder;
        ScriptedPrompt prompt;
        // The copy function returns true both when it copies and when there is no source to copy.
        EXPECT_EQ(game.copy(folders, prompt, tree.Files()), c.expectDone);
        // The lock is released before the destination is read back.
        lock.reset();

        if (c.expectDone) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            const std::string& m = prompt.messages[0];
            // The message names the plug-in and the destination folder, followed by ": " and the
            // reason.
            EXPECT_EQ(m.rfind(std::string("The plug-in ") + game.file + " could not be copied into " + folder + ": ",
                              0),
                      0u)
                << m;
            EXPECT_NE(m.find("It will be copied at the next start of Trelvo."), std::string::npos) << m;
        }
        if (!c.expectContent) {
            EXPECT_FALSE(FileExists(target));
        } else {
            // "new" means the game's new plug-in text. Any other value is compared literally.
            EXPECT_EQ(ReadTextFile(target), c.expectContent == std::string("new") ? game.newContent : c.expectContent);
        }
        // The read-only attribute is cleared so the temporary tree can be deleted.
        if (c.readOnlyDestination) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

const CopyCase kCopyCases[] = {
    {"CopiedIntoEmptyFolder", "{T}rf\\Plugins\\", true, false, false, true, "new"},
    {"OlderCopyReplaced", "{T}{O}\\Plugins\\", true, false, false, true, "new"},
    {"SourceAbsentChangesNothing", "{T}rf\\Plugins\\", false, false, false, true, nullptr},
    {"SourceAbsentLeavesOlderCopy", "{T}{O}\\Plugins\\", false, false, false, true, FolderTree::kOldPlugin},
    {"DestinationInUseIsReported", "{T}{O}\\Plugins\\", true, true, false, false, FolderTree::kOldPlugin},
    {"ReadOnlyDestinationIsReported", "{T}{O}\\Plugins\\", true, false, true, false, FolderTree::kOldPlugin},
    {"MissingFolderIsReported", "{T}bare\\Plugins\\", true, false, false, false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, PluginCopy, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo::test
