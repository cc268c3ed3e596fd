#pragma once
// The reader-control display path: a LoggerRecord in, device-library calls
// out. One instance serves the three reader controls of the panel.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/serving/serving.h"

namespace trelvo::panel {

// Every part between NUL characters, empty ones included.
std::vector<std::wstring> SplitFields(std::wstring_view data);

// A record's number text read with the given locale; nothing when it is no number.
std::optional<double> ParseNumber(const std::wstring& text, LCID locale);

// Rounded to the nearest integer, halves to the even one; nothing outside -32768..32767.
std::optional<int16_t> ToInt16(double value);

// Gear of a record to GearCode: neutral by the game's choice, reverse 114.
int MapGear(int gear, const std::string& neutralChoice);

struct DisplayOptions {
    bool pitSpeed = true;
    bool stall = true;
    int limDisplay = 76;
    int stallDisplay = 32;
    std::string neutralChoice = "-";
};

class DisplayPath {
public:
    static constexpr size_t kFieldsRead = 39;  // up to field 38, the pit-speed limiter

    void OnRecord(std::wstring_view data, const DisplayOptions& options, PanelDevice& device, LCID locale);

    double xRPM() const { return xRPM_; }
    double xMaxRPM() const { return xMaxRPM_; }
    int xGear() const { return xGear_; }
    int tick() const { return tick_; }

private:
    enum class Warning { PitLimiter, Stall };
    void WarningUpdate(Warning warning, const DisplayOptions& options, PanelDevice& device);

    double xRPM_ = 0;
    double xMaxRPM_ = 100;
    int xGear_ = 32;
    int tick_ = 0;
};

// The panel's one display path, shared by its three reader controls.
DisplayPath& PanelDisplayPath();

}  // namespace trelvo::panel
