#pragma once
// The display state of one process and the rules that turn it into output
// reports. The exports in exports.cpp are thin wrappers over one Display.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/hid_table.h"

namespace trelvo {

inline constexpr size_t kLedCount = 11;
inline constexpr size_t kReportSize = 33;
using OutputReport = std::array<uint8_t, kReportSize>;
using RpmThresholds = std::array<uint32_t, kLedCount>;

// What the settings load gives the library: one game's thresholds and
// characters and the global invert value.
struct GameSettings {
    RpmThresholds thresholds;
    uint8_t neutralChar;
    uint8_t reverseChar;
    int32_t invertOffset;
};

GameSettings DefaultGameSettings();
// Reads one GameSection from the settings file at path; every key that the
// file lacks (or no path at all) takes its default.
GameSettings LoadGameSettings(const std::optional<std::string>& path, const char* section);

uint8_t CalcBars(int32_t currentRpm, int32_t maxRpm, const RpmThresholds& thresholds);
uint8_t DigitFor(uint8_t gear, uint8_t neutralChar, uint8_t reverseChar, int32_t invertOffset);

class Display {
public:
    using SleepFn = void(WINAPI*)(DWORD milliseconds);
    using SettingsPathFn = std::optional<std::string> (*)();

    Display(const HidTable& hid, SleepFn sleep, SettingsPathFn settingsPath);

    int Initalize();
    int WriteReport(int32_t rpm, int32_t maxRpm, uint32_t gearCode);
    int ClearGauge();
    int DisplayBars(uint32_t ledCount);
    int DisplayGear(uint32_t gearCode);
    int Invertation(uint32_t flag);
    int32_t RenewRPMs(const char* section);
    bool FindDevice();

    // Read-only views for tests.
    int32_t currentRpm() const { return currentRpm_; }
    int32_t maxRpm() const { return maxRpm_; }
    uint8_t gear() const { return gear_; }
    const GameSettings& settings() const { return settings_; }
    const OutputReport& report() const { return report_; }
    HANDLE deviceHandle() const { return deviceHandle_; }
    HANDLE probeHandle() const { return probeHandle_; }
    bool deviceFound() const { return deviceFound_; }

private:
    bool CanWrite() const;
    int Send();
    uint8_t Digit() const;

    const HidTable& hid_;
    SleepFn sleep_;
    SettingsPathFn settingsPath_;

    // All zero when the library is loaded.
    int32_t currentRpm_ = 0;
    int32_t maxRpm_ = 0;
    uint8_t gear_ = 0;
    GameSettings settings_{};
    OutputReport report_{};
    HANDLE deviceHandle_ = nullptr;
    HANDLE probeHandle_ = nullptr;
    bool deviceFound_ = false;
};

}  // namespace trelvo
