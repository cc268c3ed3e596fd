/*
 * Converts settings-file text into the main window's state and back. LoadSettings keeps text that
 * parses and falls back to defaults otherwise. Handlers change the state and write their keys at
 * once, and Unload performs the writes that ShutdownWrites lists. The Select* methods and
 * SetCheck2 stand for marking a control: they run the matching _Click handler only when the value
 * changes, so loading can itself write keys. Each page's gameSettings row holds 11 threshold
 * texts, then neutral and reverse, and page numbers start at 1.
 */
#include "panel/app/panel_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/settings_file.h"

namespace trelvo::panel {

namespace {

std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* TruthText(bool on) { return on ? "True" : "False"; }

// The value start-up holds for a key: the text as read when it has the form
// the panel needs, otherwise the default every other reader of the file uses.
std::string TruthOrDefault(const std::string& text, const char* fallback) {
    return ParseTruth(text) ? text : fallback;
}
std::string NumberOrDefault(const std::string& text, const char* fallback) {
    return ParseNumber(text) ? text : fallback;
}

bool NumberEquals(const std::string& text, double value) {
    auto n = ParseNumber(text);
    return n && *n == value;
}

// INT_MIN where no int holds the number: what the x86 conversion gives, so
// that a file with such a number shows as it always did.
int WholeToInt(double whole) {
    constexpr double kLow = std::numeric_limits<int>::min();  // -2^31 and 2^31 are exact doubles
    // NaN fails both tests.
    if (!(whole >= kLow && whole < -kLow)) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

}  // namespace

double LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Only spaces are skipped and no sign is read. " 78.5%" gives 78.5, "-5" and "abc" give 0, and
    // "1.2.3" gives 1.2.
    std::string number;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            number.push_back(c);
        } else {
            break;
        }
    }
    if (number.empty() || number == ".") return 0;
    return std::strtod(number.c_str(), nullptr);
}

// nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) { return WholeToInt(std::nearbyint(value)); }

int TruncateToInt(double value) { return WholeToInt(std::trunc(value)); }

std::string PercentText(double percent) {
    char buffer[64];
    // Whole values below 1e9 print as an int, so 78 gives "78%". Other values print with up to 15
    // significant digits, so 78.5 gives "78.5%".
    if (percent == std::floor(percent) && std::fabs(percent) < 1e9) {
        std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(percent));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15g%%", percent);
    }
    return buffer;
}

// LED 1 gives 72 (150 - 72 = 78 %) and LED 11 gives 52 (98 %).
int DesignedSliderValue(int led) { return 74 - 2 * led; }

std::optional<double> ParseNumber(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The trimmed text must be used up entirely and be finite: " 12 " gives 12, while "12x" and
    // "inf" give nothing.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> ParseTruth(const std::string& text) {
    std::string t = Lower(Trim(text));
    if (t == "true") return true;
    if (t == "false") return false;
    // Any finite number counts: "2" is true and "0.0" is false.
    if (auto n = ParseNumber(t)) return *n != 0;
    return std::nullopt;
}

// --- pages ---------------------------------------------------------------------

PageLayout LayoutOf(int page) {
    switch (page) {
    case 2: return {PagePicture::GtrLogger, true, false};
    case 3: return {PagePicture::Gtr2Logger, true, false};
    case 4: return {PagePicture::GtlLogger, true, false};
    case 5: return {PagePicture::Lfs, true, false};
    case 6: return {PagePicture::Nascar, false, true};
    case 7: return {PagePicture::Arca, false, false};
    // Page 1, and any page outside 2 to 7, shows RFactor with neither frame.
    default: return {PagePicture::RFactor, false, false};
    }
}

int NeutralIndexOf(const std::string& choice) {
    if (choice == "-") return 0;
    if (choice == "n") return 1;
    return 2;
}

const char* NeutralCharOf(int index) {
    if (index == 0) return "-";
    if (index == 1) return "n";
    // Every index other than 0 and 1 stores "0", so an unknown stored choice becomes "0" once it
    // is written back.
    return "0";
}

