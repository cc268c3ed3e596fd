/*
 * Advise stores the reference obtained by querying each sink for the point's event interface. It
 * reuses the first empty slot, and Unadvise only empties slots, so other cookies stay valid. The
 * enumerator has its own reference count and list, and adds a reference to each point it hands
 * out.
 */
#include "connection_point.h"

#include <olectl.h>

#include <new>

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
    // A sink lacking the event interface is refused. The stored reference is the queried one, not
    // the IUnknown passed in.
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
    // Rejects 0, cookies past the array and slots already emptied, so unadvising twice fails the
    // second time.
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    sinks_[cookie - 1].reset();
    return S_OK;
}

void ConnectionPoint::ForEachSink(const std::function<void(IUnknown*)>& fn) {
    const std::vector<ComPtr<IUnknown>> sinks = sinks_;
    for (const auto& sink : sinks)
        if (sink) fn(sink.get());
}

HRESULT ConnectionPointEnum::Create(std::vector<ComPtr<IConnectionPoint>> points, size_t position,
                                    IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) ConnectionPointEnum(std::move(points), position);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ConnectionPointEnum::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IEnumConnectionPoints) return E_NOINTERFACE;
    *ppv = static_cast<IEnumConnectionPoints*>(this);
    AddRef();
    return S_OK;
}

ULONG ConnectionPointEnum::AddRef() { return InterlockedIncrement(&refs_); }

ULONG ConnectionPointEnum::Release() {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
}

// Without a count to read back the caller could not release more than one
// point, so asking for several needs one.
HRESULT ConnectionPointEnum::Next(ULONG count, IConnectionPoint** points, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (!points || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    // Each point handed out gets its own reference, which the caller must release.
    for (; n < count && next_ < points_.size(); ++n, ++next_) {
        points[n] = points_[next_].get();
        points[n]->AddRef();
    }
    if (fetched) *fetched = n;
    // Asking for 3 with 2 left fetches 2 and returns S_FALSE.
    return n == count ? S_OK : S_FALSE;
}

HRESULT ConnectionPointEnum::Skip(ULONG count) {
    // Skipping past the end parks the position at the end and reports S_FALSE.
    if (count > points_.size() - next_) {
        next_ = points_.size();
        return S_FALSE;
    }
    next_ += count;
    return S_OK;
}

HRESULT ConnectionPointEnum::Reset() {
    next_ = 0;
    return S_OK;
}

// Copying the list adds a reference to each point. The clone starts at the current position and
// then advances on its own.
HRESULT ConnectionPointEnum::Clone(IEnumConnectionPoints** copy) { return Create(points_, next_, copy); }

}  // namespace trelvo::readers
