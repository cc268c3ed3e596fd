// How quickly TrelvoLFS turns an OutGauge datagram into a report, and what
// it costs in processor time. Runs the real bridge with the virtual display
// and prints figures; it passes or fails nothing.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "sim/lfs/outgauge_datagram.h"
#include "tests/support/test_support.h"

using namespace trelvo;
using namespace trelvo::test;

namespace {

// 1500 datagrams at one per 10 ms make the load phase about 15 s, the same length as the idle
// phase.
constexpr int kDatagrams = 1500;
constexpr double kPeriodMs = 10.0;  // 100 Hz
constexpr DWORD kIdleMeasureMs = 15000;
// Only compared in the printout: a missed goal changes the word printed, never the exit code.
constexpr double kGoalP99Ms = 12.0;

// Milliseconds from the performance counter; the frequency is queried once, on the first call.
// With a 10 MHz frequency, a count of 25,000,000 gives 2500 ms.
double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Processor time of the bridge in ms. Wine answers GetProcessTimes for
// another process with figures that are not that process's, so under Wine
// the bridge's Linux process is read through drive Z: (/proc, clock ticks of
// 10 ms); on Windows GetProcessTimes serves.
class CpuClock {
public:
    // Without a Z: drive FindFirstFileA fails, stat_ stays empty and Ms falls back to
    // GetProcessTimes.
    CpuClock(HANDLE process, const std::string& marker) : process_(process) {
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            std::string name = entry.cFileName;
            // Only the numeric directories of /proc are processes.
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string cmdline = ReadTextFile("Z:\\proc\\" + name + "\\cmdline");
            // Both the run's unique folder name and the executable name must appear, so another
            // TrelvoLFS or another process in the same folder is not picked.
            if (cmdline.find(marker) != std::string::npos && cmdline.find("TrelvoLFS.exe") != std::string::npos) {
                stat_ = "Z:\\proc\\" + name + "\\stat";
                break;
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    const char* source() const { return stat_.empty() ? "GetProcessTimes" : "/proc of its Linux process"; }

    double Ms() const {
        if (!stat_.empty()) {
            // Fields after the command name: state is field 3, utime 14, stime 15.
            std::string stat = ReadTextFile(stat_);
            // The command name is in parentheses and may itself contain spaces or ')', so the last
            // ')' marks its end.
            size_t close = stat.rfind(')');
            if (close == std::string::npos) return -1;
            unsigned long long utime = 0, stime = 0;
            // close + 2 skips ") "; %*c is the state, the ten skipped numbers are fields 4 to 13,
            // and the two %llu are utime and stime.
            if (std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                            &stime) != 2)
                return -1;
            // For example, 37 + 5 ticks gives 420 ms.
            return double(utime + stime) * 10.0;
        }
        FILETIME created, exited, kernel, user;
        if (!GetProcessTimes(process_, &created, &exited, &kernel, &user)) return -1;
        // FILETIME counts 100 ns units, so dividing by 10000 gives ms.
        auto ms = [](FILETIME f) { return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0; };
        return ms(kernel) + ms(user);
    }

private:
    HANDLE process_;
    std::string stat_;
};

// at is the watcher's clock when it found the report; digit is byte 2 of the 33-byte report.
struct Arrival {
    double at;
    uint8_t digit;
};

// Timestamps every report as soon as it is in the capture file.
class CaptureWatcher {
public:
    // thread_ is declared last, so path_, stop_, count_ and arrivals_ are all constructed before
    // Run starts on the new thread.
    explicit CaptureWatcher(const std::string& path) : path_(path), thread_([this] { Run(); }) {}
    ~CaptureWatcher() {
        stop_ = true;
        thread_.join();
    }
    // arrivals_ is read only after the join. The empty thread put in place keeps the destructor's
    // join valid.
    std::vector<Arrival> Take() {
        stop_ = true;
        thread_.join();
        thread_ = std::thread([] {});
        return arrivals_;
    }
    // Atomic, so main can poll it while Run is still appending.
    size_t count() const { return count_; }

private:
    // Busy polling with SwitchToThread keeps the delay between the write and the timestamp small,
    // at the cost of one busy core.
    void Run() {
        HANDLE file = INVALID_HANDLE_VALUE;
        uint64_t offset = 0;
        while (!stop_) {
            if (file == INVALID_HANDLE_VALUE) {
                // Opened lazily and retried every 1 ms until the bridge has created the file; the
                // share flags let the bridge keep writing.
                file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
                if (file == INVALID_HANDLE_VALUE) {
                    Sleep(1);
                    continue;
                }
            }
            LARGE_INTEGER size;
            // A report still being written, shorter than 33 bytes, is left for a later pass.
            if (!GetFileSizeEx(file, &size) || uint64_t(size.QuadPart) < offset + 33) {
                SwitchToThread();
                continue;
            }
            // One timestamp for every report found in this pass.
            double at = Now();
            while (uint64_t(size.QuadPart) >= offset + 33) {
                uint8_t report[33];
                DWORD got = 0;
                LARGE_INTEGER position;
                position.QuadPart = LONGLONG(offset);
                SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
                // A short read leaves offset unchanged, so the same report is read again on the
                // next pass.
                if (!ReadFile(file, report, 33, &got, nullptr) || got != 33) break;
                arrivals_.push_back({at, report[2]});
                offset += 33;
                ++count_;
            }
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }

    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> count_{0};
    std::vector<Arrival> arrivals_;
    std::thread thread_;
};

// Nearest rank with rounding on a sorted copy: for 1000 values, p = 0.99 gives index 989.51,
// truncated to 989.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main() {
    // The bridge runs from a fresh folder with the virtual display library in place of the device
    // library and with both warnings enabled.
    TempDir dir;
    CopyFileOrFail(JoinPath(DistDir(), "TrelvoLFS.exe"), dir / "TrelvoLFS.exe");
    CopyFileOrFail(JoinPath(VirtualDisplayDir(), "Trelvo.dll"), dir / "Trelvo.dll");
    WriteTextFile(dir / "Trelvo.ini", "[Setup]\r\nStall=True\r\nPitSpeed=True\r\n");
    ScopedInstallLocation location(dir.path() + "\\");
    const std::string capture = dir / "capture.bin";

