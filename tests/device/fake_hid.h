#pragma once
// A scripted HID table: a list of interfaces with their ids and failures,
// and a record of every open, close and report.
#include <windows.h>

#include <string>
#include <vector>

#include "common/hid_table.h"
#include "tests/support/test_support.h"

namespace trelvo::test {

struct FakeInterface {
    std::string path;
    USHORT vendorId = USHORT(DisplayVendorId);
    USHORT productId = USHORT(DisplayProductId);
    bool pathUnavailable = false;  // detail buffer could not be had
    bool probeFails = false;
    bool attributesFail = false;
    bool writeOpenFails = false;
};

struct FakeHid {
    std::vector<FakeInterface> interfaces;
    int setsOpened = 0;
    int setsClosed = 0;
    std::vector<std::string> opens;  // "probe:<path>" or "write:<path>"
    std::vector<HANDLE> closed;
    std::vector<Report> written;
    std::vector<HANDLE> writtenTo;
    bool writesFail = false;  // as when the display is unplugged
    std::vector<HANDLE> failedWritesTo;

    FakeHid();
    ~FakeHid();
    const HidTable& table() const;
    // The handle that the fake gave for the n-th open (0-based).
    static HANDLE HandleOf(size_t openIndex) { return reinterpret_cast<HANDLE>(0x1000 + openIndex * 4); }
};

}  // namespace trelvo::test
