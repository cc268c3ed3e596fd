/*
 * Hosts one ActiveX control, found by its ProgID, inside a parent window and forwards its
 * DataArrival events. ReaderControl::Create builds a ControlSite, which serves as the control's
 * client site, in-place site and frame. The site creates the control, activates it in place over a
 * fixed rectangle and connects an EventSink to the control's default source interface. EventSink
 * turns each DataArrival into a wide string for the window's handler. Property writes go through
 * the control's IDispatch with DISPIDs from the ReaderControlKind, and Destroy tears everything
 * down in reverse order.
 */
#include "panel/app/reader_host.h"

#include <ocidl.h>
#include <olectl.h>

#include <utility>

namespace trelvo::panel {

namespace {

// Holds one reference. reset releases it, and put releases the old pointer before giving out its
// address, so a call can fill it with a new, already counted reference. get adds no reference.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** put() { reset(); return &p_; }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

constexpr DISPID kDataArrival = 1;

// Pixels to the HIMETRIC units of the control's extent.
LONG ToHimetric(LONG pixels) { return MulDiv(pixels, 2540, 96); }

}  // namespace

// The event sink: DataArrival(Data, Size, Error) handed to the window's handler.
class EventSink final : public IDispatch {
public:
    EventSink(IID iid, ReaderControl::DataHandler handler) : iid_(iid), handler_(std::move(handler)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Answering for the source iid as well lets the connection point query the sink as the
        // event interface.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == iid_) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return n;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        // Other ids and empty argument lists are accepted and ignored; the Size and Error
        // arguments are never read.
        if (id != kDataArrival || !params || params->cArgs < 1) return S_OK;
        // Arguments arrive last first: Data is the final one.
        VARIANT& data = params->rgvarg[params->cArgs - 1];
        std::wstring text;
        BSTR b = nullptr;
        // Data may arrive by value or by reference. Any other type, or a null string, hands the
        // handler an empty text.
        if (V_VT(&data) == VT_BSTR) b = V_BSTR(&data);
        else if (V_VT(&data) == (VT_BSTR | VT_BYREF) && V_BSTRREF(&data)) b = *V_BSTRREF(&data);
        if (b) text.assign(b, SysStringLen(b));
        if (handler_) handler_(text);
        return S_OK;
    }

private:
    ~EventSink() = default;
    // Starts with the creator's reference. The last Release deletes the sink, which is why the
    // destructor is private.
    LONG refs_ = 1;
    IID iid_;
    ReaderControl::DataHandler handler_;
};

// The container of one control: client site, in-place site and frame.
class ControlSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    ControlSite(HWND parent, const RECT& place) : parent_(parent), place_(place) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Each interface comes from the base that implements it. IOleWindow and
        // IOleInPlaceUIWindow are served through the bases derived from them.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite) *ppv = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) *ppv = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
            *ppv = static_cast<IOleInPlaceFrame*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return n;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
        if (m) *m = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** c) override {
        if (c) *c = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the site and the frame)
    STDMETHODIMP GetWindow(HWND* w) override {
        // This one override serves both IOleInPlaceSite and IOleInPlaceFrame, and each reports the
        // parent window.
        if (!w) return E_POINTER;
        *w = parent_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        // The frame is returned with a reference that the caller releases. A null document window
        // means the frame serves as both, and position and clip are the same fixed rectangle.
        if (!frame || !doc || !pos || !clip) return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        *doc = nullptr;
        *pos = place_;
        *clip = place_;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = parent_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
        ComPtr<IOleInPlaceObject> inPlace;
        // The requested rectangle is applied as both position and clip. place_ keeps its first
        // value, so GetWindowContext still reports the original rectangle.
        if (rect && object_ && SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void())))
            inPlace->SetObjectRects(rect, rect);
        return S_OK;
    }

    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the keystroke was not taken as an accelerator.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // The client site is set before InitNew so the control can reach its container while it
    // initialises. The extent is given before activation. The dispatch pointer, control window and
    // rectangles are taken only after DoVerb succeeds. A missing IPersistStreamInit or event
    // connection does not fail activation.
    bool Activate(const CLSID& clsid, ReaderControl::DataHandler onData) {
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.put_void())))
            return false;
        object_->SetClientSite(this);
        ComPtr<IPersistStreamInit> persist;
        if (SUCCEEDED(object_->QueryInterface(IID_IPersistStreamInit, persist.put_void()))) persist->InitNew();
        // Example: a 200 x 100 pixel place gives 5292 x 2646 HIMETRIC.
        SIZEL extent{ToHimetric(place_.right - place_.left), ToHimetric(place_.bottom - place_.top)};
        object_->SetExtent(DVASPECT_CONTENT, &extent);
        if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, parent_, &place_))) return false;
        object_->QueryInterface(IID_IDispatch, dispatch_.put_void());
        ComPtr<IOleInPlaceObject> inPlace;
        if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void()))) {
            inPlace->GetWindow(&window_);
            inPlace->SetObjectRects(&place_, &place_);
        }
        Connect(std::move(onData));
        return true;
    }

    void Connect(ReaderControl::DataHandler onData) {
        IID source{};
        if (!SourceInterface(source)) return;
        ComPtr<IConnectionPointContainer> container;
        if (FAILED(object_->QueryInterface(IID_IConnectionPointContainer, container.put_void()))) return;
        if (FAILED(container->FindConnectionPoint(source, point_.put()))) return;
        auto* sink = new EventSink(source, std::move(onData));
        if (FAILED(point_->Advise(sink, &cookie_))) cookie_ = 0;
        // Advise takes its own reference, so after this Release the connection point is the sink's
        // only owner. If Advise failed, this Release frees the sink.
        sink->Release();
    }

    // IProvideClassInfo2 names the default source directly. Otherwise the coclass type info is
    // searched for the implemented interface flagged both default and source.
    bool SourceInterface(IID& iid) {
        ComPtr<IProvideClassInfo2> info2;
        if (SUCCEEDED(object_->QueryInterface(IID_IProvideClassInfo2, info2.put_void())) &&
            SUCCEEDED(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid)))
            return true;
        ComPtr<IProvideClassInfo> info;
        if (FAILED(object_->QueryInterface(IID_IProvideClassInfo, info.put_void()))) return false;
        ComPtr<ITypeInfo> classInfo;
        if (FAILED(info->GetClassInfo(classInfo.put()))) return false;
        TYPEATTR* attr = nullptr;
        if (FAILED(classInfo->GetTypeAttr(&attr))) return false;
        bool found = false;
        for (UINT i = 0; i < attr->cImplTypes && !found; ++i) {
            INT flags = 0;
            if (FAILED(classInfo->GetImplTypeFlags(i, &flags))) continue;
            if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
                continue;
            HREFTYPE ref = 0;
            ComPtr<ITypeInfo> sourceInfo;
            if (FAILED(classInfo->GetRefTypeOfImplType(i, &ref)) || FAILED(classInfo->GetRefTypeInfo(ref, sourceInfo.put())))
                continue;
            TYPEATTR* sourceAttr = nullptr;
            if (SUCCEEDED(sourceInfo->GetTypeAttr(&sourceAttr))) {
                iid = sourceAttr->guid;
                sourceInfo->ReleaseTypeAttr(sourceAttr);
                found = true;
            }
        }
        // Each TYPEATTR goes back to the type info that gave it.
        classInfo->ReleaseTypeAttr(attr);
        return found;
    }

    void Teardown() {
        // Unadvise comes first so that no event reaches the handler while the control closes.
        // Detaching the client site later drops the control's reference to this site.
        if (point_ && cookie_) point_->Unadvise(cookie_);
        cookie_ = 0;
        point_.reset();
        dispatch_.reset();
        if (object_) {
            ComPtr<IOleInPlaceObject> inPlace;
            if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void()))) inPlace->InPlaceDeactivate();
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
            object_.reset();
        }
        window_ = nullptr;
    }

    IDispatch* dispatch() const { return dispatch_.get(); }
    HWND window() const { return window_; }

