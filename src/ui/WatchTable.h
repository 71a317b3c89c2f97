#pragma once

// The register table the simulator and online windows share: its columns,
// its rows from the session's watch list, what an edit of a value cell and
// a click on a check box mean, and the checked rows as plot series.

#include <functional>
#include <string>
#include <vector>

#include "sim/SimHistory.h"
#include "sim/WatchList.h"
#include "ui/toolkit/Controls.h"
#include "ui/widgets/PlotView.h"

enum WatchColumn {
    WATCH_COL_ADDRESS,
    WATCH_COL_NAME,
    WATCH_COL_COMMENT,
    WATCH_COL_TYPE,
    WATCH_COL_VALUE,
};

// "0x0100".
std::string FormatWatchAddress(uint16_t wAddress);

// Full rows with check boxes (plotted), the value column editable.
void InitWatchTable(CListCtrl& list, int nValueWidth);
// A row per watched register; value(i) fills the value column.
void FillWatchTable(CListCtrl& list, const WatchList& watched, const std::function<std::string(int)>& value);

// Widens the name column to the longest name, up to a third of the table.
void FitWatchNameColumn(CListCtrl& list, const WatchList& watched);

// Removes the selected rows through remove(), the last first; false, with
// a message in the owner, when none is selected.
bool RemoveSelectedWatches(CWnd& owner, CListCtrl& list, const std::function<void(int)>& remove);

// The row whose value cell an edit ended in with a text (*pText), else -1.
// The cell keeps what the session reads, not the text typed.
int GetEditedWatchRow(NMHDR* pNMHDR, LRESULT* pResult, std::string* pText);

// Passes a click on a check box to setPlotted(row, checked); a refused one
// is unchecked again with a message naming nMaxPlotted. True when what is
// plotted may have changed.
bool ApplyWatchCheck(CWnd& owner, CListCtrl& list, NMHDR* pNMHDR, LRESULT* pResult,
                     const std::function<bool(int, bool)>& setPlotted, int nMaxPlotted);

// 导出CSV: asks where (starting in strFolder, "" for the current folder) in
// a dialog titled strTitle, and writes makeCsv()'s text there after a UTF-8
// byte-order mark; a failure is told in the owner.
void ExportWatchCsv(CWnd& owner, const std::string& strFolder, const std::string& strTitle,
                    const std::function<std::string()>& makeCsv);

// The add row under a register table, the same in every window: a type
// box and an address box that completes from the register file, the type
// following the program's use of the register; Enter or 添加 adds.
struct WatchAddRow {
    CComboBox& type;
    CEdit& address;
};
// The address box's tooltip.
void InitWatchAddRow(const WatchAddRow& row);
// After each edit of the address box: findType(text, &type) gives the
// program's type for what is typed, false when it does not use it.
void UpdateWatchAddRow(CWnd& owner, const WatchAddRow& row, const CRegisterTable& table,
                       const std::function<bool(const std::string&, ScalarType*)>& findType);
// Whether Enter in the window is meant for the add row.
bool HasWatchAddRowFocus(CWnd& owner, const WatchAddRow& row);
// 添加: add(type, text, &error, &note) adds it; then the box is emptied,
// refill() fills the table again and the new last row is selected; a
// refusal or a note is told in the owner. True when it was added.
bool AddFromWatchAddRow(
    CWnd& owner, const WatchAddRow& row, CListCtrl& list,
    const std::function<bool(ScalarType, const std::string&, std::string*, std::string*)>& add,
    const std::function<void()>& refill);

// The checked registers of a watch list, series i of the history being
// watched register i.
class CWatchPlotSource : public CPlotSource {
public:
    CWatchPlotSource(const WatchList& watched, const CSimHistory& history);

    // After the watched registers or their check boxes changed.
    void Update();

    int GetSeriesCount() const override { return static_cast<int>(m_listSeries.size()); }
    int64_t GetBeginSample() const override { return m_history.GetBeginPass(); }
    int64_t GetEndSample() const override { return m_history.GetEndPass(); }
    Span GetSpan(int nSeries, int64_t nBegin, int64_t nEnd) const override;
    // Its name (or address), and its type under it.
    std::string GetSeriesName(int nSeries) const override;
    std::string GetSeriesDetail(int nSeries) const override;

protected:
    const WatchedRegister& Watched(int nSeries) const;
    const CSimHistory& GetHistory() const { return m_history; }
    static Span ConvertSpan(const ValueSpan& v);

private:
    const WatchList& m_watched;
    const CSimHistory& m_history;
    std::vector<int> m_listSeries;  // watched index per plotted series
};
