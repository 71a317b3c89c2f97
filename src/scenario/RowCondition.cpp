#include "scenario/RowCondition.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const char* const kCurrentProcedureWord = "当前过程";
const char* const kCurrentProcedureWordEn = "cur";

namespace {

// 当前过程 goes through the grammar as a register token with an address no
// register has; the tree keeps only 16 bits of it, so the register nodes are
// matched to the tokens by their order, which the parser keeps.
constexpr uint32_t kCurMarker = 0x10000u;

inline int64_t Sext32(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int64_t Zext32(uint64_t v) { return static_cast<uint32_t>(v); }
inline float AsFloat(int64_t v)
{
    const uint32_t bits = static_cast<uint32_t>(v);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
inline int64_t FromFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

}  // namespace

bool CRowCondition::Read(const std::string& line, size_t nBegin, size_t nEnd, const CRegisterTable* pTable,
                         TextError& error)
{
    m_tree = ExprTree();
    m_listIsCur.clear();
    m_listRegisters.clear();
    m_bUsesCur = false;
    const Token cur{TK_REG_S16, kCurMarker};
    const std::vector<TextOperandWord> words = {{kCurrentProcedureWord, cur}, {kCurrentProcedureWordEn, cur}};
    std::vector<Token> tokens;
    if (!ReadConditionTokens(line, nBegin, nEnd, pTable, words, tokens, error))
        return false;
    if (tokens.empty()) {
        size_t nColumn = 1;
        for (size_t i = 0; i < nBegin && i < line.size(); ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
                ++nColumn;
        error = TextError{1, static_cast<int>(nColumn), "缺少条件表达式"};
        return false;
    }
    std::string problem;
    if (!ParseExpression(tokens.data(), tokens.size(), false, m_tree, &problem)) {
        m_tree = ExprTree();
        size_t nColumn = 1;
        for (size_t i = 0; i < nBegin && i < line.size(); ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
                ++nColumn;
        error = TextError{1, static_cast<int>(nColumn), problem};
        return false;
    }
    std::vector<const Token*> registers;
    for (const Token& token : tokens)
        if (IsRegisterKind(token.nKind))
            registers.push_back(&token);
    m_listIsCur.assign(m_tree.listNodes.size(), false);
    size_t nNext = 0;
    for (size_t i = 0; i < m_tree.listNodes.size(); ++i) {
        if (m_tree.listNodes[i].nOp != XOP_REG || nNext >= registers.size())
            continue;
        const Token& token = *registers[nNext++];
        if (token.nValue == kCurMarker) {
            m_listIsCur[i] = true;
            m_bUsesCur = true;
            continue;
        }
        const RegisterView view{static_cast<ScalarType>(token.nKind - TK_REG_S16),
                                static_cast<uint16_t>(token.nValue & 0xFFFF)};
        if (std::find(m_listRegisters.begin(), m_listRegisters.end(), view) == m_listRegisters.end())
            m_listRegisters.push_back(view);
    }
    error = TextError();
    return true;
}

bool CRowCondition::Evaluate(const CSimulator& sim, bool* pTruth, std::string* pError) const
{
    if (m_tree.nRoot < 0) {
        *pTruth = false;
        return true;
    }
    int64_t v = 0;
    if (!Value(sim, m_tree.nRoot, &v, pError))
        return false;
    const ExprNode& root = m_tree.listNodes[static_cast<size_t>(m_tree.nRoot)];
    *pTruth = root.type == SCALAR_FP32 ? AsFloat(v) != 0.0f : v != 0;
    return true;
}

// The value in the node's type as the simulator's ops compute it (floats
// as their bits).
bool CRowCondition::Value(const CSimulator& sim, int nNode, int64_t* pValue, std::string* pError) const
{
    const ExprNode& node = m_tree.listNodes[static_cast<size_t>(nNode)];
    switch (node.nOp) {
    case XOP_CONST: *pValue = node.nConst; return true;
    case XOP_REG:
        if (m_listIsCur[static_cast<size_t>(nNode)]) {
            *pValue = sim.GetCurrentProcId();
            return true;
        }
        switch (node.nRegKind) {
        case TK_REG_S16: *pValue = static_cast<int16_t>(sim.ReadWord(node.wAddress)); return true;
        case TK_REG_U16: *pValue = sim.ReadWord(node.wAddress); return true;
        case TK_REG_S32: *pValue = static_cast<int32_t>(sim.ReadLong(node.wAddress)); return true;
        default: *pValue = sim.ReadLong(node.wAddress); return true;  // U32, FP32 bits
        }
    default: break;
    }
    int64_t a = 0, b = 0;
    if (!Value(sim, node.nLeft, &a, pError))
        return false;
    const ScalarType type = m_tree.listNodes[static_cast<size_t>(node.nLeft)].type;
    const auto truth = [](ScalarType t, int64_t v) { return t == SCALAR_FP32 ? AsFloat(v) != 0.0f : v != 0; };
    switch (node.nOp) {
    case XOP_CONVERT:
        if (node.type == SCALAR_FP32)
            *pValue = FromFloat(type == SCALAR_FP32 ? AsFloat(a) : static_cast<float>(a));
        else if (node.type == SCALAR_U32)
            *pValue = Zext32(static_cast<uint64_t>(a));
        else
            *pValue = a;
        return true;
    case XOP_BITNOT: *pValue = node.type == SCALAR_U32 ? Zext32(~static_cast<uint64_t>(a)) : ~a; return true;
    case XOP_LOGNOT: *pValue = !truth(type, a); return true;
    case XOP_LOGAND:
    case XOP_LOGOR: {
        // C evaluates the right side only when the left does not decide.
        const bool left = truth(type, a);
        if (left == (node.nOp == XOP_LOGOR)) {
            *pValue = left;
            return true;
        }
        if (!Value(sim, node.nRight, &b, pError))
            return false;
        *pValue = truth(m_tree.listNodes[static_cast<size_t>(node.nRight)].type, b);
        return true;
    }
    default: break;
    }
    if (!Value(sim, node.nRight, &b, pError))
        return false;
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    const float fa = AsFloat(a), fb = AsFloat(b);
    const bool bFloat = type == SCALAR_FP32;
    const auto arith = [type](uint64_t v) {
        return type == SCALAR_S32 ? Sext32(v) : type == SCALAR_U32 ? Zext32(v) : static_cast<int64_t>(v);
    };
    switch (node.nOp) {
    case XOP_ADD: *pValue = bFloat ? FromFloat(fa + fb) : arith(ua + ub); return true;
    case XOP_SUB: *pValue = bFloat ? FromFloat(fa - fb) : arith(ua - ub); return true;
    case XOP_MUL: *pValue = bFloat ? FromFloat(fa * fb) : arith(ua * ub); return true;
    case XOP_DIV:
        if (bFloat) {
            *pValue = FromFloat(fa / fb);
            return true;
        }
        if (b == 0) {
            if (pError)
                *pError = "整数除以零";
            return false;
        }
        if (b == -1 && (type == SCALAR_S32 ? a == INT32_MIN : type == SCALAR_S64 && a == INT64_MIN)) {
            if (pError)
                *pError = "整数除法溢出";
            return false;
        }
        if (type == SCALAR_S32)
            *pValue = static_cast<int32_t>(a) / static_cast<int32_t>(b);
        else if (type == SCALAR_U32)
            *pValue = static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
        else
            *pValue = a / b;
        return true;
    case XOP_BITAND: *pValue = a & b; return true;
    case XOP_BITOR: *pValue = a | b; return true;
    case XOP_BITXOR: *pValue = a ^ b; return true;
    case XOP_LT: *pValue = bFloat ? fa < fb : a < b; return true;
    case XOP_GT: *pValue = bFloat ? fa > fb : a > b; return true;
    case XOP_LE: *pValue = bFloat ? fa <= fb : a <= b; return true;
    case XOP_GE: *pValue = bFloat ? fa >= fb : a >= b; return true;
    case XOP_EQ: *pValue = bFloat ? fa == fb : a == b; return true;
    case XOP_NE: *pValue = bFloat ? fa != fb : a != b; return true;
    default: *pValue = 0; return true;
    }
}
