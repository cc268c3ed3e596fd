/*
 * Wraps LoggerShell in an ActiveX control. Automation calls on ScanTime, Run and GameVer pass
 * through Invoke to InvokeGet or InvokePut and then to the typed accessors, which forward to the
 * shell. The shell answers through the private ShellEvents overrides, which fire DataArrival to
 * event sinks, send OnChanged to property sinks, repaint through the view sink or reset the timer.
 * Persistence hands the shell to Read/WriteLoggerProperties over a stream-backed or bag-backed
 * store, and initialized_ admits one InitNew or successful Load. Embedding goes ActivateInPlace,
 * then ActivateUI, and Deactivate undoes both in reverse.
 */
#include "logger_control.h"

#include <olectl.h>

#include <cstring>
#include <new>

#include "dll_module.h"
#include "property_store.h"

namespace trelvo::readers {
namespace {

// Returned by GetMiscStatus for every aspect; SETCLIENTSITEFIRST asks the container for
// SetClientSite before InitNew or Load, and ACTIVATEWHENVISIBLE asks it to activate the control as
// soon as it shows.
constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
// The DISPID that every event sink's Invoke receives for the DataArrival event.
constexpr DISPID kDataArrivalId = 1;

// Copies by length, so embedded nulls survive and an empty string still gives a valid empty BSTR;
// null comes back only when allocation fails.
BSTR AllocText(const std::wstring& text) { return SysAllocStringLen(text.data(), UINT(text.size())); }

}  // namespace

// The object is born with one reference. QueryInterface adds the caller's reference and Release
// drops the birth one, so success leaves a count of 1 owned by the caller. On any failure the
// Release reaches 0 and deletes the object; *ppv stays unwritten if Initialize failed and null if
// QueryInterface failed.
HRESULT CreateLoggerControl(REFIID riid, void** ppv) {
    auto* control = new (std::nothrow) LoggerControl();
    if (!control) return E_OUTOFMEMORY;
    HRESULT hr = control->Initialize();
    if (SUCCEEDED(hr)) hr = control->QueryInterface(riid, ppv);
    control->Release();
    return hr;
}

// Members are built in declaration order, so spec_ and platform_ exist before shell_ reads them.
// The shell constructor only stores its references, so no event reaches this half-built control.
LoggerControl::LoggerControl()
    : spec_(ThisControl()),
      shell_({spec_.windowTitle, spec_.notFoundCaption}, platform_, *this, spec_.createBuilder(LOCALE_USER_DEFAULT)),
      events_(this, spec_.eventsIid),
      propertyNotify_(this, IID_IPropertyNotifySink),
      timer_([this] { OnTick(); }) {
    // Keeps the module loaded while this object lives; the destructor's UnlockModule balances it.
    LockModule();
}

// Teardown runs before the sinks are dropped, so the in-place site still hears
// OnInPlaceDeactivate. The shell member is destroyed after this body and closes any open process
// handle.
LoggerControl::~LoggerControl() {
    Deactivate();
    events_.UnadviseAll();
    propertyNotify_.UnadviseAll();
    // The control owns the bitmap made in Initialize and frees it here.
    if (logo_) DeleteObject(logo_);
    UnlockModule();
}

// Fails first if the timer window could not be made. The type library is loaded from the module's
// own file without registering it.
HRESULT LoggerControl::Initialize() {
    if (!timer_.Created()) return HRESULT_FROM_WIN32(GetLastError());
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.put());
    if (FAILED(hr)) return hr;
    // The interface info serves IDispatch and the class info serves IProvideClassInfo; both are
    // needed before the object is handed out.
    if (FAILED(hr = library->GetTypeInfoOfGuid(spec_.iid, interfaceInfo_.put()))) return hr;
    if (FAILED(hr = library->GetTypeInfoOfGuid(spec_.clsid, classInfo_.put()))) return hr;
    logo_ = CreateLogo(spec_.windowTitle);
    return S_OK;
}

