/*
 * Builds register tables and stored programs from short token lists, and compares C text line by
 * line. A test fills a store and a table with the Add functions, has them translated, and splits
 * the result at its CRLF ends. The demo builders and the expected demo lines belong together: a
 * change in one needs the matching change in the other. Several helpers record test failures
 * themselves, so they must run inside a test.
 */
#pragma once

// Builders for programs and register tables, and the demo program with the
// C text expected for it. Shared by the translation and command-line tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/RegisterTable.h"
#include "model/Token.h"
#include "translate/CodeTranslator.h"

namespace tavrin_test {

// The value can be left out for tokens that carry none, such as operators.
inline Token T(int32_t kind, uint32_t value = 0) { return Token{kind, value}; }

// The register accessors a translator's text calls, by their C names
// ("REG_GetU16", "REG_SetFP32").
inline std::set<std::string> AccessorsUsed(const CCodeTranslator& translator)
{
    std::set<std::string> names;
    // Covers the scalar types below SCALAR_REGISTER_TYPES, asking for reads and writes separately.
    // A translator that has just been reset gives an empty set.
    for (int t = 0; t < SCALAR_REGISTER_TYPES; ++t) {
        const ScalarType type = static_cast<ScalarType>(t);
        if (translator.UsesReadAccessor(type))
            names.insert(std::string("REG_Get") + GetScalarTypeName(type));
        if (translator.UsesWriteAccessor(type))
            names.insert(std::string("REG_Set") + GetScalarTypeName(type));
    }
    return names;
}

// Fails the test when the grammar refuses a token: the fixtures must be
// exactly what they say.
inline CExpression MakeExpression(bool bStatement, const std::vector<Token>& tokens)
{
    CExpression expr(bStatement ? 1 : 0);
    // EXPECT is used because an ASSERT can only stand in a function returning void. A refused
    // token fails the test, but the remaining ones are still added.
    for (const Token& t : tokens)
        EXPECT_EQ(1, expr.AddToken(t.nKind, t.nValue)) << "kind " << t.nKind << " refused";
    return expr;
}

inline void AddProcedure(CProgramStore& store, int nId, int nMode,
                         const std::vector<std::vector<Token>>& statements)
{
    // The expressions are all stored before any address is taken, because a growing vector may
    // move its elements and leave earlier pointers dangling. An empty statement list is allowed
    // and gives a procedure with an empty body.
    std::vector<CExpression> exprs;
    for (const auto& tokens : statements) exprs.push_back(MakeExpression(true, tokens));
    std::vector<const CExpression*> ptrs;
    for (const auto& e : exprs) ptrs.push_back(&e);
    store.Append(BuildProcedureRecord(nId, nMode, ptrs));
}

inline void AddCondition(CProgramStore& store, int nId, uint8_t source, uint8_t trueTarget,
                         uint8_t falseTarget, const std::vector<Token>& tokens)
{
    auto rec = BuildConditionRecord(nId, source, trueTarget, falseTarget, MakeExpression(false, tokens));
    // ASSERT leaves only this helper. The calling test is marked as failed but carries on without
    // the condition.
    ASSERT_TRUE(rec != nullptr);
    store.Append(std::move(rec));
}

inline void AddRegister(CRegisterTable& table, uint16_t base, uint16_t count, const std::string& name,
                        const std::string& comment)
{
    // An entry covers count addresses from base on, so base 0x0040 with count 4 ends at 0x0043.
    // Nothing is checked here, which lets tests add overlapping entries and repeated names.
    RegisterEntry entry;
    entry.wBase = base;
    entry.wCount = count;
    entry.strName = name;
    entry.strComment = comment;
    table.Append(entry);
}

// The table and program of the demo (examples/demo.prg, examples/registers.ini).
inline void FillDemoRegisters(CRegisterTable& table)
{
    AddRegister(table, 0x0010, 1, "MODE", "运行模式");
    // The width of four makes 0x0041 come out as REG_SPD + 1 in the expected text.
    AddRegister(table, 0x0040, 4, "SPD", "速度");
    AddRegister(table, 0x0100, 1, "TARGET_POSITION", "目标位置");
}

inline void BuildDemoProgram(CProgramStore& store)
{
    // The four procedures use one mode each, and the three conditions one kind of source each: a
    // procedure, global and function. Address 0x0020 in condition 130 is deliberately in no table
    // entry here, so the expected text shows it as a plain number.
    AddProcedure(store, 0, EXEC_ONCE, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 1)}});
    AddProcedure(store, 1, EXEC_COND_ONCE, {{T(TK_REG_S32, 0x0100), T(TK_EQ), T(TK_S32, 20000)}});
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, 0x0041), T(TK_EQ), T(TK_REG_S16, 0x0041), T(TK_ADD), T(TK_S16, 1)}});
    AddProcedure(store, 3, EXEC_ALWAYS, {{T(TK_CALL, 130)}});
    AddCondition(store, 128, 1, 2, TARGET_NONE, {T(TK_REG_S32, 0x0100), T(TK_GE), T(TK_S32, 20000)});
    AddCondition(store, 129, SOURCE_GLOBAL, 1, TARGET_NONE, {T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 0)});
    AddCondition(store, 130, SOURCE_FUNCTION, 1, TARGET_NONE,
                 {T(TK_REG_U16, 0x0020), T(TK_NE), T(TK_U16, 0)});
}

