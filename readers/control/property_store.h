#pragma once
// The control's persistent properties: names, defaults, reading through the
// setters, writing only what differs from its default. The store is the
// host's property bag or the control's own stream form.
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

#include "readers/control/logger_shell.h"

namespace trelvo::readers {

// A VARIANT that clears itself.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant& o) : Variant() { VariantCopy(&v_, const_cast<VARIANT*>(&o.v_)); }
    Variant& operator=(const Variant& o) {
        if (this != &o) VariantCopy(&v_, const_cast<VARIANT*>(&o.v_));
        return *this;
    }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    VARIANT* put() {
        VariantClear(&v_);
        return &v_;
    }

private:
    VARIANT v_;
};

class PropertyStore {
public:
    virtual ~PropertyStore() = default;
    // S_FALSE when the store holds no value of this name.
    virtual HRESULT Read(const wchar_t* name, Variant& value) = 0;
    virtual HRESULT Write(const wchar_t* name, const Variant& value) = 0;
};

inline constexpr wchar_t kScanTimeName[] = L"ScanTime";
inline constexpr wchar_t kRunName[] = L"Run";
inline constexpr wchar_t kGameVerName[] = L"GameVer";

// ScanTime, Run, then GameVer, each through its setter; a missing value gives
// the default. A value that does not convert to its type fails the load.
HRESULT ReadLoggerProperties(LoggerShell& shell, PropertyStore& store, bool hasGameVer);
HRESULT WriteLoggerProperties(const LoggerShell& shell, PropertyStore& store, bool hasGameVer);

// The host's property bag.
class BagPropertyStore : public PropertyStore {
public:
    BagPropertyStore(IPropertyBag* bag, IErrorLog* log) : bag_(bag), log_(log) {}
    HRESULT Read(const wchar_t* name, Variant& value) override;
    HRESULT Write(const wchar_t* name, const Variant& value) override;

private:
    IPropertyBag* bag_;
    IErrorLog* log_;
};

// Named values held in memory, with the byte form that IPersistStreamInit
// saves: a mark, a count, then name and typed value per entry.
class MemoryPropertyStore : public PropertyStore {
public:
    HRESULT Read(const wchar_t* name, Variant& value) override;
    HRESULT Write(const wchar_t* name, const Variant& value) override;
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream) const;
    ULONG MaxSize() const;
    size_t Count() const { return values_.size(); }

private:
    std::vector<std::pair<std::wstring, Variant>> values_;
};

}  // namespace trelvo::readers
