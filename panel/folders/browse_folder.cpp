/*
 * Chooses a folder for the two folder windows: BrowseForFolderPath calls the picker set by
 * SetFolderPicker, or the shell's SHBrowseForFolderA dialog when none is set. ShellFolderPicker
 * holds COM for the length of the call, frees the returned item list and turns it into a
 * file-system path with a trailing backslash.
 */
#include <shlobj.h>

#include <memory>

#include "panel/folders/folder_windows.h"

namespace trelvo::panel {
namespace {

FolderPicker currentPicker = nullptr;

// The picker needs COM on the calling thread; the panel may have it already.
class ScopedCom {
public:
    // S_FALSE, returned when COM is already up on the thread, still counts as success and needs
    // its own CoUninitialize; a failure such as a different apartment leaves ok_ false so nothing
    // is undone.
    ScopedCom() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ScopedCom() {
        if (ok_) CoUninitialize();
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;

private:
    bool ok_;
};

struct PidlDeleter {
    void operator()(ITEMIDLIST* pidl) const { CoTaskMemFree(pidl); }
};

// File-system folders only, not below the domain level.
constexpr UINT kPickerFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
static_assert(kPickerFlags == 3);

}  // namespace

std::string ShellFolderPicker(HWND owner, const char* title) {
    ScopedCom com;
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = kPickerFlags;
    std::unique_ptr<ITEMIDLIST, PidlDeleter> chosen(SHBrowseForFolderA(&info));
    // A cancelled picker gives a null list, and a folder with no file-system path fails the next
    // call; both return an empty string, which callers read as no choice.
    if (!chosen) return "";
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen.get(), path)) return "";
    return std::string(path) + "\\";
}

void SetFolderPicker(FolderPicker picker) { currentPicker = picker; }

std::string BrowseForFolderPath(HWND owner, const char* title) {
    return currentPicker ? currentPicker(owner, title) : ShellFolderPicker(owner, title);
}

}  // namespace trelvo::panel
