/*
 * Checks the serving decision rules without any window or process. DecideTick gets a process query
 * and whether serving is on, and must return the exact ordered list of TickAction values for one
 * supervision tick; the order in which it asks for game names is checked too, since that order
 * decides which game wins. EndsWithIgnoringCase matches process names by their end. LookupRevLimit
 * maps a mod's exact combo text and a restriction value to a rev limit, and the mod tables' sizes
 * and order are pinned.
 */
#include "panel/serving/supervision_rules.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <set>

#include "panel/serving/process_control.h"
#include "panel/serving/serving.h"

namespace trelvo::panel {
namespace {

using A = TickAction;
// The full stop sequence expected whenever no known game runs: readers 2, 3 and 4 stopped, both
// bridges killed by name, then serving switched off last. Expected vectors are compared element by
// element, so this order is part of the rule.
const TickAction kStopAll[] = {{A::SetReaderRun, 2, false}, {A::SetReaderRun, 3, false}, {A::SetReaderRun, 4, false},
                               {A::KillApp, 0, false, "TrelvoLFS.exe"}, {A::KillApp, 0, false, "TrelvoNR03.exe"},
                               {A::SetRunning, 0, false}};

// One row of the tick table: title names the instantiated test, running is the set of names the
// fake query reports as running, appRunning is whether serving is already on, and expected is the
// exact action list.
struct TickCase {
    const char* title;
    std::set<std::string> running;
    bool appRunning;
    std::vector<TickAction> expected;
};

// Each row owns its expected vector, so the shared array is copied into a new one for every row
// that needs it.
std::vector<TickAction> StopAll() { return {std::begin(kStopAll), std::end(kStopAll)}; }

class DecideTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(DecideTickTest, GivesTheActionsInOrder) {
    const TickCase& c = GetParam();
    std::vector<std::string> asked;
    // The fake query answers only from the row's set; it never fails or blocks.
    auto isRunning = [&](const std::string& name) {
        asked.push_back(name);
        return c.running.count(name) > 0;
    };
    EXPECT_EQ(DecideTick(isRunning, c.appRunning), c.expected);
}

// Rules the rows fix: with no game the stop list comes back whether idle or serving; a found game
// gives an optional reader start, the page, then SetRunning true, and LFS starts its bridge only
// after that; NR2003 gives nothing, and since it is asked before ARCA it hides ARCA; while
// serving, a running game gives nothing. Example: {"GTL.exe", "GTR.exe"} picks GTR, page 2,
// because GTR is asked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecideTickTest,
    testing::Values(
        TickCase{"NoGameWhileIdle", {}, false, StopAll()},
        TickCase{"NoGameWhileServing", {}, true, StopAll()},
        TickCase{"RFactor", {"rfactor.exe"}, false, {{A::SelectPage, 1}, {A::SetRunning, 0, true}}},
        TickCase{"Gtr", {"GTR.exe"}, false, {{A::SetReaderRun, 2, true}, {A::SelectPage, 2}, {A::SetRunning, 0, true}}},
        TickCase{"Gtr2", {"GTR2.exe"}, false, {{A::SetReaderRun, 3, true}, {A::SelectPage, 3}, {A::SetRunning, 0, true}}},
        TickCase{"Gtl", {"GTL.exe"}, false, {{A::SetReaderRun, 4, true}, {A::SelectPage, 4}, {A::SetRunning, 0, true}}},
        TickCase{"LfsStartsItsBridgeAfterServing",
                 {"LFS.exe"},
                 false,
                 {{A::SelectPage, 5}, {A::SetRunning, 0, true}, {A::StartLfsBridge}}},
        TickCase{"Arca", {"ARCA.exe"}, false, {{A::SelectPage, 7}, {A::SetRunning, 0, true}}},
        TickCase{"Nr2003DoesNothing", {"NR2003.exe"}, false, {}},
        TickCase{"Nr2003DoesNothingWhileServing", {"NR2003.exe"}, true, {}},
        TickCase{"Nr2003FirstHidesArca", {"NR2003.exe", "ARCA.exe"}, false, {}},
        TickCase{"FirstFoundWins", {"rfactor.exe", "LFS.exe"}, false, {{A::SelectPage, 1}, {A::SetRunning, 0, true}}},
        TickCase{"GtrBeforeGtl", {"GTL.exe", "GTR.exe"}, false,
                 {{A::SetReaderRun, 2, true}, {A::SelectPage, 2}, {A::SetRunning, 0, true}}},
        TickCase{"ServingKeepsItsGame", {"rfactor.exe"}, true, {}},
        TickCase{"ServingKeepsItsGameWhenAnotherRuns", {"GTR2.exe"}, true, {}}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.title); });

