/*
 * Checks that translating very large programs gives a text of bounded size that ends with a
 * comment saying the rest was left out. Both tests build their records straight from expressions,
 * pack them into a store and translate it. The first makes the bodies explode through expanded
 * calls, the second makes the #define lines large as well, so that header and bodies compete for
 * the same limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "translate/CodeTranslator.h"

namespace {

// Every procedure calls a long function condition at each of its 21845
// statements: gigabytes of C if nothing stopped it.
TEST(TextLimit, ExpansionsAreCutOffWithAComment)
{
    CExpression cond(0);
    cond.AddToken(TK_REG_U16, 0x10);
    // Each round adds one more operand, until fewer than four of the 252 bytes are left.
    while (cond.GetPackedSize(252) + 4 <= 252) {
        cond.AddToken(TK_ADD, 0);
        cond.AddToken(TK_REG_U16, 0x10);
    }
    CProgramStore store;
    store.Append(BuildConditionRecord(128, SOURCE_FUNCTION, 1, 2, cond));
    CExpression call(1);
    call.AddToken(TK_CALL, 128);
    // All 21845 pointers refer to the same expression. With 127 procedures that makes 2,774,315
    // expansions of the condition.
    const std::vector<const CExpression*> statements(21845, &call);
    for (int id = 0; id <= 126; ++id) store.Append(BuildProcedureRecord(id, EXEC_COND_ONCE, statements));

    const std::string text = TranslateProgram(store, nullptr);
    // This test allows 1 MiB beyond the limit; the next one allows nothing.
    EXPECT_LT(text.size(), CCodeTranslator::kMaxProgramTextBytes + 1024 * 1024);
    const std::string tail = "/* 翻译结果过长，其余部分已省略 */\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The header and main are whole.
    EXPECT_NE(text.find("void Proc_126(void);\r\n"), std::string::npos);
    EXPECT_NE(text.find("        case 126:\r\n"), std::string::npos);
}

}  // namespace

namespace {

// Long register names used all over: the #define lines alone are megabytes,
// and the bodies must leave them room, so that the whole text stays within
// the limit.
TEST(TextLimit, HeaderAndBodiesTogetherStayWithinTheLimit)
{
    CRegisterTable table;
    const int nEntries = 20000;
    for (int i = 0; i < nEntries; ++i) {
        RegisterEntry entry;
        entry.wBase = static_cast<uint16_t>(i);
        entry.wCount = 1;
        entry.strName = "R" + std::to_string(i) + std::string(200, 'N');
        entry.strComment = std::string(150, 'c');
        table.Append(entry);
    }
    CProgramStore store;
    int nNext = 0;
    for (int id = 0; id <= 126; ++id) {
        std::vector<CExpression> statements;
        for (;;) {
            CExpression s(1);
            // The counter runs on across statements and procedures and wraps at nEntries, so the
            // uses spread over the whole table.
            s.AddToken(TK_REG_S16, static_cast<uint32_t>(nNext++ % nEntries));
            s.AddToken(TK_EQ, 0);
            s.AddToken(TK_REG_S16, static_cast<uint32_t>(nNext++ % nEntries));
            while (s.GetPackedSize(254) + 8 <= 254) {
                s.AddToken(TK_ADD, 0);
                s.AddToken(TK_REG_S16, static_cast<uint32_t>(nNext++ % nEntries));
            }
            statements.push_back(s);
            // Reached at 237 statements, as 237 * 254 is 60198.
            if (statements.size() * 254 > 60000)
                break;
        }
        std::vector<const CExpression*> pointers;
        // Pointers are taken only once the vector has stopped growing, because push_back may move
        // its elements.
        for (const CExpression& s : statements) pointers.push_back(&s);
        store.Append(BuildProcedureRecord(id, EXEC_ALWAYS, pointers));
    }

    CCodeTranslator translator(&table);
    translator.Reset();
    for (ProgramItem item : store.GetItems()) translator.AddItem(item);
    const std::string text = translator.BuildProgramText();
    EXPECT_LE(text.size(), CCodeTranslator::kMaxProgramTextBytes);
    // Guards against a cut that comes far too early.
    EXPECT_GT(text.size(), CCodeTranslator::kMaxProgramTextBytes / 2);
    const std::string tail = "/* 翻译结果过长，其余部分已省略 */\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("#define REG_R19999"), std::string::npos);
}

}  // namespace
