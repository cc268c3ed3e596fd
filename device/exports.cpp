// The eleven operations every telemetry source calls. The VB twins and
// Invertation remove their own arguments (__stdcall); the others leave that
// to the caller (__cdecl). Names and ordinals are fixed by Trelvo.def.
#include <windows.h>

#include "common/install_location.h"
#include "device/display.h"

namespace {

trelvo::Display& TheDisplay() {
    static trelvo::Display display(trelvo::ActiveHidTable(), ::Sleep, trelvo::InstalledSettingsPath);
    return display;
}

}  // namespace

extern "C" {

int __cdecl Initalize() { return TheDisplay().Initalize(); }
int __cdecl WriteReport(int rpm, int maxRpm, int gearCode) { return TheDisplay().WriteReport(rpm, maxRpm, gearCode); }
int __cdecl ClearGauge() { return TheDisplay().ClearGauge(); }
int __stdcall RenewVBRPMs(const char* section) { return TheDisplay().RenewRPMs(section); }
int __cdecl DisplayBars(int ledCount) { return TheDisplay().DisplayBars(ledCount); }
int __stdcall DisplayVBBars(int ledCount) { return TheDisplay().DisplayBars(ledCount); }
int __cdecl DisplayGear(int gearCode) { return TheDisplay().DisplayGear(gearCode); }
int __stdcall DisplayVBGear(int gearCode) { return TheDisplay().DisplayGear(gearCode); }
int __stdcall WriteVBReport(int rpm, int maxRpm, int gearCode) { return TheDisplay().WriteReport(rpm, maxRpm, gearCode); }
int __stdcall Invertation(int flag) { return TheDisplay().Invertation(flag); }
int __cdecl RenewRPMs(const char* section) { return TheDisplay().RenewRPMs(section); }

}
