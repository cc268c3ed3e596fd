#pragma once
// The host's record of what the control raised, one line per event:
// EVENT <tab> Size <tab> Error <tab> caption [<tab> field]...
// with Error as -1 or 0 and the fields of Data split at its NUL characters.
#include <windows.h>
#include <oaidl.h>

#include <cstdio>
#include <string>

namespace trelvo::sim {

class EventLog {
public:
    explicit EventLog(const std::wstring& path);
    ~EventLog();
    bool ok() const { return file_ != nullptr; }
    void Event(const std::wstring& data, long size, VARIANT_BOOL error, const std::wstring& caption);
    void Line(const std::wstring& text);

private:
    void Write(const std::wstring& text);
    FILE* file_ = nullptr;
};

}  // namespace trelvo::sim
