#pragma once
// One reader control hosted on the main window as an ActiveX control: created
// by its registered name, activated in place in a small container of our own,
// its properties put by dispatch id and its DataArrival event sunk.
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>

namespace trelvo::panel {

struct ReaderControlKind {
    const wchar_t* progId;
    DISPID runId;
    DISPID scanTimeId;
};

inline constexpr ReaderControlKind kGtr2Logger{L"Gtr2Logger.Gtr2Logger", 0x68030001, 0x68030002};
inline constexpr ReaderControlKind kGtrLogger{L"GtrLogger.GtrLogger", 0x68030000, 0x68030001};
inline constexpr ReaderControlKind kGtlLogger{L"GtlLogger.GtlLogger", 0x68030000, 0x68030001};

class ControlSite;

class ReaderControl {
public:
    using DataHandler = std::function<void(const std::wstring& data)>;

    ReaderControl() = default;
    ~ReaderControl();
    ReaderControl(const ReaderControl&) = delete;
    ReaderControl& operator=(const ReaderControl&) = delete;

    // False when the control is not registered or cannot be activated; the
    // place on the page then stays empty.
    bool Create(const ReaderControlKind& kind, HWND parent, const RECT& place, DataHandler onData);
    void Destroy();
    bool created() const { return site_ != nullptr; }

    void SetScanTime(short ms);
    void SetRun(bool run);
    void Show(bool visible);

private:
    void Put(DISPID id, VARIANT& value);

    ReaderControlKind kind_{};
    ControlSite* site_ = nullptr;  // owns the control, its window and the sink
};

}  // namespace trelvo::panel
