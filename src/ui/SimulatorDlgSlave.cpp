// The simulator window as a Modbus slave: a server on its own thread
// answers HMIs from the registers published after each pass; their writes
// are taken into the run here, on the window's thread, before the next
// pass, so they show in the register table and the plot as typed values do.

#include "model/Translate.h"
#include "ui/SimulatorDlg.h"
#include "ui/SlaveDlg.h"
#include "ui/res/Resource.h"
#include "vdrive/SessionSlave.h"

namespace {

// While the run stands still, outside writes and the connection count are
// still shown this often.
constexpr UINT kSlaveTickMs = 50;

}  // namespace

void CSimulatorDlg::OnSlave()
{
    if (m_pSlave && m_pSlave->IsRunning()) {
        KillTimer(kSlaveTimer);
        m_pSlave->Stop();
        ShowSlaveState();
        return;
    }
    if (!m_pSlave)
        m_pSlave = std::make_unique<CSessionSlave>();
    // Started from the dialog, which stays open on a failure to mend it.
    CSlaveDlg dlg(this);
    dlg.m_fnStart = [this](const SlaveSettings& settings, std::string* pError) {
        return m_pSlave->Start(settings, m_session, pError);
    };
    if (dlg.DoModal() != IDOK || !m_pSlave->IsRunning()) {
        ShowSlaveState();
        return;
    }
    SetTimer(kSlaveTimer, kSlaveTickMs);
    ShowSlaveState();
}

void CSimulatorDlg::SlaveBeforePasses()
{
    if (m_pSlave && m_pSlave->IsRunning())
        m_pSlave->TakeWrites(m_session);
}

void CSimulatorDlg::SlaveAfterPasses()
{
    if (m_pSlave)
        m_pSlave->Publish(m_session);
}

void CSimulatorDlg::OnSlaveTimer()
{
    if (!m_pSlave || !m_pSlave->IsRunning())
        return;
    m_pSlave->TakeLog();
    // A running run takes the writes before its own passes.
    if (!m_session.IsRunning() && m_pSlave->TakeWrites(m_session) > 0) {
        m_pSlave->Publish(m_session);
        ShowState();
    }
    ShowSlaveState();
}

void CSimulatorDlg::ShowSlaveState()
{
    const bool bOn = m_pSlave && m_pSlave->IsRunning();
    if (CWnd* pButton = GetDlgItem(IDC_SIM_SLAVE))
        pButton->SetWindowText(bOn ? TR("停止Modbus从站(&M)") : TR("Modbus从站(&M)..."));
    if (CWnd* pStatus = GetDlgItem(IDC_SIM_SLAVE_STATUS))
        pStatus->SetWindowText(m_pSlave ? m_pSlave->GetStatus() : TR("未启用"));
}

void CSimulatorDlg::StopSlave()
{
    if (m_pSlave) {
        KillTimer(kSlaveTimer);
        m_pSlave->Stop();
    }
}
