// Access to Trelvo.ini, on real profile files.
#include <gtest/gtest.h>

#include "common/settings_file.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

// The expected path is the test program's own directory, cut at the last backslash of the module
// path, plus Trelvo.ini.
TEST(SettingsFile, IniPathIsBesideTheProgram) {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string expected(module);
    expected = expected.substr(0, expected.find_last_of('\\')) + "\\Trelvo.ini";
    EXPECT_EQ(IniPath(), expected);
}

// Reading never creates the file. A missing file, section or key reads the same as a key set to
// nothing, and the file's bytes stay exactly as written.
TEST(SettingsFile, MissingFileSectionOrKeyReadsEmptyAndCreatesNothing) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    EXPECT_EQ(ReadIni(file, "Setup", "Name"), "");
    EXPECT_FALSE(FileExists(file));
    WriteTextFile(file, "[Setup]\r\nName=Ann\r\nEmpty=\r\n");
    EXPECT_EQ(ReadIni(file, "Other", "Name"), "");
    EXPECT_EQ(ReadIni(file, "Setup", "Missing"), "");
    EXPECT_EQ(ReadIni(file, "Setup", "Empty"), "");
    EXPECT_EQ(ReadTextFile(file), "[Setup]\r\nName=Ann\r\nEmpty=\r\n");
}

// A write creates the file and section as needed; a second write to the same key replaces its
// value.
TEST(SettingsFile, WriteCreatesFileSectionAndKey) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    WriteIni(file, "Setup", "Name", "Ann Lee");
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(ReadIni(file, "Setup", "Name"), "Ann Lee");
    WriteIni(file, "Setup", "Name", "Bo");
    EXPECT_EQ(ReadIni(file, "Setup", "Name"), "Bo");
}

// A 300-character value is written but read back as 254 characters, so longer values cannot
// round-trip.
TEST(SettingsFile, LongValuesComeBackCutTo254Characters) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    WriteIni(file, "Setup", "Name", std::string(300, 'x'));
    EXPECT_EQ(ReadIni(file, "Setup", "Name"), std::string(254, 'x'));
}

// Section and key names match whatever their case, and a write with other casing updates the
// existing entry so the next read sees it.
TEST(SettingsFile, NamesCompareWithoutRegardToCase) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    WriteIni(file, "RFactor", "PitSpeed", "True");
    EXPECT_EQ(ReadIni(file, "Rfactor", "Pitspeed"), "True");
    EXPECT_EQ(ReadIni(file, "rFactor", "PITSPEED"), "True");
    WriteIni(file, "rfactor", "pitspeed", "False");
    EXPECT_EQ(ReadIni(file, "RFactor", "PitSpeed"), "False");
}

// Reading a section gives only its first key=value line. Writing a section replaces all of its
// entries, so 1st reads empty afterward.
TEST(SettingsFile, SectionReadGivesItsFirstEntry) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    WriteTextFile(file, "[GTR]\r\n1st=78\r\n2nd=80\r\n");
    EXPECT_EQ(ReadIniSection(file, "GTR"), "1st=78");
    WriteIniSection(file, "GTR", "neutral=n");
    EXPECT_EQ(ReadIni(file, "GTR", "neutral"), "n");
    EXPECT_EQ(ReadIni(file, "GTR", "1st"), "");
}

// Checks the shipped default file. The <missing> default tells a Setup key that is present but
// empty apart from one that is absent, which ReadIni cannot do. Each game section must have every
// threshold plus the - and r gear marks.
TEST(DefaultSettingsFile, HoldsEveryKeyOfTheTable) {
    const std::string file = DistDir() + "\\Trelvo.ini";
    ASSERT_TRUE(FileExists(file));
    using namespace keys;
    for (const char* key : {kName, kInvert, kPitSpeed, kStall, kLimitDisplay, kStallDisplay, kStartUp}) {
        char value[64];
        GetPrivateProfileStringA(kSetup, key, "<missing>", value, sizeof value, file.c_str());
        EXPECT_STRNE(value, "<missing>") << key;
    }
    for (const char* section : kGameSections) {
        for (const char* key : kThresholds) EXPECT_NE(ReadIni(file, section, key), "") << section << " " << key;
        EXPECT_EQ(ReadIni(file, section, kNeutral), "-") << section;
        EXPECT_EQ(ReadIni(file, section, kReverse), "r") << section;
    }
    // LFS, rFactor and ARCA store kNotAvailable as their location, and rFactor and ARCA also have
    // kMoveFile set to 1.
    EXPECT_EQ(ReadIni(file, kLfs, kLocation), kNotAvailable);
    for (const char* section : {kRFactor, kArca}) {
        EXPECT_EQ(ReadIni(file, section, kLocation), kNotAvailable);
        EXPECT_EQ(ReadIni(file, section, kMoveFile), "1");
    }
    EXPECT_EQ(ReadIni(file, kNascar2003, kRestricted), "0");
    EXPECT_EQ(ReadIni(file, kNascar2003, kCar), "Cup Series (Standard)");
}

}  // namespace
}  // namespace trelvo::test
