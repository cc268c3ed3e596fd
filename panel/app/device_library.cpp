/*
 * Calls Trelvo.dll for the panel, loading it on first use and binding each export into its own
 * slot. The library load is tried only once, so a failed load is never retried; a bound slot is
 * reused. A missing library or export shows one task-modal message for the life of the object, and
 * the call is skipped.
 */
#include "panel/app/device_library.h"

namespace trelvo::panel {

namespace {
using InitalizeFn = int(__cdecl*)();
using RenewFn = int(__stdcall*)(const char*);
using WriteFn = int(__stdcall*)(int, int, int);
using OneIntFn = int(__stdcall*)(int);

constexpr char kMissingText[] =
    "Trelvo.dll or one of its operations could not be found.  The display will not be driven.";
}  // namespace

void DeviceLibrary::ReportMissing() {
    if (reported_) return;
    reported_ = true;
    MessageBoxA(nullptr, kMissingText, "Trelvo", MB_OK | MB_TASKMODAL);
}

FARPROC DeviceLibrary::Bind(FARPROC& slot, const char* name) {
    // Unbound slots retry GetProcAddress on every call, while ReportMissing's flag keeps the
    // message to one.
    if (slot) return slot;
    if (!libraryTried_) {
        libraryTried_ = true;
        library_ = LoadLibraryA("Trelvo.dll");
    }
    if (library_) slot = GetProcAddress(library_, name);
    if (!slot) ReportMissing();
    return slot;
}

void DeviceLibrary::Initalize() {
    // Initalize is the only export called as caller-pops; the others go through the __stdcall VB
    // exports.
    if (auto f = Bind(initalize_, "Initalize")) reinterpret_cast<InitalizeFn>(f)();
}
void DeviceLibrary::RenewVBRPMs(const char* section) {
    if (auto f = Bind(renew_, "RenewVBRPMs")) reinterpret_cast<RenewFn>(f)(section);
}
void DeviceLibrary::WriteVBReport(int rpm, int maxRpm, int gearCode) {
    if (auto f = Bind(write_, "WriteVBReport")) reinterpret_cast<WriteFn>(f)(rpm, maxRpm, gearCode);
}
void DeviceLibrary::DisplayVBBars(int ledCount) {
    if (auto f = Bind(bars_, "DisplayVBBars")) reinterpret_cast<OneIntFn>(f)(ledCount);
}
void DeviceLibrary::DisplayVBGear(int gearCode) {
    if (auto f = Bind(gear_, "DisplayVBGear")) reinterpret_cast<OneIntFn>(f)(gearCode);
}
void DeviceLibrary::Invertation(int flag) {
    if (auto f = Bind(invert_, "Invertation")) reinterpret_cast<OneIntFn>(f)(flag);
}

}  // namespace trelvo::panel