HRESULT LoggerControl::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Each interface is reached by a static_cast to its own base so the pointer gets the right
    // vtable. IUnknown and IDispatch both resolve to ILoggerControl, which keeps COM identity
    // stable. IPersist goes through IPersistStreamInit and IOleWindow goes through
    // IOleInPlaceObject.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == spec_.iid)
        *ppv = static_cast<ILoggerControl*>(this);
    else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
        *ppv = static_cast<IProvideClassInfo2*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IPersistPropertyBag)
        *ppv = static_cast<IPersistPropertyBag*>(this);
    else if (riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        *ppv = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IViewObject || riid == IID_IViewObject2)
        *ppv = static_cast<IViewObject2*>(this);
    else if (riid == IID_IOleControl)
        *ppv = static_cast<IOleControl*>(this);
    else
        return E_NOINTERFACE;
    // The pointer handed out carries its own reference, as COM requires.
    AddRef();
    return S_OK;
}

ULONG LoggerControl::AddRef() { return InterlockedIncrement(&refs_); }

ULONG LoggerControl::Release() {
    // The decrement is atomic, so concurrent releases cannot both reach zero.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
}

// ---- automation ----

HRESULT LoggerControl::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT LoggerControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // There is one type info only, the default interface; interfaceInfo_ is set by a successful
    // Initialize.
    if (index != 0) return DISP_E_BADINDEX;
    *info = interfaceInfo_.get();
    (*info)->AddRef();
    return S_OK;
}

HRESULT LoggerControl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    // Names are resolved only against the default interface, so riid must be IID_NULL, as
    // IDispatch requires.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispGetIDsOfNames(interfaceInfo_.get(), names, count, ids);
}

