/*
 * Turns a condition's text into an expression tree and finds its truth against a simulator. Read
 * makes tokens, parses them into the tree and takes the list of named registers from the same
 * tokens. Evaluate hands the tree a small reader that fetches its leaves from the simulator, so
 * one Read serves any number of later Evaluate calls.
 */
#include "scenario/RowCondition.h"

#include <algorithm>
#include <cstdint>

#include "model/Translate.h"
#include "program/ExprEval.h"

const char* const kCurrentProcedureWord = "当前过程";  // untranslated: a condition's keyword
const char* const kCurrentProcedureWordEn = "cur";

namespace {

// The simulator's words as the tree's leaves read them.
class CSimulatorReader final : public CExprLeafReader {
public:
    explicit CSimulatorReader(const CSimulator& sim) : m_sim(sim) {}
    bool ReadRegister(ScalarType type, uint16_t wAddress, uint32_t* pBits) const override
    {
        *pBits = GetRegisterWords(type) == 1 ? m_sim.ReadWord(wAddress) : m_sim.ReadLong(wAddress);
        return true;
    }
    bool ReadCurrentProcedure(int32_t* pId) const override
    {
        *pId = m_sim.GetCurrentProcId();
        return true;
    }

private:
    // Borrowed, so the simulator must outlive the reader; Evaluate makes one for a single call.
    const CSimulator& m_sim;
};

// The column of nBegin, counted in characters from 1.
int ColumnOf(const std::string& line, size_t nBegin)
{
    // UTF-8 continuation bytes (10xxxxxx) are not counted. In "当前 x" the x is at byte 7, after
    // three characters, and gets column 4.
    size_t nColumn = 1;
    for (size_t i = 0; i < nBegin && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ++nColumn;
    return static_cast<int>(nColumn);
}

}  // namespace

bool CRowCondition::Read(const std::string& line, size_t nBegin, size_t nEnd, const CRegisterTable* pTable,
                         TextError& error)
{
    // Old results go first, so a read that fails at the tokens leaves an empty condition rather
    // than the previous one.
    m_tree = ExprTree();
    m_listRegisters.clear();
    m_bUsesCur = false;
    const std::vector<TextOperandWord> words = {{kCurrentProcedureWord, kCurrentProcToken},
                                                {kCurrentProcedureWordEn, kCurrentProcToken}};
    std::vector<Token> tokens;
    if (!ReadConditionTokens(line, nBegin, nEnd, pTable, words, tokens, error))
        return false;
    if (tokens.empty()) {
        error = TextError{1, ColumnOf(line, nBegin), TR("缺少条件表达式")};
        return false;
    }
    std::string problem;
    if (!ParseRowCondition(tokens.data(), tokens.size(), m_tree, &problem)) {
        // Drops whatever the parser had built, so that IsEmpty holds after a failure.
        m_tree = ExprTree();
        error = TextError{1, ColumnOf(line, nBegin), problem};
        return false;
    }
    for (const Token& token : tokens) {
        if (token == kCurrentProcToken) {
            m_bUsesCur = true;
        } else if (IsRegisterKind(token.nKind)) {
            const RegisterView view{ScalarTypeOfKind(token.nKind),
                                    static_cast<uint16_t>(token.nValue & 0xFFFF)};
            // A register named twice with the same view is listed once, at its first place.
            if (std::find(m_listRegisters.begin(), m_listRegisters.end(), view) == m_listRegisters.end())
                m_listRegisters.push_back(view);
        }
    }
    error = TextError();
    return true;
}

bool CRowCondition::Evaluate(const CSimulator& sim, bool* pTruth, std::string* pError) const
{
    // An empty condition is false but no fault, hence the true return.
    if (m_tree.nRoot < 0) {
        *pTruth = false;
        return true;
    }
    int64_t v = 0;
    const char* pszFault = nullptr;
    if (EvaluateExpression(m_tree, CSimulatorReader(sim), &v, &pszFault) != EVAL_VALUE) {
        // On a fault *pTruth stays as it was, and a null pError just loses the message.
        if (pError && pszFault)
            *pError = TR(pszFault);
        return false;
    }
    *pTruth = exprarith::Truth(m_tree.listNodes[static_cast<size_t>(m_tree.nRoot)].type, v);
    return true;
}
