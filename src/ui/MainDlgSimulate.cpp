/*
 * Simulates the window's program in a modal dialog, on a session that lives only for this call,
 * with watches and breakpoint taken from the program's settings and put back afterwards.
 */
#include "ui/MainDlg.h"

#include "files/FileIO.h"
#include "model/Translate.h"
#include "sim/SimSession.h"
#include "ui/SimulatorDlg.h"

void CMainDlg::OnSimulate()
{
    CSimSession session;
    std::string strMessage;
    if (!session.Load(m_store, m_regTable, SimSettings(), &strMessage)) {
        MessageBox(strMessage, TR("模拟运行"), MB_ICONWARNING);
        return;
    }
    // An empty list is not applied, so the session keeps the watches it has after Load.
    if (!m_settings.listSimWatches.empty())
        session.SetWatchTexts(m_settings.listSimWatches);
    CSimulatorDlg dlg(session, m_store, m_regTable, this);
    dlg.m_strStartBreakpoint = m_settings.strBreakpoint;
    dlg.m_fnOnProcedure = m_fnOnSimulatedProcedure;
    dlg.m_pBesideWnd = m_pSimulateBeside;
    dlg.m_fnOnBesideNarrowed = m_fnOnSimulateBesideNarrowed;
    dlg.m_strExportFolder = m_strCurrentFile.empty() ? m_strLastFolder : FolderOf(m_strCurrentFile);
    dlg.DoModal();
    // The program's settings keep what the window was left with.
    m_settings.listSimWatches = session.GetWatchTexts();
    // Read from the dialog object after DoModal has returned, however the window was closed.
    m_settings.strBreakpoint = dlg.GetBreakpointText();
}
