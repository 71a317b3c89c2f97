// The simulator window's breakpoint: a condition in the text form's
// grammar (当前过程 for g_nCurProcID); 运行 stops after the first pass whose
// row satisfies it, and the plot marks that pass.

#include <algorithm>
#include <memory>

#include "scenario/RowCondition.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

bool CSimulatorDlg::ArmBreakpoint()
{
    CWnd* pBox = GetDlgItem(IDC_SIM_BREAK);
    const std::string text = pBox ? pBox->GetWindowText() : std::string();
    m_strBreakError.clear();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        m_session.SetStopTest(nullptr);
        return true;
    }
    auto pCondition = std::make_shared<CRowCondition>();
    TextError error;
    if (!pCondition->Read(text, m_table.GetCount() ? &m_table : nullptr, error)) {
        MessageBox("断点条件第 " + std::to_string(error.nColumn) + " 个字符处：" + error.strMessage,
                   "模拟运行", MB_ICONWARNING);
        if (pBox)
            pBox->SetFocus();
        return false;
    }
    m_session.SetStopTest([this, pCondition](const CSimulator& sim) {
        bool bTruth = false;
        std::string problem;
        if (pCondition->Evaluate(sim, &bTruth, &problem))
            return bTruth;
        m_strBreakError = problem;
        return true;  // a condition that cannot be computed stops the run too
    });
    return true;
}

void CSimulatorDlg::MarkPass(int nPass, const std::string& strLabel)
{
    m_nMarkedPass = nPass;
    m_strMarkLabel = strLabel;
    if (m_plot.GetWidget())
        ShowBreakpoint();
}

void CSimulatorDlg::ShowBreakpoint()
{
    CPlotView* pView = m_plot.GetView();
    if (!pView)
        return;
    const int nStop = m_session.GetStopPass();
    if (nStop >= 0) {
        m_nMarkedPass = nStop;
        m_strMarkLabel = "断点：第 " + std::to_string(nStop) + " 遍";
        m_session.SetStopTest(nullptr);  // shown once; the next 运行 arms it again
        if (CWnd* p = GetDlgItem(IDC_SIM_PASS))
            p->SetWindowText("当前遍: " + std::to_string(nStop) + "（断点）");
        if (!m_strBreakError.empty()) {
            const std::string problem = m_strBreakError;
            m_strBreakError.clear();
            MessageBox("断点条件无法计算：" + problem + "\n\n运行已停止。", "模拟运行", MB_ICONWARNING);
        }
    } else if (m_session.GetNextPass() <= 0) {
        m_nMarkedPass = -1;  // a reset forgets the mark
    }
    pView->SetMarkedSample(m_nMarkedPass, QString::fromStdString(m_strMarkLabel));
}

void CSimulatorDlg::LayOutBreakpoint(int nRight)
{
    CWnd* pBox = GetDlgItem(IDC_SIM_BREAK);
    if (!pBox)
        return;
    CRect rc;
    pBox->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pBox->MoveWindow(rc.left, rc.top, std::max(0, nRight - rc.left), rc.Height());
}
