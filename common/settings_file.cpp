/*
 * Wraps the Windows profile-string calls for Trelvo.ini beside the running executable, reading and
 * writing single keys or whole sections. Every call names the file by path, and nothing is kept
 * between calls.
 */
#include "common/settings_file.h"

#include <windows.h>

namespace trelvo {
namespace {
// Section reads use the same 255 bytes, so a section's NUL-separated list is also cut short at
// that size.
constexpr DWORD kValueBuffer = 255;
}

std::string IniPath() {
    char module[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder(module, n);
    size_t slash = folder.find_last_of('\\');
    // Without a backslash the whole module path is kept as the folder.
    if (slash != std::string::npos) folder.resize(slash);
    return folder + "\\Trelvo.ini";
}

std::string ReadIni(const std::string& fileName, const std::string& section, const std::string& key) {
    char buffer[kValueBuffer] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, kValueBuffer, fileName.c_str());
    return buffer;
}

void WriteIni(const std::string& fileName, const std::string& section, const std::string& key,
              const std::string& value) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName.c_str());
}

std::string ReadIniSection(const std::string& fileName, const std::string& section) {
    char buffer[kValueBuffer] = {};
    GetPrivateProfileSectionA(section.c_str(), buffer, kValueBuffer, fileName.c_str());
    // Conversion to std::string stops at the first NUL, which is why only the first entry of the
    // section list comes back.
    return buffer;
}

void WriteIniSection(const std::string& fileName, const std::string& section, const std::string& value) {
    std::string entries = value;
    // WritePrivateProfileSectionA needs the list ended by two NULs; c_str supplies the second
    // after this pushed one.
    entries.push_back('\0');
    WritePrivateProfileSectionA(section.c_str(), entries.c_str(), fileName.c_str());
}

}  // namespace trelvo
