// The main window's rules without a window: sliders, thresholds, neutral
// choice, options, the mod table, start-up and shutdown against a settings
// store that records every write.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

#include "panel/app/panel_model.h"
#include "common/settings_file.h"

namespace trelvo::panel {
namespace {

// Settings store held in memory: Read gives "" for an absent key, and each Write is logged in
// order and also updates values, so later reads see it.
class FakeStore final : public SettingsStore {
public:
    std::string Read(const std::string& section, const std::string& key) override {
        auto it = values.find({section, key});
        return it == values.end() ? "" : it->second;
    }
    void Write(const std::string& section, const std::string& key, const std::string& value) override {
        writes.push_back({section, key, value});
        values[{section, key}] = value;
    }
    // Keyed by section and key, the current contents of the file.
    std::map<std::pair<std::string, std::string>, std::string> values;
    // Every write in call order, compared against expected lists.
    std::vector<KeyWrite> writes;
};

// The installation's file: every key, designed thresholds, neutral "-".
void FillDefaults(FakeStore& s) {
    s.values[{"Setup", "Name"}] = "";
    s.values[{"Setup", "Invert"}] = "0";
    s.values[{"Setup", "PitSpeed"}] = "True";
    s.values[{"Setup", "Stall"}] = "True";
    s.values[{"Setup", "LimitDisplay"}] = "76";
    s.values[{"Setup", "StallDisplay"}] = "32";
    s.values[{"Setup", "StartUp"}] = "False";
    for (const char* g : keys::kGameSections) {
        // Thresholds 78, 80 ... 98 for LEDs 1 to 11; k = 10 gives 78 + 20 = 98.
        for (int k = 0; k < kLeds; ++k) s.values[{g, keys::kThresholds[k]}] = std::to_string(78 + 2 * k);
        s.values[{g, "neutral"}] = "-";
        s.values[{g, "reverse"}] = "r";
    }
    s.values[{"Nascar2003", "restricted"}] = "0";
    s.values[{"Nascar2003", "car"}] = "Cup Series (Standard)";
}

std::array<int, kLeds> DesignedSliders() {
    std::array<int, kLeds> v{};
    // DesignedSliderValue takes the 1-based LED number.
    for (int k = 0; k < kLeds; ++k) v[k] = DesignedSliderValue(k + 1);
    return v;
}

std::array<std::string, kLeds> LabelsOf(const std::array<int, kLeds>& v) {
    std::array<std::string, kLeds> l;
    // A slider value v stands for 150 - v percent, so slider 72 is labelled "78%".
    for (int k = 0; k < kLeds; ++k) l[k] = PercentText(150 - v[k]);
    return l;
}

std::vector<int> Percentages(const std::array<int, kLeds>& v) {
    std::vector<int> p;
    for (int x : v) p.push_back(150 - x);
    return p;
}

// --- number rules ---

TEST(NumberRules, LeadingNumber) {
    // A number is read from the start of the text after leading spaces; a sign is not read, so
    // "-5" gives 0, and "1.2.3" stops at its second point.
    struct Case { const char* text; double want; } cases[] = {
        {"78", 78}, {"78%", 78}, {"78.5%", 78.5}, {"", 0}, {"abc", 0}, {"%", 0},
        {" 82", 82}, {"90x", 90}, {"1.2.3", 1.2}, {"-5", 0}, {".5", 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.want) << c.text;
}

TEST(NumberRules, RoundHalfEven) {
    // Ties go to the even neighbour: 71.5 gives 72, 72.5 gives 72, 50.5 gives 50. 2147483647.5
    // rounds to 2147483648, which no int holds, so it gives INT_MIN.
    struct Case { double v; int want; } cases[] = {
        {71.5, 72}, {72.5, 72}, {73.5, 74}, {50.5, 50}, {71.4, 71}, {71.6, 72}, {-0.5, 0},
        // No int holds the result (the parsers give no NaN or infinity, but the rule holds for them).
        {2147483646.5, 2147483646}, {2147483647.5, INT_MIN}, {-2147483649.5, INT_MIN}, {NAN, INT_MIN},
        {-INFINITY, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.want) << c.v;
}

TEST(NumberRules, PercentText) {
    EXPECT_EQ(PercentText(78), "78%");
    // Whole values print without a decimal point; fractions keep theirs.
    EXPECT_EQ(PercentText(78.5), "78.5%");
    EXPECT_EQ(PercentText(100), "100%");
}

TEST(NumberRules, TruthAndNumber) {
    // Case and surrounding spaces are ignored, any nonzero number is true, and unknown text gives
    // nullopt so callers keep their defaults.
    struct Case { const char* text; std::optional<bool> want; } cases[] = {
        {"True", true}, {"false", false}, {"TRUE", true}, {"0", false}, {"1", true}, {"-1", true},
        {"", std::nullopt}, {"yes", std::nullopt}, {" True ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTruth(c.text), c.want) << c.text;
    EXPECT_EQ(ParseNumber("76"), 76.0);
    // Unlike LeadingNumber, ParseNumber needs the whole text to be a number.
    EXPECT_EQ(ParseNumber("7x6"), std::nullopt);
    EXPECT_EQ(ParseNumber(""), std::nullopt);
}

// --- sliders ---

TEST(SliderPasses, CasesOfThePage) {
    // start and want are percentages; index is 0-based.
    struct Case {
        const char* name;
        std::vector<int> start;  // percentages of LEDs 1..11
        int index;
        int newPercent;
        std::vector<int> want;
    } cases[] = {
        {"LED 5 down to 75", {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98}, 4, 75,
         {75, 75, 75, 75, 75, 88, 90, 92, 94, 96, 98}},
        {"LED 1 up to 90", {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98}, 0, 90,
         {90, 90, 90, 90, 90, 90, 90, 92, 94, 96, 98}},
        // Out of order from a hand-edited file: the upward pass starts where
        // the downward one stopped and leaves LEDs 8 and 9 as they were.
        {"out of order stays above", {78, 80, 82, 84, 86, 88, 90, 70, 60, 96, 98}, 3, 70,
         {70, 70, 70, 70, 86, 88, 90, 70, 60, 96, 98}},
        {"LED 11 down to 50", {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98}, 10, 50,
         {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
        {"LED 11 up to 100", {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98}, 10, 100,
         {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 100}},
    };
    // In each case the LEDs below the moved one are lowered until none is above it, and those
    // above it are raised until none is below it; a pass stops at the first LED already in order,
    // so in the out-of-order case the upward pass stops at LED 5 because 86 is not below 70.
    for (const auto& c : cases) {
        std::array<int, kLeds> v{};
        // Percentages become slider values: 78 % is slider 72.
        for (int k = 0; k < kLeds; ++k) v[k] = 150 - c.start[k];
        // Labels are taken before the move, so SliderPasses must itself update the label of every
        // LED it changes, the moved one included.
        auto labels = LabelsOf(v);
        // The moved slider already holds its new value, as it does after a scroll.
        v[c.index] = 150 - c.newPercent;
        SliderPasses(v, labels, c.index);
        EXPECT_EQ(Percentages(v), c.want) << c.name;
        for (int k = 0; k < kLeds; ++k) EXPECT_EQ(labels[k], PercentText(150 - v[k])) << c.name << " label " << k;
    }
}

// --- the page ---

struct Loaded {
    // Declared before model, so the model is given a store that already exists.
    FakeStore store;
    PanelModel model{store};
    explicit Loaded(void (*edit)(FakeStore&) = nullptr) {
        FillDefaults(store);
        if (edit) edit(store);
        model.LoadSettings();
        // Load-time writes are cleared, so a test counts only its own.
        store.writes.clear();
    }
};

TEST(Page, ShowThresholdsReadsLeadingNumbersAndRoundsHalfToEven) {
    Loaded l([](FakeStore& s) {
        s.values[{"GTR", "1st"}] = "78.5";  // 71.5 -> 72
        s.values[{"GTR", "2nd"}] = "79.5%";  // 70.5 -> 70
        s.values[{"GTR", "3rd"}] = "82%";
        s.values[{"GTR", "4th"}] = "";       // 0 %: shown as designed
        s.values[{"GTR", "5th"}] = "120";    // beyond the slider: shown as designed
        s.values[{"GTR", "6th"}] = "fast";
    });
    // Page 2 is GTR, which is row 1 of gameSettings.
    l.model.TabStrip1_Click(2);
    // 78.5 % is slider 71.5, which rounds to 72; 79.5 % is slider 70.5, which rounds to 70.
    EXPECT_EQ(l.model.sliders[0], 72);
    EXPECT_EQ(l.model.labels[0], "78.5%");
    EXPECT_EQ(l.model.sliders[1], 70);
    EXPECT_EQ(l.model.labels[1], "79.5%");
    EXPECT_EQ(l.model.sliders[2], 68);
    // An empty threshold reads as 0 %, i.e. slider 150, and the slider stands as designed while
    // the label shows the design's 84 %.
    EXPECT_EQ(l.model.sliders[3], DesignedSliderValue(4));
    EXPECT_EQ(l.model.labels[3], "84%");
    EXPECT_EQ(l.model.sliders[4], DesignedSliderValue(5));
    EXPECT_EQ(l.model.sliders[5], DesignedSliderValue(6));
    // The texts themselves stay as read until a move.
    EXPECT_EQ(l.model.gameSettings[1][4], "120");
}

TEST(Page, SliderMoveCopiesAllLabelsWithPercentAndWritesNothing) {
    Loaded l;
    // The value is a slider value: 75 stands for 150 - 75 = 75 %.
    l.model.Slider1_Scroll(4, 75);
    // Every threshold text on the page is rewritten with "%", not only the ones that moved.
    for (int k = 0; k < kLeds; ++k) EXPECT_EQ(l.model.gameSettings[0][k].back(), '%') << k;
    EXPECT_EQ(l.model.gameSettings[0][0], "75%");
    EXPECT_EQ(l.model.gameSettings[0][5], "88%");
    // Moves stay in memory; the store is written only by the calls that write whole sections.
    EXPECT_TRUE(l.store.writes.empty());
}

TEST(Page, ResetWithEachNeutralChoice) {
    // A neutral of "-" means Reset changes only memory; any other neutral makes it write the
    // page's 13 keys.
    struct Case { const char* neutral; bool writes; } cases[] = {{"-", false}, {"n", true}, {"0", true}, {"x", true}};
    for (const auto& c : cases) {
        FakeStore store;
        FillDefaults(store);
        store.values[{"GTR", "neutral"}] = c.neutral;
        PanelModel model(store);
        model.LoadSettings();
        model.TabStrip1_Click(2);
        model.Slider1_Scroll(0, 60);
        // Cleared after the move, so only Reset's writes are counted.
        store.writes.clear();
        model.Reset_Click();
        // Thresholds are reset to bare numbers, without "%".
        for (int k = 0; k < kLeds; ++k) EXPECT_EQ(model.gameSettings[1][k], std::to_string(78 + 2 * k));
        EXPECT_EQ(model.sliders, DesignedSliders());
        EXPECT_EQ(model.neutralMarked, 0) << c.neutral;
        EXPECT_EQ(model.gameSettings[1][11], "-");
        if (!c.writes) {
            EXPECT_TRUE(store.writes.empty()) << c.neutral;
            continue;
        }
        // 11 thresholds, then neutral, then reverse, always in that order.
        ASSERT_EQ(store.writes.size(), 13u) << c.neutral;
        EXPECT_EQ(store.writes[0], (KeyWrite{"GTR", "1st", "78"}));
        EXPECT_EQ(store.writes[10], (KeyWrite{"GTR", "11th", "98"}));
        EXPECT_EQ(store.writes[11], (KeyWrite{"GTR", "neutral", "-"}));
        EXPECT_EQ(store.writes[12], (KeyWrite{"GTR", "reverse", "r"}));
    }
}

TEST(Page, SwitchWritesOnlyWhenTheNeutralChoiceDiffers) {
    Loaded l([](FakeStore& s) {
        s.values[{"GTR2", "neutral"}] = "n";
        s.values[{"GTL", "neutral"}] = "n";
        s.values[{"LFS", "neutral"}] = "q";
    });
    l.model.TabStrip1_Click(2);  // "-" to "-"
    EXPECT_TRUE(l.store.writes.empty());
    // Switching pages writes the new page only when its neutral character differs from the one
    // shown before.
    l.model.TabStrip1_Click(3);  // "-" to "n": GTR2's 13 keys
    ASSERT_EQ(l.store.writes.size(), 13u);
    EXPECT_EQ(l.store.writes[11], (KeyWrite{"GTR2", "neutral", "n"}));
    l.store.writes.clear();
    l.model.TabStrip1_Click(4);  // "n" to "n"
    EXPECT_TRUE(l.store.writes.empty());
    // An unknown neutral character is shown as the third choice and stored as "0"; choices 0, 1
    // and 2 stand for "-", "n" and "0".
    l.model.TabStrip1_Click(5);  // "n" to "q": shown as '0' and stored "0"
    ASSERT_EQ(l.store.writes.size(), 13u);
    EXPECT_EQ(l.store.writes[0].section, "LFS");
    EXPECT_EQ(l.store.writes[11], (KeyWrite{"LFS", "neutral", "0"}));
    EXPECT_EQ(l.model.neutralMarked, 2);
}

TEST(Page, Option1StoresTheSingleCharacter) {
    Loaded l;
    l.model.TabStrip1_Click(6);
    // Page 6 is Nascar2003, row 5; choice 1 stores "n" together with the rest of the section.
    l.model.SelectNeutral(1);
    EXPECT_EQ(l.model.gameSettings[5][11], "n");
    ASSERT_EQ(l.store.writes.size(), 13u);
    EXPECT_EQ(l.store.writes[11], (KeyWrite{"Nascar2003", "neutral", "n"}));
    l.store.writes.clear();
    l.model.SelectNeutral(1);  // already marked
    EXPECT_TRUE(l.store.writes.empty());
}

TEST(Page, Layouts) {
    // The pit frame is shown on pages 2 to 5 only, and the Nascar controls on page 6 only.
    struct Case { int page; PagePicture picture; bool pit; bool nascar; } cases[] = {
        {1, PagePicture::RFactor, false, false}, {2, PagePicture::GtrLogger, true, false},
        {3, PagePicture::Gtr2Logger, true, false}, {4, PagePicture::GtlLogger, true, false},
        {5, PagePicture::Lfs, true, false}, {6, PagePicture::Nascar, false, true},
        {7, PagePicture::Arca, false, false},
    };
    for (const auto& c : cases) {
        PageLayout l = LayoutOf(c.page);
        EXPECT_EQ(l.picture, c.picture) << c.page;
        EXPECT_EQ(l.pitFrame, c.pit) << c.page;
        EXPECT_EQ(l.nascar, c.nascar) << c.page;
    }
}

// --- options ---

TEST(Options, HandlersSetVariablesControlsAndKeys) {
    // Each case runs on a freshly loaded model and compares the writes in order.
    struct Case {
        const char* name;
        void (*act)(PanelModel&);
        std::vector<KeyWrite> writes;
        void (*check)(const PanelModel&);
    } cases[] = {
        {"stall off from the menu", [](PanelModel& m) { m.moStall_Click(); },
         {{"Setup", "Stall", "False"}, {"Setup", "Stall", "False"}},
         [](const PanelModel& m) { EXPECT_FALSE(m.StallOn()); EXPECT_EQ(m.option2, 1); EXPECT_FALSE(m.frame7Shown); EXPECT_FALSE(m.moStall); }},
        {"stall off from the button", [](PanelModel& m) { m.SelectOption2(1); }, {{"Setup", "Stall", "False"}},
         [](const PanelModel& m) { EXPECT_FALSE(m.moStall); EXPECT_FALSE(m.frame7Shown); }},
        {"stall off and on", [](PanelModel& m) { m.SelectOption2(1); m.SelectOption2(0); },
         {{"Setup", "Stall", "False"}, {"Setup", "Stall", "True"}},
         [](const PanelModel& m) { EXPECT_TRUE(m.moStall); EXPECT_TRUE(m.frame7Shown); EXPECT_EQ(m.StallDisplayValue(), 32); }},
        {"pit speed off from the menu", [](PanelModel& m) { m.moPitSpeed_Click(); },
         {{"Setup", "PitSpeed", "False"}, {"Setup", "PitSpeed", "False"}},
         [](const PanelModel& m) { EXPECT_FALSE(m.PitSpeedOn()); EXPECT_EQ(m.option3, 1); EXPECT_FALSE(m.frame6Shown); }},
        {"limiter shows the gear", [](PanelModel& m) { m.SelectOption4(1); }, {{"Setup", "LimitDisplay", "0"}},
         [](const PanelModel& m) { EXPECT_EQ(m.LimDisplayValue(), 0); }},
        {"stall shows the gear", [](PanelModel& m) { m.SelectOption5(1); }, {{"Setup", "StallDisplay", "0"}},
         [](const PanelModel& m) { EXPECT_EQ(m.StallDisplayValue(), 0); }},
        {"already selected", [](PanelModel& m) { m.SelectOption4(0); m.SelectOption5(0); }, {},
         [](const PanelModel& m) { EXPECT_EQ(m.LimDisplayValue(), 76); }},
        {"invert", [](PanelModel& m) { EXPECT_TRUE(m.moInvert_Click()); }, {{"Setup", "Invert", "128"}},
         [](const PanelModel& m) { EXPECT_TRUE(m.Inverted()); EXPECT_TRUE(m.moInvert); }},
        {"invert twice", [](PanelModel& m) { m.moInvert_Click(); EXPECT_FALSE(m.moInvert_Click()); },
         {{"Setup", "Invert", "128"}, {"Setup", "Invert", "0"}}, [](const PanelModel& m) { EXPECT_FALSE(m.Inverted()); }},
        {"player name", [](PanelModel& m) { m.SetPlayer("Ann Lee"); }, {{"Setup", "Name", "Ann Lee"}},
         [](const PanelModel& m) { EXPECT_EQ(m.playerCaption, "Player = Ann Lee  "); }},
        {"empty player name", [](PanelModel& m) { m.SetPlayer(""); }, {},
         [](const PanelModel& m) { EXPECT_EQ(m.playerCaption, "Player =   "); }},
    };
    for (const auto& c : cases) {
        Loaded l;
        c.act(l.model);
        EXPECT_EQ(l.store.writes, c.writes) << c.name;
        c.check(l.model);
    }
}

// --- start-up ---

TEST(Startup, InstalledFileWritesNothingAndShowsTheDesign) {
    Loaded l;
    // The installed file needs no correction, so loading writes nothing.
    EXPECT_EQ(l.model.sliders, DesignedSliders());
    EXPECT_EQ(l.model.neutralMarked, 0);
    EXPECT_TRUE(l.model.moStall);
    EXPECT_TRUE(l.model.moPitSpeed);
    EXPECT_FALSE(l.model.moStart);
    EXPECT_FALSE(l.model.Inverted());
    EXPECT_EQ(l.model.nrRestrict, 0);
    EXPECT_EQ(l.model.carName, "Cup Series (Standard)");
    EXPECT_EQ(l.model.playerCaption, "Player =   ");
}

TEST(Startup, EdgeCasesOfTheFile) {
    struct Case {
        const char* name;
        void (*edit)(FakeStore&);
        std::vector<KeyWrite> writes;
        void (*check)(const PanelModel&);
    } cases[] = {
        {"name Ann", [](FakeStore& s) { s.values[{"Setup", "Name"}] = "Ann"; }, {},
         [](const PanelModel& m) { EXPECT_EQ(m.playerCaption, "Player = Ann  "); }},
        {"restricted 1", [](FakeStore& s) { s.values[{"Nascar2003", "restricted"}] = "1"; }, {},
         [](const PanelModel& m) { EXPECT_EQ(m.check2, 1); EXPECT_EQ(m.nrRestrict, 13); }},
        {"invert 128", [](FakeStore& s) { s.values[{"Setup", "Invert"}] = "128"; }, {},
         [](const PanelModel& m) { EXPECT_TRUE(m.Inverted()); }},
        {"stall false", [](FakeStore& s) { s.values[{"Setup", "Stall"}] = "false"; }, {{"Setup", "Stall", "False"}},
         [](const PanelModel& m) { EXPECT_FALSE(m.moStall); EXPECT_FALSE(m.frame7Shown); EXPECT_EQ(m.option2, 1); }},
        {"pit speed 0", [](FakeStore& s) { s.values[{"Setup", "PitSpeed"}] = "0"; }, {{"Setup", "PitSpeed", "False"}},
         [](const PanelModel& m) { EXPECT_FALSE(m.moPitSpeed); EXPECT_FALSE(m.frame6Shown); }},
        {"gear displays", [](FakeStore& s) { s.values[{"Setup", "LimitDisplay"}] = "0"; s.values[{"Setup", "StallDisplay"}] = "0"; },
         {{"Setup", "LimitDisplay", "0"}, {"Setup", "StallDisplay", "0"}},
         [](const PanelModel& m) { EXPECT_EQ(m.option4, 1); EXPECT_EQ(m.option5, 1); }},
        {"first page neutral n", [](FakeStore& s) { s.values[{"RFactor", "neutral"}] = "n"; },
         {{"RFactor", "1st", "78"}, {"RFactor", "2nd", "80"}, {"RFactor", "3rd", "82"}, {"RFactor", "4th", "84"},
          {"RFactor", "5th", "86"}, {"RFactor", "6th", "88"}, {"RFactor", "7th", "90"}, {"RFactor", "8th", "92"},
          {"RFactor", "9th", "94"}, {"RFactor", "10th", "96"}, {"RFactor", "11th", "98"}, {"RFactor", "neutral", "n"},
          {"RFactor", "reverse", "r"}},
         [](const PanelModel& m) { EXPECT_EQ(m.neutralMarked, 1); }},
        {"start up true", [](FakeStore& s) { s.values[{"Setup", "StartUp"}] = "TRUE"; }, {},
         [](const PanelModel& m) { EXPECT_TRUE(m.moStart); }},
        // Missing or malformed keys: the defaults of the other readers.
        {"setup missing", [](FakeStore& s) {
             for (const char* k : {"Invert", "PitSpeed", "Stall", "LimitDisplay", "StallDisplay", "StartUp"}) s.values.erase({"Setup", k});
             s.values.erase({"Nascar2003", "restricted"});
         }, {},
         [](const PanelModel& m) {
             EXPECT_FALSE(m.Inverted()); EXPECT_TRUE(m.StallOn()); EXPECT_TRUE(m.PitSpeedOn());
             EXPECT_EQ(m.LimDisplayValue(), 76); EXPECT_EQ(m.StallDisplayValue(), 32); EXPECT_EQ(m.nrRestrict, 0);
             EXPECT_FALSE(m.moStart); EXPECT_EQ(m.pitSpeed, "True"); EXPECT_EQ(m.limDisplay, "76");
         }},
        {"setup malformed", [](FakeStore& s) {
             s.values[{"Setup", "Invert"}] = "lots"; s.values[{"Setup", "Stall"}] = "maybe";
             s.values[{"Setup", "LimitDisplay"}] = "L"; s.values[{"Nascar2003", "restricted"}] = "7";
         }, {},
         [](const PanelModel& m) {
             // Malformed texts fall back to the defaults in memory without a write; the stall text
             // becomes "True".
             EXPECT_FALSE(m.Inverted()); EXPECT_TRUE(m.StallOn()); EXPECT_EQ(m.stall, "True");
             EXPECT_EQ(m.LimDisplayValue(), 76); EXPECT_EQ(m.check2, 0);
         }},
        {"first page thresholds missing", [](FakeStore& s) {
             for (const char* k : keys::kThresholds) s.values.erase({"RFactor", k});
         }, {},
         [](const PanelModel& m) { EXPECT_EQ(m.sliders, DesignedSliders()); EXPECT_EQ(m.gameSettings[0][0], ""); }},
    };
    for (const auto& c : cases) {
        FakeStore store;
        FillDefaults(store);
        c.edit(store);
        PanelModel model(store);
        model.LoadSettings();
        EXPECT_EQ(store.writes, c.writes) << c.name;
        c.check(model);
    }
}

// Numbers that no int holds, in the file or in the options: bounded before
// they become an int, they show as the x86 conversion's INT_MIN showed them.
// The model is built here so that a conversion left unbounded traps.
TEST(Startup, NumbersNoIntHoldsShowAsTheyAlwaysDid) {
    // The value shown for numbers outside the int range.
    constexpr int kNoInt = INT_MIN;
    struct Case {
        std::string text;
        std::optional<int> option;  // what the display options give; nothing: no number, their defaults
    } cases[] = {
        {"1e300", kNoInt},
        {"-1e300", kNoInt},
        {"4294967346", kNoInt},  // 2^32 + 50
        {"2147483648", kNoInt},  // INT_MAX + 1
        {"2147483647.5", INT_MAX},  // INT_MAX + 0.5: truncated it fits, rounded it does not
        {"-2147483649", kNoInt},
        {"1" + std::string(300, '0'), kNoInt},  // 1e300 in the digits a threshold is read from
        {std::string(400, '9'), std::nullopt},  // beyond a double: an infinite threshold
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        FakeStore store;
        FillDefaults(store);
        // The same text feeds a threshold and the restricted box, so both readers meet it.
        store.values[{"RFactor", "1st"}] = c.text;
        store.values[{"Nascar2003", "restricted"}] = c.text;
        PanelModel model(store);
        model.LoadSettings();
        // The slider stands as designed, the box stays clear.
        EXPECT_EQ(model.sliders[0], DesignedSliderValue(1));
        EXPECT_EQ(model.labels[0], "78%");
        EXPECT_EQ(model.check2, 0);
        EXPECT_EQ(model.nrRestrict, 0);

        // The display options are set directly, since they are read only when asked for.
        model.limDisplay = c.text;
        model.stallDisplay = c.text;
        EXPECT_EQ(model.LimDisplayValue(), c.option.value_or(76));
        EXPECT_EQ(model.StallDisplayValue(), c.option.value_or(32));
    }
}

// --- shutdown ---

TEST(Shutdown, WritesGameSectionsThenSetupThenNascar) {
    Loaded l([](FakeStore& s) { s.values[{"Setup", "PitSpeed"}] = "true"; });
    l.model.TabStrip1_Click(3);
    l.model.Slider1_Scroll(0, 60);
    l.model.carName = "Trans Am";
    l.model.SetCheck2(1);
    l.store.writes.clear();
    l.model.Unload();
    const auto& w = l.store.writes;
    // 7 pages of 13 keys, then 4 Setup keys and 2 Nascar2003 keys: writes 0 to 96.
    ASSERT_EQ(w.size(), 7u * 13 + 6);
    for (int g = 0; g < kPages; ++g) {
        EXPECT_EQ(w[g * 13].section, keys::kGameSections[g]);
        EXPECT_EQ(w[g * 13].key, "1st");
        EXPECT_EQ(w[g * 13 + 11].key, "neutral");
        EXPECT_EQ(w[g * 13 + 12].key, "reverse");
    }
    // Page 3 is GTR2, the third section, starting at write 26; slider 60 is 90 %.
    EXPECT_EQ(w[2 * 13], (KeyWrite{"GTR2", "1st", "90%"}));
    // "true" is valid, so loading did not rewrite it and shutdown stores the text as read.
    EXPECT_EQ(w[91], (KeyWrite{"Setup", "PitSpeed", "true"}));  // a text still as read
    EXPECT_EQ(w[92], (KeyWrite{"Setup", "Stall", "True"}));
    EXPECT_EQ(w[93], (KeyWrite{"Setup", "LimitDisplay", "76"}));
    EXPECT_EQ(w[94], (KeyWrite{"Setup", "StallDisplay", "32"}));
    // SetCheck2(1) makes restricted "1".
    EXPECT_EQ(w[95], (KeyWrite{"Nascar2003", "restricted", "1"}));
    EXPECT_EQ(w[96], (KeyWrite{"Nascar2003", "car", "Trans Am"}));
}

}  // namespace
}  // namespace trelvo::panel
