// ControlHost.exe: hosts one reader control on a window as the control panel
// does (created by ProgID, InitNew, activated in place, properties put by
// dispatch id, DataArrival sunk) and records each event.
//
// ControlHost --progid Gtr2Logger.Gtr2Logger --out events.txt
//             [--scantime 50] [--run 1] [--gamever 1.1.0.0] [--ms 3000]
//             [--title ControlHost] [--points find|enumerate]
//
// --points enumerate finds the event point as containers do that walk the
// control's connection points instead of asking for the event interface.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <shellapi.h>

#include <map>
#include <string>

#include "sim/host/event_log.h"
#include "sim/host/host_site.h"

namespace trelvo::sim {
namespace {

// The only timer id; OnTimer ignores any other.
constexpr UINT_PTR kStopTimer = 1;
constexpr char kClassName[] = "TrelvoControlHost";

// The controls' dispatch ids, as the control panel uses them.
struct Dispids {
    DISPID scanTime, run, gameVer;
};
// Keyed by the exact ProgID text given with --progid. The two entries without a gamever property
// hold DISPID_UNKNOWN, which SetProperties uses only when --gamever is given.
const std::map<std::wstring, Dispids> kDispids = {
    {L"Gtr2Logger.Gtr2Logger", {0x68030002, 0x68030001, 0x68030000}},
    {L"GtrLogger.GtrLogger", {0x68030001, 0x68030000, DISPID_UNKNOWN}},
    {L"GtlLogger.GtlLogger", {0x68030001, 0x68030000, DISPID_UNKNOWN}},
};

struct Options {
    // An empty gameVer means no gamever property is put at all.
    std::wstring progId, out, gameVer, title = L"ControlHost", points = L"find";
    int scanTime = 50, run = 1, ms = 3000;
};

Options ParseOptions() {
    Options o;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Arguments are read as name/value pairs: an unknown name is skipped together with its value,
    // and a last name without a value is ignored. Numbers go through _wtoi, so non-numeric text
    // gives 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i], value = argv[i + 1];
        if (name == L"--progid") o.progId = value;
        else if (name == L"--out") o.out = value;
        else if (name == L"--gamever") o.gameVer = value;
        else if (name == L"--title") o.title = value;
        else if (name == L"--points") o.points = value;
        else if (name == L"--scantime") o.scanTime = _wtoi(value.c_str());
        else if (name == L"--run") o.run = _wtoi(value.c_str());
        else if (name == L"--ms") o.ms = _wtoi(value.c_str());
    }
    LocalFree(argv);
    return o;
}

// A property put needs the single named argument DISPID_PROPERTYPUT alongside the one value; no
// result, exception info or argument error is requested.
HRESULT PutProperty(IDispatch* control, DISPID id, VARIANT value) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                           nullptr);
}

// Walks the connection points until one reports iid, keeping that one's reference for the caller
// and releasing every other; when none matches it returns CONNECT_E_NOCONNECTION with *found null.
HRESULT EnumeratedPoint(IConnectionPointContainer* container, const IID& iid, IConnectionPoint** found) {
    *found = nullptr;
    IEnumConnectionPoints* points = nullptr;
    HRESULT hr = container->EnumConnectionPoints(&points);
    if (FAILED(hr)) return hr;
    IConnectionPoint* point = nullptr;
    while (!*found && points->Next(1, &point, nullptr) == S_OK) {
        IID pointIid;
        if (SUCCEEDED(point->GetConnectionInterface(&pointIid)) && pointIid == iid)
            *found = point;
        else
            point->Release();
    }
    points->Release();
    return *found ? S_OK : CONNECT_E_NOCONNECTION;
}

class HostWindow {
public:
    // Only references are kept, so options and log must outlive Run.
    HostWindow(const Options& options, EventLog& log) : options_(options), log_(log) {}
    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM id);
    HRESULT CreateControl();
    HRESULT SetProperties();
    void ReleaseControl();
    std::wstring Caption();
    int Fail(const wchar_t* what, HRESULT hr);

    const Options& options_;
    EventLog& log_;
    HWND window_ = nullptr;
    HostSite* site_ = nullptr;
    IOleObject* object_ = nullptr;
    IDispatch* dispatch_ = nullptr;
    // point_ and cookie_ together identify the advise that ReleaseControl undoes.
    IConnectionPoint* point_ = nullptr;
    DWORD cookie_ = 0;
};

// Logs the failed step and the HRESULT as eight hex digits (E_NOINTERFACE gives 80004002),
// releases whatever the control has acquired so far, and returns exit code 2.
int HostWindow::Fail(const wchar_t* what, HRESULT hr) {
    wchar_t code[16];
    wsprintfW(code, L"%08lX", static_cast<unsigned long>(hr));
    log_.Line(std::wstring(L"ERROR\t") + what + L"\t" + code);
    ReleaseControl();
    return 2;
}

int HostWindow::Run() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    // this is the creation parameter that WindowProc stores at WM_NCCREATE, before any timer can
    // fire.
    window_ = CreateWindowExW(0, L"TrelvoControlHost", options_.title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 200, nullptr, nullptr, wc.hInstance, this);
    if (!window_) return Fail(L"window", HRESULT_FROM_WIN32(GetLastError()));
    ShowWindow(window_, SW_SHOWNOACTIVATE);

    // Properties are put only after CreateControl has fetched dispatch_, which SetProperties uses.
    if (HRESULT hr = CreateControl(); FAILED(hr)) return Fail(L"create", hr);
    if (HRESULT hr = SetProperties(); FAILED(hr)) return Fail(L"properties", hr);
    log_.Line(L"READY\t" + Caption());
    // The stop timer starts after READY is logged, so --ms counts from a ready control; when it
    // fires, OnTimer logs END and ends the loop.
    SetTimer(window_, kStopTimer, UINT(options_.ms), nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Also reached after WM_CLOSE, so the control is released on both ways out of the loop.
    ReleaseControl();
    return 0;
}

