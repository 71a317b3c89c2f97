// The main window's program check and where-used commands.
#include <string>
#include <vector>

#include "analysis/WhereUsed.h"
#include "ui/CheckDlg.h"
#include "ui/MainDlg.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"

void CMainDlg::EditStoredItem(ProgramItem item)
{
    if (!m_store.Contains(item))
        return;
    if (IsConditionRecord(*item))
        EditCondition(item);
    else
        EditProcedure(item);
}

void CMainDlg::OnCheck()
{
    CCheckDlg dlg(m_store, &m_regTable, this);
    dlg.m_fnEditItem = [this](ProgramItem item) { EditStoredItem(item); };
    dlg.DoModal();
}

void CMainDlg::ShowItemReferences(uint8_t nId)
{
    CXrefDlg dlg(m_store, &m_regTable, this);
    dlg.m_nId = nId;
    dlg.m_fnEditItem = [this](ProgramItem item) { EditStoredItem(item); };
    dlg.DoModal();
}

void CMainDlg::ShowRegisterReferences(uint16_t wAddress)
{
    CXrefDlg dlg(m_store, &m_regTable, this);
    dlg.m_bRegister = true;
    dlg.m_wAddress = wAddress;
    dlg.m_fnEditItem = [this](ProgramItem item) { EditStoredItem(item); };
    dlg.DoModal();
}

void CMainDlg::ShowItemMenu()
{
    const std::vector<const Record*> selected = GetSelectedRecords();
    if (selected.empty() || !m_store.Contains(selected.front()) || selected.front()->empty())
        return;
    const Record& rec = *selected.front();
    const uint8_t nId = GetRecordId(rec);
    CMenu menu;
    menu.AppendMenu(MF_STRING, ID_ITEM_XREF, "查找引用(&R)");
    const std::vector<uint16_t> registers = GetItemRegisters(rec);
    const size_t nMax = ID_ITEM_XREF_REGISTER_LAST - ID_ITEM_XREF_REGISTER_FIRST + 1;
    if (!registers.empty())
        menu.AppendMenu(MF_SEPARATOR);
    for (size_t i = 0; i < registers.size() && i < nMax; ++i)
        menu.AppendMenu(MF_STRING, ID_ITEM_XREF_REGISTER_FIRST + i,
                        (GetRegisterTitle(registers[i], &m_regTable) + " 的引用").c_str());
    int x = 0, y = 0;
    AfxGetCursorPos(x, y);
    const UINT nChosen = menu.TrackPopupMenu(TPM_RETURNCMD, x, y, this);
    if (nChosen == ID_ITEM_XREF)
        ShowItemReferences(nId);
    else if (nChosen >= ID_ITEM_XREF_REGISTER_FIRST && nChosen <= ID_ITEM_XREF_REGISTER_LAST &&
             nChosen - ID_ITEM_XREF_REGISTER_FIRST < registers.size())
        ShowRegisterReferences(registers[nChosen - ID_ITEM_XREF_REGISTER_FIRST]);
}
