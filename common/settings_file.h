#pragma once
// The settings file Trelvo.ini: the one table of its sections and keys, and
// the access the panel writes it with. Only the panel writes the file.
#include <string>

namespace trelvo {

namespace keys {
// [Setup]
inline constexpr char kSetup[] = "Setup";
inline constexpr char kName[] = "Name";
inline constexpr char kInvert[] = "Invert";
inline constexpr char kPitSpeed[] = "PitSpeed";
inline constexpr char kStall[] = "Stall";
inline constexpr char kLimitDisplay[] = "LimitDisplay";
inline constexpr char kStallDisplay[] = "StallDisplay";
inline constexpr char kStartUp[] = "StartUp";

// Every game section, in the order of the panel's tabs.
inline constexpr int kGameCount = 7;
inline constexpr const char* kGameSections[kGameCount] = {"RFactor", "GTR", "GTR2", "GTL",
                                                          "LFS",     "Nascar2003", "ARCA"};
inline constexpr int kThresholdCount = 11;
inline constexpr const char* kThresholds[kThresholdCount] = {"1st", "2nd", "3rd", "4th",  "5th", "6th",
                                                             "7th", "8th", "9th", "10th", "11th"};
inline constexpr char kNeutral[] = "neutral";
inline constexpr char kReverse[] = "reverse";

// Game-specific keys.
inline constexpr char kLocation[] = "location";      // LFS, RFactor, ARCA
inline constexpr char kMoveFile[] = "movefile";      // RFactor, ARCA
inline constexpr char kRestricted[] = "restricted";  // Nascar2003
inline constexpr char kCar[] = "car";                // Nascar2003

inline constexpr char kRFactor[] = "RFactor";
inline constexpr char kLfs[] = "LFS";
inline constexpr char kNascar2003[] = "Nascar2003";
inline constexpr char kArca[] = "ARCA";

// The location value of a game the user does not have.
inline constexpr char kNotAvailable[] = "NA";
}  // namespace keys

// The folder of the running program followed by "\Trelvo.ini"; formed anew
// for every access.
std::string IniPath();

// One key; "" for a missing file, section or key and for an empty value.
// Values are cut to their first 254 characters.
std::string ReadIni(const std::string& fileName, const std::string& section, const std::string& key);

// One key written; a missing file, section or key is created. Whether the
// write succeeded is not examined.
void WriteIni(const std::string& fileName, const std::string& section, const std::string& key,
              const std::string& value);

// The first entry of a section as "key=value"; nothing in the system calls it.
std::string ReadIniSection(const std::string& fileName, const std::string& section);
// Replaces a whole section with the entries of value ("k=v", NUL-separated).
void WriteIniSection(const std::string& fileName, const std::string& section, const std::string& value);

}  // namespace trelvo
