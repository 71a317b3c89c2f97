/*
 * Builds the content of a program's report as plain data, and the texts that go with its progress.
 * BuildProgramReport fills the cover from ReportInfo, then runs the section makers in a fixed
 * order, asking the progress callback before each. The makers share no state: each reads the store
 * and the optional register table and returns a section whose title has no number yet. A list with
 * nothing in it becomes a paragraph that says so. Names, item texts and finding messages pass
 * through DropBidiControls or IsolateName on their way into the report.
 */
#include "report/ProgramReport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "analysis/ProgramCheck.h"
#include "analysis/WhereUsed.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "text/ProgramText.h"

namespace {

// The list shows one line per item; the whole text follows in its own section.
constexpr size_t kListContentBytes = 240;

// The mask holds the text to four digits, so with "0x" and the terminator it takes 7 of the 8
// bytes.
std::string Hex4(unsigned nValue)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", nValue & 0xFFFFu);
    return buf;
}

ReportSection MakeItemList(const CProgramStore& store, const CRegisterTable* pTable)
{
    ReportSection section;
    section.strTitle = TR("程序条目列表");
    ReportBlock block;
    block.kind = BLOCK_TABLE;
    block.table.headers = {TR("过程ID"), TR("类型"), TR("用法"), TR("内容")};
    // Fractions of the text width that add up to 1. Headers, widths and the cells of each row must
    // stay equal in number and order when a column is added.
    block.table.widths = {0.10, 0.10, 0.16, 0.64};
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const ItemTexts texts = GetItemTexts(*store.GetAt(i), pTable, kListContentBytes, ITEMTEXT_SHOWN);
        block.table.rows.push_back(
            {texts.strId, texts.strType, texts.strUsage, DropBidiControls(texts.strContent)});
    }
    if (block.table.rows.empty()) {
        // The table's headers stay in the block, but the changed kind makes strText its content.
        block.kind = BLOCK_PARAGRAPH;
        block.strText = TR("程序中没有条目。");
    }
    section.blocks.push_back(std::move(block));
    return section;
}

ReportSection MakeItemTexts(const CProgramStore& store, const CRegisterTable* pTable)
{
    ReportSection section;
    section.strTitle = TR("条目文本");
    for (size_t i = 0; i < store.GetCount(); ++i) {
        ReportBlock block;
        block.kind = BLOCK_CODE;
        block.strText = DropBidiControls(WriteItemText(*store.GetAt(i), pTable));
        // Lines in a code block are separated by LF, so one at the end would add an empty last
        // line.
        if (!block.strText.empty() && block.strText.back() == '\n')
            block.strText.pop_back();
        block.bKeepTogether = true;
        section.blocks.push_back(std::move(block));
    }
    if (section.blocks.empty()) {
        // A new block is a paragraph by default, so setting its text is enough.
        ReportBlock block;
        block.strText = TR("程序中没有条目。");
        section.blocks.push_back(std::move(block));
    }
    return section;
}

ReportSection MakeDiagram(const CProgramStore& store, const CRegisterTable* pTable)
{
    ReportSection section;
    section.strTitle = TR("程序流程图");
    const std::vector<ProgramItem> neverEvaluated = FindNeverEvaluatedConditions(store);
    ReportBlock block;
    block.diagram.graph = BuildStateGraph(store, pTable, &neverEvaluated);
    std::string error;
    if (LayOutStateGraph(block.diagram.graph, GraphStyle(), &block.diagram.drawing, &error)) {
        block.kind = BLOCK_DIAGRAM;
    } else {
        // Drops the graph along with the failed drawing. The kind is still the default paragraph,
        // so the message takes the diagram's place.
        block.diagram = ReportDiagram();
        block.strText = FormatText(TR("无法生成流程图：%1"), {error});
    }
    section.blocks.push_back(std::move(block));
    return section;
}

