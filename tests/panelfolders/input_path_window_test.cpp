// The Input Path prompt and the panel's real prompt as windows, shown on a
// thread of their own and driven through their controls.
#include <gtest/gtest.h>

#include <atomic>

#include "panel/folders/folder_windows.h"
#include "tests/panelfolders/folder_tree.h"
#include "tests/panelfolders/window_driver.h"

namespace trelvo::test {
namespace {

using namespace panel;
PickerScript& picker = ScopedPicker::script;

// ---- Input Path -------------------------------------------------------------------

HWND WaitForInputPath(UiThread& ui) { return WaitForThreadWindow(ui.id(), kInputPathClass, "Input Path"); }

// form.Show runs inside the UiThread and does not return until its window closes, so the test
// finds the window by class and title, drives it from this thread, and only reads IPath after Join
// has waited for Show to return.
TEST(InputPathWindow, ShowsTheCallersTextsAndOkGivesTheTextUnchanged) {
    InputPath form;
    UiThread ui([&] { form.Show(nullptr, "Input the correct path to your ARCA directory", "C:\\Program Files\\ARCA\\",
                                "I don't have ARCA"); });
    HWND w = WaitForInputPath(ui);
    ASSERT_TRUE(w);
    EXPECT_EQ(ItemText(w, input_path_ids::kLabel1), "Input the correct path to your ARCA directory");
    EXPECT_EQ(ItemText(w, input_path_ids::kText1), "C:\\Program Files\\ARCA\\");
    EXPECT_EQ(ItemText(w, input_path_ids::kCommand1), "Browse");
    EXPECT_EQ(ItemText(w, input_path_ids::kCommand2), "OK");
    EXPECT_EQ(ItemText(w, input_path_ids::kCommand3), "I don't have ARCA");
    // The typed folder has no trailing backslash, and OK stores it exactly as typed, with no
    // backslash added.
    SetItemText(w, input_path_ids::kText1, "D:\\Games\\ARCA");
    Click(w, input_path_ids::kCommand2);
    ui.Join();
    EXPECT_EQ(form.IPath, "D:\\Games\\ARCA");
    // Once Show has returned, the window has been destroyed as well as hidden.
    EXPECT_FALSE(IsWindow(w));
}

// The four ways a showing can end. Escape is sent as WM_COMMAND with IDCANCEL, the command a
// dialog receives for the Escape key.
enum class Answer { Ok, Command3, TitleBarClose, Escape };
struct Showing {
    Answer answer;
    const char* typed;  // nullptr: the suggested text stays
    // IPath after this showing. For a close or Escape it is whatever the showing before it left.
    const char* expectIPath;
};

// Trace of the rows below: the first close leaves IPath at its initial "". OK stores "E:\\LFS". A
// close and then Escape keep "E:\\LFS". Command3 stores "NA" and ignores "G:\\typed\\". A close
// keeps "NA". A final OK with an emptied box stores "".
TEST(InputPathWindow, IPathIsKeptAcrossShowingsAndOnlyOkAndCommand3ChangeIt) {
    const Showing showings[] = {
        {Answer::TitleBarClose, "typed, then closed", ""},
        {Answer::Ok, "E:\\LFS", "E:\\LFS"},
        {Answer::TitleBarClose, "F:\\Other\\", "E:\\LFS"},
        {Answer::Escape, nullptr, "E:\\LFS"},
        {Answer::Command3, "G:\\typed\\", "NA"},
        {Answer::TitleBarClose, nullptr, "NA"},
        {Answer::Ok, "", ""},
    };
    // One form is reused across all seven showings, so each expectation depends on the rows before
    // it.
    InputPath form;
    for (const Showing& s : showings) {
        // Failures are labelled with the typed text, or "(suggested)" when the box was left as
        // shown.
        SCOPED_TRACE(s.typed ? s.typed : "(suggested)");
        UiThread ui([&] { form.Show(nullptr, "label", "C:\\Program Files\\LFS\\", "I don't have LFS"); });
        HWND w = WaitForInputPath(ui);
        ASSERT_TRUE(w);
        // A nullptr leaves the caller's suggested text in the box, so an OK would return that
        // suggestion.
        if (s.typed) SetItemText(w, input_path_ids::kText1, s.typed);
        switch (s.answer) {
        case Answer::Ok: Click(w, input_path_ids::kCommand2); break;
        case Answer::Command3: Click(w, input_path_ids::kCommand3); break;
        case Answer::TitleBarClose: TitleBarClose(w); break;
        case Answer::Escape: SendMessageA(w, WM_COMMAND, IDCANCEL, 0); break;
        }
        ui.Join();
        EXPECT_EQ(form.IPath, s.expectIPath);
    }
}

TEST(InputPathWindow, BrowseCancelledKeepsTheTextAChosenFolderReplacesIt) {
    // Browse goes through the scripted picker while this object is alive, so no real shell dialog
    // opens.
    ScopedPicker scripted;
    InputPath form;
    UiThread ui([&] { form.Show(nullptr, "label", "C:\\Program Files\\rFactor\\", "I don't have rFactor"); });
    HWND w = WaitForInputPath(ui);
    ASSERT_TRUE(w);

    // An empty answer is how the picker reports a cancel.
    picker.answer = "";
    Click(w, input_path_ids::kCommand1);
    // The picker is called with the Input Path window as its owner.
    EXPECT_EQ(picker.calls, 1);
    EXPECT_EQ(picker.title, kInputPathPickerTitle);
    EXPECT_EQ(picker.owner, w);
    EXPECT_EQ(ItemText(w, input_path_ids::kText1), "C:\\Program Files\\rFactor\\");

    // A chosen folder replaces the box text exactly as the picker returned it.
    picker.answer = "E:\\Sims\\rFactor\\";
    Click(w, input_path_ids::kCommand1);
    EXPECT_EQ(ItemText(w, input_path_ids::kText1), "E:\\Sims\\rFactor\\");

    // The window is closed without OK, so IPath keeps its initial "" even though the box was
    // filled.
    TitleBarClose(w);
    ui.Join();
    EXPECT_EQ(form.IPath, "");  // Browse answers nothing by itself
}

TEST(InputPathWindow, OwnerIsDisabledWhileItIsShown) {
    InputPath form;
    // The owner HWND and the enabled state after Show are written on the UI thread and read here,
    // hence the atomics.
    std::atomic<HWND> owner{nullptr};
    std::atomic<bool> enabledAfter{false};
    UiThread ui([&] {
        // The owner is created on the same thread as the prompt, so the prompt can disable it and
        // later re-enable it.
        HWND o = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        owner = o;
        form.Show(o, "label", "text", "none");
        // This is read after Show returns, to show the owner is enabled again once the prompt
        // closes.
        enabledAfter = IsWindowEnabled(o) != FALSE;
        DestroyWindow(o);
    });
    HWND w = WaitForInputPath(ui);
    ASSERT_TRUE(w);
    EXPECT_EQ(GetWindow(w, GW_OWNER), owner.load());
    // While the prompt is up, its owner takes no input.
    EXPECT_FALSE(IsWindowEnabled(owner.load()));
    Click(w, input_path_ids::kCommand3);
    ui.Join();
    EXPECT_TRUE(enabledAfter.load());
}

// ---- The real prompt ------------------------------------------------------------------

TEST(WindowPrompt, AsksThroughThePanelsOneInputPath) {
    // Both answers are written on the UI thread and read only after Join.
    std::string first, second;
    UiThread ui([&] {
        // One WindowPrompt asks twice in a row. The second window only appears after the first is
        // gone.
        WindowPrompt prompt(nullptr);
        first = prompt.AskFolder("first question", "C:\\one\\", "no one");
        second = prompt.AskFolder("second question", "C:\\two\\", "no two");
    });
    HWND w = WaitForInputPath(ui);
    ASSERT_TRUE(w);
    EXPECT_EQ(ItemText(w, input_path_ids::kLabel1), "first question");
    SetItemText(w, input_path_ids::kText1, "X:\\answer\\");
    Click(w, input_path_ids::kCommand2);
    // The test waits for the first window to be destroyed, so the next search cannot find it
    // again.
    WaitUntil([&] { return !IsWindow(w); }, 10000);

    w = WaitForInputPath(ui);
    ASSERT_TRUE(w);
    EXPECT_EQ(ItemText(w, input_path_ids::kLabel1), "second question");
    // The second showing offers the caller's suggestion, not the first answer.
    EXPECT_EQ(ItemText(w, input_path_ids::kText1), "C:\\two\\");
    EXPECT_EQ(ItemText(w, input_path_ids::kCommand3), "no two");
    // A title-bar close of the second showing returns the IPath left by the first answer.
    // PanelInputPath() holds that same value, so both questions went through the panel's shared
    // InputPath.
    TitleBarClose(w);
    ui.Join();
    EXPECT_EQ(first, "X:\\answer\\");
    EXPECT_EQ(second, "X:\\answer\\");
    EXPECT_EQ(PanelInputPath().IPath, "X:\\answer\\");
}

TEST(WindowPrompt, MessageIsAModalBoxCaptionedTrelvoWithOneOkButton) {
    UiThread ui([&] { WindowPrompt(nullptr).Message("You entered and incorrect path!"); });
    // "#32770" is the window class of standard dialog boxes, which message boxes use. The test
    // matches it by its caption.
    HWND box = WaitForThreadWindow(ui.id(), "#32770", "Trelvo");
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), "You entered and incorrect path!");
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_TRUE(ok);
    EXPECT_EQ(TextOf(ok), "OK");
    // The other standard buttons must be absent or hidden, leaving OK as the only visible one.
    for (int other : {IDCANCEL, IDYES, IDNO, IDRETRY}) {
        HWND button = GetDlgItem(box, other);
        EXPECT_TRUE(!button || !IsWindowVisible(button)) << other;
    }
    Click(box, IDOK);
    ui.Join();
}

}  // namespace
}  // namespace trelvo::test
