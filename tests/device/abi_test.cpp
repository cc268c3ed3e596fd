// The built Trelvo.dll as its callers see it: names, ordinals and who
// removes the arguments.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

#if defined(__i386__)
// Pushes n arguments, calls fn and returns how many bytes of arguments are
// still on the stack afterwards: 0 for a callee-pops form, 4n for caller-pops.
extern "C" __attribute__((naked)) int CallAndMeasure(void* fn, int n, const int* args) {
    // Saves the callee-saved registers and keeps the stack pointer from before the pushes in edi.
    // It pushes args from last to first so args[0] ends on top, calls, and returns edi minus esp;
    // restoring esp from edi then drops whatever the callee left.
    asm("push %ebp\n\t"
        "mov %esp, %ebp\n\t"
        "push %esi\n\t"
        "push %edi\n\t"
        "push %ebx\n\t"
        "mov 8(%ebp), %eax\n\t"
        "mov 12(%ebp), %ecx\n\t"
        "mov 16(%ebp), %esi\n\t"
        "mov %esp, %edi\n\t"
        "1: test %ecx, %ecx\n\t"
        "jz 2f\n\t"
        "dec %ecx\n\t"
        "push (%esi,%ecx,4)\n\t"
        "jmp 1b\n\t"
        "2: call *%eax\n\t"
        "mov %edi, %eax\n\t"
        "sub %esp, %eax\n\t"
        "mov %edi, %esp\n\t"
        "pop %ebx\n\t"
        "pop %edi\n\t"
        "pop %esi\n\t"
        "pop %ebp\n\t"
        "ret");
}
#endif

struct Export {
    const char* name;
    WORD ordinal;
    int arguments;
    bool calleePops;
};

// The VB forms, RenewVBRPMs and Invertation remove their own arguments; the rest leave that to the
// caller.
constexpr Export kExports[] = {
    {"Initalize", 1, 0, false},    {"WriteReport", 2, 3, false},   {"ClearGauge", 3, 0, false},
    {"RenewVBRPMs", 4, 1, true},   {"DisplayBars", 5, 1, false},   {"DisplayVBBars", 6, 1, true},
    {"DisplayGear", 7, 1, false},  {"DisplayVBGear", 8, 1, true},  {"WriteVBReport", 9, 3, true},
    {"Invertation", 10, 1, true},  {"RenewRPMs", 11, 1, false},
};

class DeviceAbiTest : public testing::Test {
protected:
    void SetUp() override {
        library = LoadLibraryA((DistDir() + "\\Trelvo.dll").c_str());
        ASSERT_NE(library, nullptr) << GetLastError();
    }
    void TearDown() override { FreeLibrary(library); }
    HMODULE library = nullptr;
};

TEST_F(DeviceAbiTest, ElevenNamesAtTheirOrdinals) {
    for (const Export& e : kExports) {
        FARPROC byName = GetProcAddress(library, e.name);
        FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name << " is not at ordinal " << e.ordinal;
    }
    // Nothing lies beyond ordinal 11, and no decorated name is exported for a callee-pops form.
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(12)), nullptr);
    EXPECT_EQ(GetProcAddress(library, "WriteVBReport@12"), nullptr);
}

TEST_F(DeviceAbiTest, EachFormLeavesTheStackAsDeclared) {
#if !defined(__i386__)
    GTEST_SKIP() << "x64 has one calling convention; the 32-bit forms are checked on 32-bit Wine";
#else
    static const char section[] = "GTR";
    for (const Export& e : kExports) {
        if (std::string(e.name) == "Initalize") continue;  // no arguments; its sweep only costs time
        // The RPMs forms take a section name, so they get a pointer to a real string; the others
        // get 1, 2, 3. The pointer fits in an int only on this 32-bit path.
        const int args[3] = {std::string(e.name).find("RPMs") != std::string::npos ? int(intptr_t(section)) : 1, 2, 3};
        void* fn = reinterpret_cast<void*>(GetProcAddress(library, e.name));
        ASSERT_NE(fn, nullptr) << e.name;
        // A callee-pops form must leave 0 bytes and a caller-pops one 4 per argument, e.g. 12 for
        // WriteReport.
        EXPECT_EQ(CallAndMeasure(fn, e.arguments, args), e.calleePops ? 0 : 4 * e.arguments) << e.name;
    }
#endif
}

TEST_F(DeviceAbiTest, ImportsOnlySystemLibraries) {
    // Reads the import table of the loaded module in memory: the DOS header, then the NT headers
    // at e_lfanew, then the import directory.
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The descriptor list ends with an entry whose Name is 0; names are compared in lower case.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        for (char& c : name) c = char(tolower(c));
        EXPECT_TRUE(name == "kernel32.dll" || name == "msvcrt.dll" || name == "hid.dll" || name == "setupapi.dll" ||
                    name == "advapi32.dll" || name == "user32.dll")
            << name;
    }
}

}  // namespace
}  // namespace trelvo::test
