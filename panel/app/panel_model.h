#pragma once
// The main window's state and the rules of its pages, options and start-up,
// with no window in them. Form1 shows this state on its controls and calls
// these handlers; the settings file is reached through SettingsStore.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::panel {

inline constexpr int kPages = 7;
inline constexpr int kLeds = 11;
inline constexpr int kGameKeys = 13;  // 11 thresholds, neutral, reverse
inline constexpr int kSliderMin = 50;
inline constexpr int kSliderMax = 100;
inline constexpr int kRestrictedOffset = 13;

// One key of the settings file, read or written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string Read(const std::string& section, const std::string& key) = 0;
    virtual void Write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// --- number rules -----------------------------------------------------------

// The leading number of a threshold text: decimal digits with an optional
// point; 0 when the text starts with no number.
double LeadingNumber(const std::string& text);
// Whole numbers as int: RoundHalfEven to the nearest, halves to the even
// neighbour; TruncateToInt toward zero. Where no int holds the result (NaN,
// beyond int's range) both give INT_MIN, as the x86 conversion does.
int RoundHalfEven(double value);
int TruncateToInt(double value);
// A percentage as the labels show it: "78%", "78.5%".
std::string PercentText(double percent);
// The slider value of LED k (1 to 11) as designed: 74 - 2k (78 % ... 98 %).
int DesignedSliderValue(int led);

// A truth value as start-up reads it: "True"/"False" in any case, or a number
// (0 false, any other true); nothing when the text is neither.
std::optional<bool> ParseTruth(const std::string& text);
// A whole text read as a number; nothing when it is not one.
std::optional<double> ParseNumber(const std::string& text);

// --- pages ----------------------------------------------------------------

enum class PagePicture { RFactor, GtrLogger, Gtr2Logger, GtlLogger, Lfs, Nascar, Arca };

struct PageLayout {
    PagePicture picture;
    bool pitFrame;  // Frame5 and moPitSpeed
    bool nascar;    // Combo1, Check2, Label14, Launch
};
PageLayout LayoutOf(int page);

// Neutral option index for a stored choice: "-" 0, "n" 1, anything else 2.
int NeutralIndexOf(const std::string& choice);
const char* NeutralCharOf(int index);

// Keeps the percentages non-decreasing after slider index moved: the
// downward pass, then the upward pass from where it stopped. Labels of the
// sliders it moves, and the one moved, are rewritten.
void SliderPasses(std::array<int, kLeds>& values, std::array<std::string, kLeds>& labels, int index);

struct KeyWrite {
    std::string section, key, value;
    bool operator==(const KeyWrite&) const = default;
};

// --- the main window's state ------------------------------------------------

class PanelModel {
public:
    explicit PanelModel(SettingsStore& store) : store_(store) {}

    // Steps 8 to 20 of start-up (the settings the window shows).
    void LoadSettings();
    // The writes of shutdown in their order (game sections, [Setup], Nascar2003).
    std::vector<KeyWrite> ShutdownWrites() const;
    void Unload();

    // Page handlers.
    void TabStrip1_Click(int page);
    void ShowThresholds(int page);
    void ShowNeutralChoice(int page);
    void SelectNeutral(int index);  // marks Option1(index); runs the click when it changes
    void Option1_Click(int index);
    void Slider1_Scroll(int index, int value);
    void Reset_Click();
    void SaveGameSettings();

    // Option handlers.
    bool moInvert_Click();  // the new invert state
    void moStall_Click();
    void moPitSpeed_Click();
    void SelectOption2(int index);
    void SelectOption3(int index);
    void SelectOption4(int index);
    void SelectOption5(int index);
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Option5_Click(int index);
    void SetCheck2(int value);  // runs Check2_Click when the value changes
    void Check2_Click();
    // Start with Windows: the menu check after the click; the caller does the registry.
    bool moStart_Click();
    void StoreStartUp(bool on);
    void SetPlayer(const std::string& name);

    // The display path's view of the options.
    bool PitSpeedOn() const;
    bool StallOn() const;
    int LimDisplayValue() const;
    int StallDisplayValue() const;
    bool Inverted() const;

    // State shown by the window.
    std::array<std::array<std::string, kGameKeys>, kPages> gameSettings{};
    int page = 1;
    std::array<int, kLeds> sliders{};
    std::array<std::string, kLeds> labels{};
    int neutralMarked = 0;  // Option1: " - " is marked as designed
    int option2 = 0, option3 = 0, option4 = 0, option5 = 0;
    bool moInvert = false, moStall = true, moPitSpeed = true, moStart = true;
    bool frame6Shown = true, frame7Shown = true;
    int check2 = 0;
    int nrRestrict = 0;

    // Variables as read, replaced by their canonical text when a handler stores them.
    std::string inv = "0", pitSpeed = "True", stall = "True", limDisplay = "76", stallDisplay = "32";
    bool startUp = false;
    std::string currentPlayer, carName;
    std::string playerCaption = "Player = ";

private:
    void WriteSetup(const char* key, const std::string& value);
    SettingsStore& store_;
};

}  // namespace trelvo::panel
