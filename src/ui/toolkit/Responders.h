#pragma once

// Every message box and file dialog goes through a replaceable responder.
// The default ones show the real Qt dialogs; code that drives the program
// without a person (tests) installs scripted ones.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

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
};
struct FileDialogAnswer {
    int nResult;  // IDOK or IDCANCEL
    std::string strPathName;
};
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// Install a responder and get the previous one back; an empty function
// puts the real dialog back.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);
int RunMessageBox(const MessageBoxRequest& request);
FileDialogAnswer RunFileDialog(const FileDialogRequest& request);

// The real dialogs.
int ShowQtMessageBox(const MessageBoxRequest& request);
FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& request);

// The answer a message box gives when it is closed without a choice: IDOK
// for an OK box, IDNO for yes/no, IDABORT for abort/retry/ignore, else IDCANCEL.
int GetMessageBoxDismissAnswer(UINT nType);

// Scripted message boxes for the lifetime of the object: each box is
// recorded and takes the next queued answer, or its dismiss answer.
class CScriptedMessageBoxes {
public:
    CScriptedMessageBoxes();
    ~CScriptedMessageBoxes();
    CScriptedMessageBoxes(const CScriptedMessageBoxes&) = delete;
    CScriptedMessageBoxes& operator=(const CScriptedMessageBoxes&) = delete;

    void QueueAnswer(int nAnswer) { m_answers.push_back(nAnswer); }
    std::size_t GetCount() const { return m_calls.size(); }
    const MessageBoxRequest& Last() const { return m_calls.back(); }
    std::vector<std::string> GetTexts() const;

    std::vector<MessageBoxRequest> m_calls;
    // Runs inside each box, before it answers (e.g. to look at the state).
    std::function<void(const MessageBoxRequest&)> m_fnOnShow;

private:
    std::deque<int> m_answers;
    MessageBoxResponder m_previous;
};

// Scripted file dialogs: each takes the next queued path, or is cancelled.
class CScriptedFileDialogs {
public:
    CScriptedFileDialogs();
    ~CScriptedFileDialogs();
    CScriptedFileDialogs(const CScriptedFileDialogs&) = delete;
    CScriptedFileDialogs& operator=(const CScriptedFileDialogs&) = delete;

    void QueuePath(const std::string& strPathName) { m_answers.push_back({IDOK, strPathName}); }
    void QueueCancel() { m_answers.push_back({IDCANCEL, std::string()}); }
    std::size_t GetCount() const { return m_calls.size(); }
    const FileDialogRequest& Last() const { return m_calls.back(); }

    std::vector<FileDialogRequest> m_calls;

private:
    std::deque<FileDialogAnswer> m_answers;
    FileDialogResponder m_previous;
};
