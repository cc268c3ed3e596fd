// The start-up folder checks, answered by a scripted prompt, on real folders.
#include <gtest/gtest.h>

#include <algorithm>

#include "panel/folders/folder_rules.h"
#include "common/settings_file.h"
#include "tests/panelfolders/folder_tree.h"

namespace trelvo::test {
namespace {

using panel::GameFolders;
// Compared exactly against each message the prompt records, so its wording must match the panel's
// to the letter.
constexpr char kWrongPath[] = "You entered and incorrect path!";

// Counts exact matches only; a message that merely contains the text does not count.
int Count(const std::vector<std::string>& messages, const std::string& text) {
    return int(std::count(messages.begin(), messages.end(), text));
}

// ---- Live for Speed ------------------------------------------------------

struct LfsCase {
    const char* name;
    const char* stored;  // nullptr: no location key
    // Scripted replies in order, each with {T} expanded to the tree root before use.
    std::vector<std::string> answers;
    // Also the total message count: no other message may appear.
    int wrongPathMessages;
    const char* expectStored;  // nullptr: the settings file is not written
    const char* expectLfsPath;
};
// Lets gtest print a failing parameter by its name instead of raw bytes.
void PrintTo(const LfsCase& c, std::ostream* os) { *os << c.name; }

class LfsFolderCheck : public testing::TestWithParam<LfsCase> {};

TEST_P(LfsFolderCheck, AsksStoresAndSettlesLfsPath) {
    const LfsCase& c = GetParam();
    FolderTree tree;
    if (c.stored) tree.SetKey("LFS", "location", c.stored);
    std::vector<std::string> answers;
    for (const std::string& a : c.answers) answers.push_back(tree.Expand(a));
    ScriptedPrompt prompt(answers);
    const std::string before = tree.Ini();

    GameFolders folders;
    panel::CheckLfsFolder(folders, prompt, tree.Files());

    // Every scripted answer must be used; an extra ask already fails inside ScriptedPrompt, so
    // together they pin the exact count.
    ASSERT_EQ(prompt.asks.size(), c.answers.size());
    for (const auto& ask : prompt.asks) {
        EXPECT_EQ(ask.label1, "Input the correct path to your Live For Speed directory");
        EXPECT_EQ(ask.text1, "C:\\Program Files\\LFS\\");
        EXPECT_EQ(ask.command3, "I don't have LFS");
    }
    EXPECT_EQ(Count(prompt.messages, kWrongPath), c.wrongPathMessages);
    EXPECT_EQ(prompt.messages.size(), size_t(c.wrongPathMessages));
    if (c.expectStored) {
        EXPECT_EQ(tree.Key("LFS", "location"), tree.Expand(c.expectStored));
    } else {
        // Without an expected store the whole settings file must stay byte for byte unchanged.
        EXPECT_EQ(tree.Ini(), before);
    }
    EXPECT_EQ(folders.LfsPath, tree.Expand(c.expectLfsPath));
}

const LfsCase kLfsCases[] = {
    {"NotAvailable", "NA", {}, 0, nullptr, "NA"},
    {"FolderWithCfg", "{T}lfs\\", {}, 0, nullptr, "{T}lfs\\"},
    {"StoredWithoutBackslashGetsOne", "{T}lfs", {}, 0, "{T}lfs\\", "{T}lfs\\"},
    {"WrongFolderThenNoLfs", "{T}nolfs\\", {"NA"}, 0, "NA", "NA"},
    {"AnswerWithoutBackslashIsWrong", "{T}nolfs\\", {"{T}lfs", "{T}lfs\\"}, 1, "{T}lfs\\", "{T}lfs\\"},
    {"WrongAnswersUntilRight", "{T}nolfs\\", {"{T}nolfs\\", "{T}rf\\", "{T}lfs\\"}, 2, "{T}lfs\\", "{T}lfs\\"},
    {"EmptyAnswerStoresBackslash", "{T}nolfs\\", {""}, 0, "\\", "\\"},
    {"MissingLocationAsks", nullptr, {"{T}lfs\\"}, 0, "{T}lfs\\", "{T}lfs\\"},
};
// Names each instance after its case, so case names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, LfsFolderCheck, testing::ValuesIn(kLfsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- rFactor and ARCA -------------------------------------------------------

struct Game {
    const char* section;
    const char* folder;     // {G}: the game folder under the tree
    const char* oldFolder;  // {O}: a folder whose Plugins holds an older copy
    const char* plugin;
    const char* newPlugin;
    const char* label1;
    const char* text1;
    const char* command3;
    // The check under test; path and flag are member pointers choosing which GameFolders fields
    // belong to this game, so one test body serves rFactor and ARCA.
    void (*check)(GameFolders&, panel::PanelPrompt&, const panel::PanelFiles&);
    std::string GameFolders::*path;
    int GameFolders::*flag;
};

const Game kGames[] = {
    {"RFactor", "rf", "rfold", "TrelvoPlugin.dll", FolderTree::kNewRFactorPlugin,
     "Input the correct path to your rFactor directory", "C:\\Program Files\\rFactor\\", "I don't have rFactor",
     panel::CheckRFactorFolder, &GameFolders::RFactorPath, &GameFolders::moveRF},
    {"ARCA", "arca", "arcaold", "TrelvoARCA.dll", FolderTree::kNewArcaPlugin,
     "Input the correct path to your ARCA directory", "C:\\Program Files\\ARCA\\", "I don't have ARCA",
     panel::CheckArcaFolder, &GameFolders::ArcaPath, &GameFolders::moveARCA},
};

// Replaces every {G} and {O}, each 3 characters long, with the game's folders and leaves {T} for
// Expand: for ARCA, "{T}{G}\Plugins\" becomes "{T}arca\Plugins\".
std::string ForGame(const Game& game, std::string text) {
    for (auto [mark, value] : {std::pair{"{G}", game.folder}, std::pair{"{O}", game.oldFolder}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, value);
    return text;
}

struct PluginCase {
    const char* name;
    const char* location;
    const char* movefile;  // nullptr: no movefile key
    std::vector<std::string> answers;
    int wrongPathMessages;
    const char* expectLocation;  // nullptr: location not written
    // Compared with Key, which returns "<missing>" for an absent key.
    const char* expectMovefile;  // as the file holds it afterwards
    const char* copiedInto;      // folder that must hold the new plug-in; nullptr: none
    const char* oldKeptIn;       // folder whose older copy must stay; nullptr: none
    int expectFlag;
    // Messages other than the wrong-path one that must appear, each naming the plug-in file.
    int copyFailures = 0;
    // Deletes the install copy of the plug-in before the check runs.
    bool sourceMissing = false;
};
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

class PluginFolderCheck : public testing::TestWithParam<PluginCase> {};

TEST_P(PluginFolderCheck, AsksStoresAndCopies) {
    const PluginCase& c = GetParam();
    for (const Game& game : kGames) {
        SCOPED_TRACE(game.section);
        FolderTree tree;
        auto expand = [&](const char* text) { return tree.Expand(ForGame(game, text)); };
        tree.SetKey(game.section, "location", ForGame(game, c.location));
        if (c.movefile) tree.SetKey(game.section, "movefile", c.movefile);
        if (c.sourceMissing) DeleteFileA(tree.Path(std::string("install\\") + game.plugin).c_str());
        std::vector<std::string> answers;
        for (const std::string& a : c.answers) answers.push_back(expand(a.c_str()));
        ScriptedPrompt prompt(answers);
        const std::string before = tree.Ini();

        GameFolders folders;
        game.check(folders, prompt, tree.Files());

        ASSERT_EQ(prompt.asks.size(), c.answers.size());
        for (const auto& ask : prompt.asks) {
            EXPECT_EQ(ask.label1, game.label1);
            EXPECT_EQ(ask.text1, game.text1);
            EXPECT_EQ(ask.command3, game.command3);
        }
        EXPECT_EQ(Count(prompt.messages, kWrongPath), c.wrongPathMessages);
        // An ASSERT because the loop below reads each message; any message that is not the
        // wrong-path text must be a copy failure naming the plug-in.
        ASSERT_EQ(prompt.messages.size(), size_t(c.wrongPathMessages + c.copyFailures));
        for (const std::string& m : prompt.messages)
            if (m != kWrongPath) {
                EXPECT_NE(m.find(game.plugin), std::string::npos) << m;
            }

        // When location is not meant to be rewritten, the expected value is the stored input
        // itself, expanded.
        const std::string location = c.expectLocation ? expand(c.expectLocation) : expand(c.location);
        EXPECT_EQ(tree.Key(game.section, "location"), location);
        EXPECT_EQ(folders.*game.path, location);
        EXPECT_EQ(tree.Key(game.section, "movefile"), c.expectMovefile);
        EXPECT_EQ(folders.*game.flag, c.expectFlag);
        // The file must be byte-identical only when neither location nor movefile changes;
        // "<missing>" mirrors Key's default for an absent movefile.
        if (!c.expectLocation && c.expectMovefile == std::string(c.movefile ? c.movefile : "<missing>")) {
            EXPECT_EQ(tree.Ini(), before);
        }
        if (c.copiedInto) {
            EXPECT_EQ(ReadTextFile(expand(c.copiedInto) + game.plugin), game.newPlugin);
        }
        if (c.oldKeptIn) {
            EXPECT_EQ(ReadTextFile(expand(c.oldKeptIn) + game.plugin), FolderTree::kOldPlugin);
        }
        // With no expected copy, the plug-in must reach neither the game's Plugins folder nor
        // bare's.
        if (!c.copiedInto) {
            EXPECT_FALSE(FileExists(tree.Path(std::string(game.folder) + "\\Plugins\\" + game.plugin)));
            EXPECT_FALSE(FileExists(tree.Path(std::string("bare\\Plugins\\") + game.plugin)));
        }
    }
}

// Traced: PluginsFolderWithPluginAndMovefile1CopiesAgain stores the old folder's Plugins, which
// holds an older copy, with movefile 1, so the new plug-in overwrites it and movefile becomes 0;
// with movefile 0, "yes", missing or 65537 the older copy stays. FailedCopyKeepsItPending points
// at bare, for which the tree makes no Plugins folder; the case expects one copy failure, movefile
// left at 1 and flag 1. Both cases ending at NA expect flag 1 whatever movefile held.
const PluginCase kPluginCases[] = {
    {"NotAvailable", "NA", "1", {}, 0, nullptr, "1", nullptr, nullptr, 1},
    {"PluginsFolderWithPluginAndMovefile1CopiesAgain", "{T}{O}\\Plugins\\", "1", {}, 0, nullptr, "0",
     "{T}{O}\\Plugins\\", nullptr, 0},
    {"PluginsFolderWithPluginAndMovefile0DoesNothing", "{T}{O}\\Plugins\\", "0", {}, 0, nullptr, "0", nullptr,
     "{T}{O}\\Plugins\\", 0},
    {"MovefileNotAnIntegerCountsAs0", "{T}{O}\\Plugins\\", "yes", {}, 0, nullptr, "yes", nullptr,
     "{T}{O}\\Plugins\\", 0},
    {"MovefileMissingCountsAs0", "{T}{O}\\Plugins\\", nullptr, {}, 0, nullptr, "<missing>", nullptr,
     "{T}{O}\\Plugins\\", 0},
    {"MovefileOutOf16BitsCountsAs0", "{T}{O}\\Plugins\\", "65537", {}, 0, nullptr, "65537", nullptr,
     "{T}{O}\\Plugins\\", 0},
    {"GameFolderBecomesItsPluginsFolder", "{T}{G}\\", "0", {}, 0, "{T}{G}\\Plugins\\", "0", "{T}{G}\\Plugins\\",
     nullptr, 0},
    {"GameFolderWithoutBackslash", "{T}{G}", "0", {}, 0, "{T}{G}\\Plugins\\", "0", "{T}{G}\\Plugins\\", nullptr, 0},
    {"PluginsFolderWithoutPluginAsksForGameFolder", "{T}{G}\\Plugins\\", "0", {"{T}{G}\\"}, 0,
     "{T}{G}\\Plugins\\", "0", "{T}{G}\\Plugins\\", nullptr, 0},
    {"AnswerWithoutBackslashIsWrong", "{T}{G}\\Plugins\\", "0", {"{T}{G}", "{T}{G}\\"}, 1, "{T}{G}\\Plugins\\",
     "0", "{T}{G}\\Plugins\\", nullptr, 0},
    {"EmptyAnswerIsWrong", "{T}{G}\\Plugins\\", "0", {"", "{T}nolfs\\", "{T}{G}\\"}, 2, "{T}{G}\\Plugins\\", "0",
     "{T}{G}\\Plugins\\", nullptr, 0},
    {"NoSuchGameStoresNA", "{T}{G}\\Plugins\\", "0", {"NA"}, 0, "NA", "0", nullptr, nullptr, 1},
    {"MissingSourceStillEndsThePendingCopy", "{T}{G}\\", "1", {}, 0, "{T}{G}\\Plugins\\", "0", nullptr, nullptr,
     0, 0, true},
    {"FailedCopyKeepsItPending", "{T}bare\\", "1", {}, 0, "{T}bare\\Plugins\\", "1", nullptr, nullptr, 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, PluginFolderCheck, testing::ValuesIn(kPluginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Steps 21 to 24 together -------------------------------------------------

TEST(StartupFolderChecks, AsksForLfsThenRFactorThenArca) {
    FolderTree tree;
    // nolfs holds neither cfg.txt nor a game, so each of the three checks has to ask, and the
    // order of the asks shows the order of the checks.
    for (const char* section : {"LFS", "RFactor", "ARCA"}) tree.SetKey(section, "location", "{T}nolfs\\");
    ScriptedPrompt prompt({"NA", "NA", "NA"});
    GameFolders folders;
    panel::RunStartupFolderChecks(folders, prompt, tree.Files());

    ASSERT_EQ(prompt.asks.size(), 3u);
    EXPECT_EQ(prompt.asks[0].command3, "I don't have LFS");
    EXPECT_EQ(prompt.asks[1].command3, "I don't have rFactor");
    EXPECT_EQ(prompt.asks[2].command3, "I don't have ARCA");
    EXPECT_TRUE(prompt.messages.empty());
    for (const char* section : {"LFS", "RFactor", "ARCA"}) EXPECT_EQ(tree.Key(section, "location"), "NA");
    // After the checks, cfg.txt is appended to the LFS path even when it is NA, whereas
    // CheckLfsFolder alone leaves "NA".
    EXPECT_EQ(folders.LfsPath, "NAcfg.txt");
    EXPECT_EQ(folders.RFactorPath, "NA");
    EXPECT_EQ(folders.ArcaPath, "NA");
}

TEST(StartupFolderChecks, ConfiguresOutGaugeInTheLfsFolder) {
    FolderTree tree;
    tree.SetKey("LFS", "location", "{T}lfs\\");
    tree.SetKey("RFactor", "location", "{T}rf\\");
    tree.SetKey("RFactor", "movefile", "0");
    tree.SetKey("ARCA", "location", "NA");
    tree.SetKey("ARCA", "movefile", "1");
    ScriptedPrompt prompt;
    GameFolders folders;
    panel::RunStartupFolderChecks(folders, prompt, tree.Files());

    EXPECT_TRUE(prompt.asks.empty());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(folders.LfsPath, tree.Path("lfs\\cfg.txt"));
    // The tree's cfg.txt says OutGauge Mode 0; the start-up checks rewrite it to Mode 1.
    EXPECT_EQ(ReadTextFile(tree.Path("lfs\\cfg.txt")), "OutGauge Mode 1\r\n");
    EXPECT_EQ(folders.RFactorPath, tree.Path("rf\\Plugins\\"));
    EXPECT_EQ(folders.moveRF, 0);
    EXPECT_EQ(ReadTextFile(tree.Path("rf\\Plugins\\TrelvoPlugin.dll")), FolderTree::kNewRFactorPlugin);
    EXPECT_EQ(folders.ArcaPath, "NA");
    // ARCA at NA keeps movefile 1, in both the flag and the file.
    EXPECT_EQ(folders.moveARCA, 1);
    EXPECT_EQ(tree.Key("ARCA", "movefile"), "1");
}

TEST(StartupFolderChecks, NoCfgTxtMeansNoOutGaugeConfiguration) {
    FolderTree tree;
    tree.SetKey("LFS", "location", "{T}nolfs\\");
    for (const char* section : {"RFactor", "ARCA"}) tree.SetKey(section, "location", "NA");
    ScriptedPrompt prompt({""});  // ends the asking, stores "\"
    GameFolders folders;
    panel::RunStartupFolderChecks(folders, prompt, tree.Files());
    // The empty answer stored a lone backslash, and cfg.txt is appended to it.
    EXPECT_EQ(folders.LfsPath, "\\cfg.txt");
    EXPECT_TRUE(prompt.messages.empty());  // no "file was not found" either
}

// ---- Small rules ---------------------------------------------------------------

TEST(MoveFileFlag, WholeNumbersOf16BitsOthersCountAs0) {
    // Whole numbers fitting 16 signed bits, with surrounding spaces or a sign allowed, give their
    // value; other text, fractions and out-of-range values give 0, so 32767 passes and 32768 gives
    // 0.
    const std::pair<const char*, int> cases[] = {
        {"1", 1},   {"0", 0},     {" 1 ", 1},  {"+1", 1},     {"-1", -1}, {"32767", 32767}, {"-32768", -32768},
        {"", 0},    {"abc", 0},   {"1x", 0},   {"1.0", 0},    {"32768", 0}, {"-32769", 0},  {"99999999999", 0},
    };
    for (auto [text, value] : cases) EXPECT_EQ(panel::MoveFileFlag(text), value) << '"' << text << '"';
}

TEST(ErrorText, NumberThenThePlatformsDescription) {
    std::string text = panel::ErrorText(ERROR_FILE_NOT_FOUND);
    // rfind from position 0 only tests for a prefix: the code 2 of ERROR_FILE_NOT_FOUND, then ";
    // ".
    EXPECT_EQ(text.rfind("2; ", 0), 0u) << text;
    EXPECT_GT(text.size(), 4u);
    // The description must come without a trailing newline.
    EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace trelvo::test
