// Each built control library as COM sees it: self-registration, creation by
// ProgID, the type library's contract, automation by dispatch id,
// persistence, in-place activation with its fixed size, ticks and events on
// the host's thread, and a clean unregistration.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/host/host_site.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

// One row per built control. The name is both the .ocx file name under DistDir and the expected
// coclass name. The ProgID is turned into the CLSID in SetUp. The title is the caption of the
// window that makes the control attach, and notFound is the caption it shows while that window is
// absent. The three DISPIDs are what GetIDsOfNames and the type library must both report.
struct ControlCase {
    const char* name;
    const wchar_t* progId;
    const char* title;
    const char* notFound;
    DISPID scanTime, run, gameVer;  // gameVer DISPID_UNKNOWN: no such property
};

// Only Gtr2Logger has GameVer, and its ids sit one higher: its ScanTime is 0x68030002. That is why
// the other two controls are checked to answer DISP_E_MEMBERNOTFOUND for 0x68030002.
const ControlCase kControls[] = {
    {"Gtr2Logger", L"Gtr2Logger.Gtr2Logger", "GTR2", "GTR2 NOT FOUND", 0x68030002, 0x68030001, 0x68030000},
    {"GtrLogger", L"GtrLogger.GtrLogger", "GTR", "GTR NOT FOUND", 0x68030001, 0x68030000, DISPID_UNKNOWN},
    {"GtlLogger", L"GtlLogger.GtlLogger", "GT Legends", "GTL NOT FOUND", 0x68030001, 0x68030000, DISPID_UNKNOWN},
};

// Holds one COM reference and releases it on destruction; it never AddRefs. Each Ptr is filled
// only through out() or by passing &p, and is never copied here.
template <typename T>
struct Ptr {
    T* p = nullptr;
    ~Ptr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    // Gives the address of p as void** for QueryInterface and CoCreateInstance. p must still be
    // null, because a reference already held would be overwritten without a Release.
    void** out() { return reinterpret_cast<void**>(&p); }
};

// Reads a string value under HKEY_CLASSES_ROOT; a null name reads the key's default value. A key
// that cannot be opened gives "<missing>" and an unreadable value gives "<no value>", so a failed
// EXPECT_EQ shows why. A value longer than the 1024-byte buffer also gives "<no value>".
std::string RegText(const std::string& key, const char* name = nullptr) {
    char value[1024] = "";
    LONG size = sizeof value;
    // In and out: the buffer size on entry, the bytes written on return.
    DWORD bytes = sizeof value;
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<missing>";
    LONG r = RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(k);
    (void)size;
    return r == ERROR_SUCCESS ? std::string(value) : "<no value>";
}

// A key counts as existing when it can be opened for reading.
bool RegKeyExists(const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// StringFromGUID2 writes the braced form, 38 characters plus the terminator, so 40 wide chars is
// enough. Every character is a hex digit, brace or hyphen, so narrowing one char at a time loses
// nothing. The registry comparisons that use this text are exact, so they expect the registrar to
// write the same upper-case form.
std::string GuidText(REFGUID guid) {
    wchar_t wide[40];
    StringFromGUID2(guid, wide, 40);
    std::string text;
    for (wchar_t* c = wide; *c; ++c) text += char(*c);
    return text;
}

// Drops the high byte of each wide character; it is only used on ASCII ProgIDs and type-library
// names.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Automation requires a property put to pass its single argument under the named id
// DISPID_PROPERTYPUT. The DISPPARAMS fields are args, named ids, arg count, named count. The
// VARIANT is passed by value and never cleared here, so a caller that allocated a BSTR frees it
// afterwards.
HRESULT Put(IDispatch* d, DISPID id, VARIANT value) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Asks for both PROPERTYGET and METHOD, so a member of either kind answers. The result is
// initialised first so it starts as VT_EMPTY; no exception info or argument error index is
// requested.
HRESULT Get(IDispatch* d, DISPID id, VARIANT* result) {
    DISPPARAMS none{};
    VariantInit(result);
    return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, result,
                     nullptr, nullptr);
}

// Builds the VARIANT without any allocation, so it needs no VariantClear; Bool below is the same.
VARIANT I2(short v) {
    VARIANT x;
    V_VT(&x) = VT_I2;
    V_I2(&x) = v;
    return x;
}
VARIANT Bool(bool v) {
    VARIANT x;
    V_VT(&x) = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, which is why the value is mapped rather than cast.
    V_BOOL(&x) = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}

// Pumps this thread's messages until cond holds or ms pass.
bool PumpUntil(const std::function<bool()>& cond, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > trelvo::test::Scaled(ms)) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (!cond() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// A property bag in memory that records what is written to it.
class MemoryBag final : public IPropertyBag {
public:
    // Kept in write order. A repeated name is appended rather than replaced, and Read returns the
    // first match. The bag owns these copies and clears them in its destructor.
    std::vector<std::pair<std::wstring, VARIANT>> values;
    ~MemoryBag() {
        for (auto& [name, value] : values) VariantClear(&value);
    }
    // Answers only for IUnknown and IPropertyBag.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid != IID_IUnknown && riid != IID_IPropertyBag) return E_NOINTERFACE;
        *ppv = this;
        return S_OK;
    }
    // Fixed counts: each bag lives on the test's stack for its whole scope, so references the
    // control takes during Save or Load never delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Copies the stored VARIANT out. An unknown name gives E_INVALIDARG, so an empty bag answers
    // that for every property, which is how the default-value path is exercised.
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        for (auto& [key, stored] : values)
            if (key == name) return VariantCopy(value, &stored);
        return E_INVALIDARG;
    }
    // Stores a deep copy, so the caller may free its own BSTR straight after the call, as the
    // initialisation test does.
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, value);
        values.emplace_back(name, copy);
        return S_OK;
    }
};

