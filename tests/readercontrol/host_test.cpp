// Gtr2Logger registered with regsvr32 and hosted by ControlHost as the
// control panel hosts it: with no game running, and attached to the
// simulated GTR2 until the game ends.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/games_support.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

// Splits the file into tab-separated records, one vector per line and one string per field, with
// no quoting or escaping of any kind.
std::vector<std::vector<std::string>> ReadLines(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(ReadTextFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // Every part counts, the empty last one of a record included.
        std::vector<std::string> parts(1);
        // Starting from one part means a line with n tabs gives n+1 parts. So "EVENT\t0\t0\tX\t"
        // gives five parts with an empty last one, and an empty line gives a single empty part.
        for (char c : line) {
            if (c == '\t')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        lines.push_back(parts);
    }
    return lines;
}

// Registers the control for the object's lifetime and unregisters it on destruction. Failures go
// through EXPECT, so the test carries on, the object is fully built, and the destructor still runs
// the unregistration.
class RegisteredControl {
public:
    explicit RegisteredControl(const std::string& path) : path_(path) {
        // /s keeps regsvr32 from showing a message box. The path is quoted so that a temp
        // directory containing spaces still works.
        Process regsvr("regsvr32.exe /s \"" + path_ + "\"", "");
        EXPECT_TRUE(regsvr.Wait(30000));
        EXPECT_EQ(regsvr.ExitCode(), 0u) << "regsvr32 " << path_;
    }
    ~RegisteredControl() {
        Process regsvr("regsvr32.exe /s /u \"" + path_ + "\"", "");
        EXPECT_TRUE(regsvr.Wait(30000));
        EXPECT_EQ(regsvr.ExitCode(), 0u) << "regsvr32 /u " << path_;
    }

private:
    std::string path_;
};

// With no game running, ControlHost hosts the registered control with Run on and a 20 ms scan time
// for the scaled run time. It writes one tab-separated line per event into events.txt.
TEST(ControlHostTest, WithoutTheGameEveryTickIsAnEmptyRecordAndTheFaceSaysNotFound) {
    TempDir dir;
    const std::string ocx = dir / "Gtr2Logger.ocx";
    CopyFileOrFail(DistDir() + "\\Gtr2Logger.ocx", ocx);
    RegisteredControl registered(ocx);
    const std::string events = dir / "events.txt";

    Process host("\"" + SimDir() + "\\ControlHost.exe\" --progid Gtr2Logger.Gtr2Logger --scantime 20 --run 1 --ms " +
                     std::to_string(Scaled(600)) + " --out \"" + events + "\"",
                 dir.path());
    ASSERT_TRUE(host.Wait(30000));
    EXPECT_EQ(host.ExitCode(), 0u);

    const auto lines = ReadLines(events);
    // A READY line, at least one event and an END line make up the minimum of three lines.
    ASSERT_GE(lines.size(), 3u) << ReadTextFile(events);
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"READY", "SCANNING"}));
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"END", "GTR2 NOT FOUND"}));
    size_t count = 0;
    // Every line between the first and the last must be an empty record: size 0, error 0, the
    // not-found caption and no data fields.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i], (std::vector<std::string>{"EVENT", "0", "0", "GTR2 NOT FOUND"})) << "line " << i;
        ++count;
    }
    EXPECT_GE(count, 5u) << "ticks every 20 ms for at least 600 ms";
}

// One DataArrival as ControlHost wrote it.
struct HostEvent {
    int size;
    int error;
    std::string caption;
    std::vector<std::string> fields;  // Data split at its NUL characters; none when empty
};

// Keeps only EVENT lines that carry at least size, error and caption, so the READY and END lines
// drop out. Everything after the caption becomes fields, so an empty record's line of exactly four
// parts has none. std::stoi throws if size or error is not a number.
std::vector<HostEvent> ReadEvents(const std::string& path) {
    std::vector<HostEvent> events;
    for (const auto& parts : ReadLines(path)) {
        if (parts.size() < 4 || parts[0] != "EVENT") continue;
        events.push_back({std::stoi(parts[1]), std::stoi(parts[2]), parts[3],
                          std::vector<std::string>(parts.begin() + 4, parts.end())});
    }
    return events;
}

