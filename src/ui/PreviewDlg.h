#pragma once

#include <string>

#include "ui/toolkit/Dialog.h"

// Shows the C text read-only, in a window the user can resize.
class CPreviewDlg : public CDialog {
public:
    explicit CPreviewDlg(CWnd* pParent = nullptr);

    std::string m_strCode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
