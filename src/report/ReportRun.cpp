#include "report/ReportRun.h"

#include "model/Translate.h"

ReportProgress CReportRun::GetProgress()
{
    return [this](ReportStage stage, int nDone, int nTotal) {
        // Total before stage: a reader that sees the new stage sees its numbers.
        m_nDone = nDone;
        m_nTotal = nTotal;
        m_nStage = stage;
        ++m_nSteps;
        return !m_bCancel.load();
    };
}

ReportProgressView CReportRun::GetView() const
{
    if (m_bCancel) {
        ReportProgressView view;
        view.strText = TR("正在取消…");
        return view;
    }
    if (m_nSteps == 0)
        return DescribeReportProgress(RSTAGE_CONTENT, 0, 5);
    return DescribeReportProgress(static_cast<ReportStage>(m_nStage.load()), m_nDone, m_nTotal);
}