// Empty in all three respects, which is how waiting and detached ticks are raised.
bool Empty(const HostEvent& e) { return e.fields.empty() && e.size == 0 && e.error == 0; }

// Converts as VARIANT coercion does, with the user's default locale, so the decimal separator
// follows that locale. The widening copies each char as is, which suits ASCII digits only. On
// failure the expectation fails and 0 is returned.
float Number(const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    float value = 0;
    EXPECT_EQ(VarR4FromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &value), S_OK) << text;
    return value;
}

// Each control with its simulated game. The player's car is in GTR2's slot 0
// and at GTR's and GT Legends' default vehicle block, so the gear lies there.
struct AttachCase {
    const char* control;
    const char* progId;
    SimGameInfo game;
    const char* notFound;
    size_t parts;  // of a full record split at its NUL characters
    double rpmFactor;
    bool wholeRpm;
    uint32_t gear;
    uint32_t pitLimiter;
};

// Per control: the ProgID ControlHost creates, the game to simulate, the not-found caption, the
// field count of a full record, how rpm is scaled, and the addresses the test later writes gear
// and pit limiter to.
const AttachCase kAttachCases[] = {
    {"Gtr2Logger", "Gtr2Logger.Gtr2Logger", kSimGtr2, "GTR2 NOT FOUND", 51, 9.549, false, 0x921AE4, 0xB68209},
    {"GtrLogger", "GtrLogger.GtrLogger", kSimGtr, "GTR NOT FOUND", 47, 9.54929, true, 0x700058, 0x87EA81},
    {"GtlLogger", "GtlLogger.GtlLogger", kSimGtl, "GTL NOT FOUND", 47, 9.549, false, 0x700058, 0x98F829},
};

// The members are optional so that Start can build them from the current case after the fixture
// exists. They are destroyed in reverse order: the host goes first, then the game, then the
// unregistration, and the temp directory last.
class AttachTest : public testing::TestWithParam<AttachCase> {
protected:
    // The control copied and registered, its simulated game running, and
    // ControlHost hosting the control with these further options.
    void Start(const std::string& hostOptions) {
        const AttachCase& c = GetParam();
        const std::string ocx = dir / (std::string(c.control) + ".ocx");
        CopyFileOrFail(DistDir() + "\\" + c.control + ".ocx", ocx);
        // Registration comes before the host starts, because ControlHost is given only the ProgID
        // to create the control from.
        registered.emplace(ocx);
        // The first record is checked against these values: rotation 600, max rotation 800, state
        // 1, gear 3 and limiter 1.
        game.emplace(c.game, "name=Driver rotation=600 maxrotation=800 state=1 gear=3 limiter=1");
        // An ASSERT inside a helper returns only from Start. That is why callers wrap Start in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(game->ready());
        // The scaled 30 s run is only an upper bound; each test kills the host once it has seen
        // what it needs.
        host.emplace("\"" + SimDir() + "\\ControlHost.exe\" --progid " + c.progId + " " + hostOptions +
                         " --scantime 20 --run 1 --ms " + std::to_string(Scaled(30000)) + " --out \"" + file + "\"",
                     dir.path());
    }

    TempDir dir;
    const std::string file = dir / "events.txt";
    std::optional<RegisteredControl> registered;
    std::optional<SimGame> game;
    std::optional<Process> host;
};