HRESULT HostWindow::CreateControl() {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(options_.progId.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                     reinterpret_cast<void**>(&object_))))
        return hr;
    site_ = new HostSite(window_);
    if (FAILED(hr = object_->SetClientSite(site_))) return hr;

    IPersistStreamInit* persist = nullptr;
    if (FAILED(hr = object_->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) return hr;
    // InitNew starts the control without saved state, before any advise or property put.
    hr = persist->InitNew();
    persist->Release();
    if (FAILED(hr)) return hr;

    // The event interface named by the control, then its connection point.
    IProvideClassInfo2* info = nullptr;
    if (FAILED(hr = object_->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&info)))) return hr;
    IID eventsIid;
    // The control's default source interface is asked for, so the host needs no event IID of its
    // own for each ProgID.
    hr = info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &eventsIid);
    info->Release();
    if (FAILED(hr)) return hr;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(hr = object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return hr;
    hr = options_.points == L"enumerate" ? EnumeratedPoint(container, eventsIid, &point_)
                                         : container->FindConnectionPoint(eventsIid, &point_);
    container->Release();
    if (FAILED(hr)) return hr;
    // Each event is logged with the control's caption as it is at that moment. The sink's own
    // reference is released right after Advise.
    auto* sink = new EventSink(eventsIid, [this](const std::wstring& data, long size, VARIANT_BOOL error) {
        log_.Event(data, size, error, Caption());
    });
    hr = point_->Advise(sink, &cookie_);
    sink->Release();
    if (FAILED(hr)) return hr;

    RECT position = site_->position;
    // A copy of the site's rectangle is passed, because DoVerb takes a pointer.
    if (FAILED(hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, window_, &position))) return hr;
    return object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_));
}

HRESULT HostWindow::SetProperties() {
    auto ids = kDispids.find(options_.progId);
    // An unknown ProgID fails here and Run logs it as a properties error.
    if (ids == kDispids.end()) return DISP_E_UNKNOWNNAME;
    VARIANT value;
    V_VT(&value) = VT_I2;
    // The scan time goes as a 16-bit integer.
    V_I2(&value) = SHORT(options_.scanTime);
    HRESULT hr = PutProperty(dispatch_, ids->second.scanTime, value);
    if (FAILED(hr)) return hr;
    if (!options_.gameVer.empty()) {
        V_VT(&value) = VT_BSTR;
        V_BSTR(&value) = SysAllocString(options_.gameVer.c_str());
        hr = PutProperty(dispatch_, ids->second.gameVer, value);
        SysFreeString(V_BSTR(&value));
        if (FAILED(hr)) return hr;
    }
    V_VT(&value) = VT_BOOL;
    // Any nonzero --run turns Run on.
    V_BOOL(&value) = options_.run ? VARIANT_TRUE : VARIANT_FALSE;
    return PutProperty(dispatch_, ids->second.run, value);
}

// As the panel does at shutdown: Run off first, then let the control go.
void HostWindow::ReleaseControl() {
    // Run is put to false before the dispatch is released; for a ProgID missing from kDispids that
    // put is skipped.
    if (dispatch_) {
        auto ids = kDispids.find(options_.progId);
        VARIANT off;
        V_VT(&off) = VT_BOOL;
        V_BOOL(&off) = VARIANT_FALSE;
        if (ids != kDispids.end()) PutProperty(dispatch_, ids->second.run, off);
        dispatch_->Release();
        dispatch_ = nullptr;
    }
    if (point_) {
        // The advise is undone before Close, so the sink is already disconnected when the control
        // closes.
        point_->Unadvise(cookie_);
        point_->Release();
        point_ = nullptr;
    }
    if (object_) {
        // The control is closed without saving and its client site cleared before the object, and
        // then the site, are released.
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
    if (site_) {
        site_->Release();
        site_ = nullptr;
    }
}

// Reads the text of the control's in-place window, up to 127 characters. It is empty when there is
// no control, no in-place interface or no window.
std::wstring HostWindow::Caption() {
    IOleInPlaceObject* inPlace = nullptr;
    if (!object_ || FAILED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))))
        return L"";
    HWND face = nullptr;
    inPlace->GetWindow(&face);
    inPlace->Release();
    wchar_t text[128] = L"";
    if (face) GetWindowTextW(face, text, 128);
    return text;
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no stored pointer, which is why WM_TIMER checks
    // self.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (self) return self->OnTimer(wParam);
        break;
    case WM_CLOSE:
        // WM_CLOSE only posts quit, so Run's ReleaseControl still runs while the window exists.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT HostWindow::OnTimer(WPARAM id) {
    if (id != kStopTimer) return 0;
    KillTimer(window_, kStopTimer);
    log_.Line(L"END\t" + Caption());
    PostQuitMessage(0);
    return 0;
}

}  // namespace
}  // namespace trelvo::sim

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace trelvo::sim;
    const Options options = ParseOptions();
    // A missing --progid or --out, a log that cannot be opened, or a failed OLE start each return
    // 1 before any window exists. Otherwise the exit code is Run's: 0 after the timer or a close,
    // 2 on a failed step.
    if (options.progId.empty() || options.out.empty()) return 1;
    EventLog log(options.out);
    if (!log.ok()) return 1;
    if (FAILED(OleInitialize(nullptr))) return 1;
    // The control is created and released inside Run, between OleInitialize and OleUninitialize.
    int code = HostWindow(options, log).Run();
    OleUninitialize();
    return code;
}
