// The item commands of the main window: add, edit and delete.
#include <memory>
#include <string>
#include <vector>

#include "model/EditorRules.h"
#include "model/Expression.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"
#include "ui/ConditionDlg.h"
#include "ui/MainDlg.h"
#include "ui/ProcedureDlg.h"

namespace {

// nKeepMode is the mode a procedure keeps when the editor's mode list shows
// nothing (a mode byte that only a foreign file can bring).
std::unique_ptr<Record> BuildFromEditor(const CProcedureDlg& dlg, int nKeepMode)
{
    // Borrowed pointers only: dlg keeps ownership of the statements and must outlive the
    // BuildProcedureRecord call.
    std::vector<const CExpression*> statements;
    statements.reserve(dlg.m_statements.size());
    for (const auto& pStatement : dlg.m_statements) statements.push_back(pStatement.get());
    // A negative m_nExecMode means no mode is selected. With -1 and an nKeepMode of 7 the record
    // gets 7; with 0 it gets 0, since 0 is a valid choice.
    const int nMode = dlg.m_nExecMode >= 0 ? dlg.m_nExecMode : nKeepMode;
    return BuildProcedureRecord(ReadDecimalId(dlg.m_strID), nMode, statements, dlg.m_origins);
}

}  // namespace

void CMainDlg::OnAddCondition()
{
    CConditionDlg dlg(m_store, &m_regTable, this);
    dlg.m_strID = GetNextConditionIdText(m_store);
    const Record* pAdded = nullptr;
    if (dlg.DoModal() == IDOK) {
        auto pRecord = std::make_unique<Record>(dlg.m_record);
        // Cuts or zero-fills the copy to the fixed size, so that the header bytes read below exist
        // even if the dialog's record came back shorter.
        pRecord->resize(CONDITION_RECORD_SIZE, 0);
        const Record& head = *pRecord;
        // If the record can't be written, nothing is appended and no undo step is made; the list
        // is just refreshed.
        if (WriteConditionRecord(*pRecord, head[0], head[COND_SOURCE], head[COND_TRUE], head[COND_FALSE],
                                 dlg.m_expr)) {
            const std::string strName =
                FormatText(TR("添加条件 %1"), {std::to_string(GetRecordId(*pRecord))});
            BeginChange();
            // Taken before the move, which empties pRecord but leaves the Record at the same
            // address, so this pointer can still find its row.
            pAdded = pRecord.get();
            m_store.Append(std::move(pRecord));
            EndChange(strName);
        }
    }
    // The refresh has to precede SelectRecord, which finds the new item by the record pointer held
    // in its row.
    RefreshList();
    if (pAdded)
        SelectRecord(pAdded);
}

void CMainDlg::OnAddProcedure()
{
    CProcedureDlg dlg(m_store, &m_regTable, this);
    dlg.m_strID = GetNextProcedureIdText(m_store);
    const Record* pAdded = nullptr;
    if (dlg.DoModal() == IDOK) {
        // A new procedure has no earlier mode to keep, so EXEC_COND_ONCE stands in when the
        // editor's mode list shows nothing.
        std::unique_ptr<Record> pRecord = BuildFromEditor(dlg, EXEC_COND_ONCE);
        const std::string strName = FormatText(TR("添加过程 %1"), {std::to_string(GetRecordId(*pRecord))});
        BeginChange();
        pAdded = pRecord.get();
        m_store.Append(std::move(pRecord));
        EndChange(strName);
    }
    RefreshList();
    if (pAdded)
        SelectRecord(pAdded);
}

