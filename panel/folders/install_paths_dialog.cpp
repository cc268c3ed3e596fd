/*
 * Shows the Install Paths dialog: three rows of label, edit box and Browse button filled from the
 * settings file, OK to check and store them through ApplyInstallPaths, and Cancel to close with
 * nothing written. The dialog lives on ShowInstallPaths's stack for the whole modal loop, so its
 * references to the caller's folders and files stay valid.
 */
#include "panel/folders/folder_rules.h"
#include "panel/folders/folder_windows.h"

namespace trelvo::panel {
namespace {

using namespace install_paths_ids;

// The Install Paths dialog, `Dialog`.
class InstallPathsDialog : public ModalWindow {
public:
    InstallPathsDialog(GameFolders& folders, const PanelFiles& files) : folders_(folders), files_(files) {}
    void Show(HWND owner) { RunModal(owner, kInstallPathsClass, "Install Paths", 440, 196); }

private:
    void OnCreate() override;
    void OnCommand(int id) override;
    void Form_Load();
    void Browse(int textId);
    void OKButton_Click();

    GameFolders& folders_;
    const PanelFiles& files_;
    // The texts as loaded, which ApplyInstallPaths puts back into any rejected box.
    InstallPathsTexts opening_;
};

void InstallPathsDialog::OnCreate() {
    struct Row {
        const char* label;
        int labelId, textId, buttonId;
    };
    const Row rows[] = {{"rFactor Plugins Path", kLabel1, kText1, kCommand1},
                        {"LFS cfg.txt Path", kLabel2, kText2, kCommand2},
                        {"ARCA Plugins Path", kLabel3, kText3, kCommand3}};
    // Rows are 50 pixels apart, at 10, 60 and 110, which leaves the buttons at 162 inside the
    // 196-high client area.
    int y = 10;
    for (const Row& row : rows) {
        AddControl("STATIC", row.label, SS_LEFT, 10, y, 320, 16, row.labelId);
        AddControl("EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, y + 18, 330, 22, row.textId);
        AddControl("BUTTON", "Browse", WS_TABSTOP | BS_PUSHBUTTON, 350, y + 17, 80, 24, row.buttonId);
        y += 50;
    }
    AddControl("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 162, 80, 26, kOKButton);
    AddControl("BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 350, 162, 80, 26, kCancelButton);
    // Runs last, because the edit boxes must exist before their texts are set.
    Form_Load();
}

void InstallPathsDialog::Form_Load() {
    opening_ = ReadInstallPaths(files_.iniPath);
    SetControlText(kText1, opening_.rfactor);
    SetControlText(kText2, opening_.lfs);
    SetControlText(kText3, opening_.arca);
}

void InstallPathsDialog::OnCommand(int id) {
    switch (id) {
    case kCommand1: return Browse(kText1);
    case kCommand2: return Browse(kText2);
    case kCommand3: return Browse(kText3);
    case kOKButton: return OKButton_Click();
    case kCancelButton: return EndModal();
    }
}

void InstallPathsDialog::Browse(int textId) {
    std::string folder = BrowseForFolderPath(hwnd(), kInstallPathsPickerTitle);
    if (!folder.empty()) SetControlText(textId, folder);
}

void InstallPathsDialog::OKButton_Click() {
    // Brace order follows InstallPathsTexts (rfactor, lfs, arca), which matches Text1 to Text3.
    InstallPathsTexts texts{ControlText(kText1), ControlText(kText2), ControlText(kText3)};
    // Owned by the dialog, so its messages appear over the dialog rather than over the main
    // window.
    WindowPrompt prompt(hwnd());
    texts = ApplyInstallPaths(texts, opening_, folders_, prompt, files_);
    // Rejected boxes show their opening text again before the window closes.
    SetControlText(kText1, texts.rfactor);
    SetControlText(kText2, texts.lfs);
    SetControlText(kText3, texts.arca);
    EndModal();
}

}  // namespace

void ShowInstallPaths(HWND owner, GameFolders& folders, const PanelFiles& files) {
    InstallPathsDialog dialog(folders, files);
    dialog.Show(owner);
}

}  // namespace trelvo::panel
