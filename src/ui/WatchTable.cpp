/*
 * Fills a register list from a WatchList, turns the list's notifications into callbacks, and
 * presents the checked registers as plot series. The free functions keep no state: the window owns
 * the list and supplies the callbacks that read, add, remove or plot. Row i stands for watched[i],
 * so the table must be filled again after registers are added or removed. CWatchPlotSource keeps
 * its own index from series to register, which Update must rebuild after such a change or a
 * changed check mark.
 */
#include "ui/WatchTable.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "files/FileIO.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "sim/WatchList.h"
#include "ui/ListColumns.h"
#include "ui/toolkit/FileDialog.h"

std::string FormatWatchAddress(uint16_t wAddress)
{
    // Six characters and the terminator fit in the eight bytes: 65535 gives 0xFFFF.
    char sz[8];
    std::snprintf(sz, sizeof(sz), "0x%04X", wAddress);
    return sz;
}

void InitWatchTable(CListCtrl& list, int nValueWidth)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    list.InsertColumn(WATCH_COL_ADDRESS, TR("地址"), LVCFMT_LEFT, 76);
    list.InsertColumn(WATCH_COL_NAME, TR("名称"), LVCFMT_LEFT, 110);
    list.InsertColumn(WATCH_COL_COMMENT, TR("注释"), LVCFMT_LEFT, 70);
    list.InsertColumn(WATCH_COL_TYPE, TR("类型"), LVCFMT_CENTER, 44);
    list.InsertColumn(WATCH_COL_VALUE, TR("数值"), LVCFMT_RIGHT, nValueWidth);
    list.SetColumnEditable(WATCH_COL_VALUE);
}

void FillWatchTable(CListCtrl& list, const WatchList& watched, const std::function<std::string(int)>& value)
{
    list.DeleteAllItems();
    for (size_t i = 0; i < watched.size(); ++i) {
        const WatchedRegister& reg = watched[i];
        const int nRow = list.InsertItem(static_cast<int>(i), FormatWatchAddress(reg.view.wAddress));
        // Names from the register file: a right-to-left control in one would
        // turn the cell around.
        list.SetItemText(nRow, WATCH_COL_NAME, IsolateName(reg.strName));
        list.SetItemText(nRow, WATCH_COL_COMMENT, IsolateName(reg.strComment));
        list.SetItemText(nRow, WATCH_COL_TYPE, GetScalarTypeName(reg.view.type));
        // The callback gets the row just inserted, which is also the index into watched.
        list.SetItemText(nRow, WATCH_COL_VALUE, value(nRow));
        list.SetCheck(nRow, reg.bPlotted);
    }
}

void FitWatchNameColumn(CListCtrl& list, const WatchList& watched)
{
    QWidget* pTable = list.GetWidget();
    if (!pTable)
        return;
    // The limit is a third of the table, but no less than the column's first width: a table 600
    // pixels wide allows 200, one of 240 allows 110.
    std::vector<std::string> names;
    for (const WatchedRegister& reg : watched) names.push_back(reg.strName);
    // A name past a third of the table keeps the rest in sight.
    FitColumnToTexts(list, WATCH_COL_NAME, names, std::max(110, pTable->width() / 3));
}

bool RemoveSelectedWatches(CWnd& owner, CListCtrl& list, const std::function<void(int)>& remove)
{
    std::vector<int> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(i);
    if (rows.empty()) {
        owner.MessageBox(TR("请先在寄存器表中选择要删除的行。"), TR("注意"), MB_ICONINFORMATION);
        return false;
    }
    // Going from the bottom keeps the remaining indices valid. With rows 2 and 5 selected,
    // removing 2 first would turn 5 into 4. The rows are collected beforehand because remove may
    // change the list.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) remove(*it);
    return true;
}

int GetEditedWatchRow(NMHDR* pNMHDR, LRESULT* pResult, std::string* pText)
{
    const auto* pInfo = reinterpret_cast<const NMLVDISPINFO*>(pNMHDR);
    *pResult = FALSE;
    // The text is null when the edit was cancelled. *pText is left untouched whenever -1 is
    // returned.
    if (!pInfo->item.pszText || pInfo->item.iSubItem != WATCH_COL_VALUE)
        return -1;
    *pText = pInfo->item.pszText;
    return pInfo->item.iItem;
}