// Slider values are 150 minus the percentage, so the values never increase along the index.
// Example: values 60, 60, 60, and index 3 raised to 70. The downward pass lifts indices 2, 1 and 0
// to 70 and stops at i = 1. The upward pass starts there, finds v[2] equal to v[1], and does
// nothing.
void SliderPasses(std::array<int, kLeds>& v, std::array<std::string, kLeds>& labels, int index) {
    int i = index;
    if (i > 0) {
        while (v[i - 1] < v[i]) {
            v[i - 1] = v[i];
            labels[i - 1] = PercentText(150 - v[i - 1]);
            // Clamping at 1 makes the loop end once v[0] has been lifted to equal v[1]. The upward
            // clamp at kLeds - 2 ends the same way at the top.
            i = std::max(i - 1, 1);
        }
    }
    if (i < kLeds - 1) {
        while (v[i + 1] > v[i]) {
            v[i + 1] = v[i];
            labels[i + 1] = PercentText(150 - v[i + 1]);
            i = std::min(i + 1, kLeds - 2);
        }
    }
    labels[index] = PercentText(150 - v[index]);
}

// --- model -------------------------------------------------------------------------

void PanelModel::LoadSettings() {
    using namespace keys;
    currentPlayer = store_.Read(kSetup, kName);
    inv = NumberOrDefault(store_.Read(kSetup, kInvert), "0");
    playerCaption = "Player = " + currentPlayer + "  ";

    auto restricted = ParseNumber(store_.Read(kNascar2003, kRestricted));
    // The checkbox takes the rounded number, so "1.5" gives 2. Values outside 0 to 2, and
    // unreadable text, give 0.
    int box = restricted ? RoundHalfEven(*restricted) : 0;
    carName = store_.Read(kNascar2003, kCar);
    // check2 starts at 0, so a stored 0 runs no Check2_Click.
    SetCheck2(box >= 0 && box <= 2 ? box : 0);

    for (int g = 0; g < kPages; ++g) {
        for (int k = 0; k < kLeds; ++k) gameSettings[g][k] = store_.Read(kGameSections[g], kThresholds[k]);
        gameSettings[g][11] = store_.Read(kGameSections[g], kNeutral);
        gameSettings[g][12] = store_.Read(kGameSections[g], kReverse);
    }
    page = 1;
    ShowThresholds(1);
    // If page 1's stored neutral choice maps to an index other than the marked 0, Option1_Click
    // rewrites that choice and saves page 1's whole section.
    ShowNeutralChoice(1);

    pitSpeed = TruthOrDefault(store_.Read(kSetup, kPitSpeed), "True");
    // TruthOrDefault keeps only text that ParseTruth accepts, so this dereference always has a
    // value.
    moPitSpeed = *ParseTruth(pitSpeed);
    // Only a move away from the initially marked index 0 runs Option3_Click. That handler stores
    // the canonical text, so a file value of "0" becomes "False".
    SelectOption3(moPitSpeed ? 0 : 1);
    frame6Shown = moPitSpeed;

    stall = TruthOrDefault(store_.Read(kSetup, kStall), "True");
    moStall = *ParseTruth(stall);
    SelectOption2(moStall ? 0 : 1);
    frame7Shown = moStall;

    limDisplay = NumberOrDefault(store_.Read(kSetup, kLimitDisplay), "76");
    // Any number other than 76 marks index 1, whose handler replaces the stored text with "0". The
    // stall display does the same with 32.
    SelectOption4(NumberEquals(limDisplay, 76) ? 0 : 1);
    stallDisplay = NumberOrDefault(store_.Read(kSetup, kStallDisplay), "32");
    SelectOption5(NumberEquals(stallDisplay, 32) ? 0 : 1);

    startUp = ParseTruth(store_.Read(kSetup, kStartUp)).value_or(false);
    moStart = startUp;
}

