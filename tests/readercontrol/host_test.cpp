// Gtr2Logger registered with regsvr32 and hosted by ControlHost as the
// control panel hosts it, with no game running.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

std::vector<std::vector<std::string>> ReadLines(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(ReadTextFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream fields(line);
        while (std::getline(fields, part, '\t')) parts.push_back(part);
        lines.push_back(parts);
    }
    return lines;
}

class RegisteredControl {
public:
    explicit RegisteredControl(const std::string& path) : path_(path) {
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

TEST(ControlHostTest, WithoutTheGameEveryTickIsAnEmptyRecordAndTheFaceSaysNotFound) {
    TempDir dir;
    const std::string ocx = dir / "Gtr2Logger.ocx";
    CopyFileOrFail(DistDir() + "\\Gtr2Logger.ocx", ocx);
    RegisteredControl registered(ocx);
    const std::string events = dir / "events.txt";

    Process host("\"" + SimDir() + "\\ControlHost.exe\" --progid Gtr2Logger.Gtr2Logger --scantime 20 --run 1 --ms 600 --out \"" +
                     events + "\"",
                 dir.path());
    ASSERT_TRUE(host.Wait(30000));
    EXPECT_EQ(host.ExitCode(), 0u);

    const auto lines = ReadLines(events);
    ASSERT_GE(lines.size(), 3u) << ReadTextFile(events);
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"READY", "SCANNING"}));
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"END", "GTR2 NOT FOUND"}));
    size_t count = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i], (std::vector<std::string>{"EVENT", "0", "0", "GTR2 NOT FOUND"})) << "line " << i;
        ++count;
    }
    EXPECT_GE(count, 5u) << "ticks every 20 ms for 600 ms";
}

}  // namespace
}  // namespace trelvo::test