TEST_P(AttachTest, AttachedToTheSimulatedGameItRaisesFullRecordsUntilTheGameEnds) {
    const AttachCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(""));
    auto full = [&](const HostEvent& e) { return e.fields.size() == c.parts; };
    // Rereads the whole file on each poll, since the host keeps appending to it.
    auto fullRecords = [&] {
        size_t n = 0;
        for (const HostEvent& e : ReadEvents(file)) n += full(e);
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return fullRecords() >= 5; }, 15000)) << ReadTextFile(file);

    // Changing gear to -1 and limiter to 0 in the running game must show in a later record, as
    // field 12 of -1 and field 38 of 0.
    ASSERT_TRUE(game->WriteInt32(c.gear, -1));
    ASSERT_TRUE(game->WriteByte(c.pitLimiter, 0));
    auto reversing = [&] {
        for (const HostEvent& e : ReadEvents(file))
            if (full(e) && e.fields[12] == "-1") return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(reversing, 5000));

    game->Kill();
    // Fails while fewer than ticks events exist; otherwise the last ticks events must all be empty
    // and carry the not-found caption.
    auto detachedFor = [&](size_t ticks) {
        const auto events = ReadEvents(file);
        if (events.size() < ticks) return false;
        for (size_t i = events.size() - ticks; i < events.size(); ++i)
            if (!Empty(events[i]) || events[i].caption != c.notFound) return false;
        return true;
    };
    EXPECT_TRUE(WaitUntil([&] { return detachedFor(5); }, 5000)) << "empty records and the not-found caption";
    host->Kill();

    // Read once more after the host is dead, so the checks below see a list that no longer grows.
    const auto events = ReadEvents(file);
    ASSERT_GE(events.size(), 6u);
    // The debounce: the first five ticks are empty SCANNING events even though the game is already
    // up.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(Empty(events[i])) << "waiting tick " << i + 1;
        EXPECT_EQ(events[i].caption, "SCANNING") << "waiting tick " << i + 1;
    }
    const HostEvent& first = events[5];
    ASSERT_TRUE(full(first)) << "the sixth tick raises the first record";
    EXPECT_EQ(first.caption, "LOGGING DATA");
    EXPECT_EQ(first.error, 0);
    // Size counts every character of the data, the separating NULs included. With GTR2's 51 parts
    // that is 50 NULs plus the field lengths.
    size_t characters = c.parts - 1;  // the NUL characters
    for (const std::string& field : first.fields) characters += field.size();
    EXPECT_EQ(size_t(first.size), characters);
    EXPECT_EQ(first.fields[0], "Driver");
    // rpm is rotation times rpmFactor: 600 × 9.549 = 5729.4 for GTR2. For GTR, 600 × 9.54929 =
    // 5729.574, and wholeRpm truncates it to 5729.
    const double rpm = 600 * c.rpmFactor;
    EXPECT_NEAR(Number(first.fields[4]), c.wholeRpm ? double(int(rpm)) : rpm, 0.05);
    EXPECT_NEAR(Number(first.fields[5]), 800 * c.rpmFactor, 0.05);
    EXPECT_EQ(first.fields[6], "1");
    EXPECT_EQ(first.fields[12], "3");
    EXPECT_EQ(first.fields[38], "1");

    // The first record taken after the writes landed. Field 6 still reading 1 shows that the
    // writes left other fields alone.
    const auto later = std::find_if(events.begin(), events.end(), [&](const HostEvent& e) {
        return full(e) && e.fields[12] == "-1";
    });
    ASSERT_NE(later, events.end());
    EXPECT_EQ(later->fields[38], "0");
    EXPECT_EQ(later->fields[6], "1");
}

// A container that walks the control's connection points for the one whose
// interface is the event interface, instead of asking for that interface.
TEST_P(AttachTest, AContainerThatEnumeratesTheConnectionPointsReceivesTheRecords) {
    const AttachCase& c = GetParam();
    // Apart from how ControlHost finds the event sink, this runs exactly as Start("") does.
    ASSERT_NO_FATAL_FAILURE(Start("--points enumerate"));
    auto record = [&] {
        for (const HostEvent& e : ReadEvents(file))
            if (e.fields.size() == c.parts) return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(record, 15000)) << ReadTextFile(file);
    host->Kill();

    const auto lines = ReadLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"READY", "SCANNING"}));
    const auto events = ReadEvents(file);
    const auto first = std::find_if(events.begin(), events.end(), [&](const HostEvent& e) { return !Empty(e); });
    ASSERT_NE(first, events.end());
    // Index 5 means events 0 to 4 were waiting ticks, the same debounce as with a direct
    // connection.
    EXPECT_EQ(first - events.begin(), 5) << "five waiting ticks before the first record";
    ASSERT_EQ(first->fields.size(), c.parts);
    EXPECT_EQ(first->fields[0], "Driver");
    EXPECT_EQ(first->fields[12], "3");
    EXPECT_EQ(first->error, 0);
}

// Names each instance after its control, so a failure shows which game it came from.
INSTANTIATE_TEST_SUITE_P(Controls, AttachTest, testing::ValuesIn(kAttachCases),
                         [](const auto& info) { return std::string(info.param.control); });

}  // namespace
}  // namespace trelvo::test
