#pragma once
// The two folder windows, InputPath and the Install Paths dialog, made in
// code, each modal with its own message loop, and the folder picker they use.
#include <windows.h>

#include <string>

#include "panel/folders/folders.h"

namespace trelvo::panel {

// Control ids, so that the windows can be driven by their controls.
namespace input_path_ids {
inline constexpr int kLabel1 = 101;
inline constexpr int kText1 = 102;
inline constexpr int kCommand1 = 103;  // "Browse"
inline constexpr int kCommand2 = IDOK;  // "OK"
inline constexpr int kCommand3 = 105;  // set by the caller
}  // namespace input_path_ids

namespace install_paths_ids {
inline constexpr int kLabel1 = 201;
inline constexpr int kText1 = 202;
inline constexpr int kCommand1 = 203;
inline constexpr int kLabel2 = 204;
inline constexpr int kText2 = 205;
inline constexpr int kCommand2 = 206;
inline constexpr int kLabel3 = 207;
inline constexpr int kText3 = 208;
inline constexpr int kCommand3 = 209;
inline constexpr int kOKButton = IDOK;
inline constexpr int kCancelButton = IDCANCEL;
}  // namespace install_paths_ids

inline constexpr char kInputPathClass[] = "TrelvoInputPath";
inline constexpr char kInstallPathsClass[] = "TrelvoInstallPaths";
inline constexpr char kInputPathPickerTitle[] =
    "Hello World. Click on a directory and it's path will be displayed in a message box";
inline constexpr char kInstallPathsPickerTitle[] = "Click on a directory to populate its path";

// The shell's folder picker: the chosen folder followed by "\", or "" when
// the user cancels.
std::string ShellFolderPicker(HWND owner, const char* title);
using FolderPicker = std::string (*)(HWND owner, const char* title);
// Tests put a picker of their own in the shell's place; nullptr restores it.
void SetFolderPicker(FolderPicker picker);
// Both forms' BrowseForFolderPath: the current picker with the form's title.
std::string BrowseForFolderPath(HWND owner, const char* title);

// Where a window of this size sits centred on its owner when the owner is
// visible, else on the work area.
POINT CentredOrigin(HWND owner, int width, int height);

// A top-level window made in code and shown modally: the owner is disabled
// and a loop of its own runs until the window closes.
class ModalWindow {
public:
    virtual ~ModalWindow() = default;

protected:
    void RunModal(HWND owner, const char* className, const char* caption, int clientWidth, int clientHeight);
    void EndModal();
    HWND hwnd() const { return hwnd_; }
    HWND AddControl(const char* windowClass, const char* text, DWORD style, int x, int y, int width, int height,
                    int id);
    std::string ControlText(int id) const;
    void SetControlText(int id, const std::string& text);

    virtual void OnCreate() = 0;
    virtual void OnCommand(int id) = 0;
    virtual void OnClose() { EndModal(); }

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    bool done_ = true;
};

// The Input Path prompt. One object lives as long as the panel, so that IPath
// carries the last answer over to the next showing.
class InputPath : public ModalWindow {
public:
    std::string IPath;  // the accepted text, or "NA"; changed only by OK and Command3

    // Shows the prompt modally with the caller's texts; returns when it has closed.
    void Show(HWND owner, const std::string& label1, const std::string& text1, const std::string& command3);

private:
    void OnCreate() override;
    void OnCommand(int id) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    std::string label1_, text1_, command3_;
};
InputPath& PanelInputPath();

}  // namespace trelvo::panel
