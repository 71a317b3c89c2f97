#include "ui/MainDlg.h"

// The simulator window opens from here once it exists.
void CMainDlg::OnSimulate() {}
