// Linked into the test programs whose code under test traps an out-of-range
// float conversion: the trap ends the program at once with a word on what it
// was, where Wine would otherwise start its debugger and wait for a click.
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI ReportTrap(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    std::fprintf(stderr, "\nexception 0x%08lx at %p%s\n", static_cast<unsigned long>(record->ExceptionCode),
                 record->ExceptionAddress,
                 record->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION
                     ? ": a trap, such as a float conversion out of the integer's range"
                     : "");
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

const LPTOP_LEVEL_EXCEPTION_FILTER installed = SetUnhandledExceptionFilter(ReportTrap);

}  // namespace
