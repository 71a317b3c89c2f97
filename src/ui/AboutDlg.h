/*
 * Declares a dialog that adds just a constructor to CDialog.
 */
#pragma once

#include "ui/toolkit/Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);
};
