/*
 * Provides a move-only owning wrapper, UniqueResource, whose traits struct names the handle type,
 * its empty value, its validity test and its close call, plus aliases for six handle kinds. Moves
 * transfer the value and leave the source empty; reset and the destructor close only values the
 * traits call valid; put closes any held value before a creation call writes into it.
 */
#pragma once
// Owning wrappers for the handle kinds the system uses. Ownership is in the
// type; each closes exactly once.
#include <windows.h>
#include <utility>

namespace trelvo {

template <typename Traits>
class UniqueResource {
public:
    using Value = typename Traits::Value;
    UniqueResource() = default;
    explicit UniqueResource(Value v) : value_(v) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    // The source is left holding Traits::Invalid(), so its destructor closes nothing.
    UniqueResource(UniqueResource&& o) noexcept : value_(o.release()) {}
    UniqueResource& operator=(UniqueResource&& o) noexcept {
        // Self-move is skipped; otherwise the held value is closed before the other's is taken
        // over.
        if (this != &o) reset(o.release());
        return *this;
    }
    ~UniqueResource() { reset(); }

    Value get() const { return value_; }
    // Truth is the traits' validity test, not a comparison with Invalid(): a file wrapper holding
    // nullptr is also false.
    explicit operator bool() const { return Traits::IsValid(value_); }
    Value release() { return std::exchange(value_, Traits::Invalid()); }
    // Closes only a valid held value, so resetting an empty wrapper only assigns.
    void reset(Value v = Traits::Invalid()) {
        if (Traits::IsValid(value_)) Traits::Close(value_);
        value_ = v;
    }
    // For out-parameters of creation calls.
    Value* put() { reset(); return &value_; }

private:
    Value value_ = Traits::Invalid();
};

// Handles whose "none" is NULL (processes, events, mappings, snapshots use
// either; CreateFile and CreateToolhelp32Snapshot use INVALID_HANDLE_VALUE).
struct NullHandleTraits {
    using Value = HANDLE;
    static Value Invalid() { return nullptr; }
    static bool IsValid(Value v) { return v != nullptr; }
    static void Close(Value v) { CloseHandle(v); }
};
struct FileHandleTraits {
    using Value = HANDLE;
    static Value Invalid() { return INVALID_HANDLE_VALUE; }
    // Both INVALID_HANDLE_VALUE and nullptr count as empty, so neither failure value from a
    // creation call reaches CloseHandle.
    static bool IsValid(Value v) { return v != INVALID_HANDLE_VALUE && v != nullptr; }
    static void Close(Value v) { CloseHandle(v); }
};
struct RegKeyTraits {
    using Value = HKEY;
    static Value Invalid() { return nullptr; }
    static bool IsValid(Value v) { return v != nullptr; }
    static void Close(Value v) { RegCloseKey(v); }
};
struct ModuleTraits {
    using Value = HMODULE;
    static Value Invalid() { return nullptr; }
    static bool IsValid(Value v) { return v != nullptr; }
    static void Close(Value v) { FreeLibrary(v); }
};
struct MappedViewTraits {
    using Value = void*;
    static Value Invalid() { return nullptr; }
    static bool IsValid(Value v) { return v != nullptr; }
    static void Close(Value v) { UnmapViewOfFile(v); }
};

struct IconTraits {
    using Value = HICON;
    static Value Invalid() { return nullptr; }
    static bool IsValid(Value v) { return v != nullptr; }
    static void Close(Value v) { DestroyIcon(v); }
};

using UniqueHandle = UniqueResource<NullHandleTraits>;
using UniqueFile = UniqueResource<FileHandleTraits>;
using UniqueKey = UniqueResource<RegKeyTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueView = UniqueResource<MappedViewTraits>;
using UniqueIcon = UniqueResource<IconTraits>;

}  // namespace trelvo
