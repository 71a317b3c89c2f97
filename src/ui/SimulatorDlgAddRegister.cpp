// The simulator window's add row: the address box completes from the
// register file as the editors' address box does, the type follows the
// program's use of the register, and Enter or 添加 adds it.

#include "model/Composing.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"

namespace {

// A register file can be large; the list stays short enough to read.
constexpr size_t kMaxLines = 200;

}  // namespace

void CSimulatorDlg::InitAddBox()
{
    m_editAddAddress.SetToolTip("地址（0x0100、256）或寄存器表中的名称（SPD、SPD+1）；Enter 添加");
}

void CSimulatorDlg::OnAddAddressChange()
{
    if (!m_editAddAddress.IsWindow())
        return;
    const std::string strText = m_editAddAddress.GetWindowText();
    ScalarType type = SCALAR_S16;
    if (m_session.FindUsedType(strText, &type))
        m_addType.SetCurSel(type);
    if (m_table.GetCount() == 0)
        return;
    // Lines fill in the name, or the address as the box reads it (0x...).
    std::vector<std::pair<std::string, std::string>> lines;
    bool bChosen = false;
    for (const CompletionItem& item : MatchRegisters(m_table, strText)) {
        if (lines.size() >= kMaxLines)
            break;
        const size_t nSpace = item.strText.find(' ');
        const std::string strName =
            nSpace == std::string::npos ? std::string() : item.strText.substr(nSpace + 1);
        const size_t nEnd = strName.find(' ');
        const std::string strFill = strName.empty() ? "0x" + item.strFill : strName.substr(0, nEnd);
        bChosen = bChosen || strFill == strText;
        lines.emplace_back(item.strText, strFill);
    }
    m_editAddAddress.SetCompletion(lines, GetFocus() == &m_editAddAddress && !bChosen && !lines.empty());
}

void CSimulatorDlg::OnAddRegister()
{
    const int nType = m_addType.GetCurSel();
    if (nType < 0 || nType >= SCALAR_REGISTER_TYPES || !m_editAddAddress.IsWindow())
        return;
    std::string strError;
    std::string strNote;
    if (!m_session.AddWatch(static_cast<ScalarType>(nType), m_editAddAddress.GetWindowText(), &strError,
                            &strNote)) {
        MessageBox(strError, "注意", MB_ICONWARNING);
        return;
    }
    m_editAddAddress.SetWindowText("");
    FillRegisters();
    const int nRow = m_registers.GetItemCount() - 1;
    for (int i = 0; i < m_registers.GetItemCount(); ++i) m_registers.SetItemState(i, 0, LVIS_SELECTED);
    m_registers.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Added by its address all the same, but not without a word.
    if (!strNote.empty())
        MessageBox(strNote + "。", "注意", MB_ICONINFORMATION);
}
