// The simulator window's add row, as every register table's (WatchTable.h).

#include "ui/SimulatorDlg.h"
#include "ui/WatchTable.h"
#include "ui/res/Resource.h"

// Hands the window's type box and address box to the shared watch-row functions, with callbacks
// that tie them to this window's session: FindUsedType answers for the typed text, AddWatch takes
// the new entry, and FillRegisters is passed along for the list.
void CSimulatorDlg::InitAddBox() { InitWatchAddRow({m_addType, m_editAddAddress}); }

void CSimulatorDlg::OnAddAddressChange()
{
    UpdateWatchAddRow(*this, {m_addType, m_editAddAddress}, m_table,
                      [this](const std::string& strText, ScalarType* pType) {
                          return m_session.FindUsedType(strText, pType);
                      });
}

void CSimulatorDlg::OnAddRegister()
{
    AddFromWatchAddRow(
        *this, {m_addType, m_editAddAddress}, m_registers,
        [this](ScalarType type, const std::string& strText, std::string* pError, std::string* pNote) {
            return m_session.AddWatch(type, strText, pError, pNote);
        },
        [this] { FillRegisters(); });
}