// The three DataArrival arguments of one event, as the sink passes them to the test's callback.
struct Raised {
    std::wstring data;
    long size;
    VARIANT_BOOL error;
};

// AddRef followed by Release returns the count after the Release, which is the count before the
// call. The enumerator test takes this before and after a step to see how many references the step
// left on the control.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// The control's default source dispinterface IID. Gives GUID_NULL when IProvideClassInfo2 is not
// offered, which the callers assert against or compare with.
IID EventsIid(IUnknown* control) {
    IID iid = GUID_NULL;
    Ptr<IProvideClassInfo2> info;
    if (SUCCEEDED(control->QueryInterface(IID_IProvideClassInfo2, info.out())))
        info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid);
    return iid;
}

// GUID_NULL if GetConnectionInterface fails.
IID InterfaceOf(IConnectionPoint* point) {
    IID iid = GUID_NULL;
    point->GetConnectionInterface(&iid);
    return iid;
}

// Each test runs against a freshly registered library: SetUp loads and registers the .ocx and
// resolves the ProgID, and TearDown unregisters it. TearDown unregisters, then lets COM free
// unused libraries, uninitialises OLE, and only then calls FreeLibrary. The test's own LoadLibrary
// handle therefore keeps the module mapped until COM has let go of it.
class ControlComTest : public testing::TestWithParam<ControlCase> {
protected:
    void SetUp() override {
        // OleInitialize puts the thread in a single-threaded apartment with OLE services, which
        // in-place activation and the "Apartment" model checked below rely on.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // The same path is later compared with the registered InprocServer32 value.
        path = DistDir() + "\\" + GetParam().name + ".ocx";
        library = LoadLibraryA(path.c_str());
        ASSERT_NE(library, nullptr) << path << ": " << GetLastError();
        auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        // Registration runs before every test, so each test starts from freshly written keys,
        // including the tests that run after UnregistersCleanly.
        ASSERT_EQ(registerServer(), S_OK);
        // The CLSID is read back through the ProgID, so every test depends on that mapping being
        // registered.
        ASSERT_EQ(CLSIDFromProgID(GetParam().progId, &clsid), S_OK);
    }
    void TearDown() override {
        if (library) {
            auto unregisterServer =
                reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(library, "DllUnregisterServer"));
            // This also runs after UnregistersCleanly, so unregistering a control that is already
            // unregistered must still return S_OK.
            EXPECT_EQ(unregisterServer(), S_OK);
        }
        CoFreeUnusedLibraries();
        OleUninitialize();
        if (library) FreeLibrary(library);
    }

    // A new instance, initialised as a new control.
    void Create(Ptr<IDispatch>& out) {
        // A new instance, initialised as a new control, with the default state checked elsewhere:
        // ScanTime 50 and Run False. A second initialisation is refused with E_UNEXPECTED, so an
        // instance from Create cannot be Loaded later.
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, out.out()), S_OK);
        Ptr<IPersistStreamInit> persist;
        ASSERT_EQ(out->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
        ASSERT_EQ(persist->InitNew(), S_OK);
    }

    std::string path;
    HMODULE library = nullptr;
    CLSID clsid{};
};

TEST_P(ControlComTest, RegistersClassProgIdAndTypeLibrary) {
    const ControlCase& c = GetParam();
    const std::string progId = Narrow(c.progId);
    const std::string clsidText = GuidText(clsid);
    const std::string key = "CLSID\\" + clsidText;
    EXPECT_EQ(RegText(progId + "\\CLSID"), clsidText);
    EXPECT_EQ(RegText(key + "\\ProgID"), progId);
    // Compared without regard to case, since Windows file paths are case-insensitive. The stream
    // operator shows the registered value when they differ.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, RegText(key + "\\InprocServer32").c_str(), -1,
                             path.c_str(), -1),
              CSTR_EQUAL)
        << RegText(key + "\\InprocServer32");
    // Apartment threading: the control's objects are used on the thread that created them.
    EXPECT_EQ(RegText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(RegKeyExists(key + "\\Control"));
    // The MiscStatus subkey "1" is the status for the DVASPECT_CONTENT aspect. Only its presence
    // is checked, not its bits.
    EXPECT_NE(RegText(key + "\\MiscStatus\\1"), "<missing>");

    Ptr<ITypeLib> typeLib;
    const std::wstring widePath(path.begin(), path.end());
    // REGKIND_NONE reads the type library embedded in the .ocx without registering it. The
    // registration checked next must therefore have been done by DllRegisterServer.
    ASSERT_EQ(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, reinterpret_cast<ITypeLib**>(typeLib.out())), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(typeLib->GetLibAttr(&attr), S_OK);
    const std::string libid = GuidText(attr->guid);
    typeLib->ReleaseTLibAttr(attr);
    EXPECT_EQ(RegText(key + "\\TypeLib"), libid);
    // Only version 1.0 of the type library is expected to be registered.
    EXPECT_TRUE(RegKeyExists("TypeLib\\" + libid + "\\1.0")) << "type library registered";
}

