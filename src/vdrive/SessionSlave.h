#pragma once

// The simulator window's run as a Modbus slave: a server on its own thread
// answers from a copy of the registers that the window publishes after its
// passes; the writes of outside masters wait in the copy until the window
// takes them, between two passes, into the session, where they are
// recorded as the user's own writes (table, plot, export).

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vdrive/VirtualDrive.h"

class CModbusServer;
class CSimSession;

// Where the window's run is served: Modbus TCP on an address and a port
// (0: a free one, GetPort tells which) as a unit.
struct SlaveSettings {
    std::string strHost = "127.0.0.1";
    int nPort = 1502;
    uint8_t nUnit = 1;
};

class CSessionSlave {
public:
    CSessionSlave();
    ~CSessionSlave();

    // The dialog's texts: an address, a port (0 to 65535) and a unit (1 to
    // 247). False with a Chinese message when one is no such value.
    static bool ReadSettings(const std::string& strHost, const std::string& strPort,
                             const std::string& strUnit, SlaveSettings* pSettings, std::string* pError);

    // Publishes the session's registers and starts serving them.
    bool Start(const SlaveSettings& settings, const CSimSession& session, std::string* pError);
    void Stop();
    bool IsRunning() const;
    std::string GetEndpoint() const;
    int GetPort() const;

    // Between passes: the writes from outside into the session; how many.
    int TakeWrites(CSimSession& session);
    // After passes: the words the masters read from now on.
    void Publish(const CSimSession& session);

    // "127.0.0.1:1502" and "2 个连接" on two lines, or "未启用".
    std::string GetStatus() const;
    // The server's lines (connections opened and closed) since the last call.
    std::vector<std::string> TakeLog();

private:
    CRegisterMirror m_mirror;
    std::unique_ptr<CModbusServer> m_pServer;
    std::mutex m_mutex;
    std::vector<std::string> m_listLog;
};
