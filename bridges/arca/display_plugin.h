/*
 * Declares the descriptor and the object class that fill the game's vtable slots, with their
 * layout pinned by static_asserts. The descriptor is a vtable pointer followed by a 128-byte full
 * name. The object is only a vtable pointer, because all display state lives in the process-wide
 * ArcaDisplay.
 */
#pragma once
// The plug-in's descriptor and object, implementing the game's interface.
#include <cstddef>

#include "bridges/arca/plugin_interface.h"

namespace trelvo::arca {

inline constexpr char kPluginName[] = "Trelvo rFactor Plugin - 2007.12.11";
inline constexpr uint32_t kPluginVersion = 1;
inline constexpr uint32_t kPluginObjectCount = 1;
// Returned by the descriptor's GetObjectType.
inline constexpr uint32_t kPluginObjectType = 9;
inline constexpr size_t kFullNameSize = 128;

class PluginDescriptor final : public PluginObjectInfo {
public:
    PluginDescriptor();
    void* ARCA_THISCALL DeletingDestructor(uint32_t flags) override;
    const char* ARCA_THISCALL GetObjectName() override;
    const char* ARCA_THISCALL GetObjectFullName() override;
    const char* ARCA_THISCALL GetObjectDescription() override;
    uint32_t ARCA_THISCALL GetObjectType() override;
    const char* ARCA_THISCALL GetObjectSubType() override;
    uint32_t ARCA_THISCALL GetObjectVersion() override;
    PluginObject* ARCA_THISCALL CreateObject() override;

private:
    char fullName_[kFullNameSize];
};
// A vtable pointer followed directly by the name buffer, with no padding or extra members.
static_assert(sizeof(PluginDescriptor) == sizeof(void*) + kFullNameSize);

class DisplayPlugin final : public PluginLevel4 {
public:
    void* ARCA_THISCALL DeletingDestructor(uint32_t flags) override;
    void ARCA_THISCALL Dispose() override;
    PluginObjectInfo* ARCA_THISCALL GetInfo() override;
    // Unused slots answer 0.
    uint32_t ARCA_THISCALL Slot3() override { return 0; }
    uint32_t ARCA_THISCALL Slot4(uintptr_t) override { return 0; }
    uint32_t ARCA_THISCALL Slot5(uintptr_t) override { return 0; }
    void ARCA_THISCALL OnStartup() override;
    void ARCA_THISCALL OnShutdown() override;
    void ARCA_THISCALL OnDrivingEnd() override;
    // Slot 10 answers true, against the level-2 default of false.
    bool ARCA_THISCALL WantsTelemetry() override { return true; }
    void ARCA_THISCALL OnTelemetry(const void* record) override;
};
// Every bit of its state is the process's, shared by all objects.
static_assert(sizeof(DisplayPlugin) == sizeof(void*));

// The one descriptor of the process, also returned by GetPluginObjectInfo(0).
PluginDescriptor& TheDescriptor();

}  // namespace trelvo::arca