// Writes 7 sections of 13 keys, then 4 [Setup] keys and 2 Nascar2003 keys, 97 in all. The name,
// invert and start-up keys are not among them.
std::vector<KeyWrite> PanelModel::ShutdownWrites() const {
    using namespace keys;
    std::vector<KeyWrite> writes;
    for (int g = 0; g < kPages; ++g) {
        for (int k = 0; k < kLeds; ++k) writes.push_back({kGameSections[g], kThresholds[k], gameSettings[g][k]});
        writes.push_back({kGameSections[g], kNeutral, gameSettings[g][11]});
        writes.push_back({kGameSections[g], kReverse, gameSettings[g][12]});
    }
    writes.push_back({kSetup, kPitSpeed, pitSpeed});
    writes.push_back({kSetup, kStall, stall});
    writes.push_back({kSetup, kLimitDisplay, limDisplay});
    writes.push_back({kSetup, kStallDisplay, stallDisplay});
    writes.push_back({kNascar2003, kRestricted, std::to_string(check2)});
    writes.push_back({kNascar2003, kCar, carName});
    return writes;
}

void PanelModel::Unload() {
    for (const KeyWrite& w : ShutdownWrites()) store_.Write(w.section, w.key, w.value);
}

void PanelModel::TabStrip1_Click(int newPage) {
    page = newPage;
    ShowThresholds(page);
    ShowNeutralChoice(page);
}

void PanelModel::ShowThresholds(int row) {
    for (int k = 0; k < kLeds; ++k) {
        // Example: "78%" gives p = 78 and slider 72. "abc" gives p = 0 and slider 150, which is
        // outside 50 to 100, so LED k falls back to 74 - 2k with its matching label.
        double p = LeadingNumber(gameSettings[row - 1][k]);
        int value = RoundHalfEven(150 - p);
        // A threshold the slider cannot show is shown as designed.
        if (value < kSliderMin || value > kSliderMax) {
            value = DesignedSliderValue(k + 1);
            p = 150 - value;
        }
        sliders[k] = value;
        // The label shows the number as read, not as rounded: "78.4" gives slider 72 and label
        // "78.4%".
        labels[k] = PercentText(p);
    }
}

void PanelModel::ShowNeutralChoice(int row) {
    // Rows past the last page mark "-" without reading gameSettings; Reset_Click relies on this by
    // passing 88.
    std::string c = row > kPages ? "-" : gameSettings[row - 1][11];
    SelectNeutral(NeutralIndexOf(c));
}

void PanelModel::SelectNeutral(int index) {
    if (neutralMarked == index) return;
    neutralMarked = index;
    Option1_Click(index);
}

void PanelModel::Option1_Click(int index) {
    // Writes to the current page, whatever row the choice was shown for, and then saves that
    // page's section.
    gameSettings[page - 1][11] = NeutralCharOf(index);
    SaveGameSettings();
}

void PanelModel::Slider1_Scroll(int index, int value) {
    sliders[index] = value;
    SliderPasses(sliders, labels, index);
    // Thresholds are held as label text such as "78%". They reach the file on the next
    // SaveGameSettings or at shutdown.
    for (int k = 0; k < kLeds; ++k) gameSettings[page - 1][k] = labels[k];
}

void PanelModel::Reset_Click() {
    // LED 1 gets "78" and LED 11 gets "98", matching the designed slider values.
    for (int k = 1; k <= kLeds; ++k) gameSettings[page - 1][k - 1] = std::to_string(76 + 2 * k);
    ShowThresholds(page);
    // The section, reset thresholds included, is saved here only when a choice other than "-" was
    // marked.
    ShowNeutralChoice(88);
}

void PanelModel::SaveGameSettings() {
    using namespace keys;
    const char* section = kGameSections[page - 1];
    for (int k = 0; k < kLeds; ++k) store_.Write(section, kThresholds[k], gameSettings[page - 1][k]);
    store_.Write(section, kNeutral, gameSettings[page - 1][11]);
    store_.Write(section, kReverse, gameSettings[page - 1][12]);
}