HRESULT LoggerControl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO*, UINT* argError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return E_INVALIDARG;
    // GameVer is accepted only when the spec publishes it; otherwise its DISPID is an unknown
    // member.
    const bool known = id == spec_.dispidScanTime || id == spec_.dispidRun ||
                       (spec_.hasGameVer && id == spec_.dispidGameVer);
    if (!known) return DISP_E_MEMBERNOTFOUND;
    // Put flags are checked first, so a call carrying both put and get flags is treated as a put.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return InvokePut(id, params, argError);
    // A VB-style read of Run arrives as PROPERTYGET|METHOD with cArgs 0 and goes to
    // InvokeGet(dispidRun); any argument count other than zero is refused.
    if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
        if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        return InvokeGet(id, result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

// Each getter writes straight into the matching union member of a local variant. The final branch
// is GameVer because Invoke admits only three ids. A null result means the caller discards the
// value; otherwise VariantCopy gives the caller its own copy, including a fresh BSTR.
HRESULT LoggerControl::InvokeGet(DISPID id, VARIANT* result) {
    Variant value;
    HRESULT hr;
    if (id == spec_.dispidScanTime) {
        V_VT(value.get()) = VT_I2;
        hr = get_ScanTime(&V_I2(value.get()));
    } else if (id == spec_.dispidRun) {
        V_VT(value.get()) = VT_BOOL;
        hr = get_Run(&V_BOOL(value.get()));
    } else {
        V_VT(value.get()) = VT_BSTR;
        hr = get_GameVer(&V_BSTR(value.get()));
    }
    if (FAILED(hr)) return hr;
    if (result) {
        VariantInit(result);
        return VariantCopy(result, value.get());
    }
    return S_OK;
}

HRESULT LoggerControl::InvokePut(DISPID id, DISPPARAMS* params, UINT* argError) {
    // A put takes exactly one value. The only named argument allowed is DISPID_PROPERTYPUT.
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs > 1 || (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_PARAMNOTFOUND;
    const VARTYPE type = id == spec_.dispidScanTime ? VT_I2 : id == spec_.dispidRun ? VT_BOOL : VT_BSTR;
    Variant value;
    // The value is coerced to the property's type, so a VT_BSTR "250" becomes VT_I2 250. A VT_I4
    // 40000 overflows a short and is reported as a type mismatch at argument index 0.
    if (FAILED(VariantChangeType(value.get(), &params->rgvarg[0], 0, type))) {
        if (argError) *argError = 0;
        return DISP_E_TYPEMISMATCH;
    }
    if (type == VT_I2) return put_ScanTime(V_I2(value.get()));
    if (type == VT_BOOL) return put_Run(V_BOOL(value.get()));
    return put_GameVer(V_BSTR(value.get()));
}

HRESULT LoggerControl::get_ScanTime(short* value) {
    if (!value) return E_POINTER;
    *value = shell_.ScanTime();
    return S_OK;
}

// Any short is passed to the shell unchecked, including zero and negatives.
HRESULT LoggerControl::put_ScanTime(short NewScanTime) {
    shell_.PutScanTime(NewScanTime);
    return S_OK;
}

HRESULT LoggerControl::get_Run(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = shell_.Run() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT LoggerControl::put_Run(VARIANT_BOOL NewRun) {
    // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    shell_.PutRun(NewRun != VARIANT_FALSE);
    return S_OK;
}

HRESULT LoggerControl::get_GameVer(BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    // *value is null on every failure path; E_NOTIMPL means this spec has no GameVer.
    if (!spec_.hasGameVer) return E_NOTIMPL;
    *value = AllocText(shell_.GameVer());
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT LoggerControl::put_GameVer(BSTR NewGameVer) {
    if (!spec_.hasGameVer) return E_NOTIMPL;
    // A null BSTR stands for an empty string, and SysStringLen gives 0 for it. Copying by length
    // keeps embedded nulls.
    shell_.PutGameVer(std::wstring(NewGameVer ? NewGameVer : L"", SysStringLen(NewGameVer)));
    return S_OK;
}

// ---- class information and events ----

HRESULT LoggerControl::GetClassInfo(ITypeInfo** info) {
    // The caller gets its own reference to the coclass type info loaded by Initialize.
    if (!info) return E_POINTER;
    *info = classInfo_.get();
    (*info)->AddRef();
    return S_OK;
}

HRESULT LoggerControl::GetGUID(DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    *guid = GUID_NULL;
    // Only the default source interface is answered; hosts use it to find the event interface to
    // sink.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = spec_.eventsIid;
    return S_OK;
}

HRESULT LoggerControl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    // Enumerates the event point and the property-notify point, starting at position 0.
    return ConnectionPointEnum::Create({&events_, &propertyNotify_}, 0, points);
}

HRESULT LoggerControl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (riid == spec_.eventsIid)
        *point = &events_;
    else if (riid == IID_IPropertyNotifySink)
        *point = &propertyNotify_;
    else
        return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
}

// One BSTR is allocated and shared by every sink, then freed after the loop, so a sink must copy
// Data to keep it. A failed allocation passes a null BSTR, which sinks read as empty.
void LoggerControl::DataArrival(const std::wstring& data, int32_t size, bool error) {
    VARIANT args[3];
    // Arguments go in reverse: Error, Size, Data.
    V_VT(&args[0]) = VT_BOOL;
    V_BOOL(&args[0]) = error ? VARIANT_TRUE : VARIANT_FALSE;
    V_VT(&args[1]) = VT_I4;
    V_I4(&args[1]) = size;
    V_VT(&args[2]) = VT_BSTR;
    V_BSTR(&args[2]) = AllocText(data);
    DISPPARAMS params{args, nullptr, 3, 0};
    // Each sink's HRESULT is ignored, so one failing sink does not stop delivery to the rest.
    events_.ForEachSink([&](IUnknown* sink) {
        auto* dispatch = static_cast<IDispatch*>(sink);
        dispatch->Invoke(kDataArrivalId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                         nullptr);
    });
    SysFreeString(V_BSTR(&args[2]));
}

// Every change marks the control dirty, so IsDirty asks the host to save. Names other than
// "ScanTime" and "Run" map to dispidGameVer.
void LoggerControl::PropertyChanged(const char* name) {
    dirty_ = true;
    const DISPID id = std::strcmp(name, "ScanTime") == 0 ? spec_.dispidScanTime
                      : std::strcmp(name, "Run") == 0    ? spec_.dispidRun
                                                         : spec_.dispidGameVer;
    propertyNotify_.ForEachSink([id](IUnknown* sink) { static_cast<IPropertyNotifySink*>(sink)->OnChanged(id); });
}

void LoggerControl::CaptionChanged(const std::string& caption) {
    face_.SetCaption(caption);
    // lindex -1 tells the view sink that all of the content aspect changed, so the host redraws
    // through Draw.
    if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

void LoggerControl::TimerChanged(bool enabled, int32_t interval) { timer_.Set(enabled, interval); }

// Runs on each timer_ callback and forwards the tick to the shell only while Run is on.
void LoggerControl::OnTick() {
    if (!shell_.Run()) return;  // a tick already queued when Run went off
    ComPtr<ILoggerControl> keepAlive(this);  // the host may let go of us inside its handler
    shell_.Tick();
}

// ---- persistence ----

HRESULT LoggerControl::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = spec_.clsid;
    return S_OK;
}

HRESULT LoggerControl::InitNew() {
    // Only one InitNew or Load is accepted per object. The shell reset also fires TimerChanged and
    // CaptionChanged, which stop the timer and set the caption.
    if (initialized_) return E_UNEXPECTED;
    shell_.InitProperties();
    dirty_ = false;
    initialized_ = true;
    return S_OK;
}

HRESULT LoggerControl::Load(IStream* stream) {
    // The whole stream is read into a memory store before any property is applied. A failed read
    // leaves initialized_ false.
    if (initialized_) return E_UNEXPECTED;
    if (!stream) return E_POINTER;
    MemoryPropertyStore store;
    HRESULT hr = store.Load(stream);
    if (FAILED(hr)) return hr;
    return LoadProperties(store);
}

HRESULT LoggerControl::Save(IStream* stream, BOOL clearDirty) {
    // Properties are written to a memory store first and then to the stream. dirty_ is cleared
    // only when both steps succeed and clearDirty is set.
    if (!stream) return E_POINTER;
    MemoryPropertyStore store;
    HRESULT hr = WriteLoggerProperties(shell_, store, spec_.hasGameVer);
    if (SUCCEEDED(hr)) hr = store.Save(stream);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    return hr;
}

HRESULT LoggerControl::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    // Builds the same content as Save and reports the store's maximum size; write errors are not
    // reported here.
    MemoryPropertyStore store;
    WriteLoggerProperties(shell_, store, spec_.hasGameVer);
    size->QuadPart = store.MaxSize();
    return S_OK;
}

HRESULT LoggerControl::Load(IPropertyBag* bag, IErrorLog* log) {
    if (initialized_) return E_UNEXPECTED;
    if (!bag) return E_POINTER;
    // Read errors on a bag go to the host's error log when one is given.
    BagPropertyStore store(bag, log);
    return LoadProperties(store);
}

// A load that failed part-way leaves the control open to a fresh InitNew.
HRESULT LoggerControl::LoadProperties(PropertyStore& store) {
    const HRESULT hr = ReadLoggerProperties(shell_, store, spec_.hasGameVer);
    // Cleared even on failure, since nothing has changed since the attempt.
    dirty_ = false;
    if (SUCCEEDED(hr)) initialized_ = true;
    return hr;
}

// saveAll is ignored: every property is always written. No error log is passed.
HRESULT LoggerControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag) return E_POINTER;
    BagPropertyStore store(bag, nullptr);
    HRESULT hr = WriteLoggerProperties(shell_, store, spec_.hasGameVer);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    return hr;
}

