#include "bridges/lfs/outgauge_socket.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>

namespace trelvo::lfs {
namespace {

SOCKET gSocket = INVALID_SOCKET;
bool gOpen = false;

void ShowError(const char* text) { MessageBoxA(nullptr, text, "Error", MB_OK); }

bool Fail(const char* text) {
    ShowError(text);
    if (gSocket != INVALID_SOCKET) {
        closesocket(gSocket);
        gSocket = INVALID_SOCKET;
    }
    WSACleanup();
    return false;
}

}  // namespace

bool ogInit() {
    if (gOpen) return true;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return Fail("ogInit : WSAStartup failed");

    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The game is pointed at 127.0.0.1; nothing from elsewhere may drive the display.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(kOutGaugePort);

    gSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (gSocket == INVALID_SOCKET) return Fail("ogInit: Socket creation failed");
    if (bind(gSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR)
        return Fail("ogInit: Socket bind failed");

    // Only to make the socket non-blocking: nothing waits on the event.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (WSAEventSelect(gSocket, event, FD_READ | FD_CLOSE) == SOCKET_ERROR) return Fail("ogInit: WSAEventSelect failed");

    gOpen = true;
    return true;
}

bool ogReceive(OutGaugePacket& packet) {
    if (gSocket == INVALID_SOCKET) return false;
    bool arrived = false;
    for (;;) {
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(gSocket, nullptr, &events) == SOCKET_ERROR) break;
        if (!(events.lNetworkEvents & FD_READ)) break;
        char buffer[kOutGaugeFullSize];
        // A longer datagram makes recv fail and is dropped; a shorter one is no OutGauge packet.
        int length = recv(gSocket, buffer, sizeof buffer, 0);
        if (!IsOutGaugeDatagram(length)) continue;
        packet = OutGaugePacket{};
        std::memcpy(&packet, buffer, length);
        arrived = true;
    }
    return arrived;
}

void ogClose() {
    if (!gOpen) return;
    closesocket(gSocket);
    gSocket = INVALID_SOCKET;
    gOpen = false;
    WSACleanup();
}

}  // namespace trelvo::lfs
