// The panel's player-name prompt, help message and About window.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/panel/panel_app_fixture.h"

namespace trelvo::test {
namespace {

TEST_F(PanelTest, NewPlayerPromptWritesOnlyATypedName) {
    Start(IniWith("Name=Ann"));
    // The label shows the name followed by two spaces.
    EXPECT_EQ(Text(Item(IDC_PLAYERNAME)), "Player = Ann  ");
    // Each case gives what is typed, the button pressed and the name expected afterwards; a cancel
    // or an empty entry keeps the previous name.
    struct Case { const char* typed; int button; const char* name; } cases[] = {
        {"Bo Lind", IDOK, "Bo Lind"}, {"Carl", IDCANCEL, "Bo Lind"}, {"", IDOK, "Bo Lind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Posted, because the prompt is modal and a sent command would not return until it closed.
        PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0);
        // #32770 is the class of a standard dialog.
        HWND prompt = WaitForWindow("New Player", 5000, "#32770");
        ASSERT_NE(prompt, nullptr);
        // Waits until the prompt is visible before typing into it.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(prompt); }, 5000));
        EXPECT_EQ(Text(GetDlgItem(prompt, IDC_PROMPT_TEXT)), "Input Player Name:");
        SendMessageA(GetDlgItem(prompt, IDC_PROMPT_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(prompt); }, 5000));
        // The label is read through the panel's own thread, so once it
        // answers, the command that showed the prompt, file write included, is over.
        EXPECT_EQ(Text(Item(IDC_PLAYERNAME)), std::string("Player = ") + c.name + "  ");
        // The file must agree with the label, including when nothing was written.
        EXPECT_EQ(Key(ini_, "Setup", "Name"), c.name);
    }
    Exit();
}

// EnumChildWindows callback: it sets the flag passed through lParam and returns TRUE, so every
// child is checked.
BOOL CALLBACK FindHelpText(HWND child, LPARAM found) {
    if (Text(child) == "Look to Torvik Forums for support at this time.  I will include a help file in the next "
                       "release.  Vek =P")
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

TEST_F(PanelTest, HelpAndAboutWindows) {
    Start();
    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_HELP_HELP, 0), 0);
    // The help message box is a standard dialog with the panel's title.
    HWND box = WaitForWindow("Trelvo", 5000, "#32770");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box); }, 5000));
    bool found = false;
    EnumChildWindows(box, FindHelpText, reinterpret_cast<LPARAM>(&found));
    EXPECT_TRUE(found);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));

    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_HELP_ABOUT, 0), 0);
    HWND about = WaitForWindow("About", 5000, "#32770");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(about); }, 5000));
    EXPECT_EQ(Text(GetDlgItem(about, IDC_ABOUT_TITLE)), "Trelvo");
    EXPECT_EQ(Text(GetDlgItem(about, IDC_ABOUT_VERSION)), "Version 1.0.2");
    EXPECT_EQ(Text(GetDlgItem(about, IDC_ABOUT_MAKER)), "Morvane");
    EXPECT_EQ(Text(GetDlgItem(about, IDOK)), "OK");
    // IDCANCEL is the command that pressing Esc sends to a dialog.
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // Esc
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 5000));
    Exit();
}

TEST_F(PanelTest, MissingDeviceLibraryIsToldOnceAndThePanelGoesOn) {
    // Launched without the display library, so Start's wait for captured reports cannot be used.
    Launch(DefaultIni(), false);
    // The message about the missing library.
    HWND box = WaitForWindow("Trelvo", 10000, "#32770");
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return FindWindowA("TrelvoSplash", nullptr) == nullptr; }, 5000));
    // Invertation and later display calls are skipped without a second message.
    MenuCommand(IDM_OPT_INVERT);
    // Without the library the option is still stored.
    EXPECT_EQ(Key(ini_, "Setup", "Invert"), "128");
    EXPECT_EQ(FindWindowA("#32770", "Trelvo"), nullptr);
    // No capture file is ever created, since no report reaches a display.
    EXPECT_FALSE(FileExists(capture_));
    Exit();
}

}  // namespace
}  // namespace trelvo::test
