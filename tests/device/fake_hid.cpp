/*
 * Backs a HidTable with free functions that all act on the one FakeHid whose constructor
 * registered itself, so a second fake replaces the first and the table must not be called once a
 * fake's destructor has cleared the pointer. Enumeration walks the scripted interfaces by index.
 * Open logs each successful open and returns a handle made from its position in that log, and
 * Attributes finds its interface back through that handle. Set opens and closes, writes and closes
 * are all appended to the fake's records for the tests to inspect.
 */
#include "tests/device/fake_hid.h"

#include <cstring>

namespace trelvo::test {
namespace {

FakeHid* gFake = nullptr;
int gSet;

void* OpenSet() {
    ++gFake->setsOpened;
    return &gSet;
}
void CloseSet(void*) { ++gFake->setsClosed; }

HidMember Path(void*, DWORD index, std::string* path) {
    if (index >= gFake->interfaces.size()) return HidMember::End;
    if (gFake->interfaces[index].pathUnavailable) return HidMember::Unavailable;
    *path = gFake->interfaces[index].path;
    return HidMember::Present;
}

const FakeInterface* Find(const std::string& path) {
    for (auto& i : gFake->interfaces)
        if (i.path == path) return &i;
    return nullptr;
}

const FakeInterface* ByHandle(HANDLE h) {
    // Inverts FakeHid::HandleOf: handle 0x1008 gives (0x1008 - 0x1000) / 4 = open 2, whose logged
    // "probe:" or "write:" prefix is cut off to find the interface; a handle past the log gives
    // null.
    size_t index = (reinterpret_cast<uintptr_t>(h) - 0x1000) / 4;
    if (index >= gFake->opens.size()) return nullptr;
    std::string entry = gFake->opens[index];
    return Find(entry.substr(entry.find(':') + 1));
}

HANDLE Open(const char* path, DWORD access, DWORD) {
    const FakeInterface* i = Find(path);
    bool write = access & GENERIC_WRITE;
    // An open asking for GENERIC_WRITE fails on writeOpenFails and any other open on probeFails; a
    // failed open adds nothing to opens, so later handles keep their numbering.
    if (!i || (write ? i->writeOpenFails : i->probeFails)) return INVALID_HANDLE_VALUE;
    gFake->opens.push_back(std::string(write ? "write:" : "probe:") + path);
    return FakeHid::HandleOf(gFake->opens.size() - 1);
}

BOOL Attributes(HANDLE h, HidAttributes* a) {
    const FakeInterface* i = ByHandle(h);
    if (!i || i->attributesFail) return FALSE;
    *a = {i->vendorId, i->productId, 0x100};
    return TRUE;
}

BOOL Write(HANDLE h, const void* report, DWORD size) {
    if (gFake->writesFail) {
        gFake->failedWritesTo.push_back(h);
        return FALSE;
    }
    Report r{};
    // Only a report of exactly Report's size is recorded; any other size fails without being
    // logged in failedWritesTo.
    if (size != r.size()) return FALSE;
    std::memcpy(r.data(), report, size);
    gFake->written.push_back(r);
    gFake->writtenTo.push_back(h);
    return TRUE;
}

BOOL Close(HANDLE h) {
    gFake->closed.push_back(h);
    return TRUE;
}

BOOL NoString(HANDLE, void*, ULONG) { return FALSE; }

constexpr HidTable kFake = {OpenSet, CloseSet, Path, Open, Attributes, Write, Close, NoString, NoString, NoString};

}  // namespace

FakeHid::FakeHid() { gFake = this; }
FakeHid::~FakeHid() { gFake = nullptr; }
const HidTable& FakeHid::table() const { return kFake; }

}  // namespace trelvo::test
