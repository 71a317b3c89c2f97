#include "ui/GraphDlg.h"
#include "ui/MainDlg.h"
#include "ui/widgets/GraphView.h"

void CMainDlg::OnGraph()
{
    CGraphDlg dlg(m_store, &m_regTable, this);
    dlg.m_onEditItem = [this](Record* pRecord) { EditRecord(pRecord); };
    // The simulator beside the diagram: each pass marks the procedure that ran.
    dlg.m_onSimulate = [this, &dlg] {
        std::function<void(int)> previous = m_fnOnSimulatedProcedure;
        m_fnOnSimulatedProcedure = [&dlg, previous](int nId) {
            dlg.SetHighlightedProcedure(nId);
            if (previous)
                previous(nId);
        };
        // Beside it, so that the highlight stays in sight.
        m_pSimulateBeside = &dlg;
        m_fnOnSimulateBesideNarrowed = [&dlg] {
            if (CGraphView* pView = dlg.GetView())
                pView->FitToWindow();
        };
        OnSimulate();
        m_pSimulateBeside = nullptr;
        m_fnOnSimulateBesideNarrowed = nullptr;
        m_fnOnSimulatedProcedure = previous;
    };
    dlg.DoModal();
}