void PanelModel::WriteSetup(const char* key, const std::string& value) { store_.Write(keys::kSetup, key, value); }

bool PanelModel::moInvert_Click() {
    moInvert = !moInvert;
    // "128" and "0" are the values that Inverted compares against.
    inv = moInvert ? "128" : "0";
    WriteSetup(keys::kInvert, inv);
    return moInvert;
}

void PanelModel::moStall_Click() {
    moStall = !moStall;
    stall = TruthText(moStall);
    SelectOption2(moStall ? 0 : 1);
    // SelectOption2 may already have stored the same text through Option2_Click, so the key can be
    // written twice.
    WriteSetup(keys::kStall, TruthText(moStall));
}

void PanelModel::moPitSpeed_Click() {
    moPitSpeed = !moPitSpeed;
    pitSpeed = TruthText(moPitSpeed);
    SelectOption3(moPitSpeed ? 0 : 1);
    WriteSetup(keys::kPitSpeed, TruthText(moPitSpeed));
}

void PanelModel::SelectOption2(int index) {
    if (option2 == index) return;
    option2 = index;
    Option2_Click(index);
}
void PanelModel::SelectOption3(int index) {
    if (option3 == index) return;
    option3 = index;
    Option3_Click(index);
}
void PanelModel::SelectOption4(int index) {
    if (option4 == index) return;
    option4 = index;
    Option4_Click(index);
}
void PanelModel::SelectOption5(int index) {
    if (option5 == index) return;
    option5 = index;
    Option5_Click(index);
}

void PanelModel::Option2_Click(int index) {
    bool on = index == 0;
    stall = TruthText(on);
    frame7Shown = on;
    moStall = on;
    WriteSetup(keys::kStall, stall);
}

void PanelModel::Option3_Click(int index) {
    bool on = index == 0;
    pitSpeed = TruthText(on);
    frame6Shown = on;
    moPitSpeed = on;
    WriteSetup(keys::kPitSpeed, pitSpeed);
}

void PanelModel::Option4_Click(int index) {
    limDisplay = index == 0 ? "76" : "0";
    WriteSetup(keys::kLimitDisplay, limDisplay);
}

void PanelModel::Option5_Click(int index) {
    stallDisplay = index == 0 ? "32" : "0";
    WriteSetup(keys::kStallDisplay, stallDisplay);
}

void PanelModel::SetCheck2(int value) {
    if (check2 == value) return;
    check2 = value;
    Check2_Click();
}

// Only a check value of 1 applies the offset of 13; 0 and 2 give 0.
void PanelModel::Check2_Click() { nrRestrict = check2 == 1 ? kRestrictedOffset : 0; }

bool PanelModel::moStart_Click() {
    moStart = !moStart;
    // Nothing is written here; StoreStartUp writes the key separately.
    return moStart;
}

void PanelModel::StoreStartUp(bool on) { WriteSetup(keys::kStartUp, TruthText(on)); }

void PanelModel::SetPlayer(const std::string& name) {
    // An empty name, which is what the prompt returns on Cancel, changes nothing.
    if (name.empty()) return;
    WriteSetup(keys::kName, name);
    playerCaption = "Player = " + name + "  ";
}

// Text that is neither a truth value nor a number counts as on.
bool PanelModel::PitSpeedOn() const { return ParseTruth(pitSpeed).value_or(true); }
bool PanelModel::StallOn() const { return ParseTruth(stall).value_or(true); }
// Falls back to 76 when the text is not a number, then cuts toward zero: "76.9" gives 76.
int PanelModel::LimDisplayValue() const { return TruncateToInt(ParseNumber(limDisplay).value_or(76)); }
int PanelModel::StallDisplayValue() const { return TruncateToInt(ParseNumber(stallDisplay).value_or(32)); }
bool PanelModel::Inverted() const { return NumberEquals(inv, 128); }

}  // namespace trelvo::panel
