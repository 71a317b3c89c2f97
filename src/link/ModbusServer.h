#pragma once

// A Modbus slave on its own thread: Modbus TCP clients on a listening
// address, or one RTU line on a serial device. libmodbus opens the socket
// and sets up the serial line; the frames are read and answered here,
// without blocking, because libmodbus's receive and reply wait on one
// client at a time: a client that stops mid-frame or never reads its
// answers would hold up every other. Each connection costs bounded memory
// (one partial request and at most kMaxPendingReply bytes of answers that
// its client has not read); a flooding client is served a few requests per
// turn like every other.
//
// As drives' own servers do, a connection that completes no request for the
// idle timeout is closed, and when every slot is taken the connection idle
// longest makes room for the new one, so stalled or leaked connections never
// lock an honest client out. A process out of descriptors serves fewer
// connections from then on, keeping some for the rest of the program.
// Every whole request that came before a close is answered first: before a
// malformed header, and on a connection its client half-closed. A serial
// line that goes away is opened again every second.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "link/ServedBank.h"

struct ModbusServerSettings {
    std::string strHost = "127.0.0.1";
    int nPort = 1502;       // 0: a free port, GetPort() tells which
    std::string strDevice;  // not empty: RTU on this serial device instead of TCP
    int nBaud = 19200;
    char cParity = 'E';  // 'N', 'E' or 'O'
    int nStopBits = 1;
    uint8_t nUnit = 1;
    // A TCP connection that completes no request this long is closed; 0: never.
    int nIdleTimeoutMs = 60000;
    // Connections served at once; one more closes the one idle longest.
    int nMaxConnections = 1024;
    // Connections opened and closed are logged one by one for the first
    // few of each interval, then as a count at its end.
    int nLogIntervalMs = 10000;
};

class CModbusServer {
public:
    // Connections logged one by one in each log interval.
    static constexpr int kLoggedPerInterval = 8;
    // Answers a client has not read; beyond it its requests wait unread.
    static constexpr size_t kMaxPendingReply = 64 * 1024;
    // Requests of one connection answered before the next gets its turn.
    static constexpr int kRequestsPerTurn = 16;

    // One line for the user (connections opened and closed, a serial line
    // lost and opened again), from the server's thread.
    using Log = std::function<void(const std::string&)>;

    CModbusServer();
    ~CModbusServer();
    CModbusServer(const CModbusServer&) = delete;
    CModbusServer& operator=(const CModbusServer&) = delete;

    // Opens the address or the device and starts serving the bank; false
    // with a Chinese message when it cannot. The bank must outlive Stop().
    bool Start(const ModbusServerSettings& settings, CServedBank& bank, Log log, std::string* pError);
    // Closes every connection and ends the thread; nothing is called after.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The TCP port listened on (the one chosen for port 0).
    int GetPort() const { return m_nPort; }
    // "127.0.0.1:1502" or the device.
    std::string GetEndpoint() const;
    int GetConnectionCount() const { return m_nConnections.load(); }

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    std::thread m_thread;
    int m_nPort = 0;
    std::atomic<int> m_nConnections{0};
};
