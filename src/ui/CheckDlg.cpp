/*
 * Two resizable list dialogs over a program store: one shows the findings of a check, the other
 * the places that use a register or an item. Each keeps its latest result in a member vector and
 * stores the vector index as the row's item data, which is how a double click gets from a row back
 * to its entry. Opening a row hands the item to m_fnEditItem and then rebuilds both vector and
 * list, because the edit may have changed the program. The file-local helpers do the layout and
 * the texts.
 */
#include "ui/CheckDlg.h"

#include <algorithm>
#include <initializer_list>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "ui/ListColumns.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"

namespace {

UINT SeverityIcon(FindingSeverity severity)
{
    switch (severity) {
    case SEVERITY_ERROR: return IDI_CHECK_ERROR;
    case SEVERITY_WARNING: return IDI_CHECK_WARNING;
    case SEVERITY_NOTE: return IDI_CHECK_NOTE;
    }
    // Reached for a value that no case names; it is shown as a note.
    return IDI_CHECK_NOTE;
}

// A program from elsewhere can have tens of thousands of findings; the list
// shows the first ones, which is all anyone reads before fixing them.
constexpr size_t kMaxRows = 1000;

// The counts cover all findings while nShown covers just the rows. With 1200 findings and 1000
// rows, the text gives the counts for 1200, then says that the first 1000 are listed, then adds
// the double-click hint.
std::string SummaryText(const FindingCounts& counts, size_t nShown)
{
    const size_t nTotal = static_cast<size_t>(counts.nErrors + counts.nWarnings + counts.nNotes);
    if (nTotal == 0)
        return TR("没有发现问题。");
    std::string text = FindingCountsText(counts) + TR("。");
    if (nShown < nTotal)
        text += FormatText(TR("只列出前 %1 条。"), {std::to_string(nShown)});
    return text + TR("双击一行打开该项目的编辑器。");
}

int SelectedRow(const CListCtrl& list)
{
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            return i;
    }
    return -1;
}

// The text of the statement or condition a row names, for the xref table.
std::string PlaceContent(const XrefRow& row, const CRegisterTable* pTable)
{
    const UsePlace& place = row.place;
    if (!row.item)
        return std::string();
    if (place.bCondition)
        return UnpackConditionExpression(*row.item).GetText(pTable);
    const auto spans = GetStatementSpans(*row.item);
    // The negative test has to come before the cast, which would turn -1 into a huge index. A
    // statement number past the last span gives an empty cell.
    if (place.nStatement < 0 || static_cast<size_t>(place.nStatement) >= spans.size())
        return std::string();
    CExpression statement(1);
    // A span is an offset into the record's data and a length, so just this one statement is
    // unpacked.
    const auto& span = spans[static_cast<size_t>(place.nStatement)];
    statement.Unpack(row.item->data() + span.first, static_cast<int>(span.second));
    return statement.GetText(pTable);
}

// A control below the list: its distance from the right edge in dialog
// units, or -1 for one that stays at the left.
struct BottomControl {
    int nId;
    // Measured from the window's right edge to the control's left edge, so the control's own width
    // has to fit inside it.
    int nFromRight;
};

// Lets the list and the controls below it follow the window's size.
void LayOut(CDialog& dlg, int nListId, int cx, int cy, std::initializer_list<BottomControl> controls)
{
    // Four margins rather than a rectangle: 7 dialog units at the left, top and right, and 26
    // below for the strip of controls. MapDialogRect turns them into pixels.
    CRect margin(7, 7, 7, 26);
    dlg.MapDialogRect(&margin);
    if (CWnd* pList = dlg.GetDlgItem(nListId))
        pList->MoveWindow(margin.left, margin.top, cx - margin.left - margin.right,
                          cy - margin.top - margin.bottom, TRUE);
    for (const BottomControl& control : controls) {
        CWnd* pControl = dlg.GetDlgItem(control.nId);
        // WM_SIZE can arrive before the child controls exist, so a failed lookup is skipped.
        if (!pControl)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        // MapDialogRect converts rectangles, so the single distance travels in the left field. For
        // -1 the result is ignored and the control keeps its present left edge.
        CRect offset(control.nFromRight, 0, 0, 0);
        dlg.MapDialogRect(&offset);
        const int nLeft = control.nFromRight < 0 ? rect.left : cx - offset.left;
        // Centres the control in the bottom strip: with a strip of 42 pixels and a control 22
        // high, the top lands at cy - 42 + 10.
        const int nTop = cy - margin.bottom + (margin.bottom - rect.Height()) / 2;
        pControl->MoveWindow(nLeft, nTop, rect.Width(), rect.Height(), TRUE);
    }
}

