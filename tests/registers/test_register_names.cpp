// A register named without its type: U16 for one word, the program's type
// where a program uses it, and otherwise a message with the types that fit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registers/RegisterRef.h"

namespace {

CRegisterTable NameTable()
{
    CRegisterTable table;
    table.Append(RegisterEntry{0x0010, 1, "MODE", ""});
    table.Append(RegisterEntry{0x0020, 2, "POS", ""});
    table.Append(RegisterEntry{0x0040, 4, "SPD", ""});
    table.Append(RegisterEntry{0xFFFF, 1, "TOP", ""});
    return table;
}

TEST(RegisterNames, ANameAloneTakesTheTypeItCanHave)
{
    const std::vector<RegisterView> uses = {
        {SCALAR_FP32, 0x0020}, {SCALAR_S16, 0x0041}, {SCALAR_U16, 0x0041}, {SCALAR_S16, 0x0010}};
    const struct {
        const char* pszText;
        bool bProgram;      // the program's uses given
        const char* pszOk;  // the register read, or "" for an error
        const char* pszError;
    } cases[] = {
        {"MODE", false, "U16:0x0010", ""},
        {"TOP", false, "U16:0xFFFF", ""},
        {"SPD+3", false, "U16:0x0043", ""},  // the last word of its entry
        {"MODE", true, "S16:0x0010", ""},    // the program's own type wins
        {"POS", true, "FP32:0x0020", ""},
        {"SPD", true, "",
         "寄存器 'SPD' 缺少类型：寄存器表中从它起有 4 个字，请写作 S16:SPD、U16:SPD、S32:SPD、U32:SPD 或 FP32:SPD"},
        {"POS", false, "",
         "寄存器 'POS' 缺少类型：寄存器表中从它起有 2 个字，请写作 S32:POS、U32:POS 或 FP32:POS"},
        {"SPD+2", false, "", "从它起有 2 个字，请写作 S32:SPD+2、U32:SPD+2 或 FP32:SPD+2"},
        {"SPD+1", true, "", "程序以 S16 和 U16 使用 'SPD+1'，请写作 S16:SPD+1 或 U16:SPD+1"},
        {"MODE+1", false, "", "寄存器 'MODE+1' 在寄存器表中 MODE 的范围之外，请写作 类型:MODE+1"},
        {"NOPE", false, "", "寄存器表中没有名为 'NOPE' 的寄存器"},
        {"TOP+1", false, "", "寄存器 'TOP+1' 的地址超出 0xFFFF"},
        {"MODE+x", false, "", "寄存器 'MODE+x' 的偏移无效"},
        {"0x10", false, "", "应写作 类型:地址"},
        {"U16:MODE", true, "U16:0x0010", ""},  // a type given is kept
    };
    const CRegisterTable table = NameTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        RegisterView view;
        std::string error;
        const bool bOk = ParseRegisterRef(c.pszText, table, &view, &error, c.bProgram ? &uses : nullptr);
        EXPECT_EQ(*c.pszOk != 0, bOk) << error;
        if (bOk)
            EXPECT_EQ(c.pszOk, FormatRegisterView(view));
        else
            EXPECT_NE(std::string::npos, error.find(c.pszError)) << error;
    }
}

TEST(RegisterNames, WithoutATableANameNeedsItsType)
{
    RegisterView view;
    std::string error;
    EXPECT_FALSE(ParseRegisterRef("MODE", CRegisterTable(), &view, &error));
    EXPECT_EQ("寄存器 'MODE' 应写作 类型:地址，类型为 S16 U16 S32 U32 FP32 之一", error);
}

}  // namespace
