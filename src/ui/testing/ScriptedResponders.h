#pragma once

// Scripted message boxes and file dialogs, for code that drives windows
// without a person. Each object installs itself as the responder for its
// lifetime (Responders.h) and puts the previous one back at the end.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/Responders.h"

// Each box is recorded and takes the next queued answer, or its dismiss
// answer.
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

// Each popup menu is recorded (its items' texts and IDs) and takes the next
// queued choice, or is dismissed.
class CScriptedPopupMenus {
public:
    CScriptedPopupMenus();
    ~CScriptedPopupMenus();
    CScriptedPopupMenus(const CScriptedPopupMenus&) = delete;
    CScriptedPopupMenus& operator=(const CScriptedPopupMenus&) = delete;

    void QueueChoice(UINT nId) { m_answers.push_back(nId); }
    std::size_t GetCount() const { return m_menus.size(); }
    // The last menu's entries: "text" per command, "-" per separator; a
    // greyed command's text ends in " (灰)".
    const std::vector<std::string>& LastTexts() const { return m_menus.back(); }

    std::vector<std::vector<std::string>> m_menus;

private:
    std::deque<UINT> m_answers;
    PopupMenuResponder m_previous;
};

// Each file dialog takes the next queued path, or is cancelled.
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