private:
    ~ControlSite() = default;
    LONG refs_ = 1;
    HWND parent_;
    RECT place_;
    HWND window_ = nullptr;
    ComPtr<IOleObject> object_;
    ComPtr<IDispatch> dispatch_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

ReaderControl::~ReaderControl() { Destroy(); }

bool ReaderControl::Create(const ReaderControlKind& kind, HWND parent, const RECT& place, DataHandler onData) {
    kind_ = kind;
    CLSID clsid{};
    // An unknown ProgID fails before any site exists, though kind_ has already been kept.
    if (FAILED(CLSIDFromProgID(kind.progId, &clsid))) return false;
    auto* site = new ControlSite(parent, place);
    if (!site->Activate(clsid, std::move(onData))) {
        // Teardown undoes whatever part of activation succeeded before the creator's reference is
        // dropped.
        site->Teardown();
        site->Release();
        return false;
    }
    site_ = site;
    return true;
}

void ReaderControl::Destroy() {
    // Returns at once when nothing was created or teardown already ran, so the destructor can
    // follow an explicit call.
    if (!site_) return;
    site_->Teardown();
    site_->Release();
    site_ = nullptr;
}

void ReaderControl::Put(DISPID id, VARIANT& value) {
    if (!site_ || !site_->dispatch()) return;
    // A property put needs its single argument named DISPID_PROPERTYPUT. Nothing happens before
    // Create succeeds, and the result of Invoke is not checked.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    site_->dispatch()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                              nullptr);
}

void ReaderControl::SetScanTime(short ms) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I2;
    V_I2(&v) = ms;
    Put(kind_.scanTimeId, v);
}

void ReaderControl::SetRun(bool run) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BOOL;
    // VARIANT_TRUE is -1, the Automation form of true.
    V_BOOL(&v) = run ? VARIANT_TRUE : VARIANT_FALSE;
    Put(kind_.runId, v);
}

void ReaderControl::Show(bool visible) {
    // SW_SHOWNA shows the control's window without activating it. Nothing happens when the control
    // made no window.
    if (site_ && site_->window()) ShowWindow(site_->window(), visible ? SW_SHOWNA : SW_HIDE);
}

}  // namespace trelvo::panel
