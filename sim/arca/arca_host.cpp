// A stand-in for the ARCA game: loads a plug-in by path, calls its four
// exports, creates objects through the descriptor and calls their slots by
// index through raw pointers read from the vtable, the way a game built with
// MSVC does. Written from the interface description alone: it includes
// nothing of the plug-in.
//
//   ArcaHost.exe PLUGIN TRANSCRIPT COMMAND...
//
// Each COMMAND is one argument (quote it); "@FILE" reads commands from FILE,
// one a line. Every command appends its results to TRANSCRIPT, one a line:
//   exports                      name, version, count, info 0 and info 1
//   descriptor                   the results of descriptor slots 1-6
//   create                       descriptor slot 7 -> "created K"
//   destroy K                    object slot 0 with the flag that frees it
//   slot K N [A [B]]             object slot N with its arguments
//   telemetry K GEAR RPM MAX [TIMES]   slot 24 with a filled record
//   vtable K                     how many leading vtable entries are code
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The record the game hands to slot 24; only three fields matter here.
struct TelemetryRecord {
    uint8_t before[236];
    int32_t gear;
    float engineRpm;
    uint8_t between[36];
    float maxEngineRpm;
    uint8_t after[700];
};
static_assert(offsetof(TelemetryRecord, gear) == 236);
static_assert(offsetof(TelemetryRecord, engineRpm) == 240);
static_assert(offsetof(TelemetryRecord, maxEngineRpm) == 280);

enum class Result { None, Bool, Number, Address, Text };

struct SlotForm {
    int arguments;
    Result result;
};

// The plug-in object's 28 slots: arguments besides the object, and result.
constexpr SlotForm kObjectSlots[28] = {
    {1, Result::Address},                                                       // 0 deleting destructor
    {0, Result::None},   {0, Result::Address}, {0, Result::Number}, {1, Result::Number}, {1, Result::Number},
    {0, Result::None},   {0, Result::None},    {0, Result::None},   {0, Result::None},   {0, Result::Bool},
    {1, Result::None},   {0, Result::Bool},    {1, Result::None},   {0, Result::Bool},   {1, Result::None},
    {0, Result::None},   {0, Result::None},    {2, Result::Bool},   {1, Result::Bool},   {0, Result::Bool},
    {1, Result::None},   {0, Result::None},    {0, Result::None},   {1, Result::None},   {1, Result::None},
    {1, Result::None},   {1, Result::Bool},
};
constexpr int kTelemetrySlot = 24;
constexpr uintptr_t kFreeMemory = 1;

// The descriptor's slots 1-7.
constexpr SlotForm kDescriptorSlots[8] = {
    {1, Result::Address}, {0, Result::Text},   {0, Result::Text}, {0, Result::Text},
    {0, Result::Number},  {0, Result::Text},   {0, Result::Number}, {0, Result::Address},
};

struct CallResult {
    uintptr_t value;
    int stackLeft;  // bytes of arguments the callee left on the stack
};

#if defined(__i386__)
// Pushes the arguments, puts the object in ECX and calls: the callee must
// remove its arguments itself. Reports what it left on the stack.
extern "C" __attribute__((naked)) uint32_t CallThiscall(void* fn, void* self, int n, const uintptr_t* args,
                                                         int* stackLeft) {
    asm("push %ebp\n\t"
        "mov %esp, %ebp\n\t"
        "push %esi\n\t"
        "push %edi\n\t"
        "push %ebx\n\t"
        "mov 16(%ebp), %ecx\n\t"
        "mov 20(%ebp), %esi\n\t"
        "mov %esp, %edi\n\t"
        "1: test %ecx, %ecx\n\t"
        "jz 2f\n\t"
        "dec %ecx\n\t"
        "push (%esi,%ecx,4)\n\t"
        "jmp 1b\n\t"
        "2: mov 12(%ebp), %ecx\n\t"
        "call *8(%ebp)\n\t"
        "mov %edi, %ecx\n\t"
        "sub %esp, %ecx\n\t"
        "mov 24(%ebp), %edx\n\t"
        "mov %ecx, (%edx)\n\t"
        "mov %edi, %esp\n\t"
        "pop %ebx\n\t"
        "pop %edi\n\t"
        "pop %esi\n\t"
        "pop %ebp\n\t"
        "ret");
}
#endif

