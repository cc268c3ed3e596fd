/*
 * Declares the two COM objects of a control's container. HostSite places the control in a window
 * the caller keeps. EventSink receives the control's events and calls the given handler. Each
 * object starts with one reference that belongs to its creator. Most of the in-place and frame
 * methods accept the request without acting on it, and a few refuse it: the host offers no
 * monikers, menus, border space or accelerators.
 */
#pragma once
// The container side of one hosted control: client site, in-place site and
// frame in one window, and the sink of the control's DataArrival.
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <functional>
#include <string>

namespace trelvo::sim {

// The three interfaces share a single reference count and a single window.
class HostSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    // The window handle is borrowed and never destroyed here, so the window must outlive the site.
    explicit HostSite(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // InterlockedIncrement keeps the count correct when COM calls arrive on different threads.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT pos) override;

    // IOleInPlaceUIWindow, IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    // The host refuses to give the control any toolbar or border space.
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the frame did not use the keystroke, so the control handles
    // it itself.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // The rectangle runs from left 10, top 10 to right 239, bottom 102, a control of 229 by 92
    // pixels. OnPosRectChange overwrites it.
    RECT position{10, 10, 10 + 229, 10 + 92};  // where the control sits in the window

private:
    // The count starts at 1 for the creator, who ends its use with Release instead of delete.
    LONG refs_ = 1;
    HWND window_;
};

// Answers the control's event interface and hands each DataArrival on.
class EventSink final : public IDispatch {
public:
    using Handler = std::function<void(const std::wstring& data, long size, VARIANT_BOOL error)>;
    // eventsIid is the control's event interface. QueryInterface answers to it as well as to
    // IUnknown and IDispatch.
    EventSink(const IID& eventsIid, Handler handler) : iid_(eventsIid), handler_(std::move(handler)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Only DISPID 1 is handled, with exactly three arguments. Type information is not offered,
    // since GetTypeInfoCount reports 0.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError) override;

private:
    LONG refs_ = 1;
    IID iid_;
    // The handler is called on the same thread as Invoke, with a copy of the Data text.
    Handler handler_;
};

}  // namespace trelvo::sim
