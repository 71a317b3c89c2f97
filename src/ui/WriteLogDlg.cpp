/*
 * Shows the record of writes in a list of eleven columns and loads it again on demand.
 * OnInitDialog builds the columns once and then calls OnRefresh, which the refresh button also
 * calls, so opening and reloading take the same path. OnRefresh reads the file into m_listRecords
 * and fills one row per element in the same order, turning stored keys and times into display
 * text. Headings and cells are matched by position alone, so their two arrays must keep the same
 * order.
 */
#include "ui/WriteLogDlg.h"

#include "model/Translate.h"
#include "ui/ListColumns.h"
#include "ui/res/Resource.h"

namespace {

// Position of the source column in OnInitDialog's array, counting from 0; it must change when a
// column is added before it.
constexpr int kSourceColumn = 6;

// The record's words for an outcome, as a user reads them.
std::string ResultText(const std::string& strKey)
{
    if (strKey == "ok")
        return TR("已保留");
    if (strKey == "not-stuck")
        return TR("读回不同");
    if (strKey == "refused")
        return TR("被拒绝");
    if (strKey == "lost")
        return TR("连接中断");
    // A key with no wording here is shown raw instead of being hidden.
    return strKey;
}

// What made the write, as the record names it (its keys are data, the same
// in every language), in the user's words.
std::string SourceText(const std::string& strKey)
{
    if (strKey == "write")
        return TR("write 命令");
    if (strKey == "restore")
        return TR("restore 命令");
    if (strKey == "online")
        return TR("在线窗口");
    if (strKey == "restore-window")
        return TR("恢复窗口");
    return strKey;
}

// The time as the record holds it, without the date's "T" and the "Z".
std::string TimeText(const std::string& strTime)
{
    std::string text = strTime;
    // Twenty characters is the shortest match: 10 for the date, the T, 8 for the time and the Z.
    // Testing the size first keeps index 10 in range; other text is returned unchanged.
    if (text.size() >= 20 && text[10] == 'T' && text.back() == 'Z') {
        text[10] = ' ';
        text.pop_back();
        text += " UTC";
    }
    return text;
}

}  // namespace

CWriteLogDlg::CWriteLogDlg(std::string strPath, CWnd* pParent)
    : CDialog(IDD_WRITE_LOG, pParent), m_strPath(std::move(strPath))
{
}

BEGIN_MESSAGE_MAP(CWriteLogDlg, CDialog)
    ON_BN_CLICKED(IDC_WLOG_REFRESH, OnRefresh)
END_MESSAGE_MAP()

void CWriteLogDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WLOG_LIST, m_list);
}

BOOL CWriteLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const struct {
        const char* pszHeading;
        int nFormat;
        int nWidth;
    } columns[] = {
        {TR("时间"), LVCFMT_LEFT, 196}, {TR("寄存器"), LVCFMT_LEFT, 150},
        {TR("之前"), LVCFMT_RIGHT, 64}, {TR("写入"), LVCFMT_RIGHT, 64},
        {TR("读回"), LVCFMT_RIGHT, 64}, {TR("结果"), LVCFMT_LEFT, 64},
        {TR("来源"), LVCFMT_LEFT, 96},  {TRC("noun", "连接"), LVCFMT_LEFT, 150},
        {TR("站号"), LVCFMT_RIGHT, 40}, {TR("用户"), LVCFMT_LEFT, 80},
        {TR("主机"), LVCFMT_LEFT, 120},
    };
    int nCol = 0;
    for (const auto& c : columns) m_list.InsertColumn(nCol++, c.pszHeading, c.nFormat, c.nWidth);
    // Needs the columns to exist already. The texts come from SourceText itself, so they are the
    // ones the rows will show in the running language.
    FitColumnToTexts(
        m_list, kSourceColumn,
        {SourceText("write"), SourceText("restore"), SourceText("online"), SourceText("restore-window")});
    OnRefresh();
    return TRUE;
}

void CWriteLogDlg::OnRefresh()
{
    std::string error;
    const bool bRead = ReadWriteRecords(m_strPath, m_listRecords, &error);
    m_list.DeleteAllItems();
    if (!m_listRecords.empty())
        m_list.InsertItems(0, static_cast<int>(m_listRecords.size()));
    for (size_t i = 0; i < m_listRecords.size(); ++i) {
        const WriteRecord& r = m_listRecords[i];
        const int nRow = static_cast<int>(i);
        // A line that is no record shows as it is.
        const bool bRecord = !r.strTime.empty();
        // The unit is a number, so without the bRecord test a line that is no record would show a
        // unit it never held.
        const std::string cells[] = {TimeText(r.strTime),
                                     r.strRegister,
                                     r.strBefore,
                                     r.strWritten,
                                     r.strReadBack,
                                     ResultText(r.strResult),
                                     SourceText(r.strSource),
                                     r.strConnection,
                                     bRecord ? std::to_string(r.nUnit) : std::string(),
                                     r.strUser,
                                     r.strHost};
        int nCol = 0;
        for (const std::string& cell : cells) m_list.SetItemText(nRow, nCol++, cell);
    }
    // The first case that applies wins: a failed read shows its error even when the path is empty.
    std::string status;
    if (!bRead)
        status = error;
    else if (m_strPath.empty())
        status = TR("没有状态文件夹，写入不被记录");
    else if (m_listRecords.empty())
        status = FormatText(TR("还没有写入记录（%1）"), {m_strPath});
    else
        status = FormatText(TRN("%1 次写入，最新的在前（%2）", static_cast<long long>(m_listRecords.size())),
                            {std::to_string(m_listRecords.size()), m_strPath});
    if (CWnd* p = GetDlgItem(IDC_WLOG_STATUS))
        p->SetWindowText(status);
}
