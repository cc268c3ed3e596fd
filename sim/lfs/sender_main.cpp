// OutGaugeSender: a stand-in for Live for Speed that sends OutGauge
// datagrams to the bridge.
//
//   OutGaugeSender [--port N] [--gap MS] DATAGRAM...
//   OutGaugeSender [--port N] [--gap MS] @SCRIPT
//
// A DATAGRAM is "rpm=5000,gear=3,flags=8,car=XFG,size=96" (any field may be
// left out: rpm 0, gear 1 = neutral, flags 0, car XFG, size 96). Gear is the
// game's byte: 0 reverse, 1 neutral, 2 first gear. A SCRIPT holds one
// datagram per line, "wait MS" lines and "#" comments. Datagrams go out to
// 127.0.0.1 back to back unless --gap asks for a pause between them;
// sim/lfs/sample-drive.txt is a short example script.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sim/lfs/outgauge_datagram.h"

namespace {

struct Step {
    std::vector<uint8_t> datagram;  // empty: a pause
    int waitMs = 0;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: OutGaugeSender [--port N] [--gap MS] DATAGRAM... | @SCRIPT\n"
                 "  DATAGRAM: rpm=5000,gear=3,flags=8,car=XFG,size=96 (gear 0 reverse, 1 neutral, 2 first)\n"
                 "  SCRIPT: one DATAGRAM per line, 'wait MS' lines, '#' comments\n");
    return 2;
}

bool AddDatagram(const std::string& text, std::vector<Step>& steps) {
    auto spec = trelvo::sim::ParseDatagram(text);
    if (!spec) {
        std::fprintf(stderr, "OutGaugeSender: not a datagram: %s\n", text.c_str());
        return false;
    }
    steps.push_back({trelvo::sim::BuildDatagram(*spec), 0});
    return true;
}

bool ReadScript(const std::string& path, std::vector<Step>& steps) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "OutGaugeSender: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("wait ", 0) == 0) {
            steps.push_back({{}, std::atoi(line.c_str() + 5)});
            continue;
        }
        if (!AddDatagram(line, steps)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 56551, gapMs = 0;
    std::vector<Step> steps;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--gap" && i + 1 < argc) {
            gapMs = std::atoi(argv[++i]);
        } else if (arg[0] == '@') {
            if (!ReadScript(arg.substr(1), steps)) return 2;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else if (!AddDatagram(arg, steps)) {
            return 2;
        }
    }
    if (steps.empty()) return Usage();

    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return 1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(u_short(port));

    int failures = 0;
    bool first = true;
    for (const Step& step : steps) {
        if (step.datagram.empty()) {
            Sleep(step.waitMs);
            continue;
        }
        if (!first && gapMs > 0) Sleep(gapMs);
        first = false;
        int sent = sendto(s, reinterpret_cast<const char*>(step.datagram.data()), int(step.datagram.size()), 0,
                          reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent != int(step.datagram.size())) {
            std::fprintf(stderr, "OutGaugeSender: sending %zu bytes failed: %d\n", step.datagram.size(),
                         WSAGetLastError());
            ++failures;
        }
    }
    closesocket(s);
    WSACleanup();
    return failures ? 1 : 0;
}