// The query stops at the first name that answers true: GTR2 is third in the order, so exactly
// three names are asked.
TEST(DecideTickTest, StopsTestingAtTheFirstNameFound) {
    std::vector<std::string> asked;
    DecideTick([&](const std::string& name) { asked.push_back(name); return name == "GTR2.exe"; }, false);
    EXPECT_EQ(asked, (std::vector<std::string>{"rfactor.exe", "GTR.exe", "GTR2.exe"}));
}

// With nothing running each of the seven names is asked once, in this order, which is the priority
// the table rows rely on.
TEST(DecideTickTest, TestsEveryNameWhenNoneRuns) {
    std::vector<std::string> asked;
    DecideTick([&](const std::string& name) { asked.push_back(name); return false; }, true);
    EXPECT_EQ(asked, (std::vector<std::string>{"rfactor.exe", "GTR.exe", "GTR2.exe", "GTL.exe", "LFS.exe",
                                               "NR2003.exe", "ARCA.exe"}));
}

struct SuffixCase {
    const char* processName;
    const char* suffix;
    bool matches;
};

class SuffixTest : public testing::TestWithParam<SuffixCase> {};

// The match ignores case and is anchored at the end: "OldTrelvoLFS.exe" matches,
// "TrelvoLFS.exe.bak" does not, and a name shorter than the suffix, including the empty one, never
// matches.
TEST_P(SuffixTest, MatchesTheEndIgnoringCase) {
    EXPECT_EQ(EndsWithIgnoringCase(GetParam().processName, GetParam().suffix), GetParam().matches)
        << GetParam().processName << " / " << GetParam().suffix;
}

INSTANTIATE_TEST_SUITE_P(Cases, SuffixTest,
                         testing::Values(SuffixCase{"TrelvoLFS.exe", "TrelvoLFS.exe", true},
                                         SuffixCase{"trelvolfs.EXE", "TrelvoLFS.exe", true},
                                         SuffixCase{"OldTrelvoLFS.exe", "TrelvoLFS.exe", true},
                                         SuffixCase{"TrelvoLFS.exe.bak", "TrelvoLFS.exe", false},
                                         SuffixCase{"LFS.exe", "TrelvoLFS.exe", false},
                                         SuffixCase{"", "TrelvoNR03.exe", false}));

// Every mod, by its text: on a restricted track none revs higher than on an
// open one, and "Grand National" (1000 in the table: no limit) and the two
// mods past the table keep their open values.
TEST(LookupRevLimitTest, EveryModOpenAndRestricted) {
    struct Mod {
        const char* text;
        int open;
        int restricted;
    };
    // Restriction 0 gives the open value and 13 the restricted one; the rows must stay in ModNames
    // order, as the loop checks both at the same index.
    const Mod mods[] = {
        {"Cup Series (Standard)", 9200, 7200}, {"Grand National", 9200, 9200},
        {"Open Wheeled Racing Beta", 10000, 8050}, {"Trans Am", 8050, 7200},
        {"Example Racing CoT Mod", 9500, 8200}, {"TPTCC v2.3", 8200, 8200},
        {"Aerowar 88 v1.0", 9200, 9200}, {"Craftsman Truck", 9200, 8600},
        {"Redline GTP", 8600, 7600}, {"Chassis A Toyota", 7600, 7600},
        {"Chassis B Jaguar", 7800, 7800}, {"Chassis C Sauber", 9500, 9500},
        {"Chassis D Mazda", 7200, 7200}};
    // Guards the loop below against reading past ModNames when either list changes length.
    ASSERT_EQ(std::size(mods), ModNames.size());
    for (size_t i = 0; i < std::size(mods); ++i) {
        EXPECT_STREQ(ModNames[i], mods[i].text) << "Combo1 order";
        EXPECT_EQ(LookupRevLimit(mods[i].text, 0), mods[i].open) << mods[i].text;
        EXPECT_EQ(LookupRevLimit(mods[i].text, 13), mods[i].restricted) << mods[i].text << " restricted";
    }
}

// Only the exact text names a mod: a case change, a trailing space, empty text or an unknown name
// gives no value for either restriction.
TEST(LookupRevLimitTest, OnlyTheExactTextNamesAMod) {
    for (const char* text : {"cup series (standard)", "Cup Series (Standard) ", "", "My own mod"})
        for (int restrict : {0, 13}) EXPECT_EQ(LookupRevLimit(text, restrict), std::nullopt) << '"' << text << '"';
}

// Thirteen names against twenty-four maxima; the last check points eight characters before the end
// of ModNames[4] to prove it ends in " CoT Mod".
TEST(ModTableTest, HasThirteenNamesAndTwentyFourMaxima) {
    EXPECT_EQ(ModNames.size(), 13u);
    EXPECT_EQ(ModMaxRpm.size(), 24u);
    EXPECT_STREQ(ModNames[4] + std::string(ModNames[4]).size() - 8, " CoT Mod");
}

}  // namespace
}  // namespace trelvo::panel
