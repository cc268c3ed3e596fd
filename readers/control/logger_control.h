/*
 * Declares ILoggerControl, the dual default interface, and LoggerControl, which implements it
 * along with the standard embedding, persistence, view and connection interfaces and privately
 * takes the shell's ShellEvents callbacks. The control owns the shell, the platform the shell
 * reads through, two connection points, the timer window and the face window. Member order matters
 * because the constructor builds shell_ from spec_ and platform_. Objects start with one reference
 * and have a private destructor, so Release is the only way to end one, and CreateLoggerControl is
 * the way to make one.
 */
#pragma once
// The reader control as an ActiveX control: automation, events, persistence,
// in-place activation and the face around the shell's rules.
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include "com_ptr.h"
#include "connection_point.h"
#include "control_spec.h"
#include "face.h"
#include "game_platform.h"
#include "logger_shell.h"
#include "timer_window.h"

namespace trelvo::readers {

class PropertyStore;

// The default interface in the order of the type library; GtrLogger and
// GtlLogger publish only the first four members.
struct ILoggerControl : public IDispatch {
    // Early-bound clients call by vtable slot, so these six must keep the type library's order;
    // the ScanTime and Run pairs come first.
    virtual HRESULT STDMETHODCALLTYPE get_ScanTime(short* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScanTime(short NewScanTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Run(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Run(VARIANT_BOOL NewRun) = 0;
    // Returns E_NOTIMPL, as does put_GameVer, when the control's spec has no GameVer.
    virtual HRESULT STDMETHODCALLTYPE get_GameVer(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GameVer(BSTR NewGameVer) = 0;
};

// On success *ppv holds the caller's only reference. Otherwise it returns E_OUTOFMEMORY,
// Initialize's error or QueryInterface's error.
HRESULT CreateLoggerControl(REFIID riid, void** ppv);

// ShellEvents is inherited privately, so only the control can pass itself as the shell's listener.
class LoggerControl final : public ILoggerControl,
                            public IProvideClassInfo2,
                            public IConnectionPointContainer,
                            public IPersistStreamInit,
                            public IPersistPropertyBag,
                            public IOleObject,
                            public IOleInPlaceObject,
                            public IOleInPlaceActiveObject,
                            public IViewObject2,
                            public IOleControl,
                            private ShellEvents {
public:
    LoggerControl();
    // Must succeed before the object is handed out; CreateLoggerControl calls it once.
    HRESULT Initialize();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // The default interface
    HRESULT STDMETHODCALLTYPE get_ScanTime(short* value) override;
    HRESULT STDMETHODCALLTYPE put_ScanTime(short NewScanTime) override;
    HRESULT STDMETHODCALLTYPE get_Run(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Run(VARIANT_BOOL NewRun) override;
    HRESULT STDMETHODCALLTYPE get_GameVer(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_GameVer(BSTR NewGameVer) override;

    // IProvideClassInfo2
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    // IPersistStreamInit and IPersistPropertyBag
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // S_OK means a property changed since the last InitNew, Load or clearing Save.
    HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    // Host names are accepted and ignored.
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR object) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    // Monikers, data transfer and color schemes are not supported.
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                                     LPCRECT posRect) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
    // With no linked data, the object counts as always current.
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    // The user class id is the same class id GetClassID reports.
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override { return GetClassID(clsid); }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT posRect, LPCRECT clipRect) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
    // S_FALSE means the message was not handled; the control has no accelerators.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override { return S_FALSE; }
    // Frame, document and border changes need no response, since the control has no UI to merge.
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override { return S_OK; }

    // IViewObject2
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                                   HDC drawDc, LPCRECTL bounds, LPCRECTL windowBounds,
                                   BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR contArg) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device,
                                          HDC targetDc, LOGPALETTE** colors) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
    // Mnemonics are not supported. Ambient changes and event freezing are acknowledged without
    // effect, so events keep firing while frozen.
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* msg) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override { return S_OK; }

private:
    // Private so only Release can delete the object.
    ~LoggerControl();

    // ShellEvents
    void CaptionChanged(const std::string& caption) override;
    void TimerChanged(bool enabled, int32_t interval) override;
    void PropertyChanged(const char* name) override;
    void DataArrival(const std::wstring& data, int32_t size, bool error) override;

    // Invoked by the timer_ callback.
    void OnTick();
    HRESULT ActivateInPlace(IOleClientSite* site, LPCRECT posRect);
    HRESULT ActivateUI();
    void Deactivate();
    HRESULT InvokeGet(DISPID id, VARIANT* result);
    HRESULT InvokePut(DISPID id, DISPPARAMS* params, UINT* argError);
    HRESULT LoadProperties(PropertyStore& store);

    // The creation reference, which CreateLoggerControl hands to the caller.
    LONG refs_ = 1;
    // Must stay declared before shell_ because shell_'s initializer reads it.
    const ControlSpec& spec_;
    // Must stay declared before shell_, which keeps a reference to it.
    Win32GamePlatform platform_;
    LoggerShell shell_;
    // Outgoing DataArrival sinks, found under spec_.eventsIid.
    ConnectionPoint events_;
    // IPropertyNotifySink sinks told of each property change.
    ConnectionPoint propertyNotify_;
    TimerWindow timer_;
    // Has a window only between ActivateInPlace and Deactivate.
    FaceWindow face_;
    // Made in Initialize, freed in the destructor, and drawn by both the face and Draw.
    HBITMAP logo_ = nullptr;
    bool dirty_ = false;
    bool initialized_ = false;  // by InitNew or a Load, once for the control's life

    // Both are loaded by Initialize; the interface info drives GetIDsOfNames and GetTypeInfo.
    ComPtr<ITypeInfo> interfaceInfo_;
    ComPtr<ITypeInfo> classInfo_;
    ComPtr<IOleClientSite> clientSite_;
    // Made by the first Advise.
    ComPtr<IOleAdviseHolder> adviseHolder_;
    // Set by SetAdvise and told to redraw when the caption changes.
    ComPtr<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0, viewFlags_ = 0;

    // All three are held only while in-place active and are released by Deactivate.
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleInPlaceFrame> frame_;
    ComPtr<IOleInPlaceUIWindow> document_;
    bool inPlaceActive_ = false;
    // Set only while inPlaceActive_ is set; Deactivate clears it first.
    bool uiActive_ = false;
};

}  // namespace trelvo::readers
