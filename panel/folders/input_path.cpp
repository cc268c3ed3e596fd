/*
 * Runs the Input Path prompt: Show stores the caller's texts, RunModal creates the window and
 * OnCreate builds the controls from them, then a button sets IPath and closes.
 * WindowPrompt::AskFolder uses the single form from PanelInputPath and reads IPath once Show has
 * returned.
 */
#include "panel/folders/folder_windows.h"
#include "common/settings_file.h"

namespace trelvo::panel {

using namespace input_path_ids;

InputPath& PanelInputPath() {
    // A function-local static, so every caller gets the same form and IPath survives between
    // showings.
    static InputPath form;
    return form;
}

void InputPath::Show(HWND owner, const std::string& label1, const std::string& text1, const std::string& command3) {
    // The texts must be stored before RunModal, because OnCreate reads them while the window is
    // being created.
    label1_ = label1;
    text1_ = text1;
    command3_ = command3;
    RunModal(owner, kInputPathClass, "Input Path", 420, 118);
}

void InputPath::OnCreate() {
    AddControl("STATIC", label1_.c_str(), SS_LEFT, 10, 10, 400, 30, kLabel1);
    AddControl("EDIT", text1_.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 44, 310, 22, kText1);
    AddControl("BUTTON", "Browse", WS_TABSTOP | BS_PUSHBUTTON, 330, 43, 80, 24, kCommand1);
    AddControl("BUTTON", command3_.c_str(), WS_TABSTOP | BS_PUSHBUTTON, 10, 82, 190, 26, kCommand3);
    AddControl("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 330, 82, 80, 26, kCommand2);
    SetFocus(GetDlgItem(hwnd(), kText1));
}

void InputPath::OnCommand(int id) {
    switch (id) {
    case kCommand1: return Command1_Click();
    case kCommand2: return Command2_Click();
    case kCommand3: return Command3_Click();
    }
}

// A cancelled picker returns an empty string, which leaves the box as it was.
void InputPath::Command1_Click() {
    std::string folder = BrowseForFolderPath(hwnd(), kInputPathPickerTitle);
    if (!folder.empty()) SetControlText(kText1, folder);
}

void InputPath::Command2_Click() {
    IPath = ControlText(kText1);
    EndModal();
}

void InputPath::Command3_Click() {
    IPath = keys::kNotAvailable;
    EndModal();
}

// Closing by the caption button or Escape ends the loop through OnClose without touching IPath, so
// the previous answer is returned.
std::string WindowPrompt::AskFolder(const std::string& label1, const std::string& text1, const std::string& command3) {
    InputPath& form = PanelInputPath();
    form.Show(owner_, label1, text1, command3);
    return form.IPath;
}

void WindowPrompt::Message(const std::string& text) { MessageBoxA(owner_, text.c_str(), "Trelvo", MB_OK); }

}  // namespace trelvo::panel