// The places of one kind of use, one entry per item with its statements:
// "过程 2, 语句 1、25*；条件 130", where * marks a use of the 32-bit value
// at the address below, whose second word this is. Built from the index's
// uses directly: the largest program has millions of them.
class CPlaceList {
public:
    // Compares each use with the last one added only, so the uses of one item must arrive
    // together; an item met again later starts a new entry. For item 2 with statement indexes 0, 0
    // and 24, the last a second word, then condition 130: the first use writes the item's place,
    // the second is dropped, the third appends "、25*", and the condition starts a new entry after
    // "；".
    void Add(const UsePlace& place, bool bSecondWord)
    {
        // m_nItem starts at 0, which is also the index of the first item; m_bAny keeps the first
        // use from being taken for a repeat.
        const bool bSameItem = m_bAny && place.nItemIndex == m_nItem;
        // The mark is compared too, so a statement that uses the address both directly and as a
        // second word is listed twice, once with *.
        if (bSameItem && place.nStatement == m_nStatement && bSecondWord == m_bSecondWord)
            return;  // the same statement uses it twice
        // A condition, or a place without a statement, has no number to append, so the item's
        // first mention stands for its further uses.
        if (bSameItem && (place.bCondition || place.nStatement < 0))
            return;
        if (!bSameItem) {
            if (m_bAny)
                m_strText += TR("；");
            m_strText += ItemPlaceText(place.nItemId, place.bCondition ? -1 : place.nStatement);
        } else if (!place.bCondition && place.nStatement >= 0) {
            m_strText += TR("、");
            m_strText += std::to_string(place.nStatement + 1);
        }
        if (bSecondWord)
            m_strText += "*";
        m_bAny = true;
        m_nItem = place.nItemIndex;
        m_nStatement = place.nStatement;
        m_bSecondWord = bSecondWord;
    }
    std::string GetText() const { return m_bAny ? m_strText : "—"; }

private:
    bool m_bAny = false;
    uint32_t m_nItem = 0;
    int32_t m_nStatement = -1;
    bool m_bSecondWord = false;
    std::string m_strText;
};

ReportSection MakeRegisters(const CProgramStore& store, const CRegisterTable* pTable)
{
    ReportSection section;
    section.strTitle = TR("寄存器与引用");
    CWhereUsedIndex index;
    index.Build(store);
    ReportBlock block;
    block.kind = BLOCK_TABLE;
    block.table.headers = {TR("地址"), TR("名称"), TR("注释"), TR("类型"), TR("读取"), TR("写入")};
    block.table.widths = {0.08, 0.15, 0.13, 0.08, 0.28, 0.28};
    bool bAnySecondWord = false;
    // One row per used address. A 32-bit value therefore shows up in two rows, its own and that of
    // its second word.
    for (uint16_t wAddress : index.GetUsedAddresses()) {
        std::string strComment;
        std::string strName = pTable ? NameRegister(*pTable, wAddress, &strComment) : std::string();
        // Names from the register file: a right-to-left control in one would
        // turn the cell around.
        strName = IsolateName(strName);
        strComment = IsolateName(strComment);
        if (strName.empty())
            strName = TR("（未描述）");
        std::vector<ScalarType> types;
        CPlaceList reads;
        CPlaceList writes;
        for (const RegisterUse& use : index.FindRegister(wAddress)) {
            const ScalarType type = ScalarTypeOfKind(use.nKind);
            if (std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
            // A use found for this row but starting at another address is a 32-bit value one word
            // lower: an S32 at 0x0100 appears in the row of 0x0101 with a *.
            const bool bSecondWord = use.wAddress != wAddress;
            bAnySecondWord |= bSecondWord;
            (use.bWrite ? writes : reads).Add(use.place, bSecondWord);
        }
        std::string strTypes;
        for (const ScalarType type : types)
            strTypes += (strTypes.empty() ? "" : " ") + std::string(GetScalarTypeName(type));
        block.table.rows.push_back(
            {Hex4(wAddress), strName, strComment, strTypes, reads.GetText(), writes.GetText()});
    }
    if (block.table.rows.empty()) {
        block.kind = BLOCK_PARAGRAPH;
        block.strText = TR("程序不使用寄存器。");
    }
    section.blocks.push_back(std::move(block));
    // The note explains the *, so it is added only when some row has one.
    if (bAnySecondWord) {
        ReportBlock note;
        note.strText = TR("* 该处读写的是从前一地址开始的 32 位值，此地址是它的第二个字。");
        section.blocks.push_back(std::move(note));
    }
    return section;
}

ReportSection MakeFindings(const CProgramStore& store, const CRegisterTable* pTable)
{
    ReportSection section;
    section.strTitle = TR("检查结果");
    const std::vector<Finding> findings = CheckProgram(store, pTable);
    const FindingCounts counts = CountFindings(findings);
    ReportBlock summary;
    summary.strText = findings.empty() ? TR("无发现。") : FindingCountsText(counts) + TR("。");
    // The summary goes in before the early return, so a program without findings still gets a
    // section with one sentence in it.
    section.blocks.push_back(std::move(summary));
    if (findings.empty())
        return section;
    ReportBlock block;
    block.kind = BLOCK_TABLE;
    block.table.headers = {TR("位置"), TR("级别"), TR("规则"), TR("说明")};
    block.table.widths = {0.18, 0.09, 0.10, 0.63};
    for (const Finding& finding : findings) {
        block.table.rows.push_back({GetFindingPlace(finding), GetSeverityWord(finding.severity),
                                    GetRuleCode(finding.rule), DropBidiControls(finding.strMessage)});
    }
    section.blocks.push_back(std::move(block));
    return section;
}

}  // namespace

