/*
 * Gives COM a container for one control and turns its events into C++ calls. HostSite answers as
 * client site, in-place site and frame for a single window. The rectangle that OnPosRectChange
 * stores is the one GetWindowContext hands back. EventSink unpacks DataArrival's three arguments
 * and passes them to its handler. Both objects count their own references and delete themselves
 * when the count reaches zero.
 */
#include "sim/host/host_site.h"

namespace trelvo::sim {

HRESULT HostSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // One object serves three interface families, and each cast selects the matching base, so the
    // returned pointer has the right vtable.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG HostSite::Release() {
    LONG left = InterlockedDecrement(&refs_);
    // The count is read from InterlockedDecrement's result rather than from refs_, because refs_
    // no longer exists once the object has deleted itself.
    if (left == 0) delete this;
    return left;
}

HRESULT HostSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT HostSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT HostSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
}

HRESULT HostSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos, LPRECT clip,
                                   LPOLEINPLACEFRAMEINFO info) {
    if (!frame || !document || !pos || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame pointer goes out as a new reference, which the caller must release.
    AddRef();
    *document = nullptr;
    *pos = position;
    // The clip rectangle is always the window's whole client area, so the control is never clipped
    // to less than the window.
    GetClientRect(window_, clip);
    info->fMDIApp = FALSE;
    info->hwndFrame = window_;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT HostSite::OnPosRectChange(LPCRECT pos) {
    if (!pos) return E_POINTER;
    // The next GetWindowContext reports the moved rectangle.
    position = *pos;
    return S_OK;
}

HRESULT EventSink::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The control's own event interface is also accepted, so a connection point that queries the
    // sink for it gets this object.
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != iid_) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG EventSink::Release() {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    constexpr DISPID kDataArrival = 1;
    // DataArrival is the only event handled; any other DISPID is refused.
    if (id != kDataArrival) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
    // Arguments arrive in reverse order: Error, Size, Data.
    const VARIANT& error = params->rgvarg[0];
    const VARIANT& size = params->rgvarg[1];
    const VARIANT& data = params->rgvarg[2];
    // Arguments of any other type are refused before they are read, so V_BSTR, V_I4 and V_BOOL
    // only ever read the member they name.
    if (V_VT(&data) != VT_BSTR || V_VT(&size) != VT_I4 || V_VT(&error) != VT_BOOL) return DISP_E_TYPEMISMATCH;
    BSTR text = V_BSTR(&data);
    // A null BSTR becomes an empty string, since SysStringLen returns 0 for null.
    handler_(std::wstring(text ? text : L"", SysStringLen(text)), V_I4(&size), V_BOOL(&error));
    return S_OK;
}

}  // namespace trelvo::sim