TEST_P(ControlComTest, TypeLibraryHoldsTheHiddenDualInterfaceAndTheEvent) {
    const ControlCase& c = GetParam();
    Ptr<IDispatch> control;
    Create(control);
    Ptr<IProvideClassInfo> classInfo;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo, classInfo.out()), S_OK);
    Ptr<ITypeInfo> coclass;
    ASSERT_EQ(classInfo->GetClassInfo(&coclass.p), S_OK);
    BSTR name = nullptr;
    // MEMBERID_NIL asks for the documentation of the coclass itself rather than of one member.
    coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(Narrow(name), c.name);
    SysFreeString(name);

    struct Expected {
        int flags;
        std::string name;
    };
    // Impl type 0 must be the default incoming interface "_Name" and impl type 1 the default
    // source "__Name". The flags are compared exactly, so an extra flag such as FRESTRICTED fails
    // the check.
    const Expected impls[] = {{IMPLTYPEFLAG_FDEFAULT, std::string("_") + c.name},
                              {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, std::string("__") + c.name}};
    for (UINT i = 0; i < 2; ++i) {
        INT flags = 0;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, impls[i].flags);
        HREFTYPE ref;
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
        Ptr<ITypeInfo> info;
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, &info.p), S_OK);
        info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        EXPECT_EQ(Narrow(name), impls[i].name);
        SysFreeString(name);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
        EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FHIDDEN) << impls[i].name;
        info->ReleaseTypeAttr(attr);
        // Only the source interface's first function is checked: DataArrival with memid 1.
        // GetNames gives the function name followed by its parameter names, hence four names for
        // Data (BSTR), Size (long) and Error (VARIANT_BOOL).
        if (i == 1) {
            FUNCDESC* f = nullptr;
            ASSERT_EQ(info->GetFuncDesc(0, &f), S_OK);
            EXPECT_EQ(f->memid, 1);
            BSTR names[4] = {};
            UINT count = 0;
            info->GetNames(f->memid, names, 4, &count);
            ASSERT_EQ(count, 4u);
            EXPECT_EQ(Narrow(names[0]) + " " + Narrow(names[1]) + " " + Narrow(names[2]) + " " + Narrow(names[3]),
                      "DataArrival Data Size Error");
            EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
            EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_I4);
            EXPECT_EQ(f->lprgelemdescParam[2].tdesc.vt, VT_BOOL);
            for (BSTR n : names) SysFreeString(n);
            info->ReleaseFuncDesc(f);
        }
    }

    // The default interface: members in order, with their ids and put parameters.
    Ptr<ITypeInfo> dual;
    ASSERT_EQ(control->GetTypeInfo(0, 0, &dual.p), S_OK);
    struct Member {
        DISPID id;
        INVOKEKIND kind;
    };
    // Expected order of the functions: get then put for ScanTime, then for Run, then for GameVer
    // when it exists. Functions are compared by index, so this order is part of the contract.
    std::vector<Member> members = {{c.scanTime, INVOKE_PROPERTYGET}, {c.scanTime, INVOKE_PROPERTYPUT},
                                   {c.run, INVOKE_PROPERTYGET}, {c.run, INVOKE_PROPERTYPUT}};
    if (c.gameVer != DISPID_UNKNOWN) {
        members.push_back({c.gameVer, INVOKE_PROPERTYGET});
        members.push_back({c.gameVer, INVOKE_PROPERTYPUT});
    }
    // A dual interface's type info may describe the dispinterface view; take the vtable one.
    HREFTYPE vtableRef;
    Ptr<ITypeInfo> vtable;
    // On the type info of a dual dispinterface, index -1 gives the paired vtable interface. If
    // that lookup fails, the type info from GetTypeInfo is checked as it is.
    if (SUCCEEDED(dual->GetRefTypeOfImplType(-1, &vtableRef))) dual->GetRefTypeInfo(vtableRef, &vtable.p);
    ITypeInfo* described = vtable.p ? vtable.p : dual.p;
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(described->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FHIDDEN);
    // On the vtable form, cFuncs counts only the interface's own functions, not the inherited
    // IUnknown and IDispatch ones, so it must equal four, or six with GameVer.
    const UINT functions = attr->cFuncs;
    described->ReleaseTypeAttr(attr);
    ASSERT_EQ(functions, members.size());
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(described->GetFuncDesc(i, &f), S_OK);
        EXPECT_EQ(f->memid, members[i].id) << "member " << i;
        EXPECT_EQ(f->invkind, members[i].kind) << "member " << i;
        described->ReleaseFuncDesc(f);
    }
}