// ---- embedding ----

HRESULT LoggerControl::SetClientSite(IOleClientSite* site) {
    // A null site means the container is detaching, so activation is torn down first while the
    // in-place site is still reachable.
    if (!site) Deactivate();
    clientSite_ = site;
    return S_OK;
}

HRESULT LoggerControl::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = clientSite_.get();
    // With no site stored, this hands back null and still returns S_OK.
    if (*site) (*site)->AddRef();
    return S_OK;
}

HRESULT LoggerControl::Close(DWORD) {
    // The save option is ignored; after deactivation the advise sinks are told the object closed.
    Deactivate();
    if (adviseHolder_) adviseHolder_->SendOnClose();
    return S_OK;
}

HRESULT LoggerControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT posRect) {
    // PRIMARY, SHOW and INPLACEACTIVATE give in-place activation only, and UIACTIVATE adds UI
    // activation. HIDE only hides the face and keeps the control in-place active. Unknown verbs
    // get OLEOBJ_S_INVALIDVERB, which is a success code. The msg, index and parent arguments are
    // ignored.
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
        return ActivateInPlace(site, posRect);
    case OLEIVERB_UIACTIVATE: {
        HRESULT hr = ActivateInPlace(site, posRect);
        return FAILED(hr) ? hr : ActivateUI();
    }
    case OLEIVERB_HIDE:
        if (face_.handle()) ShowWindow(face_.handle(), SW_HIDE);
        return S_OK;
    default:
        return OLEOBJ_S_INVALIDVERB;
    }
}

