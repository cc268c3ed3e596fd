// DisplayViewer [--follow] CAPTURE
// Prints the virtual display's capture file one report a line; with
// --follow it keeps printing reports as they are appended, until stopped.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/viewer/report_decoder.h"

namespace {

// How often follow mode checks the capture for new reports.
constexpr DWORD kPollMs = 100;

// Prints the complete reports from offset on; returns the new offset.
size_t PrintFrom(const char* path, size_t offset, size_t* number) {
    // The sharing flags let the capture's writer keep writing to the file, or delete and replace
    // it, while it is read here. The file is reopened on every poll.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing file prints nothing and keeps the offset, so follow mode waits until the file
    // appears.
    if (file == INVALID_HANDLE_VALUE) return offset;
    LARGE_INTEGER size{};
    // A file that is now shorter than what was already printed must be a new capture, so numbering
    // and reading start again from 0.
    if (GetFileSizeEx(file, &size) && size.QuadPart < LONGLONG(offset)) {
        // A new capture replaced the one being followed.
        std::printf("-- capture started again --\n");
        offset = 0;
        *number = 0;
    }
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    std::vector<uint8_t> bytes;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
        uint8_t buffer[64 * 33];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.insert(bytes.end(), buffer, buffer + read);
    }
    CloseHandle(file);
    // A tail shorter than one report is left unprinted. The returned offset stops before it, so
    // the next poll reads it again once it is complete.
    size_t whole = bytes.size() / trelvo::viewer::kReportSize * trelvo::viewer::kReportSize;
    for (size_t i = 0; i < whole; i += trelvo::viewer::kReportSize)
        std::printf("%s\n", trelvo::viewer::FormatReport((*number)++, &bytes[i]).c_str());
    std::fflush(stdout);
    return offset + whole;
}

int Usage() {
    std::fprintf(stderr, "usage: DisplayViewer [--follow] CAPTURE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool follow = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--follow") == 0 || std::strcmp(argv[i], "-f") == 0)
            follow = true;
        else if (!path)
            path = argv[i];
        else
            return Usage();
    }
    if (!path) return Usage();
    // Follow mode may start before the capture exists and waits for it.
    if (!follow && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "DisplayViewer: cannot open %s\n", path);
        return 1;
    }

    size_t number = 0;
    size_t offset = PrintFrom(path, 0, &number);
    if (!follow) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        // The tail that PrintFrom left behind is reported, not printed as a report.
        if (GetFileAttributesExA(path, GetFileExInfoStandard, &info) && info.nFileSizeLow > offset)
            std::printf("(%lu bytes of an incomplete report at the end)\n", info.nFileSizeLow - DWORD(offset));
        return 0;
    }
    // Runs until the process is stopped. Each poll prints only reports appended since the last
    // one.
    for (;;) {
        Sleep(kPollMs);
        offset = PrintFrom(path, offset, &number);
    }
}
