// The item list's content cell of a long item: its text is the item's whole
// text while that fits a cell of 4096 bytes; beyond, it is the whole text's
// beginning, cut at a character boundary, followed by "…". The whole text
// stays GetItemTexts of the row's record.

#include <memory>
#include <string>
#include <vector>

#include "main_window_test_support.h"
#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/Record.h"

namespace {

constexpr size_t kCellBytes = 4096;
const std::string kMark = "…";

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n;
    }
    return true;
}

// The shown cell against the whole text.
void ExpectCell(const std::string& cell, const std::string& whole, const std::string& what)
{
    if (whole.size() <= kCellBytes) {
        EXPECT_EQ(cell, whole) << what;
        return;
    }
    EXPECT_LE(cell.size(), kCellBytes) << what;
    ASSERT_TRUE(EndsWith(cell, kMark)) << what;
    const std::string shown = cell.substr(0, cell.size() - kMark.size());
    EXPECT_EQ(whole.compare(0, shown.size(), shown), 0) << what << ": not the beginning of the text";
    // No more is left out than the mark and a split character need.
    EXPECT_GE(shown.size() + kMark.size() + 3, kCellBytes) << what;
    EXPECT_TRUE(IsValidUtf8(cell)) << what;
}

// A procedure of nCalls statements "CALL 5" (7 bytes of text each) and,
// first, one register assignment of nTail extra literal terms, so that the
// text length can be set to the byte.
std::unique_ptr<Record> CallProcedure(int nId, int nCalls, int nTail)
{
    std::vector<CExpression> statements;
    CExpression first(1);
    first.AddToken(TK_REG_U16, 0x10);
    first.AddToken(TK_EQ, 0);
    first.AddToken(TK_U16, 1);
    for (int i = 0; i < nTail; ++i) {
        first.AddToken(TK_ADD, 0);
        first.AddToken(TK_U16, 1);
    }
    statements.push_back(first);
    for (int i = 0; i < nCalls; ++i) {
        CExpression call(1);
        call.AddToken(TK_CALL, 5);
        statements.push_back(call);
    }
    std::vector<const CExpression*> ptrs;
    for (const CExpression& s : statements) ptrs.push_back(&s);
    return BuildProcedureRecord(nId, EXEC_COND_ONCE, ptrs);
}

TEST_F(MainWindowTest, LongContentIsCutRightAtTheCellSize)
{
    Run({}, [&](CMainDlg& main) {
        // Whole texts of every length from well below to well above the cell.
        // "REG[U16,0x0010]＝1;" is 20 bytes, each "＋1" 4 more, each "CALL 5;" 7.
        for (int nCalls = 575; nCalls <= 590; ++nCalls) {
            for (int nTail = 0; nTail < 7; ++nTail) main.m_store.Append(CallProcedure(1, nCalls, nTail));
        }
        main.RefreshList();
        bool bShortSeen = false, bLongSeen = false;
        for (int r = 0; r < main.m_list.GetItemCount(); ++r) {
            const Record* pRecord = reinterpret_cast<const Record*>(main.m_list.GetItemData(r));
            ASSERT_EQ(pRecord, main.m_store.GetAt(static_cast<size_t>(r)));
            const ItemTexts whole = GetItemTexts(*pRecord, &main.m_regTable);
            ExpectCell(main.m_list.GetItemText(r, 3), whole.strContent, "row " + std::to_string(r));
            EXPECT_EQ(main.m_list.GetItemText(r, 0), whole.strId);
            EXPECT_EQ(main.m_list.GetItemText(r, 2), whole.strUsage);
            (whole.strContent.size() <= kCellBytes ? bShortSeen : bLongSeen) = true;
        }
        EXPECT_TRUE(bShortSeen);
        EXPECT_TRUE(bLongSeen);
    });
}

TEST_F(MainWindowTest, CutNeverSplitsACharacter)
{
    Run({}, [&](CMainDlg& main) {
        // Comments of Chinese characters (3 bytes each) in every register,
        // with lengths that move the cut across the characters.
        RegisterEntry entry;
        entry.wBase = 0x10;
        entry.wCount = 1;
        entry.strName = "SPEED";
        for (int nChars = 1; nChars <= 3; ++nChars) {
            entry.strComment = std::string();
            for (int i = 0; i < nChars; ++i) entry.strComment += "速";
            entry.wBase = static_cast<uint16_t>(0x10 + nChars);
            main.m_regTable.Append(entry);
        }
        for (int nShift = 0; nShift < 6; ++nShift) {
            std::vector<CExpression> statements;
            for (int s = 0; s < 40; ++s) {
                CExpression e(1);
                e.AddToken(TK_REG_U16, static_cast<uint32_t>(0x11 + (s + nShift) % 3));
                e.AddToken(TK_EQ, 0);
                for (int t = 0; t < 8 + nShift; ++t) {
                    if (t > 0)
                        e.AddToken(TK_ADD, 0);
                    e.AddToken(TK_REG_U16, static_cast<uint32_t>(0x11 + (s + t) % 3));
                }
                statements.push_back(e);
            }
            std::vector<const CExpression*> ptrs;
            for (const CExpression& e : statements) ptrs.push_back(&e);
            main.m_store.Append(BuildProcedureRecord(nShift, EXEC_ALWAYS, ptrs));
        }
        main.RefreshList();
        ASSERT_EQ(main.m_list.GetItemCount(), 6);
        for (int r = 0; r < 6; ++r) {
            const ItemTexts whole =
                GetItemTexts(*main.m_store.GetAt(static_cast<size_t>(r)), &main.m_regTable);
            ASSERT_GT(whole.strContent.size(), kCellBytes);
            ExpectCell(main.m_list.GetItemText(r, 3), whole.strContent, "row " + std::to_string(r));
        }
    });
}

TEST_F(MainWindowTest, ProcedureHeadColumnsOfALongProcedureAreItsOwn)
{
    Run({}, [&](CMainDlg& main) {
        for (int nMode = 0; nMode < 5; ++nMode) {
            auto rec = CallProcedure(10 + nMode, 700, 0);
            (*rec)[PROC_MODE] = static_cast<uint8_t>(nMode == 4 ? 7 : nMode);
            main.m_store.Append(std::move(rec));
        }
        main.RefreshList();
        const char* const modes[] = {"条件单次", "条件常态", "常态执行", "单次执行", "单次执行"};
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(main.m_list.GetItemText(r, 0), std::to_string(10 + r));
            EXPECT_EQ(main.m_list.GetItemText(r, 1), "过程");
            EXPECT_EQ(main.m_list.GetItemText(r, 2), modes[r]);
            EXPECT_TRUE(EndsWith(main.m_list.GetItemText(r, 3), kMark));
        }
        // Back to short texts: the cells follow.
        main.m_store.RemoveAll();
        main.m_store.Append(CallProcedure(3, 1, 0));
        main.RefreshList();
        ASSERT_EQ(main.m_list.GetItemCount(), 1);
        EXPECT_EQ(main.m_list.GetItemText(0, 3), "REG[U16,0x0010]＝1;CALL 5;");
    });
}

}  // namespace