void* const* Vtable(void* object) { return *static_cast<void* const* const*>(object); }

// The exports are __cdecl: the caller removes the arguments, so a callee that
// leaves exactly them is right and anything else is off.
CallResult CallExport(void* fn, uintptr_t arg) {
#if defined(__i386__)
    CallResult r{};
    r.value = CallThiscall(fn, nullptr, 1, &arg, &r.stackLeft);
    r.stackLeft -= 4;
    return r;
#else
    return {reinterpret_cast<uintptr_t (*)(uintptr_t)>(fn)(arg), 0};
#endif
}

CallResult CallSlot(void* object, int slot, int n, const uintptr_t* args) {
    void* fn = Vtable(object)[slot];
#if defined(__i386__)
    CallResult r{};
    r.value = CallThiscall(fn, object, n, args, &r.stackLeft);
    return r;
#else
    // One calling convention on x64: the object is the first argument.
    switch (n) {
    case 0: return {reinterpret_cast<uintptr_t (*)(void*)>(fn)(object), 0};
    case 1: return {reinterpret_cast<uintptr_t (*)(void*, uintptr_t)>(fn)(object, args[0]), 0};
    default: return {reinterpret_cast<uintptr_t (*)(void*, uintptr_t, uintptr_t)>(fn)(object, args[0], args[1]), 0};
    }
#endif
}

class Host {
public:
    Host(HMODULE plugin, std::ofstream& out) : plugin_(plugin), out_(out) {}

    bool Run(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command.empty()) return true;
        if (command == "exports") return Exports();
        if (command == "descriptor") return Descriptor();
        if (command == "create") return Create();
        if (command == "destroy") return Destroy(in);
        if (command == "slot") return Slot(in);
        if (command == "telemetry") return Telemetry(in);
        if (command == "vtable") return CountCodeSlots(in);
        out_ << "unknown command " << command << "\n";
        return false;
    }