// Content and painting have a known total and fill the bar's value and maximum. Layout and
// finishing leave both at 0, which asks for a busy bar.
ReportProgressView DescribeReportProgress(ReportStage stage, int nDone, int nTotal)
{
    // The sections in the order BuildProgramReport makes them.
    static const char* const kSectionWork[] = {N_("条目列表"), N_("条目文本"), N_("流程图布局"),
                                               N_("寄存器引用"), N_("程序检查")};
    ReportProgressView view;
    // The section names are only marked with N_ in the static array and translated at each call.
    // An index outside the array shows "…" instead of reading past it.
    switch (stage) {
    case RSTAGE_CONTENT:
        view.strText = FormatText(TR("正在准备内容：%1（%2/%3）"),
                                  {nDone >= 0 && nDone < static_cast<int>(std::size(kSectionWork))
                                       ? TranslateText(kSectionWork[nDone])
                                       : "…",
                                   std::to_string(nDone + 1), std::to_string(nTotal)});
        // The text names the section about to be made, while the bar shows those finished: nDone 2
        // of 5 reads "流程图布局（3/5）" with the bar at 2.
        view.nValue = nDone;
        view.nMaximum = nTotal;
        break;
    case RSTAGE_LAYOUT:
        view.strText = FormatText(TRN("正在排版：已排 %1 页", nDone), {std::to_string(nDone)});
        break;
    case RSTAGE_PAINT:
        view.strText =
            FormatText(TR("正在绘制：第 %1 页，共 %2 页"), {std::to_string(nDone), std::to_string(nTotal)});
        view.nValue = nDone;
        view.nMaximum = nTotal;
        break;
    case RSTAGE_FINISH:
        view.strText = FormatText(TRN("正在完成文件（%1 页）", nTotal), {std::to_string(nTotal)});
        break;
    }
    return view;
}

// Below 1024 bytes the plain count is enough; above, the rounded size is followed by the exact
// one. 1234 / 1024 = 1.205, which gives "1.2 KB（1234 字节）".
std::string FormatFileSize(uint64_t nBytes)
{
    const std::string strBytes = std::to_string(nBytes);
    if (nBytes < 1024)
        return FormatText(TRN("%1 字节", static_cast<long long>(nBytes)), {strBytes});
    // Even the largest uint64_t has only 14 digits before the point in MB, so the buffer holds
    // either form.
    char buf[32];
    if (nBytes < 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f KB", nBytes / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%.1f MB", nBytes / (1024.0 * 1024.0));
    return FormatText(TR("%1（%2 字节）"), {buf, strBytes});
}

