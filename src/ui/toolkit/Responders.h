#pragma once

// Every message box and file dialog goes through a replaceable responder.
// The default ones show the real Qt dialogs; code that drives the program
// without a person installs scripted ones (ui/testing/ScriptedResponders.h).

#include <functional>
#include <string>

#include "ui/toolkit/WinTypes.h"

class CWnd;

struct MessageBoxRequest {
    std::string strText;
    std::string strCaption;  // already resolved: the application's name when none was given
    UINT nType;              // MB_* buttons | icon | default button
    CWnd* pOwner;
};
// Returns IDOK, IDCANCEL, IDYES, IDNO, ...
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

struct FileDialogRequest {
    BOOL bOpenFileDialog;
    std::string strDefExt;
    std::string strFileName;
    DWORD dwFlags;
    std::string strFilter;    // as given: "Name(*.a)|*.a|...|"
    std::string strQtFilter;  // as Qt takes it: "Name(*.a);;..."
    CWnd* pOwner;
    std::string strInitialDir;  // the folder shown first; "" for the current one
    std::string strTitle;       // what is opened or saved; "" for the toolkit's own
};
struct FileDialogAnswer {
    int nResult;  // IDOK or IDCANCEL
    std::string strPathName;
};
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogRequest&)>;

class CMenu;
struct PopupMenuRequest {
    const CMenu* pMenu;
    int x, y;  // screen position
    CWnd* pOwner;
};
// Returns the chosen command's ID, 0 when the menu was dismissed.
using PopupMenuResponder = std::function<UINT(const PopupMenuRequest&)>;

// Install a responder and get the previous one back; an empty function
// puts the real dialog back.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);
PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder);
UINT RunPopupMenu(const PopupMenuRequest& request);
UINT ShowQtPopupMenu(const PopupMenuRequest& request);
int RunMessageBox(const MessageBoxRequest& request);
FileDialogAnswer RunFileDialog(const FileDialogRequest& request);

// The real dialogs.
int ShowQtMessageBox(const MessageBoxRequest& request);
FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& request);

// The answer a message box gives when it is closed without a choice: IDOK
// for an OK box, IDNO for yes/no, IDABORT for abort/retry/ignore, else IDCANCEL.
int GetMessageBoxDismissAnswer(UINT nType);
