#include "connection_point.h"

#include <olectl.h>

namespace trelvo::readers {

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    *container = container_;
    container_->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IUnknown> wanted;
    if (FAILED(sink->QueryInterface(iid_, wanted.put_void()))) return CONNECT_E_CANNOTCONNECT;
    for (size_t slot = 0; slot < sinks_.size(); ++slot)
        if (!sinks_[slot]) {
            sinks_[slot] = std::move(wanted);
            *cookie = DWORD(slot + 1);
            return S_OK;
        }
    sinks_.push_back(std::move(wanted));
    *cookie = DWORD(sinks_.size());
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    sinks_[cookie - 1].reset();
    return S_OK;
}

void ConnectionPoint::ForEachSink(const std::function<void(IUnknown*)>& fn) {
    const std::vector<ComPtr<IUnknown>> sinks = sinks_;
    for (const auto& sink : sinks)
        if (sink) fn(sink.get());
}

}  // namespace trelvo::readers