ProgramReport BuildProgramReport(const CProgramStore& store, const CRegisterTable* pTable,
                                 const ReportInfo& info)
{
    ProgramReport report;
    // An empty ReportProgress is never called, so this build cannot be cancelled and the result
    // needs no check.
    BuildProgramReport(store, pTable, info, ReportProgress(), &report);
    return report;
}

bool BuildProgramReport(const CProgramStore& store, const CRegisterTable* pTable, const ReportInfo& info,
                        const ReportProgress& fnProgress, ProgramReport* pReport)
{
    ProgramReport& report = *pReport;
    // Clears what a reused report still holds, since the cover and sections below are appended.
    report = ProgramReport();
    report.strTitle = TR("程序报告");
    const std::string strProgram =
        info.program.strName.empty() ? TR("未命名") : DropBidiControls(info.program.strName);
    report.cover.emplace_back(TR("程序文件"), strProgram);
    // The hash, not the size, tells whether there is a file, so an empty file with a hash still
    // shows its size of 0.
    if (!info.program.strSha256.empty()) {
        report.cover.emplace_back(TR("文件大小"), FormatFileSize(info.program.nSize));
        report.cover.emplace_back("SHA-256", info.program.strSha256);
    } else {
        report.cover.emplace_back(TR("文件状态"), TR("尚未保存，报告按窗口中的程序生成"));
    }
    // Without a name the hash is ignored; with a name but no hash, only the name is shown.
    if (info.registers.strName.empty()) {
        report.cover.emplace_back(TR("寄存器文件"), TR("未加载"));
    } else {
        report.cover.emplace_back(TR("寄存器文件"), DropBidiControls(info.registers.strName));
        if (!info.registers.strSha256.empty())
            report.cover.emplace_back(TR("寄存器文件 SHA-256"), info.registers.strSha256);
    }
    size_t nProcedures = 0;
    // Whatever is not a condition record counts as a procedure, so the two numbers on the cover
    // add up to the item count.
    for (size_t i = 0; i < store.GetCount(); ++i) nProcedures += IsConditionRecord(*store.GetAt(i)) ? 0 : 1;
    report.cover.emplace_back(
        TR("条目"), FormatText(TR("%1 个过程，%2 个条件"), {std::to_string(nProcedures),
                                                            std::to_string(store.GetCount() - nProcedures)}));
    report.cover.emplace_back(TR("日期"), info.strDate);
    report.cover.emplace_back(TR("Tavrin 版本"), info.strVersion);
    report.signatureFields = {TR("审核人"), TR("签名"), TR("审核日期")};
    report.strHeader = strProgram;
    report.strDate = info.strDate;

    using MakeSection = ReportSection (*)(const CProgramStore&, const CRegisterTable*);
    // The position here gives a section its number and is also the index into kSectionWork in
    // DescribeReportProgress. A maker added or moved here needs the same change there.
    const MakeSection makers[] = {MakeItemList, MakeItemTexts, MakeDiagram, MakeRegisters, MakeFindings};
    const int nSections = static_cast<int>(std::size(makers));
    for (int i = 0; i < nSections; ++i) {
        // Cancelling takes effect only between sections. The report is emptied first, so the
        // caller is not left with a cover and half of the sections.
        if (fnProgress && !fnProgress(RSTAGE_CONTENT, i, nSections)) {
            report = ProgramReport();
            return false;
        }
        report.sections.push_back(makers[i](store, pTable));
        // Numbers start at 1, so the diagram at index 2 becomes "3 程序流程图".
        report.sections.back().strTitle = std::to_string(i + 1) + " " + report.sections.back().strTitle;
    }
    return true;
}
