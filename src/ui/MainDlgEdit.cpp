// Cut, copy and paste of items. The clipboard carries the items twice: as
// their text form, which any editor or mail can take and give back, and as
// program file bytes in a private format, exact whatever the text form can
// express.
#include <memory>
#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "model/ItemPaste.h"
#include "model/Translate.h"
#include "text/ProgramText.h"
#include "ui/MainDlg.h"
#include "ui/toolkit/Clipboard.h"

namespace {

constexpr const char* kItemsMimeType = "application/x-tavrin-items";

}  // namespace

bool CMainDlg::CopySelectedItems()
{
    const std::vector<const Record*> selected = GetSelectedRecords();
    if (selected.empty())
        return false;
    CProgramStore part;
    for (const Record* pRecord : selected) part.Append(std::make_unique<Record>(*pRecord));
    std::vector<uint8_t> bytes;
    std::vector<ClipboardFormat> formats{{"text/plain", WriteProgramText(selected, &m_regTable)}};
    if (WriteProgramFile(part, bytes))
        formats.push_back({kItemsMimeType, std::string(bytes.begin(), bytes.end())});
    SetClipboardFormats(formats);
    return true;
}

void CMainDlg::OnCopy() { CopySelectedItems(); }

void CMainDlg::OnCut()
{
    if (!CopySelectedItems())
        return;
    DeleteSelectedItems(TR("剪切"));
}

void CMainDlg::OnPaste()
{
    std::vector<std::unique_ptr<Record>> records;
    std::string strBytes;
    // Our own format first: it holds every item exactly.
    if (GetClipboardFormat(kItemsMimeType, strBytes)) {
        CProgramStore part;
        const std::vector<uint8_t> bytes(strBytes.begin(), strBytes.end());
        if (ReadProgramFile(bytes, part) == PRG_LOADED) {
            for (ProgramItem pItem : part.GetItems()) records.push_back(std::make_unique<Record>(*pItem));
        }
    }
    if (records.empty()) {
        std::string strText;
        if (!GetClipboardFormat("text/plain", strText) ||
            strText.find_first_not_of(" \t\r\n") == std::string::npos) {
            MessageBox(TR("剪贴板中没有可以粘贴的过程或条件"), TR("粘贴"), MB_ICONINFORMATION);
            return;
        }
        TextError error;
        if (!ParseProgramText(strText, &m_regTable, records, error)) {
            MessageBox(
                FormatText(TR("剪贴板中的文字不是过程或条件，无法粘贴\n第 %1 行，第 %2 列：%3"),
                           {std::to_string(error.nLine), std::to_string(error.nColumn), error.strMessage}),
                TR("粘贴"), MB_ICONWARNING);
            return;
        }
        if (records.empty()) {
            MessageBox(TR("剪贴板中没有可以粘贴的过程或条件"), TR("粘贴"), MB_ICONINFORMATION);
            return;
        }
    }
    std::string strError;
    if (!PrepareItemsForPaste(m_store, records, &strError)) {
        MessageBox(strError, TR("粘贴"), MB_ICONWARNING);
        return;
    }
    const size_t nFirst = m_store.GetCount();
    const size_t nPasted = records.size();
    BeginChange();
    for (auto& pRecord : records) m_store.Append(std::move(pRecord));
    EndChange(FormatText(TRN("粘贴 %1 项", nPasted), {std::to_string(nPasted)}));
    RefreshList();
    // The pasted rows are the selection, in view.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, static_cast<size_t>(i) >= nFirst ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (m_store.GetCount() > nFirst)
        m_list.EnsureVisible(static_cast<int>(m_store.GetCount()) - 1, FALSE);
}
