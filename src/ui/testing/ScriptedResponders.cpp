/*
 * Answers message boxes, popup menus and file dialogs from queues instead of a person. Each
 * constructor installs a lambda that records the request and takes the front answer, and each
 * destructor restores the responder found before. The lambdas hold this, so objects of the same
 * class must be destroyed in reverse order of creation.
 */
#include "ui/testing/ScriptedResponders.h"

#include "ui/toolkit/Wnd.h"

#include <utility>

CScriptedMessageBoxes::CScriptedMessageBoxes()
{
    m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& request) {
        m_calls.push_back(request);
        // Runs after the recording and before the queue is read, so the callback can see this box
        // in m_calls and can still queue its answer.
        if (m_fnOnShow)
            m_fnOnShow(request);
        if (m_answers.empty())
            return GetMessageBoxDismissAnswer(request.nType);
        const int nAnswer = m_answers.front();
        m_answers.pop_front();
        return nAnswer;
    });
}

CScriptedMessageBoxes::~CScriptedMessageBoxes() { SetMessageBoxResponder(std::move(m_previous)); }

std::vector<std::string> CScriptedMessageBoxes::GetTexts() const
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& call : m_calls) texts.push_back(call.strText);
    return texts;
}

CScriptedPopupMenus::CScriptedPopupMenus()
{
    m_previous = SetPopupMenuResponder([this](const PopupMenuRequest& request) -> UINT {
        std::vector<std::string> texts;
        // A request without a menu is recorded as an empty list, which keeps GetCount in step with
        // the requests.
        if (request.pMenu) {
            for (const CMenu::Item& item : request.pMenu->GetItems()) {
                if (item.nFlags & MF_SEPARATOR)
                    texts.push_back("-");
                else
                    // untranslated: how a test script sees a greyed item
                    texts.push_back(item.strText + ((item.nFlags & MF_GRAYED) ? " (灰)" : ""));
            }
        }
        m_menus.push_back(texts);
        // 0 stands for a menu closed without a choice.
        if (m_answers.empty())
            return 0;
        const UINT nId = m_answers.front();
        m_answers.pop_front();
        return nId;
    });
}

CScriptedPopupMenus::~CScriptedPopupMenus() { SetPopupMenuResponder(std::move(m_previous)); }

CScriptedFileDialogs::CScriptedFileDialogs()
{
    m_previous = SetFileDialogResponder([this](const FileDialogRequest& request) {
        m_calls.push_back(request);
        if (m_answers.empty())
            return FileDialogAnswer{IDCANCEL, std::string()};
        FileDialogAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

CScriptedFileDialogs::~CScriptedFileDialogs() { SetFileDialogResponder(std::move(m_previous)); }