void SetText(CDialog& dlg, int nId, const std::string& text)
{
    if (CWnd* pControl = dlg.GetDlgItem(nId))
        pControl->SetWindowText(text);
}

}  // namespace

// ---------------------------------------------------------------- CCheckDlg

CCheckDlg::CCheckDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CDialog(IDD_CHECK, pParent), m_store(store), m_pTable(pTable)
{
}

BEGIN_MESSAGE_MAP(CCheckDlg, CDialog)
    ON_WM_SIZE()
    ON_NOTIFY(NM_DBLCLK, IDC_FINDINGS, OnOpenFinding)
    ON_BN_CLICKED(IDC_RECHECK, OnRecheck)
END_MESSAGE_MAP()

void CCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINDINGS, m_list);
}

BOOL CCheckDlg::OnInitDialog()
{
    // Goes first because, as in MFC, it leads to DoDataExchange, which binds m_list; the calls on
    // the list below depend on that.
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, TR("级别"), LVCFMT_LEFT, 86);
    m_list.InsertColumn(1, TR("代码"), LVCFMT_LEFT, 58);
    m_list.InsertColumn(2, TR("项目"), LVCFMT_LEFT, 96);
    m_list.InsertColumn(3, TR("语句"), LVCFMT_CENTER, 45);
    m_list.InsertColumn(4, TR("说明"), LVCFMT_LEFT, 490);
    RunCheck();
    return TRUE;
}

// Replaces m_findings and the rows together, so that the index in each row's item data matches the
// vector. Pointers into the old findings are invalid afterwards.
void CCheckDlg::RunCheck()
{
    m_findings = CheckProgram(m_store, m_pTable);
    m_list.DeleteAllItems();
    const size_t nShown = std::min(m_findings.size(), kMaxRows);
    for (size_t i = 0; i < nShown; ++i) {
        const Finding& finding = m_findings[i];
        const int nRow = m_list.InsertItem(static_cast<int>(i), GetSeverityWord(finding.severity));
        m_list.SetItemIcon(nRow, 0, AfxLoadIcon(SeverityIcon(finding.severity)));
        m_list.SetItemText(nRow, 1, GetRuleCode(finding.rule));
        m_list.SetItemText(nRow, 2, GetItemName(finding.nItemId));
        // Statement numbers count from 0 but are shown from 1; a negative one, for a finding
        // without a statement, leaves the cell empty.
        m_list.SetItemText(nRow, 3,
                           finding.nStatement >= 0 ? std::to_string(finding.nStatement + 1) : std::string());
        m_list.SetItemText(nRow, 4, DropBidiControls(finding.strMessage));
        m_list.SetItemData(nRow, static_cast<DWORD_PTR>(i));
    }
    SetText(*this, IDC_CHECK_SUMMARY, SummaryText(CountFindings(m_findings), nShown));
}

// The pointer leads into m_findings and is good until the next RunCheck. Null means that no row is
// selected or that the index is out of range.
const Finding* CCheckDlg::GetSelectedFinding() const
{
    const int nRow = SelectedRow(m_list);
    if (nRow < 0)
        return nullptr;
    const size_t nIndex = static_cast<size_t>(m_list.GetItemData(nRow));
    return nIndex < m_findings.size() ? &m_findings[nIndex] : nullptr;
}