// The list is built once and shared by reference. Accessors stand with the reads before the
// writes, and the empty last element stands for the blank line after the last function.
inline const std::vector<std::string>& DemoLines()
{
    static const std::vector<std::string> lines = {
        "/* 寄存器定义 */",
        "#define REG_MODE\t\t0x0010\t//运行模式",
        "#define REG_SPD\t\t0x0040\t//速度",
        "#define REG_TARGET_POSITION\t0x0100\t//目标位置",
        "",
        "/* 系统函数定义 */",
        "short REG_GetS16(unsigned short addr); //从寄存器读取双字节有符号整型数据",
        "unsigned short REG_GetU16(unsigned short addr); //从寄存器读取双字节无符号整型数据",
        "long REG_GetS32(unsigned short addr); //从寄存器读取四字节有符号整型数据",
        "void REG_SetS16(unsigned short addr, short data); //向寄存器写入双字节有符号整型数据",
        "void REG_SetU16(unsigned short addr, unsigned short data); //向寄存器写入双字节无符号整型数据",
        "void REG_SetS32(unsigned short addr, long data); //向寄存器写入四字节有符号整型数据",
        "void OSDelay1Ms(void); //延时1ms",
        "",
        "/* 用户自定义过程函数 */",
        "void Proc_0(void);",
        "void Proc_1(void);",
        "void Proc_2(void);",
        "void Proc_3(void);",
        "",
        "",
        "volatile int g_nCurProcID = -1/*当前执行的过程ID*/, g_nLastProcID = -1/*上次执行的过程ID*/, "
        "g_nProcIDChg = 0/*过程ID改变*/;",
        "",
        "int main()",
        "{",
        "    Proc_0();",
        "    while (1) {",
        "        if (REG_GetU16(REG_MODE) == 0) {",
        "            g_nCurProcID = 1;",
        "        }",
        "        g_nProcIDChg = (g_nLastProcID != g_nCurProcID) ? 1 : 0;",
        "        g_nLastProcID = g_nCurProcID;",
        "        switch (g_nCurProcID) {",
        "        case 1:",
        "            if (g_nProcIDChg) Proc_1();",
        "            if (REG_GetS32(REG_TARGET_POSITION) >= 20000l) {",
        "                g_nCurProcID = 2;",
        "            }",
        "            break;",
        "        case 2:",
        "            Proc_2();",
        "            break;",
        "        }",
        "        Proc_3();",
        "        OSDelay1Ms();",
        "    }",
        "",
        "    return 0;",
        "}",
        "",
        "void Proc_0(void)",
        "{",
        "    REG_SetU16(REG_MODE, 1);",
        "}",
        "",
        "void Proc_1(void)",
        "{",
        "    REG_SetS32(REG_TARGET_POSITION, 20000l);",
        "}",
        "",
        "void Proc_2(void)",
        "{",
        "    REG_SetS16(REG_SPD + 1, REG_GetS16(REG_SPD + 1) + 1);",
        "}",
        "",
        "void Proc_3(void)",
        "{",
        "    if (REG_GetU16(0x0020) != 0) {",
        "        Proc_1();",
        "    };",
        "}",
        "",
    };
    return lines;
}

// Reverses SplitCrlf for well-formed text: the last line gets its CRLF too.
inline std::string JoinCrlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Lines of a text whose every line must end in "\r\n" (no lone CR or LF).
inline std::vector<std::string> SplitCrlf(const std::string& text)
{
    // "a", CRLF, CRLF gives the two lines "a" and "". An empty text gives no lines and no failure.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The unfinished rest is kept as a last line, so the caller's comparison can still
            // show it.
            ADD_FAILURE() << "text does not end in CRLF";
            lines.push_back(text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        // The search above stops only at a full CRLF, so a lone CR or LF ends up inside a line and
        // is caught here.
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << "bare CR or LF in: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// For tests that need only the text. Those that inspect flags or used registers create a
// translator of their own.
inline std::string TranslateStore(const CProgramStore& store, const CRegisterTable* pTable)
{
    return TranslateProgram(store, pTable);
}

}  // namespace tavrin_test
