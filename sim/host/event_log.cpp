/*
 * Writes the host's event record as UTF-8. Event builds one tab-separated line, Line adds the
 * newline, and Write converts the wide text and flushes it straight away; when the file failed to
 * open, every write does nothing.
 */
#include "sim/host/event_log.h"

namespace trelvo::sim {

EventLog::EventLog(const std::wstring& path) { file_ = _wfopen(path.c_str(), L"wb"); }

EventLog::~EventLog() {
    if (file_) fclose(file_);
}

void EventLog::Write(const std::wstring& text) {
    if (!file_) return;
    // The first call, given no buffer, returns only the UTF-8 byte count, which sizes the buffer
    // for the second call.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), bytes, nullptr, nullptr);
    fwrite(utf8.data(), 1, utf8.size(), file_);
    fflush(file_);
}

void EventLog::Line(const std::wstring& text) { Write(text + L"\n"); }

void EventLog::Event(const std::wstring& data, long size, VARIANT_BOOL error, const std::wstring& caption) {
    std::wstring line = L"EVENT\t" + std::to_wstring(size) + L"\t" + std::to_wstring(int(error)) + L"\t" + caption;
    if (!data.empty()) {
        line += L'\t';
        // Each NUL in Data becomes a tab, so "a\0b" is logged as the two fields a and b.
        for (wchar_t c : data) line += c == L'\0' ? L'\t' : c;
    }
    Line(line);
}

}  // namespace trelvo::sim
