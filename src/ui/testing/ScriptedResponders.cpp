#include "ui/testing/ScriptedResponders.h"

#include <utility>

CScriptedMessageBoxes::CScriptedMessageBoxes() {
    m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& request) {
        m_calls.push_back(request);
        if (m_fnOnShow)
            m_fnOnShow(request);
        if (m_answers.empty())
            return GetMessageBoxDismissAnswer(request.nType);
        const int nAnswer = m_answers.front();
        m_answers.pop_front();
        return nAnswer;
    });
}

CScriptedMessageBoxes::~CScriptedMessageBoxes() {
    SetMessageBoxResponder(std::move(m_previous));
}

std::vector<std::string> CScriptedMessageBoxes::GetTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& call : m_calls)
        texts.push_back(call.strText);
    return texts;
}

CScriptedFileDialogs::CScriptedFileDialogs() {
    m_previous = SetFileDialogResponder([this](const FileDialogRequest& request) {
        m_calls.push_back(request);
        if (m_answers.empty())
            return FileDialogAnswer{IDCANCEL, std::string()};
        FileDialogAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

CScriptedFileDialogs::~CScriptedFileDialogs() {
    SetFileDialogResponder(std::move(m_previous));
}
