// The main window's program check and where-used commands.
#include <string>
#include <vector>

#include "analysis/WhereUsed.h"
#include "model/Translate.h"
#include "ui/CheckDlg.h"
#include "ui/MainDlg.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"

// Called back by the check and where-used windows while they are still open, so one window can
// lead to several edits in a row.
void CMainDlg::EditStoredItem(ProgramItem item)
{
    // A procedure edit swaps the stored record for a new one, so an item a window listed earlier
    // may be gone by now. Contains has to come before *item is read.
    if (!m_store.Contains(item))
        return;
    if (IsConditionRecord(*item))
        EditCondition(item);
    else
        EditProcedure(item);
}

void CMainDlg::OnCheck()
{
    // The dialog lives on the stack and its callback captures this; both stay valid because
    // DoModal returns only once the window has closed.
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
    // Same window as for an item, but m_bRegister makes it look up m_wAddress instead of m_nId.
    // These fields have to be set before DoModal.
    CXrefDlg dlg(m_store, &m_regTable, this);
    dlg.m_bRegister = true;
    dlg.m_wAddress = wAddress;
    dlg.m_fnEditItem = [this](ProgramItem item) { EditStoredItem(item); };
    dlg.DoModal();
}

void CMainDlg::ShowItemMenu()
{
    const std::vector<const Record*> selected = GetSelectedRecords();
    // The first selected row alone decides, even when several are selected. Contains is tested
    // before the record is dereferenced for empty(), so keep this order.
    const bool bItem = !selected.empty() && m_store.Contains(selected.front()) && !selected.front()->empty();
    const UINT nItemFlags = bItem ? MF_STRING : MF_STRING | MF_GRAYED;
    CMenu menu;
    menu.AppendMenu(nItemFlags, ID_EDIT_CUT, TR("剪切(&T)\tCtrl+X"));
    menu.AppendMenu(nItemFlags, ID_EDIT_COPY, TR("复制(&C)\tCtrl+C"));
    menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, TR("粘贴(&P)\tCtrl+V"));
    menu.AppendMenu(nItemFlags, ID_EDIT_DELETE, TR("删除(&D)\tDel"));
    std::vector<uint16_t> registers;
    uint8_t nId = 0;
    if (bItem) {
        const Record& rec = *selected.front();
        nId = GetRecordId(rec);
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_ITEM_XREF, TR("查找引用(&R)"));
        registers = GetItemRegisters(rec);
        // Both ends of the ID range are usable, hence the + 1: a range of 100 to 109 would give
        // ten entries. Registers past that number get no entry.
        const size_t nMax = ID_ITEM_XREF_REGISTER_LAST - ID_ITEM_XREF_REGISTER_FIRST + 1;
        if (!registers.empty())
            menu.AppendMenu(MF_SEPARATOR);
        for (size_t i = 0; i < registers.size() && i < nMax; ++i)
            menu.AppendMenu(
                MF_STRING, ID_ITEM_XREF_REGISTER_FIRST + i,
                FormatText(TR("%1 的引用"), {GetRegisterTitle(registers[i], &m_regTable)}).c_str());
    }
    int x = 0, y = 0;
    AfxGetCursorPos(x, y);
    const UINT nChosen = menu.TrackPopupMenu(TPM_RETURNCMD, x, y, this);
    // TPM_RETURNCMD hands back the chosen ID instead of sending it, so the edit commands are sent
    // on as WM_COMMAND here. The where-used commands are called directly because they need nId or
    // an address.
    if (nChosen == ID_EDIT_CUT || nChosen == ID_EDIT_COPY || nChosen == ID_EDIT_PASTE ||
        nChosen == ID_EDIT_DELETE)
        SendMessage(WM_COMMAND, MAKEWPARAM(nChosen, 0), 0);
    else if (nChosen == ID_ITEM_XREF)
        ShowItemReferences(nId);
    else if (nChosen >= ID_ITEM_XREF_REGISTER_FIRST && nChosen <= ID_ITEM_XREF_REGISTER_LAST &&
             nChosen - ID_ITEM_XREF_REGISTER_FIRST < registers.size())
        ShowRegisterReferences(registers[nChosen - ID_ITEM_XREF_REGISTER_FIRST]);
}
