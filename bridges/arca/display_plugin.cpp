/*
 * Exported entry points, the plug-in's single descriptor and the object class for the game's
 * plug-in interface. The game reaches the descriptor through GetPluginObjectInfo(0) and creates
 * objects with its CreateObject. Every object forwards its slots to the one ArcaDisplay of the
 * process, so the settings, the bound library and the stall blink counter are shared by all
 * objects. The stall settings are read from [Setup] of the installed settings file at each
 * start-up.
 */
#include "common/bridge_settings.h"
#include "bridges/arca/display_plugin.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "bridges/arca/arca_display.h"
#include "bridges/arca/telemetry_record.h"
#include "common/install_location.h"

namespace trelvo::arca {
namespace {

constexpr char kSetupSection[] = "Setup";
constexpr char kStallKey[] = "Stall";
constexpr char kStallDisplayKey[] = "StallDisplay";
constexpr DWORD kTextBufferSize = 256;

// Both live for the whole process; GetInfo and GetPluginObjectInfo hand out the same descriptor.
PluginDescriptor gDescriptor;
ArcaDisplay gDisplay;

// No settings file can be named without the install location: every key
// then takes its default.
StallSettings ReadStallSettings() {
    StallSettings settings;
    auto path = InstalledSettingsPath();
    if (!path) return settings;
    char stall[kTextBufferSize] = {};
    // A missing key hands WarningOn an empty string.
    GetPrivateProfileStringA(kSetupSection, kStallKey, "", stall, kTextBufferSize, path->c_str());
    settings.stallWarning = WarningOn(stall);
    // GetPrivateProfileIntA returns an unsigned value, cast to a signed digit code; a missing key
    // gives 32.
    settings.stallDisplay =
        int32_t(GetPrivateProfileIntA(kSetupSection, kStallDisplayKey, kStallDisplayDefault, path->c_str()));
    return settings;
}

}  // namespace

PluginDescriptor& TheDescriptor() { return gDescriptor; }

PluginDescriptor::PluginDescriptor() {
    // "%s - %s" gives the plug-in name, " - " and "InternalsPlugin"; snprintf truncates to 127
    // characters plus a NUL.
    std::snprintf(fullName_, sizeof fullName_, "%s - %s", kPluginName, GetObjectName());
}

// MSVC's scalar deleting destructor contract: always destroy, free only when bit 1 of flags is
// set, and return this.
void* PluginDescriptor::DeletingDestructor(uint32_t flags) {
    this->~PluginDescriptor();
    if (flags & kDeleteMemory) ::operator delete(this);
    return this;
}

const char* PluginDescriptor::GetObjectName() { return "InternalsPlugin"; }
const char* PluginDescriptor::GetObjectFullName() { return fullName_; }
const char* PluginDescriptor::GetObjectDescription() { return "Example Internals Plugin"; }
uint32_t PluginDescriptor::GetObjectType() { return kPluginObjectType; }
const char* PluginDescriptor::GetObjectSubType() { return "Internals"; }
uint32_t PluginDescriptor::GetObjectVersion() { return kPluginLevel; }
// nothrow makes a failed allocation return null instead of throwing across the game's call.
PluginObject* PluginDescriptor::CreateObject() { return new (std::nothrow) DisplayPlugin; }

void* DisplayPlugin::DeletingDestructor(uint32_t flags) {
    if (flags & kDeleteMemory) delete this;
    return this;
}

// Reaches the reset through the object's own slot 7, as the game's class does.
void DisplayPlugin::Dispose() { OnShutdown(); }

PluginObjectInfo* DisplayPlugin::GetInfo() { return &gDescriptor; }

// The library is bound again and the settings are read again on every start-up.
void DisplayPlugin::OnStartup() { gDisplay.Start(ReadStallSettings(), BindDeviceLibrary()); }

void DisplayPlugin::OnShutdown() { gDisplay.Reset(); }

void DisplayPlugin::OnDrivingEnd() { gDisplay.Reset(); }

// The record's layout is pinned by the static_asserts in TelemetryRecord: gear at 236, engine
// speed at 240, maximum at 280.
void DisplayPlugin::OnTelemetry(const void* record) {
    const auto* r = static_cast<const TelemetryRecord*>(record);
    gDisplay.OnTelemetry(r->gear, r->engineRpm, r->maxEngineRpm);
}

}  // namespace trelvo::arca

using trelvo::arca::PluginObjectInfo;

extern "C" {

const char* GetPluginName() { return trelvo::arca::kPluginName; }

uint32_t GetPluginVersion() { return trelvo::arca::kPluginVersion; }

uint32_t GetPluginObjectCount() { return trelvo::arca::kPluginObjectCount; }

// Only index 0 exists, matching kPluginObjectCount of 1.
PluginObjectInfo* GetPluginObjectInfo(uint32_t index) {
    return index == 0 ? &trelvo::arca::TheDescriptor() : nullptr;
}

}
