// The Install Paths dialog and the shell's folder picker as windows, shown on
// a thread of their own and driven through their controls.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>

#include "panel/folders/folder_windows.h"
#include "tests/panelfolders/folder_tree.h"
#include "tests/panelfolders/window_driver.h"

namespace trelvo::test {
namespace {

using namespace panel;
// Browse clicks in this file read the scripted picker's answer and record the call count, title
// and owner here.
PickerScript& picker = ScopedPicker::script;

// ---- Install Paths ------------------------------------------------------------------------

class InstallPathsWindow : public testing::Test {
protected:
    // Both copies are marked pending, so a test that presses OK can see them made. rFactor starts
    // as "NA".
    InstallPathsWindow() {
        tree.SetKey("RFactor", "location", "NA");
        tree.SetKey("LFS", "location", "{T}lfs\\");
        tree.SetKey("ARCA", "location", "{T}arca\\Plugins\\");
        tree.SetKey("RFactor", "movefile", "1");
        tree.SetKey("ARCA", "movefile", "1");
    }
    // The dialog is found among the UI thread's windows by class name and title.
    HWND Open(UiThread& ui) { return WaitForThreadWindow(ui.id(), kInstallPathsClass, "Install Paths"); }
    // The lambda captures this fixture, which outlives the dialog because every test joins its
    // UiThread before returning.
    std::function<void()> ShowDialog() {
        return [this] { ShowInstallPaths(nullptr, folders, tree.Files()); };
    }

    FolderTree tree;
    // The sentinel paths show which in-memory folders OK changes and which it leaves alone.
    GameFolders folders{"lfs", "rf", "arca", 0, 0};
};

TEST_F(InstallPathsWindow, OpensWithTheStoredLocations) {
    UiThread ui(ShowDialog());
    HWND w = Open(ui);
    ASSERT_TRUE(w);
    using namespace install_paths_ids;
    EXPECT_EQ(ItemText(w, kLabel1), "rFactor Plugins Path");
    EXPECT_EQ(ItemText(w, kLabel2), "LFS cfg.txt Path");
    EXPECT_EQ(ItemText(w, kLabel3), "ARCA Plugins Path");
    // The stored "NA" is shown as is, and the {T} locations appear expanded.
    EXPECT_EQ(ItemText(w, kText1), "NA");
    EXPECT_EQ(ItemText(w, kText2), tree.Path("lfs\\"));
    EXPECT_EQ(ItemText(w, kText3), tree.Path("arca\\Plugins\\"));
    for (int id : {kCommand1, kCommand2, kCommand3}) EXPECT_EQ(ItemText(w, id), "Browse");
    EXPECT_EQ(ItemText(w, kOKButton), "OK");
    EXPECT_EQ(ItemText(w, kCancelButton), "Cancel");
    Click(w, kCancelButton);
    ui.Join();
}

TEST_F(InstallPathsWindow, OkStoresTheFoldersAndMakesThePendingCopies) {
    UiThread ui(ShowDialog());
    HWND w = Open(ui);
    ASSERT_TRUE(w);
    // The folder is typed without a trailing backslash. OK stores it with one appended.
    SetItemText(w, install_paths_ids::kText1, tree.Path("rf\\Plugins"));
    Click(w, install_paths_ids::kOKButton);
    ui.Join();

    // All three keys are written. LFS and ARCA keep their opening values.
    EXPECT_EQ(tree.Key("RFactor", "location"), tree.Path("rf\\Plugins\\"));
    EXPECT_EQ(tree.Key("LFS", "location"), tree.Path("lfs\\"));
    EXPECT_EQ(tree.Key("ARCA", "location"), tree.Path("arca\\Plugins\\"));
    EXPECT_EQ(ReadTextFile(tree.Path("rf\\Plugins\\TrelvoPlugin.dll")), FolderTree::kNewRFactorPlugin);
    EXPECT_EQ(ReadTextFile(tree.Path("arca\\Plugins\\TrelvoARCA.dll")), FolderTree::kNewArcaPlugin);
    EXPECT_EQ(tree.Key("RFactor", "movefile"), "0");
    EXPECT_EQ(tree.Key("ARCA", "movefile"), "0");
    EXPECT_EQ(folders.RFactorPath, tree.Path("rf\\Plugins\\"));
    EXPECT_EQ(folders.ArcaPath, tree.Path("arca\\Plugins\\"));
    // OK leaves LfsPath at its sentinel value.
    EXPECT_EQ(folders.LfsPath, "lfs");
}

TEST_F(InstallPathsWindow, CancelTitleBarCloseAndEscapeStoreNothing) {
    // The three ways to leave the dialog without OK, tried in turn on a fresh dialog each time.
    const std::function<void(HWND)> closings[] = {
        [](HWND w) { Click(w, install_paths_ids::kCancelButton); },
        [](HWND w) { TitleBarClose(w); },
        [](HWND w) { SendMessageA(w, WM_COMMAND, IDCANCEL, 0); },
    };
    // The whole settings text is captured once and compared after each close, so any write at all
    // would show.
    const std::string before = tree.Ini();
    for (const auto& close : closings) {
        UiThread ui(ShowDialog());
        HWND w = Open(ui);
        ASSERT_TRUE(w);
        SetItemText(w, install_paths_ids::kText1, tree.Path("rf\\Plugins\\"));
        SetItemText(w, install_paths_ids::kText2, "NA");
        SetItemText(w, install_paths_ids::kText3, "NA");
        close(w);
        ui.Join();
        EXPECT_EQ(tree.Ini(), before);
        // Closing without OK makes neither pending copy, even though both movefile keys are "1".
        EXPECT_FALSE(FileExists(tree.Path("rf\\Plugins\\TrelvoPlugin.dll")));
        EXPECT_FALSE(FileExists(tree.Path("arca\\Plugins\\TrelvoARCA.dll")));
        EXPECT_EQ(folders.RFactorPath, "rf");
    }
}

TEST_F(InstallPathsWindow, BrowseCancelledKeepsTheTextAChosenFolderReplacesIt) {
    ScopedPicker scripted;
    UiThread ui(ShowDialog());
    HWND w = Open(ui);
    ASSERT_TRUE(w);
    using namespace install_paths_ids;
    // Each Browse button is paired with the box it fills.
    const std::pair<int, int> rows[] = {{kCommand1, kText1}, {kCommand2, kText2}, {kCommand3, kText3}};
    for (auto [button, text] : rows) {
        const std::string before = ItemText(w, text);
        picker.answer = "";
        Click(w, button);
        EXPECT_EQ(picker.title, kInstallPathsPickerTitle);
        EXPECT_EQ(picker.owner, w);
        EXPECT_EQ(ItemText(w, text), before);
        // The control id is put into the answer, so a folder landing in the wrong box would fail
        // the next check.
        picker.answer = "Q:\\Chosen " + std::to_string(text) + "\\";
        Click(w, button);
        EXPECT_EQ(ItemText(w, text), picker.answer);
    }
    // Two clicks on each of the three rows make six picker calls.
    EXPECT_EQ(picker.calls, 6);
    Click(w, kCancelButton);
    ui.Join();
}

TEST_F(InstallPathsWindow, ARejectedFolderIsToldInAMessageBoxAndTheOthersStored) {
    UiThread ui(ShowDialog());
    HWND w = Open(ui);
    ASSERT_TRUE(w);
    // The rFactor folder is valid, but nolfs has no cfg.txt, so the LFS box is rejected.
    SetItemText(w, install_paths_ids::kText1, tree.Path("rfold\\Plugins\\"));
    SetItemText(w, install_paths_ids::kText2, tree.Path("nolfs\\"));
    // OK waits in the message box, so it is posted.
    PostMessageA(GetDlgItem(w, install_paths_ids::kOKButton), BM_CLICK, 0, 0);
    // The message box is shown on the dialog's thread and owned by the dialog, which stays
    // disabled until it is dismissed.
    HWND box = WaitForThreadWindow(ui.id(), "#32770", "Trelvo");
    ASSERT_TRUE(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), w);
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_EQ(MessageBoxText(box),
              "You have entered an incorrect path for the Live For Speed directory! No changes have been made.");
    Click(box, IDOK);
    ui.Join();

