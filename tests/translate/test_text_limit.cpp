#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "translate/CodeTranslator.h"

namespace {

// Every procedure calls a long function condition at each of its 21845
// statements: gigabytes of C if nothing stopped it.
TEST(TextLimit, ExpansionsAreCutOffWithAComment)
{
    CExpression cond(0);
    cond.AddToken(TK_REG_U16, 0x10);
    while (cond.GetPackedSize(252) + 4 <= 252) {
        cond.AddToken(TK_ADD, 0);
        cond.AddToken(TK_REG_U16, 0x10);
    }
    CProgramStore store;
    store.Append(BuildConditionRecord(128, SOURCE_FUNCTION, 1, 2, cond));
    CExpression call(1);
    call.AddToken(TK_CALL, 128);
    const std::vector<const CExpression*> statements(21845, &call);
    for (int id = 0; id <= 126; ++id) store.Append(BuildProcedureRecord(id, EXEC_COND_ONCE, statements));

    const std::string text = TranslateProgram(store, nullptr);
    EXPECT_LT(text.size(), CCodeTranslator::kMaxProgramTextBytes + 1024 * 1024);
    const std::string tail = "/* 翻译结果过长，其余部分已省略 */\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The header and main are whole.
    EXPECT_NE(text.find("void Proc_126(void);\r\n"), std::string::npos);
    EXPECT_NE(text.find("        case 126:\r\n"), std::string::npos);
}

}  // namespace
