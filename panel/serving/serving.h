#pragma once
// What the main window hands to game supervision, serving, the reader-control
// display path and the device test window, and what it calls of them.
#include <windows.h>

#include <array>
#include <optional>
#include <string>

namespace trelvo::panel {

// The device library as the panel calls it: the forms that remove their own
// arguments, bound by name at the first call of each.
class PanelDevice {
public:
    virtual ~PanelDevice() = default;
    virtual void Initalize() = 0;
    virtual void RenewVBRPMs(const char* section) = 0;
    virtual void WriteVBReport(int rpm, int maxRpm, int gearCode) = 0;
    virtual void DisplayVBBars(int ledCount) = 0;
    virtual void DisplayVBGear(int gearCode) = 0;
    virtual void Invertation(int flag) = 0;
};

// What the supervision tick and the display path need of Form1. Pages are the
// tab indexes 1 to 7 (2 GTR, 3 GTR2, 4 GTL carry a reader control).
class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual bool AppRunning() const = 0;
    virtual void SetReaderRun(int page, bool run) = 0;  // Run of the page's reader control
    virtual void SelectPage(int page) = 0;              // selects the tab, runs the page switch, repaints
    virtual void SetRunning(bool on) = 0;
    // The options and neutral choices the display path reads on every record.
    virtual bool PitSpeed() const = 0;
    virtual bool Stall() const = 0;
    virtual int LimDisplay() const = 0;
    virtual int StallDisplay() const = 0;
    virtual std::string NeutralChoice(int page) const = 0;  // GameSettings(page, 12)
};

// One tick of Timer1.
void SupervisionTick(PanelHost& host);

// Handles one DataArrival of the reader control on page 2, 3 or 4.
void ReaderDataArrival(int page, const std::wstring& data, PanelHost& host, PanelDevice& device);

// Terminates every process whose executable name ends with name, ignoring case.
void KillAppByName(const std::string& name);

// The NASCAR Racing 2003 mod table: Combo1 lists ModNames in this order;
// ModMaxRpm is indexed by the mod's position plus NRrestrict (0 or 13), and
// LookupRevLimit bounds the restricted entries by the open ones.
inline constexpr std::array<const char*, 13> ModNames = {
    "Cup Series (Standard)", "Grand National",   "Open Wheeled Racing Beta", "Trans Am",
    "Example Racing CoT Mod", "TPTCC v2.3",       "Aerowar 88 v1.0",          "Craftsman Truck",
    "Redline GTP",           "Chassis A Toyota", "Chassis B Jaguar",         "Chassis C Sauber",
    "Chassis D Mazda"};
inline constexpr std::array<int, 24> ModMaxRpm = {
    9200, 9200, 10000, 8050, 9500, 8200, 9200, 9200, 8600, 7600, 7800, 9500, 7200,  // open tracks
    7200, 1000, 8050,  7200, 8200, 9200, 9200, 8600, 7600, 7800, 9500};             // restricted, mods 0-10
// A restricted entry below this sets no engine limit.
inline constexpr int kLowestRestrictedMaxRpm = 2000;

// RevLimit for the NASCAR Racing 2003 mod text and restricted offset; nothing
// when the text names no mod. On a restricted track no mod revs higher than
// on an open one; an entry that sets no limit, or none past the table, leaves
// the open value.
std::optional<int> LookupRevLimit(const std::string& modText, int nrRestrict);

// Starts "<panel folder>\TrelvoNR03.exe <revLimit>" minimised, not waiting.
void StartNr2003Bridge(int revLimit);

// The device test window, modal; invertChecked is moInvert's state when it closes.
void ShowTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)());

}  // namespace trelvo::panel
