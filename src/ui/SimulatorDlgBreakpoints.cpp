// The simulator window's breakpoint: a condition in the text form's
// grammar (当前过程 for g_nCurProcID); 运行 stops after the first pass whose
// row satisfies it, and the plot marks that pass.

#include <QWidget>

#include <algorithm>
#include <memory>

#include "scenario/RowCondition.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

bool CSimulatorDlg::ArmBreakpoint() { return ReadBreakBox(true); }

void CSimulatorDlg::OnBreakChange() { ReadBreakBox(false); }

bool CSimulatorDlg::ReadBreakBox(bool bSay)
{
    CWnd* pBox = GetDlgItem(IDC_SIM_BREAK);
    const std::string text = pBox ? pBox->GetWindowText() : std::string();
    m_strBreakError.clear();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        m_strArmed.clear();
        m_armedTest = nullptr;
        m_strBoxProblem.clear();
        m_session.SetStopTest(nullptr);
        ShowArmedBreakpoint();
        return true;
    }
    auto pCondition = std::make_shared<CRowCondition>();
    TextError error;
    if (!pCondition->Read(text, m_table.GetCount() ? &m_table : nullptr, error)) {
        m_strBoxProblem = "第 " + std::to_string(error.nColumn) + " 个字符处：" + error.strMessage;
        ShowArmedBreakpoint();
        if (bSay) {
            MessageBox("断点条件" + m_strBoxProblem, "模拟运行", MB_ICONWARNING);
            if (pBox)
                pBox->SetFocus();
        }
        return false;
    }
    m_strArmed = text;
    m_strBoxProblem.clear();
    m_armedTest = [this, pCondition](const CSimulator& sim) {
        bool bTruth = false;
        std::string problem;
        if (pCondition->Evaluate(sim, &bTruth, &problem))
            return bTruth;
        m_strBreakError = problem;
        return true;  // a condition that cannot be computed stops the run too
    };
    m_session.SetStopTest(m_armedTest);
    ShowArmedBreakpoint();
    return true;
}

void CSimulatorDlg::ShowArmedBreakpoint()
{
    CWnd* pState = GetDlgItem(IDC_SIM_BREAK_STATE);
    if (!pState)
        return;
    std::string text = m_strArmed.empty() ? std::string("未设断点") : "已设断点：" + m_strArmed;
    if (!m_strBoxProblem.empty())
        text = (m_strArmed.empty() ? std::string("未设断点") : "仍用：" + m_strArmed) + "（框中条件" +
               m_strBoxProblem + "）";
    // One line: a long condition is shortened in the middle, whole in the tooltip.
    QWidget* pWidget = pState->GetWidget();
    const QString full = QString::fromStdString(text);
    if (pWidget) {
        pWidget->setToolTip(full);
        pState->SetWindowText(
            pWidget->fontMetrics().elidedText(full, Qt::ElideMiddle, pWidget->width()).toStdString());
    } else {
        pState->SetWindowText(text);
    }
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
        m_session.SetStopTest(m_armedTest);  // shown once; armed still for the next 运行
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
    for (int nId : {IDC_SIM_BREAK, IDC_SIM_BREAK_STATE}) {
        CWnd* pControl = GetDlgItem(nId);
        if (!pControl)
            continue;
        CRect rc;
        pControl->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pControl->MoveWindow(rc.left, rc.top, std::max(0, nRight - rc.left), rc.Height());
    }
    ShowArmedBreakpoint();  // shortened to the new width
}