    // The accepted rFactor folder is stored and the rejected LFS key keeps its old value. The
    // pending rFactor copy overwrites the older copy in rfold.
    EXPECT_EQ(tree.Key("RFactor", "location"), tree.Path("rfold\\Plugins\\"));
    EXPECT_EQ(tree.Key("LFS", "location"), tree.Path("lfs\\"));
    EXPECT_EQ(tree.Key("ARCA", "location"), tree.Path("arca\\Plugins\\"));
    EXPECT_EQ(ReadTextFile(tree.Path("rfold\\Plugins\\TrelvoPlugin.dll")), FolderTree::kNewRFactorPlugin);
}

// ---- The shell's picker ------------------------------------------------------------------------

TEST(ShellFolderPicker, CancelGivesNothingAChosenFolderComesWithABackslash) {
    FolderTree tree;
    // The chosen folder is given without a trailing backslash, so the expected result shows the
    // picker adding one.
    const std::string chosen = "C:\\windows";
    struct Round {
        bool choose;
        std::string expect;
    };
    // The first round cancels and expects an empty result. The second selects the folder and
    // presses OK.
    for (const Round& round : {Round{false, ""}, Round{true, chosen + "\\"}}) {
        // This initial text tells apart a picker that never returned from one that returned an
        // empty string.
        std::string result = "<not returned>";
        UiThread ui([&] { result = ShellFolderPicker(nullptr, kInstallPathsPickerTitle); });
        // No caption is given, so the first standard dialog the UI thread shows is taken as the
        // picker.
        HWND box = WaitForThreadWindow(ui.id(), "#32770");
        ASSERT_TRUE(box);
        if (round.choose) {
            // With wParam TRUE, BFFM_SETSELECTIONA takes lParam as a path string and selects that
            // folder in the picker.
            SendMessageA(box, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
            Click(box, IDOK);
        } else {
            Click(box, IDCANCEL);
        }
        ui.Join();
        EXPECT_EQ(result, round.expect);
    }
}

}  // namespace
}  // namespace trelvo::test