TEST_P(ControlComTest, DispatchIdsByNameAndPropertiesByInvoke) {
    const ControlCase& c = GetParam();
    Ptr<IDispatch> control;
    Create(control);
    const wchar_t* names[] = {L"ScanTime", L"Run", L"GameVer"};
    const DISPID expected[] = {c.scanTime, c.run, c.gameVer};
    for (int i = 0; i < 3; ++i) {
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(names[i]);
        HRESULT hr = control->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        // DISPID_UNKNOWN in the table means the name must be unknown to this control.
        if (expected[i] == DISPID_UNKNOWN) {
            EXPECT_EQ(hr, DISP_E_UNKNOWNNAME) << Narrow(names[i]);
        } else {
            EXPECT_EQ(hr, S_OK) << Narrow(names[i]);
            EXPECT_EQ(id, expected[i]) << Narrow(names[i]);
        }
    }

    VARIANT v;
    ASSERT_EQ(Get(control.p, c.scanTime, &v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_I2);
    // 50 is the default ScanTime of a new control.
    EXPECT_EQ(V_I2(&v), 50);
    ASSERT_EQ(Put(control.p, c.scanTime, I2(75)), S_OK);
    ASSERT_EQ(Get(control.p, c.scanTime, &v), S_OK);
    EXPECT_EQ(V_I2(&v), 75);
    ASSERT_EQ(Get(control.p, c.run, &v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_BOOL);
    EXPECT_EQ(V_BOOL(&v), VARIANT_FALSE);
    ASSERT_EQ(Put(control.p, c.run, Bool(true)), S_OK);
    ASSERT_EQ(Get(control.p, c.run, &v), S_OK);
    EXPECT_EQ(V_BOOL(&v), VARIANT_TRUE);
    // Scanning is switched off again before the instance is released at the end of the test.
    ASSERT_EQ(Put(control.p, c.run, Bool(false)), S_OK);

    if (c.gameVer != DISPID_UNKNOWN) {
        struct GameVerPut {
            const wchar_t* put;
            const wchar_t* after;
        };
        for (const GameVerPut& g : {GameVerPut{nullptr, L"1.1.0.0"}, GameVerPut{L"9.9", L"1.1.0.0"},
                                    GameVerPut{L"1.0.0.0", L"1.0.0.0"}, GameVerPut{L"1.1.0.0", L"1.1.0.0"}}) {
            if (g.put) {
                VARIANT text;
                V_VT(&text) = VT_BSTR;
                V_BSTR(&text) = SysAllocString(g.put);
                EXPECT_EQ(Put(control.p, c.gameVer, text), S_OK);
                // Put neither takes nor frees the BSTR, so it is freed here.
                SysFreeString(V_BSTR(&text));
            }
            ASSERT_EQ(Get(control.p, c.gameVer, &v), S_OK);
            ASSERT_EQ(V_VT(&v), VT_BSTR);
            EXPECT_EQ(std::wstring(V_BSTR(&v)), g.after);
            VariantClear(&v);
        }
    } else {
        // Without GameVer, the id that Gtr2Logger uses for ScanTime must be unknown.
        EXPECT_EQ(Get(control.p, 0x68030002, &v), DISP_E_MEMBERNOTFOUND);
    }

    // Bad calls get a clear answer.
    EXPECT_EQ(Get(control.p, 0x12345, &v), DISP_E_MEMBERNOTFOUND);
    VARIANT word;
    V_VT(&word) = VT_BSTR;
    V_BSTR(&word) = SysAllocString(L"fast");
    // A string where a short is expected is refused with a type mismatch rather than coerced.
    EXPECT_EQ(Put(control.p, c.scanTime, word), DISP_E_TYPEMISMATCH);
    SysFreeString(V_BSTR(&word));
    DISPPARAMS none{};
    // A property put with no argument at all must report a wrong argument count.
    EXPECT_EQ(control->Invoke(c.scanTime, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
}

TEST_P(ControlComTest, PersistsOnlyWhatDiffersFromTheDefaults) {
    const ControlCase& c = GetParam();
    Ptr<IDispatch> control;
    Create(control);
    Ptr<IPersistPropertyBag> bagPersist;
    ASSERT_EQ(control->QueryInterface(IID_IPersistPropertyBag, bagPersist.out()), S_OK);
    MemoryBag untouched;
    // Saved with fSaveAllProperties TRUE, yet nothing is written: an untouched control writes no
    // defaults even when asked for all properties.
    ASSERT_EQ(bagPersist->Save(&untouched, TRUE, TRUE), S_OK);
    EXPECT_TRUE(untouched.values.empty());

    ASSERT_EQ(Put(control.p, c.scanTime, I2(120)), S_OK);
    MemoryBag changed;
    // Only ScanTime differs, so it is the single entry and Run stays out. fClearDirty is FALSE
    // here, so the control stays dirty for the IsDirty check below.
    ASSERT_EQ(bagPersist->Save(&changed, FALSE, TRUE), S_OK);
    ASSERT_EQ(changed.values.size(), 1u);
    EXPECT_EQ(changed.values[0].first, L"ScanTime");
    EXPECT_EQ(V_I2(&changed.values[0].second), 120);

    // The stream form round-trips into a new instance; an empty bag gives defaults.
    Ptr<IPersistStreamInit> streamPersist;
    ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, streamPersist.out()), S_OK);
    EXPECT_EQ(streamPersist->IsDirty(), S_OK);
    Ptr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);
    ASSERT_EQ(streamPersist->Save(stream.p, TRUE), S_OK);
    // The stream Save passed fClearDirty TRUE, so the control is clean afterwards.
    EXPECT_EQ(streamPersist->IsDirty(), S_FALSE);
    LARGE_INTEGER zero{};
    // Rewound so the Load below reads from the first byte.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);

    Ptr<IPersistStreamInit> second;
    // No InitNew here: Load is itself this instance's one initialisation.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStreamInit, second.out()), S_OK);
    ASSERT_EQ(second->Load(stream.p), S_OK);
    Ptr<IDispatch> secondDispatch;
    ASSERT_EQ(second->QueryInterface(IID_IDispatch, secondDispatch.out()), S_OK);
    VARIANT v;
    ASSERT_EQ(Get(secondDispatch.p, c.scanTime, &v), S_OK);
    EXPECT_EQ(V_I2(&v), 120);

    Ptr<IPersistPropertyBag> third;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistPropertyBag, third.out()), S_OK);
    MemoryBag empty;
    // Every Read on the empty bag returns E_INVALIDARG, and Load must still succeed and leave each
    // property at its default.
    ASSERT_EQ(third->Load(&empty, nullptr), S_OK);
    Ptr<IDispatch> thirdDispatch;
    ASSERT_EQ(third->QueryInterface(IID_IDispatch, thirdDispatch.out()), S_OK);
    ASSERT_EQ(Get(thirdDispatch.p, c.scanTime, &v), S_OK);
    EXPECT_EQ(V_I2(&v), 50);
    ASSERT_EQ(Get(thirdDispatch.p, c.run, &v), S_OK);
    EXPECT_EQ(V_BOOL(&v), VARIANT_FALSE);
}

