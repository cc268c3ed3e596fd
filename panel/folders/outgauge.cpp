/*
 * Rewrites the OutGauge lines of a game's cfg.txt to fixed values and replaces the file by way of
 * a temporary file in the same folder. ConfigureOutGauge reads the whole file with ReadWholeFile.
 * RewriteOutGaugeText splits that text with SplitLines and turns any line holding a listed key
 * into that key's fixed line. The result goes to the temp file named by OutGaugeTempPath, which is
 * then moved over cfg.txt in one step. If a read, write or move fails, the temp file is deleted,
 * cfg.txt stays as it was, and the prompt shows the error.
 */
#include <algorithm>
#include <vector>

#include "common/win_handle.h"
#include "panel/folders/folder_rules.h"

namespace trelvo::panel {
namespace {

// A key searched for anywhere in a line, case-sensitively, and the whole line that takes its
// place.
struct OutGaugeLine {
    const char* lookedFor;
    const char* replacement;
};
// Tested in this order; no replacement holds a text tested after it.
constexpr OutGaugeLine kOutGaugeLines[] = {
    {"OutGauge Mode", "OutGauge Mode 1"},
    {"OutGauge Delay", "OutGauge Delay 1"},
    {"OutGauge IP", "OutGauge IP 127.0.0.1"},
    {"OutGauge Port", "OutGauge Port 56551"},
    {"OutGauge ID", "OutGauge ID 0"},
};

// The lines of a text file without their line ends; a last line without a
// line end is a line too.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty text gives no lines, and a trailing \n adds no empty line after it.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // next is taken before the \r is trimmed, so "a\r\nb" gives "a" and "b".
        size_t next = end + 1;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

// Appends until ReadFile reports zero bytes, the end of the file for this synchronous handle; on a
// failed read the caller still finds the cause in GetLastError.
bool ReadWholeFile(HANDLE file, std::string& text) {
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
        if (got == 0) return true;
        text.append(buffer, got);
    }
}

bool WriteWholeFile(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        // Each write is capped at 1 MiB so the count fits a DWORD; a short write only advances
        // done.
        DWORD chunk = DWORD(std::min<size_t>(text.size() - done, 1 << 20));
        // A write of zero bytes counts as a failure, so the loop cannot spin.
        if (!WriteFile(file, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    // Flushed so that the data is on disk before the move replaces cfg.txt.
    return FlushFileBuffers(file) != 0;
}

}  // namespace

// Every line comes out ending in \r\n whatever its old line end was; for example "  OutGauge Port
// 30000" becomes "OutGauge Port 56551".
std::string RewriteOutGaugeText(const std::string& cfgText) {
    std::string out;
    out.reserve(cfgText.size() + 64);
    for (std::string line : SplitLines(cfgText)) {
        for (const OutGaugeLine& rule : kOutGaugeLines)
            if (line.find(rule.lookedFor) != std::string::npos) line = rule.replacement;
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string OutGaugeTempPath(const std::string& cfgPath) {
    // Both separators count; for C:\LFS\cfg.txt the temp file is C:\LFS\Trelvo-cfg.tmp, and a bare
    // name gives a bare temp name.
    size_t slash = cfgPath.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : cfgPath.substr(0, slash + 1);
    return folder + "Trelvo-cfg.tmp";
}

void ConfigureOutGauge(const std::string& cfgPath, PanelPrompt& prompt) {
    if (!FileExists(cfgPath)) {
        prompt.Message("The " + cfgPath + " file was not found!");
        return;
    }
    const std::string tempPath = OutGaugeTempPath(cfgPath);
    if (FileExists(tempPath)) DeleteFileA(tempPath.c_str());

    std::string oldText;
    {
        // Sharing reads and writes lets the open succeed while another process has the file open
        // for writing.
        UniqueFile cfg(CreateFileA(cfgPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!cfg) {
            prompt.Message("Error opening " + cfgPath + ": " + ErrorText(GetLastError()));
            return;
        }
        // No sharing, so nothing else can open the temp file while it is filled.
        UniqueFile temp(CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!temp) {
            prompt.Message("Error creating temp cfg.txt: " + ErrorText(GetLastError()));
            return;
        }
        if (!ReadWholeFile(cfg.get(), oldText) || !WriteWholeFile(temp.get(), RewriteOutGaugeText(oldText))) {
            // Taken before the reset and delete, which could overwrite the last error.
            DWORD error = GetLastError();
            // The handle is closed first, since the file was opened without delete sharing and
            // could not be deleted while open.
            temp.reset();
            DeleteFileA(tempPath.c_str());
            prompt.Message("Error transfering data: " + ErrorText(error));
            return;
        }
    }

    // cfg.txt is given up only in the one step that puts the complete new text in its place.
    DWORD attributes = GetFileAttributesA(cfgPath.c_str());
    // Attributes that cannot be read are treated as not read-only.
    bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // The read-only flag is cleared for the replacing move; on success the new file keeps the temp
    // file's normal attributes.
    if (readOnly) SetFileAttributesA(cfgPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExA(tempPath.c_str(), cfgPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        // On failure the old attributes are put back on the untouched cfg.txt.
        if (readOnly) SetFileAttributesA(cfgPath.c_str(), attributes);
        DeleteFileA(tempPath.c_str());
        prompt.Message("Error replaceing " + cfgPath + " with new file: " + ErrorText(error));
    }
}

}  // namespace trelvo::panel
