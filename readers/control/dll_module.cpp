// The in-process server's entry points.
#include "dll_module.h"

#include <ole2.h>

#include "control_spec.h"
#include "logger_control.h"

namespace trelvo::readers {
namespace {

// Set once in DllMain; ModuleInstance and ModulePath read it.
HINSTANCE g_instance = nullptr;
// Counts LockServer locks and any other LockModule calls. DllCanUnloadNow allows unloading only
// when this is zero.
LONG g_locks = 0;

class ClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // The factory is static and keeps the module by LockServer only.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Aggregation is refused; otherwise a new control is created and queried for riid.
        if (outer) return CLASS_E_NOAGGREGATION;
        return CreateLoggerControl(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            LockModule();
        else
            UnlockModule();
        return S_OK;
    }
};

ClassFactory g_factory;

}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }

// Because g_instance is this library's handle, this is the library's path rather than the host's.
// If the call fails, n is 0 and the string is empty.
std::wstring ModulePath() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(g_instance, path, MAX_PATH);
    return std::wstring(path, n);
}

void LockModule() { InterlockedIncrement(&g_locks); }
void UnlockModule() { InterlockedDecrement(&g_locks); }

}  // namespace trelvo::readers

using namespace trelvo::readers;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        // Thread attach and detach notifications are turned off; nothing here uses them.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only this build's class id is served, as chosen by ThisControl.
    if (clsid != ThisControl().clsid) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return g_locks == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return RegisterControl(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return UnregisterControl(); }
