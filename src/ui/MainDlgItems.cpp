// TEMPORARY stubs until the editors land.
#include "ui/MainDlg.h"
void CMainDlg::OnAddCondition() { RefreshList(); }
void CMainDlg::OnAddProcedure() { RefreshList(); }
void CMainDlg::OnEditItem(NMHDR*, LRESULT* pResult) { if (pResult) *pResult = 0; }
void CMainDlg::EditCondition(Record*) {}
void CMainDlg::EditProcedure(Record*) {}
