#pragma once
// The game's plug-in interface as its own compiler (MSVC) lays it out: one
// vtable slot for the destructor (a scalar deleting destructor taking a flags
// argument), members called with `this` in ECX on 32-bit x86, one-byte bool
// results. No C++ virtual destructor is declared anywhere here: GCC would
// give it two slots and shift every slot after it.
#include <cstdint>

#if defined(__i386__)
#define ARCA_THISCALL __thiscall
#else
#define ARCA_THISCALL
#endif

namespace trelvo::arca {

// Flag bit of the scalar deleting destructor: free the memory too.
inline constexpr uint32_t kDeleteMemory = 1;

class PluginObject;

// The descriptor through which the game learns about and creates objects.
class PluginObjectInfo {
public:
    virtual void* ARCA_THISCALL DeletingDestructor(uint32_t flags) = 0;  // slot 0
    virtual const char* ARCA_THISCALL GetObjectName() = 0;               // slot 1
    virtual const char* ARCA_THISCALL GetObjectFullName() = 0;           // slot 2
    virtual const char* ARCA_THISCALL GetObjectDescription() = 0;        // slot 3
    virtual uint32_t ARCA_THISCALL GetObjectType() = 0;                  // slot 4
    virtual const char* ARCA_THISCALL GetObjectSubType() = 0;            // slot 5
    virtual uint32_t ARCA_THISCALL GetObjectVersion() = 0;               // slot 6
    virtual PluginObject* ARCA_THISCALL CreateObject() = 0;              // slot 7

protected:
    ~PluginObjectInfo() = default;
};

// Level 1, the base object interface: slots 0-5. The game's meaning of the
// slots the plug-in does not use is its own; they are named by slot.
class PluginObject {
public:
    virtual void* ARCA_THISCALL DeletingDestructor(uint32_t flags) = 0;  // slot 0
    virtual void ARCA_THISCALL Dispose() = 0;                            // slot 1
    virtual PluginObjectInfo* ARCA_THISCALL GetInfo() = 0;               // slot 2
    virtual uint32_t ARCA_THISCALL Slot3() = 0;
    virtual uint32_t ARCA_THISCALL Slot4(uintptr_t) = 0;
    virtual uint32_t ARCA_THISCALL Slot5(uintptr_t) = 0;

protected:
    ~PluginObject() = default;
};

// Level 2: slots 6-19, each with a default body.
class PluginLevel2 : public PluginObject {
public:
    virtual void ARCA_THISCALL OnStartup() {}        // slot 6
    virtual void ARCA_THISCALL OnShutdown() {}       // slot 7
    virtual void ARCA_THISCALL Slot8() {}
    virtual void ARCA_THISCALL OnDrivingEnd() {}     // slot 9
    virtual bool ARCA_THISCALL WantsTelemetry() { return false; }  // slot 10
    virtual void ARCA_THISCALL Slot11(uintptr_t) {}
    virtual bool ARCA_THISCALL Slot12() { return false; }
    virtual void ARCA_THISCALL Slot13(uintptr_t) {}
    virtual bool ARCA_THISCALL Slot14() { return false; }
    virtual void ARCA_THISCALL Slot15(uintptr_t) {}
    virtual void ARCA_THISCALL Slot16() {}
    virtual void ARCA_THISCALL Slot17() {}
    virtual bool ARCA_THISCALL Slot18(uintptr_t, uintptr_t) { return false; }
    virtual bool ARCA_THISCALL Slot19(uintptr_t) { return false; }

protected:
    ~PluginLevel2() = default;
};

// Level 3: slots 20-21.
class PluginLevel3 : public PluginLevel2 {
public:
    virtual bool ARCA_THISCALL Slot20() { return false; }
    virtual void ARCA_THISCALL Slot21(uintptr_t) {}

protected:
    ~PluginLevel3() = default;
};

// Level 4: slots 22-27; slot 24 receives the address of the telemetry record.
class PluginLevel4 : public PluginLevel3 {
public:
    virtual void ARCA_THISCALL Slot22() {}
    virtual void ARCA_THISCALL Slot23() {}
    virtual void ARCA_THISCALL OnTelemetry(const void* record) {}  // slot 24
    virtual void ARCA_THISCALL Slot25(uintptr_t) {}
    virtual void ARCA_THISCALL Slot26(uintptr_t) {}
    virtual bool ARCA_THISCALL Slot27(uintptr_t) { return false; }

protected:
    ~PluginLevel4() = default;
};

// The level the descriptor reports: the third above the base object interface.
inline constexpr uint32_t kPluginLevel = 3;
inline constexpr int kPluginSlotCount = 28;

}  // namespace trelvo::arca
