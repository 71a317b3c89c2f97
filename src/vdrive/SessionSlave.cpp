/*
 * Runs a Modbus server over a register mirror and carries data both ways between it and a
 * simulator session. Start fills the mirror and launches the server. From then on the owner calls
 * TakeWrites before its passes and Publish after them, so the session itself is not touched by
 * requests. Log lines arrive through a callback and wait under m_mutex until TakeLog collects
 * them.
 */
#include "vdrive/SessionSlave.h"

#include "link/ConnectionAddress.h"
#include "link/ModbusServer.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "sim/SimSession.h"

namespace {

// Lines kept for a window that does not look; older ones are dropped.
constexpr size_t kMaxLogLines = 100;

}  // namespace

CSessionSlave::CSessionSlave() : m_pServer(std::make_unique<CModbusServer>()) {}

// The log and its mutex are declared after the server, so they are destroyed before it. Stopping
// here keeps the callback from using them once they are gone.
CSessionSlave::~CSessionSlave() { Stop(); }

bool CSessionSlave::ReadSettings(const std::string& strHost, const std::string& strPort,
                                 const std::string& strUnit, SlaveSettings* pSettings, std::string* pError)
{
    if (strHost.empty() || strHost.find_first_of(" \t") != std::string::npos) {
        *pError = FormatText(TR("地址无效：'%1'"), {strHost});
        return false;
    }
    // The numbers are read into locals and stored after the last check, so a refused text leaves
    // *pSettings as it was.
    int nPort = 0, nUnit = 0;
    if (!ReadPort(strPort, 0, &nPort)) {
        *pError = FormatText(TR("端口应为 0 到 65535 之间的整数：'%1'"), {strPort});
        return false;
    }
    if (!ReadUnit(strUnit, &nUnit)) {
        *pError = FormatText(TR("站号应为 1 到 247 之间的整数：'%1'"), {strUnit});
        return false;
    }
    pSettings->strHost = strHost;
    pSettings->nPort = nPort;
    pSettings->nUnit = static_cast<uint8_t>(nUnit);
    return true;
}

bool CSessionSlave::Start(const SlaveSettings& settings, const CSimSession& session, std::string* pError)
{
    // A second Start acts as a restart. Writes left from the earlier run are dropped before
    // publishing, because Publish lays waiting writes over the session's own words.
    Stop();
    m_mirror.TakeWrites();
    m_mirror.Publish(session.GetSimulator());
    ModbusServerSettings server;
    server.strHost = settings.strHost;
    server.nPort = settings.nPort;
    server.nUnit = settings.nUnit;
    return m_pServer->Start(
        server, m_mirror,
        [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_listLog.size() >= kMaxLogLines)
                m_listLog.erase(m_listLog.begin());
            m_listLog.push_back(line);
        },
        pError);
}

void CSessionSlave::Stop() { m_pServer->Stop(); }

bool CSessionSlave::IsRunning() const { return m_pServer->IsRunning(); }

std::string CSessionSlave::GetEndpoint() const { return m_pServer->GetEndpoint(); }

int CSessionSlave::GetPort() const { return m_pServer->GetPort(); }

int CSessionSlave::TakeWrites(CSimSession& session)
{
    const std::vector<CRegisterMirror::Write> writes = m_mirror.TakeWrites();
    // Applied in order of arrival, so of two writes to one address the later one stays.
    for (const CRegisterMirror::Write& write : writes)
        session.WriteRegister(RegisterView{SCALAR_U16, write.first}, write.second);
    return static_cast<int>(writes.size());
}

void CSessionSlave::Publish(const CSimSession& session)
{
    if (IsRunning())
        m_mirror.Publish(session.GetSimulator());
}

std::string CSessionSlave::GetStatus() const
{
    if (!IsRunning())
        return TR("未启用");
    const int nConnections = m_pServer->GetConnectionCount();
    return GetEndpoint() + "\n" + FormatText(TRN("%1 个连接", nConnections), {std::to_string(nConnections)});
}

std::vector<std::string> CSessionSlave::TakeLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.swap(m_listLog);
    return lines;
}
