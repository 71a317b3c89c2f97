/*
 * Binds the about box to its dialog template, IDD_ABOUTBOX.
 */
#include "ui/AboutDlg.h"

#include "ui/res/Resource.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}
