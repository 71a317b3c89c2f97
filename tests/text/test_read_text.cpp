// Reading the text form: the forms people write, and the first error with
// its line, column and message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "text/ProgramText.h"
#include "text_test_support.h"

using namespace tavrin_test;

namespace {

std::vector<Token> Tokens(std::initializer_list<Token> tokens) { return tokens; }

// The tokens of the only statement of the only item (or its condition).
std::vector<Token> ReadTokens(const std::string& text, const CRegisterTable* pTable = nullptr)
{
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    EXPECT_TRUE(ParseProgramText(text, pTable, records, error)) << error.Format() << "\n" << text;
    if (records.size() != 1)
        return {};
    if (IsConditionRecord(*records[0]))
        return UnpackConditionExpression(*records[0]).GetTokens();
    const std::vector<CExpression> statements = UnpackStatements(*records[0]);
    return statements.size() == 1 ? statements[0].GetTokens() : std::vector<Token>{};
}

std::string Procedure(const std::string& statement) { return "过程 1 常态执行\n    " + statement + "\n"; }
std::string Condition(const std::string& expression)
{
    return "条件 130 源 全局 TRUE 1 FALSE 无效\n    " + expression + "\n";
}

const Token R16{TK_REG_U16, 0x10};

}  // namespace

TEST(ReadText, StatementForms)
{
    struct Case {
        const char* pszText;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"REG[U16,0x0010] = 1", {R16, {TK_EQ}, {TK_S16, 1}}},
        {"reg[ u16 , 0x10 ]=1", {R16, {TK_EQ}, {TK_S16, 1}}},
        {"REG[U16,0x0010]＝-1", {R16, {TK_EQ}, {TK_S16, 0xFFFF}}},
        {"REG[U16,0x0010] = 0xFFFF", {R16, {TK_EQ}, {TK_S16, 0xFFFF}}},
        {"REG[U16,0x0010] = -0x10", {R16, {TK_EQ}, {TK_S16, 0xFFF0}}},
        {"REG[U16,0x0010] = 0x10U", {R16, {TK_EQ}, {TK_U16, 16}}},
        {"REG[U16,0x0010] = -5L", {R16, {TK_EQ}, {TK_S32, 0xFFFFFFFB}}},
        {"REG[U16,0x0010] = 7lu", {R16, {TK_EQ}, {TK_U32, 7}}},
        {"REG[U16,0x0010] = 0xFFFFFFFFl", {R16, {TK_EQ}, {TK_S32, 0xFFFFFFFF}}},
        {"REG[U16,0x0010] = 1.5", {R16, {TK_EQ}, {TK_FP32, 0x3FC00000}}},
        {"REG[U16,0x0010] = 2f", {R16, {TK_EQ}, {TK_FP32, 0x40000000}}},
        {"REG[U16,0x0010] = .5F", {R16, {TK_EQ}, {TK_FP32, 0x3F000000}}},
        {"REG[U16,0x0010] = -2.5e-3f", {R16, {TK_EQ}, {TK_FP32, 0xBB23D70A}}},
        {"REG[U16,0x0010] = 1E3", {R16, {TK_EQ}, {TK_FP32, 0x447A0000}}},
        {"REG[U16,0x0010] = INF", {R16, {TK_EQ}, {TK_FP32, 0x7F800000}}},
        {"REG[U16,0x0010] = -nan", {R16, {TK_EQ}, {TK_FP32, 0xFFC00000}}},
        {"REG[U16,0x0010] = nan(0x7f800002)", {R16, {TK_EQ}, {TK_FP32, 0x7F800002}}},
        // A minus after an operand is the operator, before one a sign.
        {"REG[U16,0x0010] = 3-5", {R16, {TK_EQ}, {TK_S16, 3}, {TK_SUB}, {TK_S16, 5}}},
        {"REG[U16,0x0010] = 3 - -5", {R16, {TK_EQ}, {TK_S16, 3}, {TK_SUB}, {TK_S16, 0xFFFB}}},
        {"REG[U16,0x0010] = (-5)", {R16, {TK_EQ}, {TK_LPAREN}, {TK_S16, 0xFFFB}, {TK_RPAREN}}},
        {"REG[U16,0x0010] = ~REG[FP32,0xffff] ^ 1",
         {R16, {TK_EQ}, {TK_NOT}, {TK_REG_FP32, 0xFFFF}, {TK_XOR}, {TK_S16, 1}}},
        {"REG[S16,0x0001] = 1 && 2 || 3 & 4 | 5",
         {{TK_REG_S16, 1},
          {TK_EQ},
          {TK_S16, 1},
          {TK_AND},
          {TK_S16, 2},
          {TK_OR},
          {TK_S16, 3},
          {TK_AND},
          {TK_S16, 4},
          {TK_OR},
          {TK_S16, 5}}},
        {"REG[S32,0x0001] = !1 AND NOT 2 XOR 3 OR 4",
         {{TK_REG_S32, 1},
          {TK_EQ},
          {TK_NOT},
          {TK_S16, 1},
          {TK_AND},
          {TK_NOT},
          {TK_S16, 2},
          {TK_XOR},
          {TK_S16, 3},
          {TK_OR},
          {TK_S16, 4}}},
        // The item list's own symbols.
        {"REG[U32,0x0001]＝（1＋2）×3／4÷5－6",
         {{TK_REG_U32, 1},
          {TK_EQ},
          {TK_LPAREN},
          {TK_S16, 1},
          {TK_ADD},
          {TK_S16, 2},
          {TK_RPAREN},
          {TK_MUL},
          {TK_S16, 3},
          {TK_DIV},
          {TK_S16, 4},
          {TK_DIV},
          {TK_S16, 5},
          {TK_SUB},
          {TK_S16, 6}}},
        {"CALL 0", {{TK_CALL, 0}}},
        {"goto   254", {{TK_GOTO, 254}}},
        {"CALL 128  # 注释", {{TK_CALL, 128}}},
        {"REG[U16,0x0010]\u3000=\u30001 // 全角空格", {R16, {TK_EQ}, {TK_S16, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, ReadTokens(Procedure(c.pszText))) << c.pszText;
}

TEST(ReadText, ConditionForms)
{
    struct Case {
        const char* pszText;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"REG[U16,0x0010] == 0u", {R16, {TK_EQ}, {TK_U16, 0}}},
        {"REG[U16,0x0010] = 0", {R16, {TK_EQ}, {TK_S16, 0}}},
        {"1", {{TK_S16, 1}}},
        {"NOT NOT REG[U16,0x0010]", {{TK_NOT}, {TK_NOT}, R16}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, ReadTokens(Condition(c.pszText))) << c.pszText;
    struct Compare {
        const char* pszAscii;
        const char* pszWide;
        int32_t nKind;
    };
    const Compare compares[] = {
        {"<", "＜", TK_LT}, {">", "＞", TK_GT}, {"<=", "≤", TK_LE},
        {">=", "≥", TK_GE}, {"!=", "≠", TK_NE}, {"==", "＝", TK_EQ},
    };
    for (const Compare& c : compares) {
        const std::vector<Token> expected = {R16, {c.nKind}, {TK_S16, 2}};
        EXPECT_EQ(expected, ReadTokens(Condition(std::string("REG[U16,0x0010] ") + c.pszAscii + " 2")));
        EXPECT_EQ(expected, ReadTokens(Condition(std::string("REG[U16,0x0010]") + c.pszWide + "2")));
    }
    // Comparisons chain and mix with logic, as the grammar allows.
    EXPECT_EQ(Tokens({{TK_S16, 1},
                      {TK_LT},
                      {TK_S16, 2},
                      {TK_LT},
                      {TK_S16, 3},
                      {TK_AND},
                      {TK_LPAREN},
                      R16,
                      {TK_OR},
                      {TK_NOT},
                      R16,
                      {TK_RPAREN}}),
              ReadTokens(Condition("1 < 2 < 3 and (REG[U16,0x10] or not REG[U16,0x10])")));
}

TEST(ReadText, RegisterNames)
{
    const CRegisterTable table = MakeTextTable();
    struct Case {
        const char* pszText;
        uint32_t nAddress;
    };
    const Case cases[] = {
        {"REG[S16,MODE] = 1", 0x0010},    {"REG[S16,SPD] = 1", 0x0040},
        {"REG[S16,SPD+3] = 1", 0x0043},   {"REG[S16, SPD + 0x2 ] = 1", 0x0042},
        {"REG[S16,TAIL+15] = 1", 0xFFFF},
    };
    for (const Case& c : cases) {
        const std::vector<Token> tokens = ReadTokens(Procedure(c.pszText), &table);
        ASSERT_EQ(3u, tokens.size()) << c.pszText;
        EXPECT_EQ((Token{TK_REG_S16, c.nAddress}), tokens[0]) << c.pszText;
    }
}

TEST(ReadText, ItemsAndTheirShape)
{
    const std::string text = "\xEF\xBB\xBF# 程序说明\r\n"
                             "// 另一种注释\r\n"
                             "\r\n"
                             "过程 3 单次常态\r\n"
                             "\tREG[U16,0x0010] = 1\r\n"
                             "\r\n"
                             "    REG[U16,0x0011] = 2   \r\n"
                             "过程 4 条件单次\n"
                             "条件 254 源 3 真 无效 假 4\n"
                             "  CALL5 == 1 # no: CALL5 is a word\n";
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    EXPECT_FALSE(ParseProgramText(text, nullptr, records, error));
    EXPECT_EQ("10:3: 无法识别“CALL5”", error.Format());

    const std::string good = text.substr(0, text.find("  CALL5")) + "  REG[U16,0x0010] == 1 # 注释\n";
    ASSERT_TRUE(ParseProgramText(good, nullptr, records, error)) << error.Format();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ((Record{0x06, EXEC_ONCE, 0x07, 0x41, 0x10, 0x00, 0x8C, 0x00, 0x01, 0x00, 0x07, 0x41, 0x11, 0x00,
                      0x8C, 0x00, 0x02, 0x00, 0x00}),
              *records[0]);
    // An empty procedure is a shape the file holds.
    EXPECT_EQ((Record{0x08, EXEC_COND_ONCE, 0x00}), *records[1]);
    const Record& cond = *records[2];
    ASSERT_EQ(CONDITION_RECORD_SIZE, cond.size());
    EXPECT_EQ((Record{0xFD, 3, TARGET_NONE, 4, 7, 0x41, 0x10, 0x00, 0x8C, 0x00, 0x01, 0x00, 0x00}),
              Record(cond.begin(), cond.begin() + 13));

    // An empty text is an empty program.
    EXPECT_TRUE(ParseProgramText("\n# 无\n", nullptr, records, error));
    EXPECT_TRUE(records.empty());
}

TEST(ReadText, ReadingErrors)
{
    const CRegisterTable table = MakeTextTable();
    struct Case {
        std::string strText;
        const char* pszError;  // LINE:COLUMN: message
    };
    const std::string p = "过程 1 常态执行\n";
    const std::string c = "条件 130 源 全局 TRUE 1 FALSE 无效\n";
    const std::string s250 = [] {
        // 250 bytes packed.
        std::string s = "    REG[U32,0x0030] = 1l";
        for (int i = 0; i < 40; ++i) s += " + 1l";
        return s;
    }();
    const Case cases[] = {
        // Structure.
        {"    CALL 1\n", "1:5: 语句之前缺少“过程”或“条件”行"},
        {"过程\n", "1:3: 过程ID应在0~126之间"},
        {"过程1 常态执行\n", "1:3: 此处应为空格和ID"},
        {"条件130 源 全局 TRUE 1 FALSE 无效\n", "1:3: 此处应为空格和ID"},
        {"过程 127 常态执行\n", "1:4: 过程ID应在0~126之间"},
        {"过程 -1 常态执行\n", "1:4: 过程ID应在0~126之间"},
        {"过程 1\n", "1:5: 缺少执行方式（条件单次、条件常态、常态执行 或 单次执行）"},
        {"过程 1 常态\n", "1:6: 执行方式应为 条件单次、条件常态、常态执行 或 单次执行"},
        {"过程 1 模式7\n", "1:6: 执行方式应为 条件单次、条件常态、常态执行 或 单次执行"},
        {"过程 1 常态执行 多余\n", "1:11: 此行末尾有多余的内容"},
        {p + "\n过程 1 条件单次\n", "3:4: 过程 1 已在第 1 行定义"},
        {"条件 127 源 全局 TRUE 1 FALSE 无效\n    1\n", "1:4: 条件ID应在128~254之间"},
        {"条件 255 源 全局 TRUE 1 FALSE 无效\n    1\n", "1:4: 条件ID应在128~254之间"},
        {"条件 130 源 全局 TRUE 1\n    1\n", "1:19: 条件行应为：条件 ID 源 S TRUE T FALSE F"},
        {"条件 130 来源 全局 TRUE 1 FALSE 无效\n    1\n", "1:8: 此处应为“源”"},
        {"条件 130 源 127 TRUE 1 FALSE 无效\n    1\n", "1:10: 源应为 0~126 的过程ID、全局 或 函数"},
        {"条件 130 源 全局 TRUE 函数 FALSE 无效\n    1\n", "1:18: 目标应为 0~126 的过程ID 或 无效"},
        {"条件 130 源 全局 真 1 FALSE 255\n    1\n", "1:23: 目标应为 0~126 的过程ID 或 无效"},
        {"条件 130 源 全局 TRUE 1 否 无效\n    1\n", "1:20: 此处应为“FALSE”"},
        {"条件 130 源 3 TRUE 4 FALSE 3\n    1\n", "1:25: 源ID不能与目标ID相同"},
        {"条件 130 源 3 TRUE 3 FALSE 无效\n    1\n", "1:17: 源ID不能与目标ID相同"},
        {"条件 130 源 全局 TRUE 无效 FALSE 无效\n    1\n", "1:27: 两目标ID不能相同"},
        {c + "\n# 无表达式\n" + p, "1:1: 条件 130 缺少表达式（应在条件行的下一行）"},
        {c, "1:1: 条件 130 缺少表达式（应在条件行的下一行）"},
        {c + "    1\n    2\n", "3:5: 条件只能有一行表达式"},
        {p + "    损坏 41 10 00\n", "2:5: 这条语句在程序文件中已损坏（只列出了原始字节），不能读入"},
        // Characters and encoding.
        {p + "    REG[U16,0x10] = 1 \xCB\xD9\xB6\xC8\n", "2:23: 文本不是有效的 UTF-8（请以 UTF-8 编码保存）"},
        {p + "    CALL\x01 1\n", "2:9: 文本中有控制字符 U+0001"},
        {p + std::string("    CALL 1\0\n", 12), "2:11: 文本中有控制字符 U+0000"},
        {p + "    REG[U16,0x10] = 1 $ 2\n", "2:23: 无法识别的字符“$”"},
        {p + "    REG[U16,0x10] = 速度\n", "2:21: 无法识别的字符“速”"},
        // Statement grammar.
        {p + "    1 = 2\n", "2:5: 语句应以寄存器赋值或 CALL、GOTO 开始"},
        {p + "    ~REG[U16,0x10] = 2\n", "2:5: 语句应以寄存器赋值或 CALL、GOTO 开始"},
        {p + "    REG[U16,0x10] + 2\n", "2:19: 寄存器之后应为“=”"},
        {p + "    REG[U16,0x10]\n", "2:18: 寄存器之后应为“=”"},
        {p + "    REG[U16,0x10] =\n", "2:20: “=”之后缺少表达式"},
        {p + "    REG[U16,0x10] = 1 +\n", "2:24: 表达式不完整，末尾缺少数值或寄存器"},
        {p + "    REG[U16,0x10] = (1 + 2\n", "2:27: 缺少“)”"},
        {p + "    REG[U16,0x10] = 1)\n", "2:22: 多余的“)”"},
        {p + "    REG[U16,0x10] = 1 = 2\n", "2:23: 一条语句只能有一个“=”"},
        {p + "    REG[U16,0x10] = 1 < 2\n", "2:23: 比较运算符只能用于条件"},
        {p + "    REG[U16,0x10] = CALL 3\n", "2:21: CALL、GOTO 只能单独成为一条语句"},
        {p + "    CALL 3 + 1\n", "2:12: CALL、GOTO 之后不能再有内容"},
        {p + "    REG[U16,0x10] = * 2\n", "2:21: 此处应为数值、寄存器、“(”或“~”"},
        {p + "    REG[U16,0x10] = 1 2\n", "2:23: 此处应为运算符或“)”"},
        {p + "    REG[U16,0x10] = () \n", "2:22: 此处应为数值、寄存器、“(”或“~”"},
        {p + "    CALL 127\n", "2:10: 应为 0~126 的过程ID 或 128~254 的条件ID"},
        {p + "    GOTO 255\n", "2:10: 应为 0~126 的过程ID 或 128~254 的条件ID"},
        {p + "    GOTO\n", "2:9: 应为 0~126 的过程ID 或 128~254 的条件ID"},
        {p + s250 + " + 1u\n", ""},
        {p + s250 + " + 1u + 1u\n", "2:231: 语句过长（超过 254 字节）"},
        // Condition grammar.
        {c + "    REG[U16,0x10] >\n", "2:20: 表达式不完整，末尾缺少数值或寄存器"},
        {c + "    CALL 3\n", "2:5: 条件中不能使用 CALL 或 GOTO"},
        {c + "    > 1\n", "2:5: 此处应为数值、寄存器、“(”或 NOT"},
        {c + "    REG[U16,0x10] NOT 1\n", "2:19: 此处应为运算符或“)”"},
        // Literals.
        {p + "    REG[U16,0x10] = 32768\n", "2:21: 数值超出 S16 的范围（-32768~32767）"},
        {p + "    REG[U16,0x10] = -32769\n", "2:21: 数值超出 S16 的范围（-32768~32767）"},
        {p + "    REG[U16,0x10] = 0x10000\n", "2:21: 数值超出 S16 的范围（-32768~32767）"},
        {p + "    REG[U16,0x10] = -1u\n", "2:21: 数值超出 U16 的范围（0~65535）"},
        {p + "    REG[U16,0x10] = 2147483648l\n", "2:21: 数值超出 S32 的范围（-2147483648~2147483647）"},
        {p + "    REG[U16,0x10] = 4294967296ul\n", "2:21: 数值超出 U32 的范围（0~4294967295）"},
        {p + "    REG[U16,0x10] = 99999999999999999999999ul\n", "2:21: 数值超出 U32 的范围（0~4294967295）"},
        {p + "    REG[U16,0x10] = 1e39f\n", "2:21: 数值超出 FP32 的范围"},
        {p + "    REG[U16,0x10] = 1e-50\n", "2:21: 数值超出 FP32 的范围"},
        {p + "    REG[U16,0x10] = 1.5l\n", "2:21: 带小数点或指数的数值只能是 FP32（后缀 f）"},
        {p + "    REG[U16,0x10] = 5x\n", "2:22: 无法识别的数值后缀“x”（应为 u、l、ul 或 f）"},
        {p + "    REG[U16,0x10] = 1.2.3\n", "2:24: 无法识别的数值后缀“.3”（应为 u、l、ul 或 f）"},
        {p + "    REG[U16,0x10] = 0x\n", "2:21: 0x 之后缺少十六进制数字"},
        {p + "    REG[U16,0x10] = nan(0x7F800000)\n", "2:27: nan(…) 中的位模式不是 NaN"},
        {p + "    REG[U16,0x10] = nan(7)\n", "2:25: nan(…) 中应为 0x 加 8 位十六进制的位模式"},
        {p + "    REG[U16,0x10] = nan(0x7FC00001\n", "2:35: 缺少“)”"},
        {p + "    REG[U16,0x10] = infinity\n", "2:21: 无法识别“infinity”"},
        // Registers.
        {p + "    REG U16,0x10] = 1\n", "2:9: REG 之后应为“[类型,地址]”，例如 REG[U16,0x0010]"},
        {p + "    REG[I16,0x10] = 1\n", "2:9: 寄存器类型应为 S16、U16、S32、U32 或 FP32"},
        {p + "    REG[U16 0x10] = 1\n", "2:13: 寄存器类型之后应为“,”和地址"},
        {p + "    REG[U16,0x10000] = 1\n", "2:13: 寄存器地址超出 0x0000~0xFFFF"},
        {p + "    REG[U16,16] = 1\n", "2:13: 地址应写成 0x 加十六进制数字（例如 0x0010），或写寄存器名"},
        {p + "    REG[U16,0x10 = 1\n", "2:18: 寄存器地址之后应为“]”"},
        {p + "    REG[U16,] = 1\n", "2:13: 缺少寄存器地址或寄存器名"},
        {p + "    REG[U16,SPEED] = 1\n", "2:13: 寄存器表中没有“SPEED”"},
        {p + "    REG[U16,SPD+4] = 1\n", "2:17: 偏移超出寄存器“SPD”的范围（共 4 个地址）"},
        {p + "    REG[U16,SPD+] = 1\n", "2:17: “+”之后应为地址偏移（整数）"},
    };
    for (const Case& k : cases) {
        std::vector<std::unique_ptr<Record>> records;
        TextError error;
        const bool bRead = ParseProgramText(k.strText, &table, records, error);
        if (std::string(k.pszError).empty()) {
            EXPECT_TRUE(bRead) << k.strText << error.Format();
            continue;
        }
        EXPECT_FALSE(bRead) << k.strText;
        EXPECT_EQ(k.pszError, error.Format()) << k.strText;
        EXPECT_TRUE(records.empty());
    }
    // Names need a table.
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    EXPECT_FALSE(ParseProgramText(p + "    REG[U16,MODE] = 1\n", nullptr, records, error));
    EXPECT_EQ("2:13: 没有寄存器表（--registers），不能使用寄存器名“MODE”", error.Format());
}

TEST(ReadText, LongProcedureRefusedAtTheStatementThatPassesTheLimit)
{
    // 2 + 21844 * 3 = 65534; one more CALL makes 65537.
    std::string text = "过程 5 条件单次\n";
    for (int i = 0; i < 21844; ++i) text += "CALL 7\n";
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    ASSERT_TRUE(ParseProgramText(text, nullptr, records, error)) << error.Format();
    EXPECT_EQ(65534u, GetRecordLength(*records[0]));
    text += "  CALL 7\n";
    EXPECT_FALSE(ParseProgramText(text, nullptr, records, error));
    EXPECT_EQ("21846:3: 过程 5 过长（超过 65535 字节）", error.Format());
}

TEST(ReadText, AStoreIsReplacedOnlyByATextThatReads)
{
    CProgramStore store;
    store.Append(BuildProcedureRecord(9, EXEC_ALWAYS, {}));
    const Record* pBefore = store.GetAt(0);
    TextError error;
    EXPECT_FALSE(
        ReadProgramText("过程 1 常态执行\n    CALL 3\n过程 2 常态执行\n    CALL\n", nullptr, store, error));
    EXPECT_EQ(4, error.nLine);
    ASSERT_EQ(1u, store.GetCount());
    EXPECT_EQ(pBefore, store.GetAt(0));

    EXPECT_TRUE(ReadProgramText("过程 1 常态执行\n    CALL 3\n", nullptr, store, error));
    ASSERT_EQ(1u, store.GetCount());
    EXPECT_EQ(1, GetRecordId(*store.GetAt(0)));
    EXPECT_FALSE(error.IsSet());
}

TEST(WriteText, DamagedAndForeignRecordsStayVisible)
{
    struct Case {
        Record rec;
        const char* pszText;
    };
    const Case cases[] = {
        // A token the grammar refuses where it stands, and an unknown kind.
        {{0x02, 0x02, 0x03, 0x8C, 0x01, 0x00, 0x00}, "过程 1 常态执行\n    损坏 8C 01 00\n"},
        {{0x02, 0x02, 0x02, 0x05, 0x00, 0x00}, "过程 1 常态执行\n    损坏 05 00\n"},
        // A cut-off last token.
        {{0x02, 0x02, 0x03, 0xA0, 0x05, 0xA0, 0x00}, "过程 1 常态执行\n    损坏 A0 05 A0\n"},
        // Valid tokens that do not finish the statement are written as they are.
        {{0x02, 0x02, 0x04, 0x41, 0x10, 0x00, 0x8C, 0x00}, "过程 1 常态执行\n    REG[U16,0x0010] =\n"},
        {{0xFE, 0x09, 0x00}, "过程 127 模式9\n"},
        {{0xFF, 0x80, 0x7F, 0x03, 0x03, 0x00, 0x01, 0x00}, "条件 255 源 128 TRUE 127 FALSE 3\n    1\n"},
    };
    for (const Case& c : cases) {
        Record rec = c.rec;
        if (IsConditionRecord(rec))
            rec.resize(CONDITION_RECORD_SIZE, 0);
        EXPECT_EQ(c.pszText, WriteItemText(rec, nullptr));
        EXPECT_NE("", CheckRecordForText(rec)) << c.pszText;
    }
}

TEST(WriteText, RegisterCommentsCannotBreakTheText)
{
    CRegisterTable table;
    table.Append({0x0010, 2, "A\nB", "坏\x01注释\xFF\xE4\xBD"});
    CExpression expr(1);
    ASSERT_EQ(1, expr.AddToken(TK_REG_U16, 0x11));
    ASSERT_EQ(1, expr.AddToken(TK_EQ, 0));
    ASSERT_EQ(1, expr.AddToken(TK_S16, 1));
    CProgramStore store;
    store.Append(BuildProcedureRecord(1, EXEC_ALWAYS, {&expr}));
    const std::string text = WriteProgramText(store, &table);
    EXPECT_EQ("过程 1 常态执行\n    REG[U16,0x0011] = 1  // A B+1 坏 注释???\n", text);
    CProgramStore rebuilt;
    TextError error;
    EXPECT_TRUE(ReadProgramText(text, &table, rebuilt, error)) << error.Format();
}