    Process bridge;
    {
        // The variable is set only while the bridge is started, so the child inherits the capture
        // path.
        ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", capture);
        bridge = Process("\"" + (dir / "TrelvoLFS.exe") + "\"", dir.path());
    }
    if (!bridge.started()) return 1;
    // The number of reports the bridge writes at start-up; the run waits up to 20 s for all of
    // them.
    const size_t sweep = StartupSweep().size();
    if (!WaitUntil([&] { return ReadCapture(capture).size() >= sweep; }, 20000)) {
        std::printf("lfs: the bridge showed no start-up sweep\n");
        return 1;
    }

    // The install folder's name is unique to this run.
    const CpuClock cpu(bridge.handle(), dir.path().substr(dir.path().find_last_of('\\') + 1));

    // Idle: no datagram has arrived, so the bridge is in its slow rhythm.
    double cpu0 = cpu.Ms(), t0 = Now();
    Sleep(kIdleMeasureMs);
    double idleCpu = cpu.Ms() - cpu0, idleWall = Now() - t0;

    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // 56551 is the OutGauge port the bridge binds on loopback.
    to.sin_port = htons(56551);

    std::vector<double> sentAt(kDatagrams);
    std::vector<uint8_t> digitOf(kDatagrams);
    CaptureWatcher watcher(capture);
    // The watcher must have passed the sweep reports before timing starts, or they would be read
    // during the load.
    WaitUntil([&] { return watcher.count() >= sweep; }, 5000);

    cpu0 = cpu.Ms();
    t0 = Now();
    for (int i = 0; i < kDatagrams; ++i) {
        // Deadlines count from t0, so a late send does not shift later ones. Sleep until 1.5 ms
        // before, then yield in a loop for the last stretch.
        const double due = t0 + i * kPeriodMs;
        while (Now() < due - 1.5) Sleep(1);
        while (Now() < due) SwitchToThread();
        sim::DatagramSpec spec;
        spec.rpm = 5000.0f;
        // i = 0 sends gear byte 2, shown as 1; i = 8 sends byte 10, shown as 9; i = 9 starts over
        // at 1.
        spec.gear = 2 + i % 9;  // digits 1 to 9 in turn tell the reports apart
        digitOf[i] = uint8_t(spec.gear - 1);
        std::vector<uint8_t> bytes = sim::BuildDatagram(spec);
        sentAt[i] = Now();
        sendto(s, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // CPU and wall time cover only the sending, not the wait for the last reports.
    const double loadWall = Now() - t0;
    const double loadCpu = cpu.Ms() - cpu0;
    // If some datagrams were never shown, this wait times out after 2 s.
    WaitUntil([&] { return watcher.count() >= sweep + kDatagrams; }, 2000);
    std::vector<Arrival> arrivals = watcher.Take();
    closesocket(s);
    WSACleanup();

    // Each report belongs to the newest datagram with its digit sent before it;
    // datagrams the bridge never showed were overtaken by a newer one.
    std::vector<double> latencies;
    std::vector<bool> shown(kDatagrams, false);
    int next = 0;
    // Reports before index sweep are the start-up sweep.
    for (size_t r = sweep; r < arrivals.size(); ++r) {
        while (next < kDatagrams && sentAt[next] <= arrivals[r].at) ++next;
        // Nine consecutive datagrams carry each digit once. With next = 11, indices 10 down to 2
        // are searched, and digit 3 matches index 2.
        for (int i = next - 1; i >= 0 && i >= next - 9; --i) {
            if (digitOf[i] != arrivals[r].digit) continue;
            // Only the first report matching a datagram gives its latency; later reports of the
            // same datagram are ignored.
            if (!shown[i]) latencies.push_back(arrivals[r].at - sentAt[i]);
            shown[i] = true;
            break;
        }
    }
    // Every datagram that no report matched is counted here.
    const int overtaken = int(std::count(shown.begin(), shown.end(), false));
    const double median = Percentile(latencies, 0.5), p99 = Percentile(latencies, 0.99);
    const double worst = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());

    std::printf("TrelvoLFS, OutGauge datagram to virtual-display report (%d datagrams at 100 Hz over %.1f s)\n",
                kDatagrams, loadWall / 1000.0);
    std::printf("  shown: %zu, overtaken by a newer datagram before a pass: %d\n", latencies.size(), overtaken);
    std::printf("  latency median %.2f ms, p99 %.2f ms, max %.2f ms (goal: p99 <= %.0f ms: %s)\n", median, p99,
                worst, kGoalP99Ms, p99 <= kGoalP99Ms ? "met" : "NOT met");
    std::printf("  bridge CPU time, from %s:\n", cpu.source());
    // Per-minute scaling: 50 ms of CPU over 15000 ms of wall time prints 200 ms per minute.
    std::printf("  bridge CPU time idle:   %.1f ms per minute (measured over %.1f s, scaled)\n",
                idleCpu * 60000.0 / idleWall, idleWall / 1000.0);
    std::printf("  bridge CPU time 100 Hz: %.1f ms per minute (measured over %.1f s, scaled)\n",
                loadCpu * 60000.0 / loadWall, loadWall / 1000.0);
    return 0;
}