TEST_P(ControlComTest, EnumeratesTheEventAndPropertyNotifyPoints) {
    Ptr<IDispatch> control;
    Create(control);
    const IID eventsIid = EventsIid(control.p);
    ASSERT_NE(eventsIid, GUID_NULL);
    Ptr<IConnectionPointContainer> container;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.out()), S_OK);
    Ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points.p), S_OK);
    ASSERT_NE(points.p, nullptr);

    // Each point once, the one FindConnectionPoint gives, in this container.
    std::vector<IID> seen;
    for (;;) {
        Ptr<IConnectionPoint> point;
        // Preset to a non-zero value to prove that Next writes 0 when it reports the end.
        ULONG fetched = 99;
        const HRESULT hr = points->Next(1, &point.p, &fetched);
        if (hr == S_FALSE) {
            EXPECT_EQ(fetched, 0u);
            break;
        }
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(fetched, 1u);
        // The control has exactly two points, so a third fetch stops the loop here.
        ASSERT_LT(seen.size(), 2u) << "more points than the control has";
        seen.push_back(InterfaceOf(point.p));
        Ptr<IConnectionPoint> found;
        ASSERT_EQ(container->FindConnectionPoint(seen.back(), &found.p), S_OK);
        // The point from the enumerator must be the very object FindConnectionPoint returns, not a
        // second wrapper.
        EXPECT_EQ(found.p, point.p);
        Ptr<IConnectionPointContainer> owner;
        ASSERT_EQ(point->GetConnectionPointContainer(&owner.p), S_OK);
        EXPECT_EQ(owner.p, container.p);
    }
    // Enumeration order: the event point first, then IPropertyNotifySink.
    EXPECT_EQ(seen, (std::vector<IID>{eventsIid, IID_IPropertyNotifySink}));
}

// Next, Skip, Reset and Clone over the control's two points. Each case starts
// from a new enumerator, runs its steps and checks the last one: its result,
// how many points it handed out, the references it took on the control, and
// which point a following Next gives (2: none left), from the clone if any.
TEST_P(ControlComTest, ConnectionPointEnumeratorFollowsTheEnumeratorContract) {
    // Worked example: "next more than are left" asks for 3 from two points. Next returns S_FALSE
    // with 2 fetched, holds 2 references on the control, and leaves nothing for the following
    // Next.
    enum Op { kNext, kNextNoCount, kNextNoArray, kSkip, kReset, kClone, kCloneNoOut };
    struct Step {
        Op op;
        // Reset and Clone ignore the count, so it stays 0 for them.
        ULONG count = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        HRESULT hr;
        ULONG fetched;
        ULONG referencesTaken;
        // An index into order below; 2 means the enumerator is exhausted.
        size_t nextPoint;
    } cases[] = {
        {"next one", {{kNext, 1}}, S_OK, 1, 1, 1},
        {"next both", {{kNext, 2}}, S_OK, 2, 2, 2},
        {"next more than are left", {{kNext, 3}}, S_FALSE, 2, 2, 2},
        {"next none", {{kNext, 0}}, S_OK, 0, 0, 0},
        {"next at the end", {{kNext, 2}, {kNext, 1}}, S_FALSE, 0, 0, 2},
        {"next one without a count", {{kNextNoCount, 1}}, S_OK, 1, 1, 1},
        {"next two without a count", {{kNextNoCount, 2}}, E_POINTER, 0, 0, 0},
        {"next into no array", {{kNextNoArray, 1}}, E_POINTER, 0, 0, 0},
        {"skip one", {{kSkip, 1}}, S_OK, 0, 0, 1},
        {"skip both", {{kSkip, 2}}, S_OK, 0, 0, 2},
        {"skip past the end", {{kSkip, 3}}, S_FALSE, 0, 0, 2},
        {"skip at the end", {{kSkip, 2}, {kSkip, 1}}, S_FALSE, 0, 0, 2},
        {"skip none", {{kSkip, 0}}, S_OK, 0, 0, 0},
        {"reset after the end", {{kNext, 2}, {kReset}}, S_OK, 0, 0, 0},
        {"reset after a skip", {{kSkip, 1}, {kReset}}, S_OK, 0, 0, 0},
        {"clone at the start", {{kClone}}, S_OK, 0, 2, 0},
        {"clone keeps the position", {{kSkip, 1}, {kClone}}, S_OK, 0, 2, 1},
        {"clone at the end", {{kNext, 2}, {kClone}}, S_OK, 0, 2, 2},
        {"next on a clone", {{kSkip, 1}, {kClone}, {kNext, 1}}, S_OK, 1, 1, 2},
        {"clone into nothing", {{kCloneNoOut}}, E_POINTER, 0, 0, 0},
    };

    Ptr<IDispatch> control;
    Create(control);
    Ptr<IConnectionPointContainer> container;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.out()), S_OK);
    // Lists the two interfaces in the order the enumerator hands them out.
    const IID order[] = {EventsIid(control.p), IID_IPropertyNotifySink};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<IEnumConnectionPoints> start, clone;
        ASSERT_EQ(container->EnumConnectionPoints(&start.p), S_OK);
        IEnumConnectionPoints* current = start.p;
        HRESULT hr = E_FAIL;
        ULONG fetched = 0, taken = 0;
        for (const Step& step : c.steps) {
            // Three slots so that Next(3) has room. They start null, so the points handed out can
            // be counted by the non-null slots.
            IConnectionPoint* got[3] = {};
            // A sentinel: Next must overwrite it, with 0 when it hands out nothing.
            ULONG count = 77;
            const ULONG before = References(control.p);
            switch (step.op) {
            case kNext: hr = current->Next(step.count, got, &count); break;
            // A null fetched-count is only valid when asking for one element; asking for two must
            // give E_POINTER and hand out nothing.
            case kNextNoCount: hr = current->Next(step.count, got, nullptr); break;
            case kNextNoArray: hr = current->Next(step.count, nullptr, &count); break;
            case kSkip: hr = current->Skip(step.count); break;
            case kReset: hr = current->Reset(); break;
            case kClone:
                hr = current->Clone(&clone.p);
                // The later steps and the final Next go to the clone. The clone is released with
                // this case's Ptr.
                if (clone.p) current = clone.p;
                break;
            case kCloneNoOut: hr = current->Clone(nullptr); break;
            }
            // Measured while the fetched points are still held, since they are only released in
            // the loop below.
            taken = References(control.p) - before;
            // Reset for each step, so after the loop it holds only the last step's count.
            fetched = 0;
            for (IConnectionPoint* point : got) {
                if (!point) continue;
                ++fetched;
                point->Release();
            }
            // For kNextNoArray, got stays empty, so this requires Next to write 0 to the count
            // even though it fails.
            if (step.op == kNext || step.op == kNextNoArray) {
                EXPECT_EQ(count, fetched) << "count given back";
            }
        }
        EXPECT_EQ(hr, c.hr);
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(taken, c.referencesTaken);

        Ptr<IConnectionPoint> next;
        // A one-element Next with a null count, which is the allowed form.
        const HRESULT nextHr = current->Next(1, &next.p, nullptr);
        if (c.nextPoint == 2) {
            EXPECT_EQ(nextHr, S_FALSE);
            EXPECT_EQ(next.p, nullptr);
        } else {
            ASSERT_EQ(nextHr, S_OK);
            EXPECT_EQ(InterfaceOf(next.p), order[c.nextPoint]);
        }
    }

    // A clone moves on its own.
    Ptr<IEnumConnectionPoints> original, clone;
    // The clone skips both points while the original must still start at the event point, so the
    // two positions are independent.
    ASSERT_EQ(container->EnumConnectionPoints(&original.p), S_OK);
    ASSERT_EQ(original->Clone(&clone.p), S_OK);
    ASSERT_EQ(clone->Skip(2), S_OK);
    Ptr<IConnectionPoint> first;
    ASSERT_EQ(original->Next(1, &first.p, nullptr), S_OK);
    EXPECT_EQ(InterfaceOf(first.p), order[0]);
}

