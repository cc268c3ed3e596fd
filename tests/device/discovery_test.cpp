// Finding the display among the HID interfaces.
#include <gtest/gtest.h>

#include "device/display.h"
#include "tests/device/fake_hid.h"

namespace trelvo::test {
namespace {

// No delays and no settings file, so discovery runs at once with default settings.
void WINAPI NoSleep(DWORD) {}
std::optional<std::string> NoSettingsFile() { return std::nullopt; }

// Same vendor but a product id one off: the interface is probed but does not match.
FakeInterface Other(const char* path) {
    FakeInterface i{path};
    i.productId = USHORT(DisplayProductId + 1);
    return i;
}

class DiscoveryTest : public testing::Test {
protected:
    FakeHid hid;
    Display display{hid.table(), NoSleep, NoSettingsFile};
};

TEST_F(DiscoveryTest, FirstMatchWinsAndItsProbeStaysOpen) {
    hid.interfaces = {Other("mouse"), {"first"}, {"second"}};
    EXPECT_TRUE(display.FindDevice());
    // Handles are numbered in open order: 0 the mouse probe, 1 the first display's probe, 2 its
    // write handle; the second display is never opened.
    EXPECT_EQ(hid.opens, (std::vector<std::string>{"probe:mouse", "probe:first", "write:first"}));
    // The mouse's probe was closed; the matched probe was not.
    EXPECT_EQ(hid.closed, (std::vector<HANDLE>{FakeHid::HandleOf(0)}));
    EXPECT_EQ(display.probeHandle(), FakeHid::HandleOf(1));
    EXPECT_EQ(display.deviceHandle(), FakeHid::HandleOf(2));
    EXPECT_EQ(hid.setsOpened, 1);
    EXPECT_EQ(hid.setsClosed, 1);
}

TEST_F(DiscoveryTest, VendorAndProductMustBothMatch) {
    FakeInterface wrongVendor{"v"};
    wrongVendor.vendorId = USHORT(DisplayVendorId + 1);
    hid.interfaces = {wrongVendor, Other("p")};
    EXPECT_FALSE(display.FindDevice());
    // Both probes are closed when neither matches.
    EXPECT_EQ(hid.closed.size(), 2u);
    EXPECT_EQ(display.deviceHandle(), nullptr);
}

TEST_F(DiscoveryTest, FailedProbeAttributeReadOrPathIsSkipped) {
    FakeInterface probeFails{"a"}, attributesFail{"b"}, noPath{"c"};
    probeFails.probeFails = true;
    attributesFail.attributesFail = true;
    noPath.pathUnavailable = true;
    hid.interfaces = {probeFails, attributesFail, noPath, {"d"}};
    EXPECT_TRUE(display.FindDevice());
    // a's probe fails and c has no path, so only b and d are opened; b's probe, handle 0, is
    // closed after its attributes fail.
    EXPECT_EQ(hid.opens, (std::vector<std::string>{"probe:b", "probe:d", "write:d"}));
    EXPECT_EQ(hid.closed, (std::vector<HANDLE>{FakeHid::HandleOf(0)}));
}

TEST_F(DiscoveryTest, FailedOpenForWritingStopsLaterSearches) {
    FakeInterface display1{"display"};
    display1.writeOpenFails = true;
    hid.interfaces = {display1};
    display.Initalize();
    // A failed write open leaves INVALID_HANDLE_VALUE, and a later Initalize does not search
    // again, even once the device would open.
    EXPECT_EQ(display.deviceHandle(), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(hid.written.empty());
    hid.interfaces[0].writeOpenFails = false;
    display.Initalize();
    EXPECT_EQ(hid.setsOpened, 1);
    EXPECT_TRUE(hid.written.empty());
}

TEST_F(DiscoveryTest, DisplayPluggedInBeforeTheNextInitalizeIsFound) {
    display.Initalize();
    EXPECT_TRUE(hid.written.empty());
    hid.interfaces = {{"display"}};
    display.Initalize();
    // With nothing found the first time, the next Initalize searches again and plays the sweep.
    EXPECT_EQ(hid.setsOpened, 2);
    EXPECT_EQ(hid.written, StartupSweep());
}

TEST_F(DiscoveryTest, ReportsGoToTheWriteHandle) {
    hid.interfaces = {{"display"}};
    display.Initalize();
    // Handle 1 is the write handle; handle 0 is the probe.
    for (HANDLE h : hid.writtenTo) EXPECT_EQ(h, FakeHid::HandleOf(1));
}

}  // namespace
}  // namespace trelvo::test
