// Live for Speed's OutGauge lines: the rewrite itself, then the replacement
// of cfg.txt on real files, failures included.
#include <gtest/gtest.h>

#include <regex>

#include "common/win_handle.h"
#include "panel/folders/folder_rules.h"
#include "tests/panelfolders/folder_tree.h"

namespace trelvo::test {
namespace {

// One input text for RewriteOutGaugeText and the text it must return.
struct RewriteCase {
    const char* name;
    std::string before;
    std::string after;
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class OutGaugeRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(OutGaugeRewrite, SetsTheFiveLines) { EXPECT_EQ(panel::RewriteOutGaugeText(GetParam().before), GetParam().after); }

// Traces: a line containing any of the five texts, matched case-sensitively, is replaced whole, so
// "xx OutGauge Port 12 yy" becomes "OutGauge Port 56551". "OutGauge ID OutGauge Mode" becomes the
// Mode line, so the Mode text is checked before ID, and likewise IP before Port. Every line comes
// back ending in CRLF, including a last line that had no line end. No missing line is added.
const RewriteCase kRewriteCases[] = {
    {"LinesInPlaceOthersUnchanged",
     "Game Mode 3\r\nOutGauge Mode 0\r\nOutGauge Delay 100\r\n  indented line \r\nOutGauge IP 192.168.1.2\r\n"
     "OutGauge Port 30000\r\nOutGauge ID 7\r\nLast 1\r\n",
     "Game Mode 3\r\nOutGauge Mode 1\r\nOutGauge Delay 1\r\n  indented line \r\nOutGauge IP 127.0.0.1\r\n"
     "OutGauge Port 56551\r\nOutGauge ID 0\r\nLast 1\r\n"},
    {"PartialMatchReplacesWholeLine", "xx OutGauge Port 12 yy\r\n// OutGauge IP\r\n",
     "OutGauge Port 56551\r\nOutGauge IP 127.0.0.1\r\n"},
    {"OtherCaseUntouched", "outgauge mode 0\r\nOUTGAUGE PORT 3\r\nOutgauge ID 5\r\n",
     "outgauge mode 0\r\nOUTGAUGE PORT 3\r\nOutgauge ID 5\r\n"},
    {"NoOutGaugeLinesNothingAdded", "a\r\nb\r\n\r\nc\r\n", "a\r\nb\r\n\r\nc\r\n"},
    {"LfLineEndsBecomeCrLf", "a\nOutGauge ID 3\nb\n", "a\r\nOutGauge ID 0\r\nb\r\n"},
    {"LastLineWithoutLineEnd", "a\r\nOutGauge Delay 5", "a\r\nOutGauge Delay 1\r\n"},
    {"FirstTextOfTheTableWins", "OutGauge ID OutGauge Mode\r\nOutGauge Port OutGauge IP\r\n",
     "OutGauge Mode 1\r\nOutGauge IP 127.0.0.1\r\n"},
    {"AlreadySetStaysTheSame",
     "OutGauge Mode 1\r\nOutGauge Delay 1\r\nOutGauge IP 127.0.0.1\r\nOutGauge Port 56551\r\nOutGauge ID 0\r\n",
     "OutGauge Mode 1\r\nOutGauge Delay 1\r\nOutGauge IP 127.0.0.1\r\nOutGauge Port 56551\r\nOutGauge ID 0\r\n"},
    {"EmptyFile", "", ""},
    {"EmptyLinesKept", "\r\n\r\n", "\r\n\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, OutGaugeRewrite, testing::ValuesIn(kRewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The old file has no line end after "Volume 5", and the rewritten one gains a CRLF there.
constexpr char kOldCfg[] = "Skin 1\r\nOutGauge Mode 0\r\nOutGauge Port 3000\r\nVolume 5";
constexpr char kNewCfg[] = "Skin 1\r\nOutGauge Mode 1\r\nOutGauge Port 56551\r\nVolume 5\r\n";

class ConfigureOutGauge : public testing::Test {
protected:
    // Each test starts from the old text in the tree's lfs\cfg.txt.
    ConfigureOutGauge() { WriteTextFile(cfg, kOldCfg); }
    void Run() { panel::ConfigureOutGauge(cfg, prompt); }
    // The message names the step and then "<number>; <description>".
    void ExpectOneMessage(const std::string& start) {
        // Exactly one message is expected. After the given start it must hold a positive number,
        // "; " and a non-empty description.
        ASSERT_EQ(prompt.messages.size(), 1u);
        const std::string& m = prompt.messages[0];
        ASSERT_EQ(m.rfind(start, 0), 0u) << m;
        EXPECT_TRUE(std::regex_match(m.substr(start.size()), std::regex("[1-9][0-9]*; .+"))) << m;
    }

    FolderTree tree;
    const std::string cfg = tree.Path("lfs\\cfg.txt");
    // The temporary file sits beside cfg.txt, and OutGaugeTempPath must give this exact name.
    const std::string temp = tree.Path("lfs\\Trelvo-cfg.tmp");
    ScriptedPrompt prompt;
};

TEST_F(ConfigureOutGauge, RewritesCfgTxtAndLeavesNoTemporaryFile) {
    EXPECT_EQ(panel::OutGaugeTempPath(cfg), temp);
    Run();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(ReadTextFile(cfg), kNewCfg);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_FALSE(FileExists("C:\\cfg2.txt"));
}

TEST_F(ConfigureOutGauge, StaleTemporaryFileIsDeletedFirst) {
    // The stale file is longer than the new text, so any of its tail left behind by a partial
    // overwrite would show up in cfg.txt.
    WriteTextFile(temp, "stale text that is longer than the new cfg.txt will be, by quite a lot of characters\r\n");
    Run();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(ReadTextFile(cfg), kNewCfg);
    EXPECT_FALSE(FileExists(temp));
}

// A read-only cfg.txt is still replaced, and the new file no longer carries the read-only
// attribute.
TEST_F(ConfigureOutGauge, ReadOnlyCfgIsReplacedAndNoLongerReadOnly) {
    ASSERT_TRUE(SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_READONLY));
    Run();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(ReadTextFile(cfg), kNewCfg);
    EXPECT_FALSE(GetFileAttributesA(cfg.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ConfigureOutGauge, FailedReplaceKeepsTheOldTextAndRemovesTheTemporaryFile) {
    // Held open the way a running game holds it: readable, not replaceable.
    UniqueFile lock(CreateFileA(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    Run();
    ExpectOneMessage("Error replaceing " + cfg + " with new file: ");
    lock.reset();
    // After the failed replace, cfg.txt keeps its old text and the temporary file is removed.
    EXPECT_EQ(ReadTextFile(cfg), kOldCfg);
    EXPECT_FALSE(FileExists(temp));
}

TEST_F(ConfigureOutGauge, FailedReplaceOfAReadOnlyCfgKeepsItReadOnly) {
    ASSERT_TRUE(SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_READONLY));
    UniqueFile lock(CreateFileA(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    Run();
    ExpectOneMessage("Error replaceing " + cfg + " with new file: ");
    lock.reset();
    EXPECT_EQ(ReadTextFile(cfg), kOldCfg);
    // The read-only attribute survives the failed replace.
    EXPECT_TRUE(GetFileAttributesA(cfg.c_str()) & FILE_ATTRIBUTE_READONLY);
    // A read-only file cannot be deleted with DeleteFile, so the attribute is cleared for cleanup.
    SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ConfigureOutGauge, UnreadableCfgIsReportedAndKept) {
    // A share mode of 0 denies reading, so the rewrite fails at the open step.
    UniqueFile lock(CreateFileA(cfg.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    Run();
    ExpectOneMessage("Error opening " + cfg + ": ");
    lock.reset();
    EXPECT_EQ(ReadTextFile(cfg), kOldCfg);
    EXPECT_FALSE(FileExists(temp));
}

TEST_F(ConfigureOutGauge, TemporaryFileThatCannotBeMadeIsReportedAndCfgKept) {
    // A stale temporary file still held open is not forced.
    WriteTextFile(temp, "stale");
    // Held open without sharing, the stale temporary file can neither be deleted nor recreated, so
    // the step that makes the temporary file fails.
    UniqueFile held(CreateFileA(temp.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    Run();
    ExpectOneMessage("Error creating temp cfg.txt: ");
    held.reset();
    EXPECT_EQ(ReadTextFile(cfg), kOldCfg);
    // Both files keep their text: cfg.txt keeps the old text and the stale temporary file keeps
    // "stale".
    EXPECT_EQ(ReadTextFile(temp), "stale");
}

TEST_F(ConfigureOutGauge, MissingCfgIsReported) {
    DeleteFileA(cfg.c_str());
    Run();
    ASSERT_EQ(prompt.messages.size(), 1u);
    // A missing cfg.txt gets this exact message, with no error number.
    EXPECT_EQ(prompt.messages[0], "The " + cfg + " file was not found!");
    // Nothing is created in its place, neither cfg.txt nor the temporary file.
    EXPECT_FALSE(FileExists(cfg));
    EXPECT_FALSE(FileExists(temp));
}

}  // namespace
}  // namespace trelvo::test