// Verbs and user type names come from the registry entries for the class id.
HRESULT LoggerControl::EnumVerbs(IEnumOLEVERB** verbs) { return OleRegEnumVerbs(spec_.clsid, verbs); }

HRESULT LoggerControl::GetUserType(DWORD form, LPOLESTR* type) { return OleRegGetUserType(spec_.clsid, form, type); }

// The control keeps its size: any other extent is refused.
HRESULT LoggerControl::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // Returns S_OK only for an exact match, so a host can confirm the current size but never
    // change it.
    const SIZEL fixed = ControlSizeHimetric();
    return size->cx == fixed.cx && size->cy == fixed.cy ? S_OK : E_FAIL;
}

HRESULT LoggerControl::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = ControlSizeHimetric();
    return S_OK;
}

HRESULT LoggerControl::Advise(IAdviseSink* sink, DWORD* connection) {
    // The advise holder is made on the first Advise. Unadvise before that returns
    // OLE_E_NOCONNECTION, and EnumAdvise returns S_OK with a null enumerator.
    if (!adviseHolder_) {
        HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put());
        if (FAILED(hr)) return hr;
    }
    return adviseHolder_->Advise(sink, connection);
}

HRESULT LoggerControl::Unadvise(DWORD connection) {
    if (!adviseHolder_) return OLE_E_NOCONNECTION;
    return adviseHolder_->Unadvise(connection);
}

HRESULT LoggerControl::EnumAdvise(IEnumSTATDATA** advise) {
    if (!advise) return E_POINTER;
    *advise = nullptr;
    if (!adviseHolder_) return S_OK;
    return adviseHolder_->EnumAdvise(advise);
}

HRESULT LoggerControl::GetMiscStatus(DWORD, DWORD* status) {
    // The same status is given for every aspect.
    if (!status) return E_POINTER;
    *status = kMiscStatus;
    return S_OK;
}

HRESULT LoggerControl::ActivateInPlace(IOleClientSite* site, LPCRECT posRect) {
    // Reactivation only re-shows the face; SW_SHOWNA does not take focus.
    if (inPlaceActive_) {
        ShowWindow(face_.handle(), SW_SHOWNA);
        return S_OK;
    }
    // A site passed by DoVerb wins over the stored client site.
    if (!site) site = clientSite_.get();
    if (!site) return E_UNEXPECTED;
    ComPtr<IOleInPlaceSite> inPlaceSite;
    HRESULT hr = site->QueryInterface(IID_IOleInPlaceSite, inPlaceSite.put_void());
    if (FAILED(hr)) return hr;
    // Only an exact S_OK allows activation; S_FALSE refuses it.
    if (inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
    if (FAILED(hr = inPlaceSite->OnInPlaceActivate())) return hr;
    inPlaceSite_ = inPlaceSite;
    // Set before the window is built, so Deactivate on a later failure calls OnInPlaceDeactivate
    // and balances the OnInPlaceActivate above.
    inPlaceActive_ = true;

    HWND parent = nullptr;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    // cb must be filled in before GetWindowContext writes into the struct.
    frameInfo.cb = sizeof frameInfo;
    if (FAILED(inPlaceSite_->GetWindow(&parent)) ||
        FAILED(inPlaceSite_->GetWindowContext(frame_.put(), document_.put(), &position, &clip, &frameInfo))) {
        Deactivate();
        return E_FAIL;
    }
    // A position from DoVerb overrides the one the site reports.
    if (posRect) position = *posRect;
    // Only the top-left corner is used, since the face has a fixed size.
    if (!face_.Create(parent, {position.left, position.top}, logo_, shell_.Caption())) {
        Deactivate();
        return HRESULT_FROM_WIN32(GetLastError());
    }
    // Places the face and tells the site the fixed size if the given rectangle differs.
    SetObjectRects(&position, &clip);
    return S_OK;
}

// Called only after ActivateInPlace has succeeded, so inPlaceSite_ is set. The flag makes repeat
// calls no-ops.
HRESULT LoggerControl::ActivateUI() {
    if (uiActive_) return S_OK;
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    auto* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_) frame_->SetActiveObject(active, nullptr);
    if (document_) document_->SetActiveObject(active, nullptr);
    return S_OK;
}