TEST_P(ControlComTest, AnEnumeratorKeepsTheControlAlive) {
    std::vector<IID> expected(1);
    Ptr<IEnumConnectionPoints> points;
    {
        Ptr<IDispatch> control;
        Create(control);
        expected = {EventsIid(control.p), IID_IPropertyNotifySink};
        Ptr<IConnectionPointContainer> container;
        ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.out()), S_OK);
        ASSERT_EQ(container->EnumConnectionPoints(&points.p), S_OK);
    }
    // Called while only the enumerator refers to the control, so the calls that follow show the
    // control is still counted as in use.
    CoFreeUnusedLibraries();
    IConnectionPoint* got[2] = {};
    ULONG fetched = 0;
    ASSERT_EQ(points->Next(2, got, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(InterfaceOf(got[i]), expected[i]);
        Ptr<IConnectionPointContainer> owner;
        EXPECT_EQ(got[i]->GetConnectionPointContainer(&owner.p), S_OK);
        Ptr<IDispatch> control;
        ASSERT_EQ(owner->QueryInterface(IID_IDispatch, control.out()), S_OK);
        VARIANT v;
        ASSERT_EQ(Get(control.p, GetParam().scanTime, &v), S_OK);
        // The control is reached back through a point's container and still answers with its
        // default ScanTime of 50.
        EXPECT_EQ(V_I2(&v), 50);
        // The entries in got are plain pointers rather than Ptr, so each is released here.
        got[i]->Release();
    }
}

