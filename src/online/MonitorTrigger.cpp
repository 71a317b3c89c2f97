/*
 * Turns a text condition on drive registers into an expression tree, then uses it to cut a trace
 * out of a stream of polled rows. Read builds the tree and a list of distinct registers; a
 * register leaf holds an index into that list instead of an address. Bind maps those indexes to
 * cells of a row and has to run again when the polled views change. Evaluate walks the tree over
 * one row. CTriggeredTrace::Add calls it row by row until the trigger fires and hands the chosen
 * rows to the sink.
 */
#include "online/MonitorTrigger.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/Translate.h"
#include "program/ExprEval.h"

namespace {

// The column of nAt, counted in characters from 1.
int ColumnOf(const std::string& text, size_t nAt)
{
    // Continuation bytes of UTF-8 (10xxxxxx) are not counted: an '@' at byte offset 3, after one
    // three-byte character, is in column 2.
    int nColumn = 1;
    for (size_t i = 0; i < nAt && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++nColumn;
    return nColumn;
}

// Where a connection after '@' ends: at white space or an operator.
size_t ConnectionEnd(const std::string& text, size_t nAt)
{
    while (nAt < text.size() && !std::strchr(" \t()=<>!&|^+*~", text[nAt])) ++nAt;
    return nAt;
}

// Only the text is upper-cased, so pszUpper has to be given in capitals. Text that ends too early
// is a mismatch.
bool EqualsIgnoringCase(const std::string& text, size_t nAt, const char* pszUpper)
{
    for (size_t i = 0; pszUpper[i]; ++i) {
        if (nAt + i >= text.size() || std::toupper(static_cast<unsigned char>(text[nAt + i])) != pszUpper[i])
            return false;
    }
    return true;
}

// The leaves read the row's cells; a leaf's address is the register's index.
class CRowReader final : public CExprLeafReader {
public:
    CRowReader(const MonitorRow& row, const std::vector<size_t>& cells) : m_row(row), m_cells(cells) {}
    bool ReadRegister(ScalarType, uint16_t wAddress, uint32_t* pBits) const override
    {
        // Two steps: the leaf's index picks an entry of m_cells, and that entry is the cell's
        // place in the row. An index outside either list is treated like a register without an
        // answer.
        if (wAddress >= m_cells.size() || m_cells[wAddress] >= m_row.cells.size())
            return false;
        const MonitorCell& cell = m_row.cells[m_cells[wAddress]];
        *pBits = cell.nBits;
        return cell.bRead;
    }
    bool ReadCurrentProcedure(int32_t*) const override { return false; }

private:
    const MonitorRow& m_row;
    const std::vector<size_t>& m_cells;
};

// U+E000 + n (n < 0x1000), three bytes of UTF-8.
std::string PrivateUse(size_t n)
{
    // n = 1 gives U+E001, the bytes EE 80 81.
    const unsigned nCode = 0xE000u + static_cast<unsigned>(n & 0xFFF);
    return {static_cast<char>(0xE0 | (nCode >> 12)), static_cast<char>(0x80 | ((nCode >> 6) & 0x3F)),
            static_cast<char>(0x80 | (nCode & 0x3F))};
}
const std::string kPrivateUse = PrivateUse(0);

// The token a REG[...]@CONNECTION stands for until the registers are numbered.
constexpr uint32_t kQualifiedBase = 0x20000;

}  // namespace

bool CMonitorTrigger::Read(const std::string& text, const CRegisterTable* pTable,
                           const std::vector<std::vector<std::string>>& driveSpellings, TextError& error)
{
    m_tree = ExprTree();
    m_listRegisters.clear();
    m_listCells.clear();
    // Each REG[...]@CONNECTION is read as one operand word of its own, so
    // that the grammar's reader sees a register where it stands.
    std::vector<TextOperandWord> words;
    std::vector<TriggerRegister> qualified;
    struct Placeholder {
        size_t nBegin, nEnd;
        std::string text;
    };
    std::vector<Placeholder> placeholders;
    for (size_t nAt = text.find('@'); nAt != std::string::npos; nAt = text.find('@', nAt + 1)) {
        // With nAt at 0, nAt - 1 would wrap and rfind would search the whole text. In the same way
        // nOpen >= 3 keeps nOpen - 3 from wrapping.
        const size_t nOpen = nAt == 0 ? std::string::npos : text.rfind('[', nAt - 1);
        const bool bRegister = nAt > 0 && text[nAt - 1] == ']' && nOpen != std::string::npos && nOpen >= 3 &&
                               EqualsIgnoringCase(text, nOpen - 3, "REG");
        if (!bRegister) {
            error = TextError{1, ColumnOf(text, nAt),
                              TR("“@连接”只能跟在寄存器之后，例如 REG[U16,MODE]@tcp://主机:502")};
            return false;
        }
        std::vector<Token> tokens;
        // The register alone: a connection before it would read as a comment.
        if (!ReadConditionTokens(text.substr(nOpen - 3, nAt - (nOpen - 3)), 0, nAt - (nOpen - 3), pTable, {},
                                 tokens, error)) {
            // The reader counted columns from the start of the substring. If REG stands in column
            // 10, an error in its column 5 becomes column 14.
            error.nColumn += ColumnOf(text, nOpen - 3) - 1;
            return false;
        }
        if (tokens.size() != 1 || !IsRegisterKind(tokens[0].nKind)) {
            error = TextError{1, ColumnOf(text, nOpen - 3), TR("“@连接”只能跟在一个寄存器之后")};
            return false;
        }
        const size_t nEnd = ConnectionEnd(text, nAt + 1);
        const std::string connection = text.substr(nAt + 1, nEnd - nAt - 1);
        size_t nDrive = driveSpellings.size();
        // The search stops at the first match, so a spelling shared by two drives means the one
        // with the lower index. nDrive equal to the size stands for not found.
        for (size_t i = 0; i < driveSpellings.size() && nDrive == driveSpellings.size(); ++i) {
            const auto& spellings = driveSpellings[i];
            if (std::find(spellings.begin(), spellings.end(), connection) != spellings.end())
                nDrive = i;
        }
        if (nDrive == driveSpellings.size()) {
            error = TextError{1, ColumnOf(text, nAt + 1),
                              connection.empty()
                                  ? std::string(TR("“”不是 --connect 给出的连接（“@”之后缺少连接）"))
                                  : FormatText(TR("“%1”不是 --connect 给出的连接"), {connection})};
            return false;
        }
        const RegisterView view{ScalarTypeOfKind(tokens[0].nKind), static_cast<uint16_t>(tokens[0].nValue)};
        // A placeholder as wide as the text: the reader would take the
        // connection's "//" for a comment. Private-use characters, the
        // second one telling the occurrences apart.
        std::string placeholder = kPrivateUse + PrivateUse(qualified.size() + 1);
        // "REG[U16,1]@a" is 12 characters wide: two from the line above and ten added here. Errors
        // found later in the line therefore still point at the right column of the typed text.
        for (int n = ColumnOf(text, nEnd) - ColumnOf(text, nOpen - 3); n > 2; --n) placeholder += kPrivateUse;
        placeholders.push_back({nOpen - 3, nEnd, placeholder});
        words.push_back(
            {placeholder, Token{tokens[0].nKind, kQualifiedBase + static_cast<uint32_t>(qualified.size())}});
        qualified.push_back({nDrive, view});
    }
    // The condition is put together again with the placeholders in place of the qualified
    // registers, then read a second time as one line.
    std::string line;
    size_t nCopied = 0;
    for (const Placeholder& p : placeholders) {
        line += text.substr(nCopied, p.nBegin - nCopied) + p.text;
        nCopied = p.nEnd;
    }
    line += text.substr(nCopied);
    std::vector<Token> tokens;
    if (!ReadConditionTokens(line, 0, line.size(), pTable, words, tokens, error))
        return false;
    if (tokens.empty()) {
        error = TextError{1, 1, TR("缺少触发条件")};
        return false;
    }
    // Registers numbered in the order they first appear; a leaf reads its number.
    for (Token& token : tokens) {
        if (!IsRegisterKind(token.nKind))
            continue;
        // A plain register's value is a 16-bit address, at most 0xFFFF, so one from 0x20000 up can
        // only be a placeholder's index into qualified.
        const TriggerRegister reg =
            token.nValue >= kQualifiedBase
                ? qualified[token.nValue - kQualifiedBase]
                : TriggerRegister{0, {ScalarTypeOfKind(token.nKind), static_cast<uint16_t>(token.nValue)}};
        // Equal drive and view share one number. If "a" names drive 0, REG[U16,5]@a and REG[U16,5]
        // both become leaf 0.
        auto it = std::find(m_listRegisters.begin(), m_listRegisters.end(), reg);
        if (it == m_listRegisters.end())
            it = m_listRegisters.insert(m_listRegisters.end(), reg);
        token.nValue = static_cast<uint32_t>(it - m_listRegisters.begin());
    }
    std::string problem;
    if (!ParseRowCondition(tokens.data(), tokens.size(), m_tree, &problem)) {
        // Tree and registers are dropped together, so a condition that failed to parse leaves no
        // registers to be polled.
        m_tree = ExprTree();
        m_listRegisters.clear();
        error = TextError{1, 1, problem};
        return false;
    }
    error = TextError();
    return true;
}

// A row holds views.size() cells per drive. With three views, the view at index 2 on drive 1 is
// cell 1 * 3 + 2 = 5. After a false return m_listCells is shorter than m_listRegisters, which
// Evaluate takes as unknown.
bool CMonitorTrigger::Bind(const std::vector<RegisterView>& views)
{
    m_listCells.clear();
    for (const TriggerRegister& reg : m_listRegisters) {
        const auto it = std::find(views.begin(), views.end(), reg.view);
        if (it == views.end())
            return false;
        m_listCells.push_back(reg.nDrive * views.size() + static_cast<size_t>(it - views.begin()));
    }
    return true;
}

TriggerTruth CMonitorTrigger::Evaluate(const MonitorRow& row) const
{
    if (m_tree.nRoot < 0 || m_listCells.size() != m_listRegisters.size())
        return TRIGGER_UNKNOWN;
    int64_t v = 0;
    if (EvaluateExpression(m_tree, CRowReader(row, m_listCells), &v, nullptr) != EVAL_VALUE)
        return TRIGGER_UNKNOWN;
    // The root's type decides how v is tested for truth, since v only carries the raw result.
    return exprarith::Truth(m_tree.listNodes[static_cast<size_t>(m_tree.nRoot)].type, v) ? TRIGGER_TRUE
                                                                                         : TRIGGER_FALSE;
}

// The trigger is held by reference, so it has to outlive the trace.
CTriggeredTrace::CTriggeredTrace(const CMonitorTrigger& trigger, size_t nPre, size_t nPost,
                                 MonitorRowSink sink)
    : m_trigger(trigger), m_nPre(nPre), m_nPost(nPost), m_sink(std::move(sink))
{
}

// Fires on the first row whose condition is true, even if that is the first row added. With nPost
// at 0 the trace is complete as soon as the trigger row is out.
bool CTriggeredTrace::Add(const MonitorRow& row)
{
    if (IsComplete())
        return true;
    if (m_bTriggered) {
        ++m_nAfter;
        return m_sink(row);
    }
    const TriggerTruth truth = m_trigger.Evaluate(row);
    // An unanswered row neither arms nor fires: the edge is between answers.
    if (truth == TRIGGER_TRUE && !m_bWasTrue) {
        m_bTriggered = true;
        m_dTriggerMs = row.dTimeMs;
        // The kept rows go out oldest first and before the trigger row, so the sink sees them in
        // time order.
        while (!m_ring.empty()) {
            if (!m_sink(m_ring.front()))
                return false;
            m_ring.pop_front();
        }
        return m_sink(row);
    }
    if (truth != TRIGGER_UNKNOWN)
        m_bWasTrue = truth == TRIGGER_TRUE;
    // Without this test an nPre of 0 would equal the size of the empty ring, and pop_front would
    // run on an empty deque.
    if (m_nPre > 0) {
        if (m_ring.size() == m_nPre)
            m_ring.pop_front();
        m_ring.push_back(row);
    }
    return true;
}