void CCheckDlg::OnOpenFinding(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const Finding* pFinding = GetSelectedFinding();
    // An edit may have replaced the record since the check ran.
    if (!pFinding || !m_fnEditItem || !m_store.Contains(pFinding->item))
        return;
    m_fnEditItem(pFinding->item);
    // Runs whatever the edit did, since the callback's outcome isn't consulted. pFinding must not
    // be used after it.
    RunCheck();
}

void CCheckDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    // The summary stays at the left; the two buttons follow the right edge.
    LayOut(*this, IDC_FINDINGS, cx, cy, {{IDC_CHECK_SUMMARY, -1}, {IDC_RECHECK, 117}, {IDCANCEL, 57}});
}

// ---------------------------------------------------------------- CXrefDlg

CXrefDlg::CXrefDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CDialog(IDD_XREF, pParent), m_store(store), m_pTable(pTable)
{
}

BEGIN_MESSAGE_MAP(CXrefDlg, CDialog)
    ON_WM_SIZE()
    ON_NOTIFY(NM_DBLCLK, IDC_XREF_LIST, OnOpenRow)
END_MESSAGE_MAP()

void CXrefDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XREF_LIST, m_list);
}

std::string CXrefDlg::GetTitle() const
{
    return FormatText(TR("引用 - %1"),
                      {m_bRegister ? GetRegisterTitle(m_wAddress, m_pTable) : GetItemName(m_nId)});
}

// m_bRegister and the matching m_wAddress or m_nId must be set before the dialog opens, as both
// the title and the first Refresh read them.
BOOL CXrefDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    SetWindowText(GetTitle());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, TR("用法"), LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, TR("位置"), LVCFMT_LEFT, 170);
    m_list.InsertColumn(2, TR("类型"), LVCFMT_LEFT, 130);
    m_list.InsertColumn(3, TR("内容"), LVCFMT_LEFT, 340);
    Refresh();
    return TRUE;
}

void CXrefDlg::Refresh()
{
    // Built anew on each call, so the rows reflect the store after an edit. m_bRegister picks both
    // the build and the query, and the two choices must agree.
    CWhereUsedIndex index;
    if (m_bRegister)
        index.Build(m_store);
    else
        index.BuildItemRefs(m_store);
    m_rows = m_bRegister ? GetRegisterRows(index, m_wAddress) : GetItemRows(index, m_nId);
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const XrefRow& row = m_rows[i];
        const int nRow = m_list.InsertItem(static_cast<int>(i), row.strUse);
        m_list.SetItemText(nRow, 1, row.strPlace);
        m_list.SetItemText(nRow, 2, row.strDetail);
        m_list.SetItemText(nRow, 3, PlaceContent(row, m_pTable));
        m_list.SetItemData(nRow, static_cast<DWORD_PTR>(i));
    }
    // This placeholder row has no entry in m_rows; OnOpenRow ignores a double click on it by
    // testing for an empty vector.
    if (m_rows.empty())
        m_list.InsertItem(0, TR("（没有引用）"));
    // Column 0 is fitted to the texts it now shows, the placeholder included.
    std::vector<std::string> uses;
    for (const XrefRow& row : m_rows) uses.push_back(row.strUse);
    if (m_rows.empty())
        uses.emplace_back(TR("（没有引用）"));
    FitColumnToTexts(m_list, 0, uses, 200);
}

void CXrefDlg::OnOpenRow(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const int nRow = SelectedRow(m_list);
    if (nRow < 0 || m_rows.empty())
        return;
    const size_t nIndex = static_cast<size_t>(m_list.GetItemData(nRow));
    // The range test comes first because the last test indexes m_rows. A row whose record has left
    // the store opens nothing.
    if (nIndex >= m_rows.size() || !m_fnEditItem || !m_store.Contains(m_rows[nIndex].item))
        return;
    m_fnEditItem(m_rows[nIndex].item);
    Refresh();
}

void CXrefDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    LayOut(*this, IDC_XREF_LIST, cx, cy, {{IDCANCEL, 57}});
}
