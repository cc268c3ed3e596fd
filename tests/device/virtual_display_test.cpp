// The virtual-display build of Trelvo.dll end to end: what a client calls
// reaches the capture file byte for byte.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

TEST(VirtualDisplay, CaptureHoldsExactlyTheReportsSent) {
    TempDir dir;
    const std::string capture = dir / "capture.bin";
    WriteTextFile(dir / "Trelvo.ini",
                  "[Setup]\r\nInvert=0\r\n[LFS]\r\n1st=50%\r\n2nd=60%\r\n3rd=70%\r\n4th=80\r\n5th=90\r\n"
                  "6th=91\r\n7th=92\r\n8th=93\r\n9th=94\r\n10th=95\r\n11th=96\r\nneutral=n\r\nreverse=r\r\n");
    ScopedInstallLocation location(dir.path() + "\\");
    // The library under VirtualDisplayDir writes each report to the file this variable names, and
    // ReadCapture reads them back.
    ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", capture);

    HMODULE library = LoadLibraryA((VirtualDisplayDir() + "\\Trelvo.dll").c_str());
    ASSERT_NE(library, nullptr);
    // Each export is cast to the calling convention used here, the first three __cdecl and the
    // last two __stdcall; a mismatch would unbalance the stack on return.
    auto initalize = reinterpret_cast<int(__cdecl*)()>(GetProcAddress(library, "Initalize"));
    auto renew = reinterpret_cast<int(__cdecl*)(const char*)>(GetProcAddress(library, "RenewRPMs"));
    auto write = reinterpret_cast<int(__cdecl*)(int, int, int)>(GetProcAddress(library, "WriteReport"));
    auto writeVB = reinterpret_cast<int(__stdcall*)(int, int, int)>(GetProcAddress(library, "WriteVBReport"));
    auto invert = reinterpret_cast<int(__stdcall*)(int)>(GetProcAddress(library, "Invertation"));
    ASSERT_TRUE(initalize && renew && write && writeVB && invert);

    EXPECT_NE(initalize(), 0);
    EXPECT_EQ(renew("LFS"), 0);
    EXPECT_NE(write(7000, 10000, 0), 0);  // 70 %: three LEDs, neutral "n"
    // 9100 of 10000 is 91 %, which reaches 6th=91 and lights six LEDs; the gear value 255 is
    // expected to show as the reverse character 'r'.
    EXPECT_NE(writeVB(9100, 10000, 255), 0);
    // The capture then holds the last report again with 128 added to its gear byte, as the last
    // expected report shows.
    EXPECT_NE(invert(-1), 0);

    // Initalize's start-up sweep comes first and RenewRPMs adds no report, so each later report
    // matches one call.
    std::vector<Report> expected = StartupSweep();
    expected.push_back(MakeReport('n', 3));
    expected.push_back(MakeReport('r', 6));
    expected.push_back(MakeReport('r' + 128, 6));
    const std::vector<Report> got = ReadCapture(capture);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "report " << i << ": " << Describe(got[i]);
    FreeLibrary(library);
}

TEST(VirtualDisplay, NoVariableMeansNoDisplay) {
    TempDir dir;
    ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", "");
    // ScopedEnv puts the variable back afterwards; removing it here makes it absent, not merely
    // empty, while the library loads.
    SetEnvironmentVariableA("TRELVO_VIRTUAL_DISPLAY", nullptr);
    HMODULE library = LoadLibraryA((VirtualDisplayDir() + "\\Trelvo.dll").c_str());
    ASSERT_NE(library, nullptr);
    auto clear = reinterpret_cast<int(__cdecl*)()>(GetProcAddress(library, "ClearGauge"));
    // With no capture file named, ClearGauge has nowhere to send and returns 0.
    EXPECT_EQ(clear(), 0);
    FreeLibrary(library);
}

}  // namespace
}  // namespace trelvo::test
