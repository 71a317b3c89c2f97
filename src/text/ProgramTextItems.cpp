// The items of the program text: a header with its ID, source, targets and
// mode, the item made into its record when it ends; and the messages of
// what the reader refuses, where.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "text/TextReader.h"

using namespace text_syntax;

namespace text_reader {

// Gives false so that a caller can return the call itself. nAt is a byte offset into the whole
// text, not into the line.
bool CTextReader::Fail(size_t nAt, const std::string& message)
{
    m_error.nLine = m_nLine;
    // Columns count characters: the line is valid UTF-8 by now.
    int nColumn = 1;
    // UTF-8 continuation bytes (10xxxxxx) are passed over: after one three-byte Chinese character
    // the offset is 3 bytes into the line, but the column is 2.
    for (size_t i = m_nLineStart; i < nAt && i < m_text.size(); ++i)
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
            ++nColumn;
    m_error.nColumn = nColumn;
    m_error.strMessage = message;
    return false;
}

// Takes digits only, within nFirst to nLast; an empty field, a sign or any other character gets
// the same range message. Leading zeros are accepted, and nId is set on success only.
bool CTextReader::ReadId(size_t nAt, size_t nEnd, int nFirst, int nLast, const char* pszRangeMessage,
                         int& nId)
{
    if (nAt >= nEnd)
        return Fail(nAt, pszRangeMessage);
    long nValue = 0;
    for (size_t i = nAt; i < nEnd; ++i) {
        if (!IsDigit(m_text[i]))
            return Fail(nAt, pszRangeMessage);
        // Held at 100000, so a long run of digits cannot overflow and still lies outside the ID
        // ranges asked for here.
        nValue = std::min(nValue * 10 + (m_text[i] - '0'), 100000L);
    }
    if (nValue < nFirst || nValue > nLast)
        return Fail(nAt, pszRangeMessage);
    nId = static_cast<int>(nValue);
    return true;
}

// A name's place in kModeNames is the mode's value. The editor's own name for EXEC_ONCE is taken
// as a second spelling.
bool CTextReader::ReadMode(size_t nAt, size_t nEnd, int& nMode)
{
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    for (int i = 0; i < 4; ++i) {
        if (word == kModeNames[i]) {
            nMode = i;
            return true;
        }
    }
    if (word == kModeOnceEditorName) {
        nMode = EXEC_ONCE;
        return true;
    }
    return Fail(nAt, TR("执行方式应为 条件单次、条件常态、常态执行 或 单次执行"));
}

bool CTextReader::ReadSource(size_t nAt, size_t nEnd, uint8_t& value)
{
    static const char* const kMessage = TR("源应为 0~126 的过程ID、全局 或 函数");
    if (nAt >= nEnd)
        return Fail(nAt, kMessage);
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    if (word == kGlobal)
        value = SOURCE_GLOBAL;
    else if (word == kFunction)
        value = SOURCE_FUNCTION;
    else {
        // Anything but the two words must be a procedure ID. ReadId gets this method's message, so
        // a misspelt word is told about all the choices.
        int nId = 0;
        if (!ReadId(nAt, nEnd, 0, PROCEDURE_ID_LAST, kMessage, nId))
            return false;
        value = static_cast<uint8_t>(nId);
    }
    return true;
}

bool CTextReader::ReadTarget(size_t nAt, size_t nEnd, uint8_t& value)
{
    static const char* const kMessage = TR("目标应为 0~126 的过程ID 或 无效");
    if (nAt >= nEnd)
        return Fail(nAt, kMessage);
    if (m_text.compare(nAt, nEnd - nAt, kNone) == 0 && nEnd - nAt == std::strlen(kNone)) {
        value = TARGET_NONE;
        return true;
    }
    int nId = 0;
    if (!ReadId(nAt, nEnd, 0, PROCEDURE_ID_LAST, kMessage, nId))
        return false;
    value = static_cast<uint8_t>(nId);
    return true;
}

// The word passes as written, when its upper case form matches, or as the alias. The message names
// only the main spelling.
bool CTextReader::ExpectWord(size_t nAt, size_t nEnd, const char* pszWord, const char* pszAlias)
{
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    if (word == pszWord || Upper(word) == pszWord || (pszAlias && word == pszAlias))
        return true;
    return Fail(nAt, FormatText(TR("此处应为“%1”"), {pszWord}));
}

// A header line is also what ends the item before it, so that item is completed first, while its
// fields still hold its own data; its error comes before any in this line.
bool CTextReader::ReadHeader(size_t nAt, bool bCondition)
{
    if (!FinishItem())
        return false;
    // The fields after the keyword, with their offsets.
    std::vector<std::pair<size_t, size_t>> fields;
    nAt = SkipSpace(nAt + std::strlen(bCondition ? kCondition : kProcedure));
    while (nAt < m_nLineEnd) {
        const size_t nEnd = FieldEnd(nAt);
        // Kept as offsets rather than as words, so that Fail can point at the column of the field
        // it refuses.
        fields.emplace_back(nAt, nEnd);
        nAt = SkipSpace(nEnd);
    }
    // A condition has ID, 源, source, TRUE, target, FALSE and target after its keyword; a procedure
    // has its ID and mode.
    const size_t nWanted = bCondition ? 7 : 2;
    // A field that is not there reads as an empty range at the line's end, so a header without an
    // ID gets the ID message there instead of an access past the vector.
    auto field = [&](size_t i) {
        return i < fields.size() ? fields[i] : std::make_pair(m_nLineEnd, m_nLineEnd);
    };

    // Everything collected for the item before is reset here. Of m_statements only the count goes
    // back to 0, so entries at or beyond m_nStatements are not part of this item.
    m_bInItem = true;
    m_bCondition = bCondition;
    m_nItemLine = m_nLine;
    m_bHasExpression = false;
    m_nStatements = 0;
    m_procedureBytes.clear();
    m_condition.RemoveAllTokens();
    m_nStoredLength = PROC_STATEMENTS;

    if (!bCondition) {
        if (!ReadId(field(0).first, field(0).second, 0, PROCEDURE_ID_LAST, TR("过程ID应在0~126之间"), m_nId))
            return false;
        if (fields.size() < 2)
            return Fail(m_nLineEnd, TR("缺少执行方式（条件单次、条件常态、常态执行 或 单次执行）"));
        if (!ReadMode(field(1).first, field(1).second, m_nMode))
            return false;
    } else {
        if (!ReadId(field(0).first, field(0).second, CONDITION_ID_FIRST, CONDITION_ID_LAST,
                    TR("条件ID应在128~254之间"), m_nId))
            return false;
        if (fields.size() < nWanted)
            return Fail(m_nLineEnd, TR("条件行应为：条件 ID 源 S TRUE T FALSE F"));
        if (!ExpectWord(field(1).first, field(1).second, kSource, nullptr))
            return false;
        if (!ReadSource(field(2).first, field(2).second, m_source))
            return false;
        if (!ExpectWord(field(3).first, field(3).second, kTrue,
                        "真"))  // untranslated: the text form's keyword
            return false;
        if (!ReadTarget(field(4).first, field(4).second, m_true))
            return false;
        if (!ExpectWord(field(5).first, field(5).second, kFalse,
                        "假"))  // untranslated: the text form's keyword
            return false;
        if (!ReadTarget(field(6).first, field(6).second, m_false))
            return false;
        // The condition editor's own checks on OK.
        if (m_source <= PROCEDURE_ID_LAST && (m_source == m_true || m_source == m_false))
            return Fail(field(m_source == m_true ? 4 : 6).first, TR("源ID不能与目标ID相同"));
        // This also refuses 无效 for both targets, since both then hold TARGET_NONE.
        if (m_true == m_false)
            return Fail(field(6).first, TR("两目标ID不能相同"));
    }
    // Checked after the known fields, so a mistake in one of those is reported first.
    if (fields.size() > nWanted)
        return Fail(fields[nWanted].first, TR("此行末尾有多余的内容"));

    // One map serves both kinds because their ID ranges do not overlap. An ID is entered only once
    // its whole header has been accepted.
    const auto found = m_idLines.find(m_nId);
    if (found != m_idLines.end())
        return Fail(field(0).first,
                    FormatText(bCondition ? TR("条件 %1 已在第 %2 行定义") : TR("过程 %1 已在第 %2 行定义"),
                               {std::to_string(m_nId), std::to_string(found->second)}));
    m_idLines[m_nId] = m_nLine;
    return true;
}

// With no item open it does nothing and succeeds, so the first header can call it as well.
bool CTextReader::FinishItem()
{
    if (!m_bInItem)
        return true;
    // Cleared before the record is built, so that another call cannot add the same item twice.
    m_bInItem = false;
    if (m_bCondition) {
        if (!m_bHasExpression) {
            m_error.nLine = m_nItemLine;
            m_error.nColumn = 1;
            m_error.strMessage =
                FormatText(TR("条件 %1 缺少表达式（应在条件行的下一行）"), {std::to_string(m_nId)});
            return false;
        }
        auto rec = BuildConditionRecord(m_nId, m_source, m_true, m_false, m_condition);
        // The size was checked token by token; this cannot fail.
        if (!rec) {
            m_error = TextError{m_nItemLine, 1, TR("条件表达式过长")};
            return false;
        }
        m_records.push_back(std::move(rec));
        return true;
    }
    // A procedure without statements is accepted; its record is just the ID byte, the mode byte
    // and the closing zero.
    m_records.push_back(BuildProcedure());
    m_nStatements = 0;
    return true;
}

// What BuildProcedureRecord gives, from the bytes packed as the statements
// were read.
std::unique_ptr<Record> CTextReader::BuildProcedure() const
{
    // The packed bytes are used only when their size agrees with the length counted during
    // reading; otherwise the record is built from the statements themselves.
    if (PROC_STATEMENTS + m_procedureBytes.size() == m_nStoredLength) {
        auto rec = std::make_unique<Record>();
        rec->reserve(m_nStoredLength + 1);
        // The ID sits above the lowest bit, which stays 0: ID 5 is stored as 10, ID 126 as 252.
        rec->push_back(static_cast<uint8_t>((m_nId << 1) & 0xFE));
        rec->push_back(static_cast<uint8_t>(m_nMode));
        rec->insert(rec->end(), m_procedureBytes.begin(), m_procedureBytes.end());
        rec->push_back(0);
        return rec;
    }
    // The count was kept token by token; this is not reached.
    std::vector<const CExpression*> statements;
    for (size_t i = 0; i < m_nStatements; ++i) statements.push_back(&m_statements[i]);
    return BuildProcedureRecord(m_nId, m_nMode, statements);
}

// Explains why nKind cannot follow the tokens in expr. The first test that fits gives the message,
// so the special cases must stand before the general ones at the end.
std::string CTextReader::RefusalMessage(const CExpression& expr, int32_t nKind, bool bExpectOperand,
                                        long nDepth) const
{
    const auto& tokens = expr.GetTokens();
    const bool bOperand = IsLiteralKind(nKind) || IsRegisterKind(nKind);
    // TK_EQ is left out: in a statement it is the assignment and has a message of its own.
    const bool bComparison =
        nKind == TK_LT || nKind == TK_GT || nKind == TK_LE || nKind == TK_GE || nKind == TK_NE;
    if (expr.m_bStatementStyle) {
        if (tokens.empty())
            return TR("语句应以寄存器赋值或 CALL、GOTO 开始");
        if (IsJumpKind(tokens[0].nKind))
            return TR("CALL、GOTO 之后不能再有内容");
        if (IsJumpKind(nKind))
            return TR("CALL、GOTO 只能单独成为一条语句");
        if (tokens.size() == 1)
            return TR("寄存器之后应为“=”");
        if (nKind == TK_EQ)
            return TR("一条语句只能有一个“=”");
        if (bComparison)
            return TR("比较运算符只能用于条件");
    } else if (IsJumpKind(nKind)) {
        return TR("条件中不能使用 CALL 或 GOTO");
    }
    // Only where an operator could stand. Where an operand is due, as right after "=", a ")" gets
    // the message below that lists what may come.
    if (nKind == TK_RPAREN && !bExpectOperand && nDepth == 0)
        return TR("多余的“)”");
    if (bExpectOperand)
        return expr.m_bStatementStyle ? TR("此处应为数值、寄存器、“(”或“~”")
                                      : TR("此处应为数值、寄存器、“(”或 NOT");
    if (bOperand || nKind == TK_LPAREN || nKind == TK_NOT)
        return TR("此处应为运算符或“)”");
    return TR("此处不能使用该运算符");
}

// For an expression that stops too early. The token counts are tested first because after "REG ="
// an operand is also due, and the general message would hide the clearer one.
std::string CTextReader::IncompleteMessage(const CExpression& expr, bool bExpectOperand, long nDepth) const
{
    if (expr.m_bStatementStyle && expr.GetTokenCount() == 1)
        return TR("寄存器之后应为“=”");
    if (expr.m_bStatementStyle && expr.GetTokenCount() == 2)
        return TR("“=”之后缺少表达式");
    // Comes before the parenthesis test: "(1 +" is told about the missing operand, "(1" about the
    // missing ")".
    if (bExpectOperand)
        return TR("表达式不完整，末尾缺少数值或寄存器");
    if (nDepth > 0)
        return TR("缺少“)”");
    return TR("表达式不完整");
}

}  // namespace text_reader