private:
    template <typename T>
    T Export(const char* name) {
        return reinterpret_cast<T>(GetProcAddress(plugin_, name));
    }

    void* Info(uint32_t index) {
        auto getInfo = Export<void* (*)(uint32_t)>("GetPluginObjectInfo");
        return getInfo ? getInfo(index) : nullptr;
    }

    bool Exports() {
        auto name = Export<const char* (*)()>("GetPluginName");
        auto version = Export<uint32_t (*)()>("GetPluginVersion");
        auto count = Export<uint32_t (*)()>("GetPluginObjectCount");
        auto info = Export<void* (*)(uint32_t)>("GetPluginObjectInfo");
        if (!name || !version || !count || !info) {
            out_ << "exports missing\n";
            return false;
        }
        out_ << "name " << name() << "\n";
        out_ << "version " << version() << "\n";
        out_ << "count " << count() << "\n";
        for (uint32_t i = 0; i < 2; ++i) {
            CallResult r = CallExport(reinterpret_cast<void*>(info), i);
            out_ << "info " << i << " " << (r.value ? "descriptor" : "null") << StackNote(r) << "\n";
        }
        return true;
    }

    bool Descriptor() {
        void* descriptor = Info(0);
        if (!descriptor) return Fail("no descriptor");
        for (int slot = 1; slot <= 6; ++slot) {
            CallResult r = CallSlot(descriptor, slot, 0, nullptr);
            out_ << "descriptor slot " << slot << " ";
            if (kDescriptorSlots[slot].result == Result::Text)
                out_ << reinterpret_cast<const char*>(r.value);
            else
                out_ << uint32_t(r.value);
            out_ << StackNote(r) << "\n";
        }
        return true;
    }

    bool Create() {
        void* descriptor = Info(0);
        if (!descriptor) return Fail("no descriptor");
        CallResult r = CallSlot(descriptor, 7, 0, nullptr);
        if (!r.value) return Fail("create failed");
        objects_.push_back(reinterpret_cast<void*>(r.value));
        out_ << "created " << objects_.size() - 1 << StackNote(r) << "\n";
        return true;
    }

    void* Object(std::istream& in) {
        size_t k = SIZE_MAX;
        in >> k;
        if (!in || k >= objects_.size() || !objects_[k]) {
            out_ << "no such object\n";
            return nullptr;
        }
        return objects_[k];
    }

    bool Destroy(std::istream& in) {
        size_t k = SIZE_MAX;
        in >> k;
        if (!in || k >= objects_.size() || !objects_[k]) return Fail("no such object");
        const uintptr_t flags[1] = {kFreeMemory};
        CallResult r = CallSlot(objects_[k], 0, 1, flags);
        out_ << "destroyed " << k << StackNote(r) << "\n";
        objects_[k] = nullptr;
        return true;
    }

    bool Slot(std::istream& in) {
        void* object = Object(in);
        int slot = -1;
        in >> slot;
        if (!object) return false;
        if (!in || slot < 0 || slot >= 28) return Fail("no such slot");
        uintptr_t args[2] = {};
        for (uintptr_t& a : args)
            if (!(in >> a)) a = 0;
        const SlotForm form = kObjectSlots[slot];
        CallResult r = CallSlot(object, slot, form.arguments, args);
        out_ << "slot " << slot << " -> " << Describe(form.result, r.value) << StackNote(r) << "\n";
        return true;
    }

    bool Telemetry(std::istream& in) {
        void* object = Object(in);
        if (!object) return false;
        TelemetryRecord record{};
        int times = 1;
        in >> record.gear >> record.engineRpm >> record.maxEngineRpm;
        if (!in) return Fail("telemetry needs GEAR RPM MAX");
        if (!(in >> times)) times = 1;
        const uintptr_t args[1] = {reinterpret_cast<uintptr_t>(&record)};
        int stackLeft = 0;
        for (int i = 0; i < times; ++i) stackLeft |= CallSlot(object, kTelemetrySlot, 1, args).stackLeft;
        out_ << "telemetry x" << times << StackNote({0, stackLeft}) << "\n";
        return true;
    }

    // Leading vtable entries that point into an executable section of the
    // plug-in: the object's slots, and no more.
    bool CountCodeSlots(std::istream& in) {
        void* object = Object(in);
        if (!object) return false;
        void* const* vtable = Vtable(object);
        int n = 0;
        while (n < 64 && IsPluginCode(vtable[n])) ++n;
        out_ << "vtable code slots " << n << "\n";
        return true;
    }

    bool IsPluginCode(const void* p) const {
        auto* base = reinterpret_cast<const BYTE*>(plugin_);
        auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        const auto address = reinterpret_cast<uintptr_t>(p);
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE)) continue;
            const uintptr_t start = reinterpret_cast<uintptr_t>(base) + section->VirtualAddress;
            if (address >= start && address < start + section->Misc.VirtualSize) return true;
        }
        return false;
    }

    std::string Describe(Result kind, uintptr_t value) {
        switch (kind) {
        case Result::None: return "none";
        case Result::Bool: {
            // One byte is all the caller reads.
            const uint8_t b = uint8_t(value);
            return b == 0 ? "false" : b == 1 ? "true" : "byte " + std::to_string(b);
        }
        case Result::Number: return std::to_string(uint32_t(value));
        case Result::Address: return reinterpret_cast<void*>(value) == Info(0) ? "descriptor" : value ? "address" : "null";
        case Result::Text: return reinterpret_cast<const char*>(value);
        }
        return "?";
    }

    static std::string StackNote(const CallResult& r) {
        return r.stackLeft ? " (stack off by " + std::to_string(r.stackLeft) + ")" : "";
    }

    bool Fail(const char* what) {
        out_ << what << "\n";
        return false;
    }

    HMODULE plugin_;
    std::ofstream& out_;
    std::vector<void*> objects_;
};

std::vector<std::string> Commands(int argc, char** argv) {
    std::vector<std::string> commands;
    for (int i = 3; i < argc; ++i) {
        if (argv[i][0] != '@') {
            commands.push_back(argv[i]);
            continue;
        }
        std::ifstream file(argv[i] + 1);
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            commands.push_back(line);
        }
    }
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ArcaHost PLUGIN TRANSCRIPT COMMAND...\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 2;
    }
    HMODULE plugin = LoadLibraryA(argv[1]);
    if (!plugin) {
        out << "cannot load " << argv[1] << "\n";
        return 3;
    }
    Host host(plugin, out);
    for (const std::string& command : Commands(argc, argv)) {
        if (!host.Run(command)) return 1;
        out.flush();
    }
    // Like the game, the host unloads the plug-in at its end.
    FreeLibrary(plugin);
    out << "done\n";
    return 0;
}