bool ApplyWatchCheck(CWnd& owner, CListCtrl& list, NMHDR* pNMHDR, LRESULT* pResult,
                     const std::function<bool(int, bool)>& setPlotted, int nMaxPlotted)
{
    const auto* pInfo = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (pResult)
        *pResult = 0;
    if (!(pInfo->uChanged & LVIF_STATE))
        return false;
    // Zero here means that only the selection or focus changed, which says nothing about the box.
    const UINT nImage = pInfo->uNewState & LVIS_STATEIMAGEMASK;
    if (nImage == 0)
        return false;
    if (!setPlotted(pInfo->iItem, nImage == INDEXTOSTATEIMAGEMASK(2))) {
        // Clearing the box can raise a further notification, so setPlotted may next be called with
        // false for the row it has just refused.
        list.SetCheck(pInfo->iItem, FALSE);
        owner.MessageBox(FormatText(TR("最多同时绘制 %1 个寄存器。"), {std::to_string(nMaxPlotted)}),
                         TR("注意"), MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void ExportWatchCsv(CWnd& owner, const std::string& strFolder, const std::string& strTitle,
                    const std::function<std::string()>& makeCsv)
{
    CFileDialog dlgFile(FALSE, "*.csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        TR("CSV 文件(*.csv)|*.csv|"), &owner);
    dlgFile.m_strInitialDir = strFolder;
    dlgFile.m_strTitle = strTitle;
    // makeCsv runs only after this point, so cancelling builds no text and the export holds the
    // values as of the confirmation.
    if (dlgFile.DoModal() != IDOK)
        return;
    // A byte-order mark: spreadsheet programs need it to show Chinese names.
    const std::string csv = "\xEF\xBB\xBF" + makeCsv();
    std::string strError;
    if (!WriteFileAtomic(dlgFile.GetPathName(), csv.data(), csv.size(), &strError))
        owner.MessageBox(
            FormatText(TR("无法写入文件 %1：%2"), {GetFileName(dlgFile.GetPathName()), strError}), TR("错误"),
            MB_ICONWARNING);
}

namespace {

// A register file can be large; the list stays short enough to read.
constexpr size_t kMaxAddLines = 200;

}  // namespace

void InitWatchAddRow(const WatchAddRow& row)
{
    row.address.SetToolTip(TR("地址（0x0100、256）或寄存器表中的名称（SPD、SPD+1）；Enter 添加"));
}

void UpdateWatchAddRow(CWnd& owner, const WatchAddRow& row, const CRegisterTable& table,
                       const std::function<bool(const std::string&, ScalarType*)>& findType)
{
    if (!row.address.IsWindow())
        return;
    const std::string strText = row.address.GetWindowText();
    // The type box moves only when findType knows the register; otherwise a type picked by hand
    // stays. The enum value serves as the index, so the box must list its entries in ScalarType
    // order.
    ScalarType type = SCALAR_S16;
    if (findType(strText, &type))
        row.type.SetCurSel(type);
    if (table.GetCount() == 0)
        return;
    bool bChosen = false;
    std::vector<std::pair<std::string, std::string>> lines;
    for (WatchCompletion& line : MatchWatchCompletions(table, strText, kMaxAddLines, &bChosen))
        lines.emplace_back(std::move(line.strText), std::move(line.strFill));
    // The lines are handed over in either case; the flag beside them is true only with the focus
    // in the address box, at least one line, and bChosen left false.
    row.address.SetCompletion(lines, owner.GetFocus() == &row.address && !bChosen && !lines.empty());
}

bool HasWatchAddRowFocus(CWnd& owner, const WatchAddRow& row)
{
    CWnd* pFocus = owner.GetFocus();
    return pFocus && (pFocus == &row.address || pFocus == &row.type);
}

bool AddFromWatchAddRow(
    CWnd& owner, const WatchAddRow& row, CListCtrl& list,
    const std::function<bool(ScalarType, const std::string&, std::string*, std::string*)>& add,
    const std::function<void()>& refill)
{
    const int nType = row.type.GetCurSel();
    // GetCurSel is negative when nothing is selected, and the upper bound keeps the cast below
    // within the register types. Both cases end without a message.
    if (nType < 0 || nType >= SCALAR_REGISTER_TYPES || !row.address.IsWindow())
        return false;
    std::string strError;
    std::string strNote;
    // On a refusal the typed text stays in the box, ready to be corrected.
    if (!add(static_cast<ScalarType>(nType), row.address.GetWindowText(), &strError, &strNote)) {
        owner.MessageBox(strError, TR("注意"), MB_ICONWARNING);
        return false;
    }
    row.address.SetWindowText("");
    // Must come before the count is read: the new register is taken to be the last row, so add has
    // to append it. A table growing from 4 rows to 5 gives nRow 4.
    refill();
    const int nRow = list.GetItemCount() - 1;
    // The old selection is cleared first, so that a removal straight afterwards hits only the new
    // row.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Added by its address all the same, but not without a word.
    if (!strNote.empty())
        owner.MessageBox(strNote + TR("。"), TR("注意"), MB_ICONINFORMATION);
    return true;
}

// Both arguments are kept as references, so the watch list and the history must outlive this
// object.
CWatchPlotSource::CWatchPlotSource(const WatchList& watched, const CSimHistory& history)
    : m_watched(watched), m_history(history)
{
    Update();
}

void CWatchPlotSource::Update()
{
    // With registers 0, 2 and 3 checked the index becomes {0, 2, 3}, so plot series 1 is watched
    // register 2.
    m_listSeries.clear();
    for (size_t i = 0; i < m_watched.size(); ++i)
        if (m_watched[i].bPlotted)
            m_listSeries.push_back(static_cast<int>(i));
}

CPlotSource::Span CWatchPlotSource::GetSpan(int nSeries, int64_t nBegin, int64_t nEnd) const
{
    // The history is indexed by watched register, not by plot series, hence the lookup. There is
    // no range check: nSeries must be below GetSeriesCount().
    return ConvertSpan(m_history.GetSeries(m_listSeries[static_cast<size_t>(nSeries)]).GetSpan(nBegin, nEnd));
}

std::string CWatchPlotSource::GetSeriesName(int nSeries) const
{
    const WatchedRegister& reg = Watched(nSeries);
    // A register without a name is labelled by its address, so no series goes unlabelled.
    return reg.strName.empty() ? FormatWatchAddress(reg.view.wAddress) : IsolateName(reg.strName);
}

std::string CWatchPlotSource::GetSeriesDetail(int nSeries) const
{
    return GetScalarTypeName(Watched(nSeries).view.type);
}

const WatchedRegister& CWatchPlotSource::Watched(int nSeries) const
{
    // Goes from series to watched index to register. After a removal the stored indices may point
    // past the end of the list until Update has run.
    return m_watched[static_cast<size_t>(m_listSeries[static_cast<size_t>(nSeries)])];
}

CPlotSource::Span CWatchPlotSource::ConvertSpan(const ValueSpan& v)
{
    Span s;
    s.dMin = v.dMin;
    s.dMax = v.dMax;
    s.dFirst = v.dFirst;
    s.dLast = v.dLast;
    s.bAny = v.bAny;
    return s;
}