// InitNew and the two Loads each initialise a control once; a second
// initialisation of any kind is refused and changes nothing.
TEST_P(ControlComTest, ASecondInitialisationIsRefusedAndChangesNothing) {
    const ControlCase& c = GetParam();
    struct Init {
        const char* name;
        std::function<HRESULT(IUnknown*)> run;
    };
    // Stored properties: a ScanTime of 75.
    MemoryBag bag;
    // The bag holds ScanTime 75, which differs from the default of 50. Write copies it, so this
    // VARIANT needs no clearing.
    VARIANT scanTime = I2(75);
    bag.Write(L"ScanTime", &scanTime);
    Ptr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);
    {
        Ptr<IUnknown> source;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, source.out()), S_OK);
        Ptr<IPersistPropertyBag> fromBag;
        ASSERT_EQ(source->QueryInterface(IID_IPersistPropertyBag, fromBag.out()), S_OK);
        ASSERT_EQ(fromBag->Load(&bag, nullptr), S_OK);
        Ptr<IPersistStreamInit> toStream;
        ASSERT_EQ(source->QueryInterface(IID_IPersistStreamInit, toStream.out()), S_OK);
        ASSERT_EQ(toStream->Save(stream.p, TRUE), S_OK);
    }
    // Each lambda ignores its QueryInterface result and relies on the control offering both
    // persistence interfaces.
    const Init inits[] = {
        {"InitNew", [](IUnknown* u) {
             Ptr<IPersistStreamInit> p;
             u->QueryInterface(IID_IPersistStreamInit, p.out());
             return p->InitNew();
         }},
        {"InitNew of the property bag form", [](IUnknown* u) {
             Ptr<IPersistPropertyBag> p;
             u->QueryInterface(IID_IPersistPropertyBag, p.out());
             return p->InitNew();
         }},
        {"Load from a stream", [&](IUnknown* u) {
             Ptr<IPersistStreamInit> p;
             u->QueryInterface(IID_IPersistStreamInit, p.out());
             LARGE_INTEGER zero{};
             // Rewound on every use, since the same stream is loaded in several combinations. The
             // lambda captures the stream by reference.
             stream->Seek(zero, STREAM_SEEK_SET, nullptr);
             return p->Load(stream.p);
         }},
        {"Load from a property bag", [&](IUnknown* u) {
             Ptr<IPersistPropertyBag> p;
             u->QueryInterface(IID_IPersistPropertyBag, p.out());
             return p->Load(&bag, nullptr);
         }},
    };
    // All 16 pairs, including the same initialisation twice.
    for (const Init& first : inits) {
        for (const Init& second : inits) {
            SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
            Ptr<IDispatch> control;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.out()), S_OK);
            ASSERT_EQ(first.run(control.p), S_OK);
            // These changes come after the first initialisation. A second initialisation that got
            // through would put back 50 or 75 and False, which the checks below catch.
            ASSERT_EQ(Put(control.p, c.scanTime, I2(120)), S_OK);
            ASSERT_EQ(Put(control.p, c.run, Bool(true)), S_OK);

            EXPECT_EQ(second.run(control.p), E_UNEXPECTED);
            VARIANT v;
            ASSERT_EQ(Get(control.p, c.scanTime, &v), S_OK);
            EXPECT_EQ(V_I2(&v), 120);
            ASSERT_EQ(Get(control.p, c.run, &v), S_OK);
            EXPECT_EQ(V_BOOL(&v), VARIANT_TRUE);
            Ptr<IPersistStreamInit> persist;
            ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
            // A refused initialisation must not clear the dirty state that the two puts set.
            EXPECT_EQ(persist->IsDirty(), S_OK) << "still holds unsaved changes";
            // Run goes back to False so the control stops scanning before it is released.
            ASSERT_EQ(Put(control.p, c.run, Bool(false)), S_OK);
        }
    }

    // A load that failed initialised nothing: a new start is still taken.
    MemoryBag bad;
    VARIANT word;
    V_VT(&word) = VT_BSTR;
    V_BSTR(&word) = SysAllocString(L"fast");
    bad.Write(L"ScanTime", &word);
    SysFreeString(V_BSTR(&word));
    Ptr<IPersistPropertyBag> failed;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistPropertyBag, failed.out()), S_OK);
    // "fast" cannot become the short ScanTime, so this Load fails. The InitNew after it must then
    // succeed, showing the failed Load did not count as an initialisation.
    EXPECT_TRUE(FAILED(failed->Load(&bad, nullptr)));
    EXPECT_EQ(failed->InitNew(), S_OK);
}

