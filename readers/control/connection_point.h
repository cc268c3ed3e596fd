#pragma once
// The control's outgoing interfaces: each a small sink array (cookie =
// slot + 1), and their enumeration for containers that look them up that way.
#include <ocidl.h>

#include <functional>
#include <vector>

#include "com_ptr.h"

namespace trelvo::readers {

class ConnectionPoint final : public IConnectionPoint {
public:
    // Lives inside its container and shares the container's reference count.
    ConnectionPoint(IConnectionPointContainer* container, const IID& iid) : container_(container), iid_(iid) {}
    ~ConnectionPoint() { UnadviseAll(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return container_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return container_->Release(); }

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override { return E_NOTIMPL; }

    const IID& iid() const { return iid_; }
    // Calls fn for each sink, on a copy of the array so that sinks may come
    // and go from inside the call.
    void ForEachSink(const std::function<void(IUnknown*)>& fn);
    void UnadviseAll() { sinks_.clear(); }

private:
    IConnectionPointContainer* container_;
    IID iid_;
    std::vector<ComPtr<IUnknown>> sinks_;
};

// Holds a reference to every point it hands out, and so keeps their
// container, and with it the library, alive.
class ConnectionPointEnum final : public IEnumConnectionPoints {
public:
    static HRESULT Create(std::vector<ComPtr<IConnectionPoint>> points, size_t position,
                          IEnumConnectionPoints** out);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** copy) override;

private:
    ConnectionPointEnum(std::vector<ComPtr<IConnectionPoint>> points, size_t position)
        : points_(std::move(points)), next_(position) {}
    ~ConnectionPointEnum() = default;

    LONG refs_ = 1;
    std::vector<ComPtr<IConnectionPoint>> points_;
    size_t next_;
};

}  // namespace trelvo::readers