// Compares pRecord by address and never dereferences it. If no row holds it, every row ends up
// deselected and the list doesn't scroll.
void CMainDlg::SelectRecord(const Record* pRecord)
{
    const int n = m_list.GetItemCount();
    int nRow = -1;
    for (int i = 0; i < n; ++i) {
        const bool bIt = reinterpret_cast<const Record*>(m_list.GetItemData(i)) == pRecord;
        if (bIt)
            nRow = i;
        // The mask names both bits, so a state of 0 clears them. With three rows and a match at
        // row 1, rows 0 and 2 lose selection and focus while row 1 gains both.
        m_list.SetItemState(i, bIt ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (nRow >= 0)
        m_list.EnsureVisible(nRow, FALSE);
}

void CMainDlg::OnEditItem(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const std::vector<const Record*> selected = GetSelectedRecords();
    if (selected.empty())
        return;
    // The row's pointer is only trusted while the store still holds it.
    EditRecord(const_cast<Record*>(selected.front()));
}

void CMainDlg::EditRecord(Record* pRecord)
{
    // Contains works on the pointer itself and must pass before IsConditionRecord reads the
    // record.
    if (!pRecord || !m_store.Contains(pRecord))
        return;
    if (IsConditionRecord(*pRecord)) {
        EditCondition(pRecord);
    } else {
        EditProcedure(pRecord);
    }
}

// Rewrites the record in place, so its address stays the same, unlike EditProcedure, which puts a
// new record into the store.
void CMainDlg::EditCondition(Record* pRecord)
{
    CConditionDlg dlg(m_store, &m_regTable, this);
    dlg.m_pEditRecord = pRecord;
    if (dlg.DoModal() != IDOK)
        return;
    const Record& head = dlg.m_record;
    // Copied before WriteConditionRecord overwrites the record; the history needs the old bytes to
    // undo the edit.
    Record previous = *pRecord;
    // The size test comes first so that head[COND_FALSE] is never read past the end of a shorter
    // record.
    if (head.size() > COND_FALSE && WriteConditionRecord(*pRecord, head[0], head[COND_SOURCE],
                                                         head[COND_TRUE], head[COND_FALSE], dlg.m_expr)) {
        // CommitRewrite takes the place of the BeginChange and EndChange pair used for the other
        // edits: it receives the one changed record together with its previous content.
        m_history.CommitRewrite(m_store, pRecord, std::move(previous),
                                FormatText(TR("修改条件 %1"), {std::to_string(GetRecordId(*pRecord))}));
        // OK counts as a change even when nothing differs, as it always has.
        m_bModified = true;
        // Runs after m_bModified is set, so that the title and the unsaved mark show the new
        // state.
        UpdateWindowState();
    }
    RefreshList();
}

void CMainDlg::EditProcedure(Record* pRecord)
{
    CProcedureDlg dlg(m_store, &m_regTable, this);
    // The dialog gets its own unpacked statements, so cancelling leaves the stored record
    // untouched.
    for (CExpression& statement : UnpackStatements(*pRecord)) {
        dlg.m_statements.push_back(std::make_unique<CExpression>(std::move(statement)));
    }
    // Built from the record as stored, before any editing; BuildFromEditor passes it on to
    // BuildProcedureRecord with the edited statements.
    dlg.m_origins = CStatementOrigins(*pRecord);
    dlg.m_strID = std::to_string(GetRecordId(*pRecord));
    dlg.m_bEditMode = true;
    dlg.m_nExecMode = (*pRecord)[PROC_MODE];
    if (dlg.DoModal() != IDOK)
        return;
    if (m_store.Contains(pRecord)) {
        // The stored mode byte is the fallback, so a mode the editor can't show survives an edit
        // of the statements. It has to be read before Replace, after which pRecord is no longer
        // the stored item.
        std::unique_ptr<Record> pEdited = BuildFromEditor(dlg, (*pRecord)[PROC_MODE]);
        const std::string strName = FormatText(TR("修改过程 %1"), {std::to_string(GetRecordId(*pEdited))});
        BeginChange();
        m_store.Replace(pRecord, std::move(pEdited));
        EndChange(strName);
    }
    dlg.ClearStatements();
    RefreshList();
}