TEST_P(ControlComTest, ActivatesInPlaceTicksOnTheHostThreadAndAttachesAfterSixTicks) {
    const ControlCase& c = GetParam();
    HWND host = CreateWindowExA(0, "STATIC", "readercontrol host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // Created with new and given back with Release after the control has been closed and has
    // dropped the site.
    auto* site = new sim::HostSite(host);

    Ptr<IOleObject> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.out()), S_OK);
    ASSERT_EQ(object->SetClientSite(site), S_OK);
    Ptr<IPersistStreamInit> persist;
    ASSERT_EQ(object->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
    // Initialised before activation; the late InitNew further down must then be refused.
    ASSERT_EQ(persist->InitNew(), S_OK);

    std::vector<Raised> raised;
    Ptr<IProvideClassInfo2> info;
    ASSERT_EQ(object->QueryInterface(IID_IProvideClassInfo2, info.out()), S_OK);
    IID eventsIid;
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &eventsIid), S_OK);
    Ptr<IConnectionPointContainer> container;
    ASSERT_EQ(object->QueryInterface(IID_IConnectionPointContainer, container.out()), S_OK);
    Ptr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(eventsIid, &point.p), S_OK);
    // The callback runs on this thread while PumpUntil dispatches messages, and appends each
    // event's arguments to raised.
    auto* sink = new sim::EventSink(eventsIid, [&](const std::wstring& data, long size, VARIANT_BOOL error) {
        raised.push_back({data, size, error});
    });
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    // The first connection on this point gets cookie 1.
    EXPECT_EQ(cookie, 1u);
    // The test's own reference is dropped; from here the sink is held through the connection made
    // by Advise.
    sink->Release();

    RECT position = site->position;
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, host, &position), S_OK);
    Ptr<IOleInPlaceObject> inPlace;
    ASSERT_EQ(object->QueryInterface(IID_IOleInPlaceObject, inPlace.out()), S_OK);
    HWND face = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&face), S_OK);
    ASSERT_TRUE(IsWindow(face));
    EXPECT_EQ(GetParent(face), host);
    auto caption = [&] {
        char text[64] = "";
        GetWindowTextA(face, text, sizeof text);
        return std::string(text);
    };
    // The caption is "DISABLED" while Run is False.
    EXPECT_EQ(caption(), "DISABLED");

    // The fixed size: 3435 x 1380 twips, whatever the host asks for.
    HDC screen = GetDC(nullptr);
    // 1440 twips to the inch. At 96 dpi, 3435 twips gives MulDiv(3435, 96, 1440) = 229 pixels and
    // 1380 twips gives 92.
    const SIZE fixed{MulDiv(3435, GetDeviceCaps(screen, LOGPIXELSX), 1440),
                     MulDiv(1380, GetDeviceCaps(screen, LOGPIXELSY), 1440)};
    ReleaseDC(nullptr, screen);
    RECT big{20, 30, 520, 330};
    // The host asks for 500 by 300 at (20, 30). The position is honoured; the size is not.
    ASSERT_EQ(inPlace->SetObjectRects(&big, &big), S_OK);
    RECT r;
    GetWindowRect(face, &r);
    // Converted to the host's client coordinates so it can be compared with the requested
    // rectangle.
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, fixed.cx);
    EXPECT_EQ(r.bottom - r.top, fixed.cy);
    // The site's recorded position must show the kept width, so the control reports its real size
    // back to the host.
    EXPECT_EQ(site->position.right - site->position.left, fixed.cx) << "the host is told the size kept";
    SIZEL extent{10000, 10000};
    object->SetExtent(DVASPECT_CONTENT, &extent);
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // HIMETRIC units are 2540 to the inch: 3435 twips gives MulDiv(3435, 2540, 1440) = 6059 and
    // 1380 twips gives 2434. The 10000 by 10000 asked for is not kept.
    EXPECT_EQ(extent.cx, MulDiv(3435, 2540, 1440));
    EXPECT_EQ(extent.cy, MulDiv(1380, 2540, 1440));

    // Scanning without the game: empty records and the not-found caption.
    Ptr<IDispatch> dispatch;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, dispatch.out()), S_OK);
    // ScanTime is lowered from 50 to 15 before Run is switched on.
    ASSERT_EQ(Put(dispatch.p, c.scanTime, I2(15)), S_OK);
    ASSERT_EQ(Put(dispatch.p, c.run, Bool(true)), S_OK);
    // The caption changes as soon as Run is put, before any tick.
    EXPECT_EQ(caption(), "SCANNING");
    // Without the game window, every tick still raises DataArrival, with empty data, size 0 and no
    // error.
    ASSERT_TRUE(PumpUntil([&] { return raised.size() >= 3; }, 5000));
    for (const Raised& e : raised) {
        EXPECT_TRUE(e.data.empty());
        EXPECT_EQ(e.size, 0);
        EXPECT_EQ(e.error, VARIANT_FALSE);
    }
    EXPECT_EQ(caption(), c.notFound);

    // A window with the game's title: five waiting ticks, the sixth attaches.
    HWND game = CreateWindowExA(0, "STATIC", c.title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(game, nullptr);
    const size_t before = raised.size();
    // Counted from the ticks already raised: the next five still carry empty data and keep the
    // not-found caption.
    for (size_t tick = 1; tick <= 5; ++tick) {
        ASSERT_TRUE(PumpUntil([&] { return raised.size() >= before + tick; }, 5000));
        EXPECT_TRUE(raised[before + tick - 1].data.empty()) << "waiting tick " << tick;
        EXPECT_EQ(caption(), c.notFound);
    }
    ASSERT_TRUE(PumpUntil([&] { return raised.size() >= before + 6; }, 5000));
    EXPECT_EQ(caption(), "LOGGING DATA");

    // Initialised once: a late InitNew leaves the attached control as it is.
    EXPECT_EQ(persist->InitNew(), E_UNEXPECTED);
    EXPECT_EQ(caption(), "LOGGING DATA");
    VARIANT run;
    ASSERT_EQ(Get(dispatch.p, c.run, &run), S_OK);
    EXPECT_EQ(V_BOOL(&run), VARIANT_TRUE);

    // The window goes: three grace ticks, the fourth detaches.
    DestroyWindow(game);
    // Counted from the moment the window is destroyed: ticks 1 to 3 keep "LOGGING DATA", and tick
    // 4 goes back to not-found with empty data.
    const size_t attached = raised.size();
    ASSERT_TRUE(PumpUntil([&] { return raised.size() >= attached + 3; }, 5000));
    EXPECT_EQ(caption(), "LOGGING DATA");
    ASSERT_TRUE(PumpUntil([&] { return raised.size() >= attached + 4; }, 5000));
    EXPECT_EQ(caption(), c.notFound);
    EXPECT_TRUE(raised.back().data.empty());

    ASSERT_EQ(Put(dispatch.p, c.run, Bool(false)), S_OK);
    EXPECT_EQ(caption(), "DISABLED");
    const size_t stopped = raised.size();
    // The condition is never true, so this pumps for the whole scaled 100 ms and its result is
    // ignored; no event may arrive in that time.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(raised.size(), stopped) << "no ticks while Run is False";

    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // Once the connection is gone, the same cookie names no connection.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    // Closing the control destroys its in-place window.
    EXPECT_FALSE(IsWindow(face));
    // The control lets go of the site before the test drops its own reference to it.
    object->SetClientSite(nullptr);
    site->Release();
    DestroyWindow(host);
}

TEST_P(ControlComTest, UnregistersCleanly) {
    const ControlCase& c = GetParam();
    const std::string clsidText = GuidText(clsid);
    Ptr<ITypeLib> typeLib;
    const std::wstring widePath(path.begin(), path.end());
    ASSERT_EQ(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, reinterpret_cast<ITypeLib**>(typeLib.out())), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(typeLib->GetLibAttr(&attr), S_OK);
    const std::string libid = GuidText(attr->guid);
    typeLib->ReleaseTLibAttr(attr);

    // Unregisters here, in the middle of the test, so the keys can be checked as gone; TearDown
    // then unregisters a second time.
    auto unregisterServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(library, "DllUnregisterServer"));
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(RegKeyExists(Narrow(c.progId)));
    EXPECT_FALSE(RegKeyExists("CLSID\\" + clsidText));
    // The type library's version key must go as well as the class and ProgID keys.
    EXPECT_FALSE(RegKeyExists("TypeLib\\" + libid + "\\1.0"));
    CLSID none;
    // The ProgID must no longer resolve to any CLSID.
    EXPECT_NE(CLSIDFromProgID(c.progId, &none), S_OK);
    // TearDown unregisters again: that must succeed on an unregistered control.
}

// Each control's name becomes the test-name suffix, for example
// Controls/ControlComTest.UnregistersCleanly/GtrLogger.
INSTANTIATE_TEST_SUITE_P(Controls, ControlComTest, testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo::test
