// OK of the Install Paths dialog without its window: checks, messages,
// stores and pending copies, answered by a scripted prompt.
#include <gtest/gtest.h>

#include "panel/folders/folder_rules.h"
#include "tests/panelfolders/folder_tree.h"

namespace trelvo::test {
namespace {

using panel::InstallPathsTexts;

// These texts are matched as prefixes of the prompt's messages, which come in the order rFactor,
// LFS, ARCA.
constexpr char kRFactorRejected[] =
    "You have entered an incorrect path for the rFactor Plugins directory! No changes have been made.";
constexpr char kLfsRejected[] =
    "You have entered an incorrect path for the Live For Speed directory! No changes have been made.";
constexpr char kArcaRejected[] =
    "You have entered an incorrect path for the ARCA Plugins directory! No changes have been made.";
// A message that starts with this names a plug-in copy that failed.
constexpr char kRFactorCopyFailed[] = "The plug-in TrelvoPlugin.dll could not be copied into ";

// One call of ApplyInstallPaths. Texts written with {T} are expanded against the case's own tree
// before use.
struct OkCase {
    const char* name;
    InstallPathsTexts typed;
    // The RFactor movefile value written before the call. A non-zero integer marks a copy still
    // pending.
    const char* rfMovefile;  // nullptr: no key
    const char* arcaMovefile;
    InstallPathsTexts expect;  // the boxes afterwards, and what is stored
    std::vector<std::string> messages;  // each message starts with its entry
    // The folder that must receive the new TrelvoPlugin.dll. When this is set, RFactorPath must
    // equal the stored rFactor folder.
    const char* rfCopiedInto;  // nullptr: no rFactor copy
    const char* arcaCopiedInto;
    // The movefile key afterwards, as FolderTree::Key reads it, so "<missing>" means the key is
    // absent.
    const char* expectRfMovefile;
    const char* expectArcaMovefile;
};
// gtest prints only the case name when it reports a failing parameter.
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

// What the settings file holds when the dialog opens.
const InstallPathsTexts kStored = {"{T}rf\\Plugins\\", "{T}lfs\\", "{T}arca\\Plugins\\"};

// Each of the three boxes is expanded on its own, so "NA" and "" pass through unchanged.
InstallPathsTexts Expand(const FolderTree& tree, const InstallPathsTexts& t) {
    return {tree.Expand(t.rfactor), tree.Expand(t.lfs), tree.Expand(t.arca)};
}

class InstallPathsOk : public testing::TestWithParam<OkCase> {};

TEST_P(InstallPathsOk, ChecksStoresAndCopies) {
    const OkCase& c = GetParam();
    FolderTree tree;
    tree.SetKey("RFactor", "location", kStored.rfactor);
    tree.SetKey("LFS", "location", kStored.lfs);
    tree.SetKey("ARCA", "location", kStored.arca);
    if (c.rfMovefile) tree.SetKey("RFactor", "movefile", c.rfMovefile);
    if (c.arcaMovefile) tree.SetKey("ARCA", "movefile", c.arcaMovefile);

    // The stored values are read back first. They also serve as the "opening" texts that a
    // rejected box falls back to.
    const InstallPathsTexts opening = panel::ReadInstallPaths(tree.Files().iniPath);
    ASSERT_EQ(opening, Expand(tree, kStored));
    // The sentinel strings and zero flags let the test see which fields ApplyInstallPaths writes.
    // LfsPath must stay "lfs-before" in every case.
    panel::GameFolders folders{"lfs-before", "rf-before", "arca-before", 0, 0};
    ScriptedPrompt prompt;
    InstallPathsTexts boxes = panel::ApplyInstallPaths(Expand(tree, c.typed), opening, folders, prompt, tree.Files());

    const InstallPathsTexts expect = Expand(tree, c.expect);
    EXPECT_EQ(boxes, expect);
    EXPECT_EQ(panel::ReadInstallPaths(tree.Files().iniPath), expect);
    // No folder answers are scripted, so the apply may only report through Message and never ask.
    EXPECT_TRUE(prompt.asks.empty());
    ASSERT_EQ(prompt.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_EQ(prompt.messages[i].rfind(c.messages[i], 0), 0u) << prompt.messages[i];

    EXPECT_EQ(folders.LfsPath, "lfs-before");
    if (c.rfCopiedInto) {
        EXPECT_EQ(ReadTextFile(tree.Expand(c.rfCopiedInto) + "TrelvoPlugin.dll"), FolderTree::kNewRFactorPlugin);
        EXPECT_EQ(folders.RFactorPath, expect.rfactor);
    } else {
        // With no rFactor copy, rf\Plugins gets no plug-in, and the older copy in rfold keeps its
        // old text.
        EXPECT_FALSE(FileExists(tree.Path("rf\\Plugins\\TrelvoPlugin.dll")));
        EXPECT_EQ(ReadTextFile(tree.Path("rfold\\Plugins\\TrelvoPlugin.dll")), FolderTree::kOldPlugin);
    }
    if (c.arcaCopiedInto) {
        EXPECT_EQ(ReadTextFile(tree.Expand(c.arcaCopiedInto) + "TrelvoARCA.dll"), FolderTree::kNewArcaPlugin);
        EXPECT_EQ(folders.ArcaPath, expect.arca);
    } else {
        EXPECT_FALSE(FileExists(tree.Path("arca\\Plugins\\TrelvoARCA.dll")));
        EXPECT_EQ(ReadTextFile(tree.Path("arcaold\\Plugins\\TrelvoARCA.dll")), FolderTree::kOldPlugin);
    }
    // RFactorPath is only checked when nothing was copied and nothing was reported. Rejected and
    // failed cases leave it unchecked.
    if (!c.rfCopiedInto && c.messages.empty()) {
        EXPECT_EQ(folders.RFactorPath, "rf-before");
    }
    EXPECT_EQ(tree.Key("RFactor", "movefile"), c.expectRfMovefile);
    EXPECT_EQ(tree.Key("ARCA", "movefile"), c.expectArcaMovefile);
    EXPECT_EQ(folders.moveRF, 0);  // the dialog leaves the start-up's flags alone
    EXPECT_EQ(folders.moveARCA, 0);
}

const OkCase kOkCases[] = {
    {"UnchangedAndValidStoresTheSame", kStored, "0", "0", kStored, {}, nullptr, nullptr, "0", "0"},
    {"PendingCopiesAreMade", kStored, "1", "1", kStored, {}, "{T}rf\\Plugins\\", "{T}arca\\Plugins\\", "0", "0"},
    {"NotAvailableIsStoredAsIsAndCopiesNothing", {"NA", "NA", "NA"}, "1", "1", {"NA", "NA", "NA"}, {}, nullptr,
     nullptr, "1", "1"},
    {"MissingBackslashIsAppended", {"{T}rf\\Plugins", "{T}lfs", "{T}arca\\Plugins"}, "0", "0", kStored, {},
     nullptr, nullptr, "0", "0"},
    {"LowerCasePluginsOrNoPluginsFolderIsTakenUntested", {"{T}nolfs\\plugins\\", "{T}lfs\\", "{T}nolfs"}, "0", "0",
     {"{T}nolfs\\plugins\\", "{T}lfs\\", "{T}nolfs\\"}, {}, nullptr, nullptr, "0", "0"},
    {"PluginsFolderHoldingThePluginIsTaken", {"{T}rfold\\Plugins\\", "{T}lfs\\", "{T}arcaold\\Plugins\\"}, "0", "0",
     {"{T}rfold\\Plugins\\", "{T}lfs\\", "{T}arcaold\\Plugins\\"}, {}, nullptr, nullptr, "0", "0"},
    {"PluginsFolderWithoutGameAboveIsRejected", {"{T}nolfs\\Plugins\\", "{T}lfs\\", "{T}bare\\Plugins\\"}, "0",
     "0", {"{T}rf\\Plugins\\", "{T}lfs\\", "{T}bare\\Plugins\\"}, {kRFactorRejected}, nullptr, nullptr, "0", "0"},
    {"LfsFolderWithoutCfgIsRejectedOthersStored", {"{T}rfold\\Plugins\\", "{T}nolfs\\", "NA"}, "0", "0",
     {"{T}rfold\\Plugins\\", "{T}lfs\\", "NA"}, {kLfsRejected}, nullptr, nullptr, "0", "0"},
    {"AllThreeRejectedInOrder", {"{T}nolfs\\Plugins", "{T}rf\\", "{T}nolfs\\Plugins\\"}, "1", "0", kStored,
     {kRFactorRejected, kLfsRejected, kArcaRejected}, "{T}rf\\Plugins\\", nullptr, "0", "0"},
    {"EmptyRFactorBoxIsStoredAsBackslash", {"", "{T}lfs\\", "{T}arca\\Plugins\\"}, "0", "0",
     {"\\", "{T}lfs\\", "{T}arca\\Plugins\\"}, {}, nullptr, nullptr, "0", "0"},
    {"Movefile0CopiesNothing", {"{T}rfold\\Plugins\\", "{T}lfs\\", "{T}arca\\Plugins\\"}, "0", "0",
     {"{T}rfold\\Plugins\\", "{T}lfs\\", "{T}arca\\Plugins\\"}, {}, nullptr, nullptr, "0", "0"},
    {"Movefile1CopiesIntoTheNewFolder", {"{T}rf\\Plugins\\", "{T}lfs\\", "{T}arcaold\\Plugins\\"}, "0", "1",
     {"{T}rf\\Plugins\\", "{T}lfs\\", "{T}arcaold\\Plugins\\"}, {}, nullptr, "{T}arcaold\\Plugins\\", "0", "0"},
    {"MovefileNotAnIntegerCountsAs0", kStored, "one", nullptr, kStored, {}, nullptr, nullptr, "one", "<missing>"},
    {"FailedCopyIsReportedAndStaysPending", {"{T}nolfs\\missing\\", "{T}lfs\\", "{T}arca\\Plugins\\"}, "1", "0",
     {"{T}nolfs\\missing\\", "{T}lfs\\", "{T}arca\\Plugins\\"}, {kRFactorCopyFailed}, nullptr, nullptr, "1", "0"},
};
// Each instantiated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, InstallPathsOk, testing::ValuesIn(kOkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An ARCA section that was never written reads as an empty box, and "NA" is read back as is.
TEST(InstallPaths, FormLoadReadsRFactorLfsArca) {
    FolderTree tree;
    tree.SetKey("RFactor", "location", "NA");
    tree.SetKey("LFS", "location", "{T}lfs\\");
    const InstallPathsTexts read = panel::ReadInstallPaths(tree.Files().iniPath);
    EXPECT_EQ(read, (InstallPathsTexts{"NA", tree.Path("lfs\\"), ""}));
}

}  // namespace
}  // namespace trelvo::test
