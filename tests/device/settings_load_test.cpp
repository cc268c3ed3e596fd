// Loading one game's settings through the registry value and real profile files.
#include <gtest/gtest.h>

#include "common/install_location.h"
#include "device/display.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

// Given to Display in place of a waiting function; it returns at once.
void WINAPI NoSleep(DWORD) {}

// The thresholds a game gets for every key its section lacks, or when no settings file is found.
const RpmThresholds kDefaults = {78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98};

// One file and section with the settings LoadGameSettings must produce from them; name becomes the
// test's suffix.
struct LoadCase {
    const char* name;
    const char* ini;
    const char* section;
    RpmThresholds thresholds;
    uint8_t neutral;
    uint8_t reverse;
    int32_t invert;
};

class SettingsLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoadTest, ReadsThroughTheInstallLocation) {
    const LoadCase& c = GetParam();
    TempDir dir;
    WriteTextFile(dir / "Trelvo.ini", c.ini);
    // The trailing backslash matters: without it the file name is joined straight onto the folder
    // name, as LocationWithoutTrailingBackslashLooksBesideTheFolder shows.
    ScopedInstallLocation location(dir.path() + "\\");
    const GameSettings s = LoadGameSettings(InstalledSettingsPath(), c.section);
    EXPECT_EQ(s.thresholds, c.thresholds);
    EXPECT_EQ(s.neutralChar, c.neutral);
    EXPECT_EQ(s.reverseChar, c.reverse);
    EXPECT_EQ(s.invertOffset, c.invert);
}

// Invert is read from [Setup] whatever section is asked for, neutral keeps only the first
// character of its value and an empty value gives 0, a percent sign after a threshold is ignored,
// and the section is matched without regard to case; keys absent from it keep kDefaults, as
// rfactor's 2nd to 11th do.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadTest,
    testing::Values(
        LoadCase{"PercentSuffixIgnored",
                 "[GTR2]\r\n1st=70%\r\n2nd=71%\r\n3rd=72\r\n4th=73%\r\n5th=74%\r\n6th=75%\r\n7th=76%\r\n8th=77%\r\n"
                 "9th=78%\r\n10th=79%\r\n11th=100%\r\nneutral=n\r\nreverse=R\r\n[Setup]\r\nInvert=128\r\n",
                 "GTR2", {70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 100}, 'n', 'R', 128},
        LoadCase{"NeutralDigitsKeepFirstCharacter", "[LFS]\r\nneutral=110\r\n", "LFS", kDefaults, '1', 'r', 0},
        LoadCase{"NeutralEmptyIsZero", "[LFS]\r\nneutral=\r\n", "LFS", kDefaults, 0, 'r', 0},
        LoadCase{"InvertOneUsedUnchanged", "[Setup]\r\nInvert=1\r\n", "ARCA", kDefaults, '-', 'r', 1},
        LoadCase{"MissingSectionStillReadsInvert", "[GTR]\r\n1st=50\r\n[Setup]\r\nInvert=128\r\n", "GTL",
                 kDefaults, '-', 'r', 128},
        LoadCase{"SectionNamesIgnoreCase", "[rfactor]\r\n1st=60\r\n", "RFactor",
                 {60, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98}, '-', 'r', 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsLoad, LocationWithoutTrailingBackslashLooksBesideTheFolder) {
    TempDir dir;
    WriteTextFile(dir / "Trelvo.ini", "[GTR]\r\n1st=50\r\n");
    ScopedInstallLocation location(dir.path());  // names "<dir>Trelvo.ini"
    const GameSettings s = LoadGameSettings(InstalledSettingsPath(), "GTR");
    EXPECT_EQ(s.thresholds, kDefaults);
}

TEST(SettingsLoad, MissingLocationGivesDefaults) {
    ScopedInstallLocation location;
    // With no location stored, loading from the resulting path still gives every default rather
    // than failing.
    EXPECT_FALSE(ReadInstallLocation());
    const GameSettings s = LoadGameSettings(InstalledSettingsPath(), "GTR");
    EXPECT_EQ(s.thresholds, kDefaults);
    EXPECT_EQ(s.neutralChar, '-');
}

TEST(SettingsLoad, LocationTooLongForThePathGivesNoPath) {
    EXPECT_TRUE(SettingsPathFromLocation(std::string(245, 'a')));   // 245 + 10 + NUL = 256
    EXPECT_FALSE(SettingsPathFromLocation(std::string(246, 'a')));
    // A location of 250 characters is past the 245 limit, so no path is made at all rather than a
    // cut-short one.
    ScopedInstallLocation location(std::string(250, 'x'));
    EXPECT_FALSE(InstalledSettingsPath());
}

TEST(SettingsLoad, RenewRPMsReturnsTheInvertValueAndSendsNothing) {
    TempDir dir;
    WriteTextFile(dir / "Trelvo.ini", "[Setup]\r\nInvert=128\r\n[GTR]\r\nneutral=0\r\n");
    ScopedInstallLocation location(dir.path() + "\\");
    Display display(ActiveHidTable(), NoSleep, InstalledSettingsPath);
    EXPECT_EQ(display.RenewRPMs("GTR"), 128);
    // neutral=0 is kept as the character '0', not the number zero.
    EXPECT_EQ(display.settings().neutralChar, '0');
}

}  // namespace
}  // namespace trelvo::test