HRESULT LoggerControl::UIDeactivate() {
    // Undoes ActivateUI in reverse: the active object is cleared from the frame and the document
    // before the site is told.
    if (!uiActive_) return S_OK;
    uiActive_ = false;
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    if (document_) document_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

// The single teardown of in-place activation.
void LoggerControl::Deactivate() {
    // Runs first so UI activation never outlives in-place activation; it is a no-op when the
    // control is not UI-active.
    UIDeactivate();
    if (!inPlaceActive_) return;
    inPlaceActive_ = false;
    face_.Destroy();
    // The site is moved out and both flags are cleared before OnInPlaceDeactivate. A re-entrant
    // call from the site then finds nothing to tear down.
    ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
    frame_.reset();
    document_.reset();
    if (site) site->OnInPlaceDeactivate();
}

HRESULT LoggerControl::InPlaceDeactivate() {
    // Always succeeds, including when the control is not active.
    Deactivate();
    return S_OK;
}

HRESULT LoggerControl::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = face_.handle();
    // E_FAIL means there is no face window, because the control is not in-place active.
    return *window ? S_OK : E_FAIL;
}

// The host may place the control anywhere but not size it: the face snaps
// back and the host is told the size it keeps.
HRESULT LoggerControl::SetObjectRects(LPCRECT posRect, LPCRECT) {
    if (!posRect) return E_POINTER;
    // The clip rectangle is ignored. Only the position is used: the face moves and keeps its size.
    face_.Move({posRect->left, posRect->top});
    const SIZE size = ControlSizePixels();
    // If the face were 32 by 32 pixels and the host offered (0,0)-(200,100), the site would be
    // told (0,0)-(32,32).
    if (inPlaceSite_ && (posRect->right - posRect->left != size.cx || posRect->bottom - posRect->top != size.cy)) {
        RECT fixed{posRect->left, posRect->top, posRect->left + size.cx, posRect->top + size.cy};
        inPlaceSite_->OnPosRectChange(&fixed);
    }
    return S_OK;
}

// ---- drawing ----

HRESULT LoggerControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc, LPCRECTL bounds, LPCRECTL,
                            BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    // Paints the same logo and caption as the live face into the given bounds, for printing or an
    // inactive view. Other arguments and the continue callback are ignored.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!drawDc || !bounds) return E_INVALIDARG;
    const RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
    PaintFace(drawDc, area, logo_, shell_.Caption());
    return S_OK;
}

HRESULT LoggerControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    // Replaces any earlier sink. The aspects and flags are only stored for GetAdvise, and
    // CaptionChanged uses the sink to request redraws.
    viewAspects_ = aspects;
    viewFlags_ = flags;
    viewSink_ = sink;
    return S_OK;
}

HRESULT LoggerControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    // Each out-parameter is optional; a returned sink carries its own reference.
    if (aspects) *aspects = viewAspects_;
    if (flags) *flags = viewFlags_;
    if (sink) {
        *sink = viewSink_.get();
        if (*sink) (*sink)->AddRef();
    }
    return S_OK;
}

HRESULT LoggerControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    // The index and target device are ignored; the result is the same fixed extent IOleObject
    // reports.
    return GetExtent(aspect, size);
}

HRESULT LoggerControl::GetControlInfo(CONTROLINFO* info) {
    // No mnemonics: an empty accelerator table and no flags.
    if (!info) return E_POINTER;
    info->cb = sizeof *info;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

}  // namespace trelvo::readers
