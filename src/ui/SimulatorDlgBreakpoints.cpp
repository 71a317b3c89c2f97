// The simulator window's breakpoint: a condition in the text form's
// grammar (当前过程 for g_nCurProcID); 运行 stops after the first pass whose
// row satisfies it, and the plot marks that pass.

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "model/Translate.h"
#include "scenario/RowCondition.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

// Turns the text of the breakpoint box into a stop test for the session and shows the result.
// ReadBreakBox parses the text, keeps the test in m_armedTest and gives it to the session. A test
// that cannot be computed leaves its reason in m_strBreakError, and ShowBreakpoint, once the
// session reports a stop pass, marks that pass, arms the test again and shows the reason.
bool CSimulatorDlg::ArmBreakpoint() { return ReadBreakBox(true); }

void CSimulatorDlg::OnBreakChange() { ReadBreakBox(false); }

bool CSimulatorDlg::ReadBreakBox(bool bSay)
{
    CWnd* pBox = GetDlgItem(IDC_SIM_BREAK);
    const std::string text = pBox ? pBox->GetWindowText() : std::string();
    m_strBreakText = text;
    // A reason left by the previous condition must not be reported against the new text.
    m_strBreakError.clear();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        m_strArmed.clear();
        m_armedTest = nullptr;
        m_strBoxProblem.clear();
        m_session.SetStopTest(nullptr);
        ShowArmedBreakpoint();
        return true;
    }
    // The test outlives this call in m_armedTest, so the lambda shares ownership of the parsed
    // condition.
    auto pCondition = std::make_shared<CRowCondition>();
    TextError error;
    if (!pCondition->Read(text, m_table.GetCount() ? &m_table : nullptr, error)) {
        m_nBoxColumn = error.nColumn;
        m_strBoxProblem = error.strMessage;
        ShowArmedBreakpoint();
        if (bSay) {
            MessageBox(FormatText(TR("断点条件第 %1 个字符处：%2"),
                                  {std::to_string(error.nColumn), error.strMessage}),
                       TR("模拟运行"), MB_ICONWARNING);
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
    // What is said first stays whole; the condition after it is shortened
    // in the middle to the line's width, and the whole text is the tooltip.
    std::string strLead = TR("已设断点：");
    std::string strFull;
    if (m_strBoxProblem.empty()) {
        strFull = m_strArmed.empty() ? std::string(TR("未设断点")) : strLead + m_strArmed;
    } else {
        const std::string strWhere = FormatText(TR("框中条件第 %1 个字符处"), {std::to_string(m_nBoxColumn)});
        if (m_strArmed.empty()) {
            strLead = FormatText(TR("未设断点；%1："), {strWhere});
            strFull = strLead + m_strBoxProblem;
        } else {
            strLead = TR("新条件有误，仍用：");
            strFull = FormatText(TR("%1有误（%2），仍用：%3"), {strWhere, m_strBoxProblem, m_strArmed});
        }
    }
    QWidget* pWidget = pState->GetWidget();
    if (!pWidget) {
        pState->SetWindowText(strFull);
        return;
    }
    pWidget->setToolTip(QString::fromStdString(strFull));
    // Follows the lead chosen above: the problem text when nothing is armed, otherwise the armed
    // condition, even if the box now holds a faulty one.
    const std::string strRest = !m_strBoxProblem.empty() && m_strArmed.empty() ? m_strBoxProblem : m_strArmed;
    if (m_strArmed.empty() && m_strBoxProblem.empty()) {
        pState->SetWindowText(strFull);
        return;
    }
    const QFontMetrics metrics = pWidget->fontMetrics();
    const QString lead = QString::fromStdString(strLead);
    // A 300 pixel line with a 90 pixel lead leaves 210 for the rest; a lead wider than the line
    // gives 0, not a negative width.
    const int nRoom = std::max(0, pWidget->width() - metrics.horizontalAdvance(lead));
    // A problem message keeps its beginning, while a condition keeps both its ends.
    const Qt::TextElideMode nMode = m_strArmed.empty() ? Qt::ElideRight : Qt::ElideMiddle;
    pState->SetWindowText(
        (lead + metrics.elidedText(QString::fromStdString(strRest), nMode, nRoom)).toStdString());
}

void CSimulatorDlg::MarkPass(int nPass, const std::string& strLabel)
{
    m_nMarkedPass = nPass;
    m_strMarkLabel = strLabel;
    // Without a plot widget the mark is only stored, and a later ShowBreakpoint draws it.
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
        m_strMarkLabel = FormatText(TR("断点：第 %1 遍"), {std::to_string(nStop)});
        m_session.SetStopTest(m_armedTest);  // shown once; armed still for the next 运行
        if (CWnd* p = GetDlgItem(IDC_SIM_PASS))
            p->SetWindowText(FormatText(TR("当前遍: %1（断点）"), {std::to_string(nStop)}));
        if (!m_strBreakError.empty()) {
            // Copied and cleared before the message opens, so a ShowBreakpoint call made meanwhile
            // finds nothing to report twice.
            const std::string problem = m_strBreakError;
            m_strBreakError.clear();
            MessageBox(FormatText(TR("断点条件无法计算：%1\n\n运行已停止。"), {problem}), TR("模拟运行"),
                       MB_ICONWARNING);
        }
    } else if (m_session.GetNextPass() <= 0) {
        m_nMarkedPass = -1;  // a reset forgets the mark
    }
    // With no new stop and passes already run, this sets the earlier mark again, including one
    // from MarkPass.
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
        // GetWindowRect gives screen coordinates, but MoveWindow expects those of the parent's
        // client area.
        ScreenToClient(&rc);
        // Only the width changes: with nRight 500 and a left edge at 120 it becomes 380, and it is
        // 0 when nRight lies left of the control.
        pControl->MoveWindow(rc.left, rc.top, std::max(0, nRight - rc.left), rc.Height());
    }
    ShowArmedBreakpoint();  // shortened to the new width
}
