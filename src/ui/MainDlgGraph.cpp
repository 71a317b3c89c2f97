#include "ui/GraphDlg.h"
#include "ui/MainDlg.h"

void CMainDlg::OnGraph()
{
    CGraphDlg dlg(m_store, &m_regTable, this);
    dlg.m_onEditItem = [this](Record* pRecord) { EditRecord(pRecord); };
    dlg.DoModal();
}
