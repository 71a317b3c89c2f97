#include "sim/Simulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "sim/ExprTree.h"
#include "translate/Schedule.h"

namespace {

const char* const kDivideByZero = "整数除以零";
const char* const kDivideOverflow = "整数除法溢出";
const char* const kFloatOutOfRange = "写入整数寄存器的浮点数超出该类型的范围";
const char* const kTooManyCalls = "同时活动的过程调用超过 256 层";

enum Op : uint8_t {
    OP_PUSH_K,
    OP_PUSH_S16, OP_PUSH_U16, OP_PUSH_S32, OP_PUSH_U32, OP_PUSH_F32,
    OP_CVT_U32, OP_CVT_F32,
    OP_ADD_I32, OP_SUB_I32, OP_MUL_I32, OP_DIV_I32,
    OP_ADD_U32, OP_SUB_U32, OP_MUL_U32, OP_DIV_U32,
    OP_ADD_I64, OP_SUB_I64, OP_MUL_I64, OP_DIV_I64,
    OP_ADD_F32, OP_SUB_F32, OP_MUL_F32, OP_DIV_F32,
    OP_AND, OP_OR, OP_XOR, OP_NOT_I, OP_NOT_U32, OP_LNOT_I, OP_LNOT_F,
    OP_LT_I, OP_GT_I, OP_LE_I, OP_GE_I, OP_EQ_I, OP_NE_I,
    OP_LT_F, OP_GT_F, OP_LE_F, OP_GE_F, OP_EQ_F, OP_NE_F,
    OP_TRUTH_I, OP_TRUTH_F,
    OP_JFALSE_KEEP, OP_JTRUE_KEEP,
    OP_STORE16, OP_STORE32, OP_STORE_S16_F, OP_STORE_U16_F, OP_STORE_S32_F, OP_STORE_U32_F,
    OP_CALL, OP_CALL_IF_CHG, OP_SETCUR, OP_COND_CALL, OP_COND_JUMP,
    OP_CHG, OP_SWITCH, OP_JMP, OP_RET,
};

constexpr uint32_t kNone = 0xFFFFFFFFu;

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

RegType RegTypeOfKind(int32_t kind) { return static_cast<RegType>(kind - TK_REG_S16); }

}  // namespace

struct CSimulator::Instr {
    uint8_t nOp;
    uint32_t a;
    int64_t k;
};

// Turns the schedule into the simulator's code.
class CSimCompiler {
public:
    CSimCompiler(CSimulator& sim, const CProgramSchedule& schedule)
        : m_sim(sim), m_schedule(schedule)
    {
    }

    void Compile()
    {
        std::vector<CSimulator::Instr>& code = m_sim.m_code;
        code.clear();
        m_sim.m_listLocations.clear();
        m_bodyPc.fill(kNone);
        // Bodies first, so that calls know their targets; the first of an ID
        // is the function (a program with two is refused before this).
        for (ProgramItem item : m_schedule.m_listBodies) {
            const uint8_t id = GetRecordId(*item);
            if (m_bodyPc[id] != kNone)
                continue;
            m_bodyPc[id] = Pc();
            const auto statements = UnpackStatements(*item);
            for (size_t i = 0; i < statements.size(); ++i)
                CompileStatement(id, static_cast<int>(i), statements[i].GetTokens());
            Emit(OP_RET);
        }

        m_sim.m_nOncePc = Pc();
        for (ProgramItem item : m_schedule.m_listOnce) {
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        m_sim.m_nPassPc = Pc();
        for (ProgramItem item : m_schedule.m_listGlobal)
            CompilePlacedCondition(item);
        Emit(OP_CHG);
        if (!m_schedule.m_listCases.empty()) {
            // The case table follows the switch: 128 entries in k of JMP slots.
            const uint32_t switchPc = Pc();
            Emit(OP_SWITCH);
            const uint32_t tablePc = Pc();
            for (int i = 0; i < 128; ++i)
                Emit(OP_JMP, kNone);
            std::vector<uint32_t> breaks;
            for (const CProgramSchedule::Case& entry : m_schedule.m_listCases) {
                const uint8_t id = GetRecordId(*entry.pProcedure);
                if (id < 128 && code[tablePc + id].a == kNone)
                    code[tablePc + id].a = Pc();
                Mark(id, false, -1);
                Emit(entry.bOnlyOnChange ? OP_CALL_IF_CHG : OP_CALL, m_bodyPc[id]);
                for (ProgramItem condition : entry.listConditions)
                    CompilePlacedCondition(condition);
                breaks.push_back(Pc());
                Emit(OP_JMP);
            }
            const uint32_t after = Pc();
            code[switchPc].a = tablePc;
            code[switchPc].k = after;
            for (int i = 0; i < 128; ++i) {
                if (code[tablePc + static_cast<uint32_t>(i)].a == kNone)
                    code[tablePc + static_cast<uint32_t>(i)].a = after;
            }
            for (uint32_t pc : breaks)
                code[pc].a = after;
        }
        for (ProgramItem item : m_schedule.m_listAlways) {
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        // Calls were emitted before every body had its pc only for bodies
        // that follow; patch them now.
        for (const auto& patch : m_callPatches)
            code[patch.first].a = m_bodyPc[patch.second];
        for (const auto& patch : m_condPatches) {
            CSimulator::Instr& in = code[patch.nPc];
            in.a = patch.nTrue >= 0 ? m_bodyPc[patch.nTrue] : kNone;
            in.k = patch.nFalse >= 0 ? m_bodyPc[patch.nFalse] : kNone;
        }

        m_sim.m_listUsed.assign(m_used.begin(), m_used.end());
        m_sim.m_stack.assign(static_cast<size_t>(m_nMaxDepth) + 4, 0);
    }

private:
    uint32_t Pc() const { return static_cast<uint32_t>(m_sim.m_code.size()); }

    void Emit(uint8_t op, uint32_t a = 0, int64_t k = 0)
    {
        m_sim.m_code.push_back(CSimulator::Instr{op, a, k});
    }

    void Mark(uint8_t id, bool bCondition, int nStatement)
    {
        auto& locations = m_sim.m_listLocations;
        const CSimulator::Location loc{Pc(), id, bCondition, nStatement};
        if (!locations.empty() && locations.back().nPc == loc.nPc)
            locations.back() = loc;
        else
            locations.push_back(loc);
    }

    void Use(RegType type, uint16_t address) { m_used.insert(CRegisterView{type, address}); }

    // The two addresses of a 32-bit register, low half first.
    uint32_t LongAddress(uint16_t address) const
    {
        const uint32_t next = static_cast<uint16_t>(address + 1);
        return m_sim.m_settings.bHighWordFirst ? (next | (uint32_t(address) << 16))
                                               : (address | (next << 16));
    }

    void Push(int nDelta)
    {
        m_nDepth += nDelta;
        m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
    }

    void CompileNode(const CExprTree& tree, int index)
    {
        const CExprNode& node = tree.listNodes[static_cast<size_t>(index)];
        switch (node.nOp) {
        case XOP_CONST:
            Emit(OP_PUSH_K, 0, node.nConst);
            Push(1);
            return;
        case XOP_REG: {
            const RegType type = RegTypeOfKind(node.nRegKind);
            Use(type, node.wAddress);
            static const uint8_t kPush[5] = {OP_PUSH_S16, OP_PUSH_U16, OP_PUSH_S32, OP_PUSH_U32,
                                             OP_PUSH_F32};
            Emit(kPush[type], type <= REG_U16 ? node.wAddress : LongAddress(node.wAddress));
            Push(1);
            return;
        }
        case XOP_CONVERT: {
            CompileNode(tree, node.nLeft);
            const CValueType from = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
            if (node.type == VT_F32)
                Emit(OP_CVT_F32);
            else if (node.type == VT_U32 && from == VT_I32)
                Emit(OP_CVT_U32);
            // I32 and U32 to I64: the slot already holds the value.
            return;
        }
        case XOP_BITNOT:
            CompileNode(tree, node.nLeft);
            Emit(node.type == VT_U32 ? OP_NOT_U32 : OP_NOT_I);
            return;
        case XOP_LOGNOT:
            CompileNode(tree, node.nLeft);
            Emit(tree.listNodes[static_cast<size_t>(node.nLeft)].type == VT_F32 ? OP_LNOT_F
                                                                                 : OP_LNOT_I);
            return;
        case XOP_LOGAND:
        case XOP_LOGOR: {
            CompileTruth(tree, node.nLeft);
            const uint32_t jump = Pc();
            Emit(node.nOp == XOP_LOGAND ? OP_JFALSE_KEEP : OP_JTRUE_KEEP);
            Push(-1);
            CompileTruth(tree, node.nRight);
            m_sim.m_code[jump].a = Pc();
            return;
        }
        default: break;
        }
        CompileNode(tree, node.nLeft);
        CompileNode(tree, node.nRight);
        Push(-1);
        const CValueType type = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
        const int t = type == VT_I32 ? 0 : type == VT_U32 ? 1 : type == VT_I64 ? 2 : 3;
        switch (node.nOp) {
        case XOP_ADD: Emit(static_cast<uint8_t>(OP_ADD_I32 + 4 * t)); return;
        case XOP_SUB: Emit(static_cast<uint8_t>(OP_SUB_I32 + 4 * t)); return;
        case XOP_MUL: Emit(static_cast<uint8_t>(OP_MUL_I32 + 4 * t)); return;
        case XOP_DIV: Emit(static_cast<uint8_t>(OP_DIV_I32 + 4 * t)); return;
        case XOP_BITAND: Emit(OP_AND); return;
        case XOP_BITOR: Emit(OP_OR); return;
        case XOP_BITXOR: Emit(OP_XOR); return;
        default: break;
        }
        // Comparisons: every integer type is held sign-correctly in 64 bits.
        const uint8_t base = type == VT_F32 ? OP_LT_F : OP_LT_I;
        Emit(static_cast<uint8_t>(base + (node.nOp - XOP_LT)));
    }

    // The value as 0 or 1.
    void CompileTruth(const CExprTree& tree, int index)
    {
        CompileNode(tree, index);
        Emit(tree.listNodes[static_cast<size_t>(index)].type == VT_F32 ? OP_TRUTH_F : OP_TRUTH_I);
    }

    // Leaves the condition's truth on the stack; false when there is nothing to run.
    bool CompileConditionValue(ProgramItem item)
    {
        const CExpression expr = UnpackConditionExpression(*item);
        const auto& tokens = expr.GetTokens();
        CExprTree tree;
        if (!ParseExpression(tokens.data(), tokens.size(), false, tree, nullptr) || tree.nRoot < 0)
            return false;  // refused by the check before
        Mark(GetRecordId(*item), true, -1);
        m_nDepth = 0;
        CompileTruth(tree, tree.nRoot);
        return true;
    }

    static int TargetOrNone(ProgramItem item, size_t offset)
    {
        const int t = GetConditionByte(item, offset);
        return IsProcedureTarget(t) ? t : -1;
    }

    void CompilePlacedCondition(ProgramItem item)
    {
        if (!CompileConditionValue(item))
            return;
        Emit(OP_COND_JUMP, static_cast<uint32_t>(TargetOrNone(item, COND_TRUE)),
             TargetOrNone(item, COND_FALSE));
    }

    void CompileStatement(uint8_t id, int nStatement, const std::vector<Token>& tokens)
    {
        if (tokens.empty())
            return;
        Mark(id, false, nStatement);
        if (IsJumpKind(tokens[0].nKind)) {
            CompileCallOrJump(id, nStatement, tokens[0]);
            return;
        }
        if (tokens.size() < 3)
            return;  // an empty statement (an unfinished one is refused)
        CExprTree tree;
        if (!ParseExpression(tokens.data() + 2, tokens.size() - 2, true, tree, nullptr) ||
            tree.nRoot < 0)
            return;
        m_nDepth = 0;
        CompileNode(tree, tree.nRoot);
        const bool bFloat = tree.listNodes[static_cast<size_t>(tree.nRoot)].type == VT_F32;
        const RegType target = RegTypeOfKind(tokens[0].nKind);
        const uint16_t address = static_cast<uint16_t>(tokens[0].nValue & 0xFFFF);
        Use(target, address);
        switch (target) {
        case REG_S16: Emit(bFloat ? OP_STORE_S16_F : OP_STORE16, address); break;
        case REG_U16: Emit(bFloat ? OP_STORE_U16_F : OP_STORE16, address); break;
        case REG_S32: Emit(bFloat ? OP_STORE_S32_F : OP_STORE32, LongAddress(address)); break;
        case REG_U32: Emit(bFloat ? OP_STORE_U32_F : OP_STORE32, LongAddress(address)); break;
        case REG_FP32:
            if (!bFloat)
                Emit(OP_CVT_F32);
            Emit(OP_STORE32, LongAddress(address));
            break;
        }
    }

    void CompileCallOrJump(uint8_t id, int nStatement, const Token& token)
    {
        const bool bCall = token.nKind == TK_CALL;
        ProgramItem target = nullptr;
        switch (ResolveCallTarget(m_schedule, token, &target)) {
        case CALL_TO_PROCEDURE: {
            const uint8_t targetId = GetRecordId(*target);
            if (bCall) {
                m_callPatches.emplace_back(Pc(), targetId);
                Emit(OP_CALL);
            } else {
                Emit(OP_SETCUR, 0, targetId);
            }
            return;
        }
        case CALL_TO_FUNCTION_CONDITION: break;
        default: return;  // a comment in the text
        }
        if (!CompileConditionValue(target))
            return;
        const int trueTarget = TargetOrNone(target, COND_TRUE);
        const int falseTarget = TargetOrNone(target, COND_FALSE);
        Mark(id, false, nStatement);  // the call itself is the statement's
        if (bCall) {
            m_condPatches.push_back(CondPatch{Pc(), trueTarget, falseTarget});
            Emit(OP_COND_CALL);
        } else {
            Emit(OP_COND_JUMP, static_cast<uint32_t>(trueTarget), falseTarget);
        }
    }

    struct CondPatch {
        uint32_t nPc;
        int nTrue;
        int nFalse;
    };

    CSimulator& m_sim;
    const CProgramSchedule& m_schedule;
    std::array<uint32_t, 256> m_bodyPc{};
    std::vector<std::pair<uint32_t, uint8_t>> m_callPatches;
    std::vector<CondPatch> m_condPatches;
    std::set<CRegisterView> m_used;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
};

CSimulator::CSimulator() : m_aRegs(65536, 0) {}
CSimulator::~CSimulator() = default;

bool CSimulator::Load(const CProgramStore& store, const CSimSettings& settings,
                      std::vector<CTypeProblem>* pProblems)
{
    m_bLoaded = false;
    m_code.clear();
    m_listLocations.clear();
    m_listUsed.clear();
    const CProgramSchedule schedule = BuildSchedule(store);
    std::vector<CTypeProblem> problems = FindTypeProblems(schedule);
    if (!problems.empty()) {
        if (pProblems)
            *pProblems = std::move(problems);
        Reset();
        return false;
    }
    if (pProblems)
        pProblems->clear();
    m_settings = settings;
    CSimCompiler(*this, schedule).Compile();
    m_bLoaded = true;
    Reset();
    return true;
}

void CSimulator::Reset()
{
    std::fill(m_aRegs.begin(), m_aRegs.end(), 0);
    m_nCurProcId = -1;
    m_nLastProcId = -1;
    m_nProcIdChg = 0;
    m_nNextPass = 0;
    m_nActiveCalls = 0;
    m_bFaulted = false;
    m_fault = CSimFault();
}

bool CSimulator::Step()
{
    if (!m_bLoaded || m_bFaulted)
        return false;
    m_nActiveCalls = 0;
    if (!Exec(m_nNextPass == 0 ? m_nOncePc : m_nPassPc))
        return false;
    ++m_nNextPass;
    return true;
}

int CSimulator::RunPasses(int nCount)
{
    int done = 0;
    while (done < nCount && Step())
        ++done;
    return done;
}

bool CSimulator::Fault(uint32_t nPc, const char* pszMessage)
{
    m_bFaulted = true;
    m_fault = CSimFault();
    m_fault.nPass = m_nNextPass;
    m_fault.strMessage = pszMessage;
    auto it = std::upper_bound(m_listLocations.begin(), m_listLocations.end(), nPc,
                               [](uint32_t pc, const Location& loc) { return pc < loc.nPc; });
    if (it != m_listLocations.begin()) {
        --it;
        m_fault.nItemId = it->nItemId;
        m_fault.bCondition = it->bCondition;
        m_fault.nStatement = it->nStatement;
    }
    return false;
}

bool CSimulator::Exec(uint32_t nPc)
{
    const Instr* const code = m_code.data();
    uint16_t* const regs = m_aRegs.data();
    int64_t* const stackBase = m_stack.data();
    int64_t* sp = stackBase;  // sp[-1] is the top
    const Instr* ip = code + nPc;
    for (;;) {
        const Instr& in = *ip++;
        switch (in.nOp) {
        case OP_PUSH_K: *sp++ = in.k; break;
        case OP_PUSH_S16: *sp++ = static_cast<int16_t>(regs[in.a]); break;
        case OP_PUSH_U16: *sp++ = regs[in.a]; break;
        case OP_PUSH_S32:
            *sp++ = static_cast<int32_t>(regs[in.a & 0xFFFF] | (uint32_t(regs[in.a >> 16]) << 16));
            break;
        case OP_PUSH_U32:
        case OP_PUSH_F32:
            *sp++ = regs[in.a & 0xFFFF] | (uint32_t(regs[in.a >> 16]) << 16);
            break;
        case OP_CVT_U32: sp[-1] = Zext32(static_cast<uint64_t>(sp[-1])); break;
        case OP_CVT_F32: sp[-1] = FromFloat(static_cast<float>(sp[-1])); break;

#define TAVRIN_BINARY(OPNAME, EXPR)                                                        \
    case OPNAME: {                                                                         \
        const int64_t b = *--sp;                                                           \
        const int64_t a = sp[-1];                                                          \
        (void)a;                                                                           \
        (void)b;                                                                           \
        sp[-1] = (EXPR);                                                                   \
        break;                                                                             \
    }
#define UA static_cast<uint64_t>(a)
#define UB static_cast<uint64_t>(b)
            TAVRIN_BINARY(OP_ADD_I32, Sext32(UA + UB))
            TAVRIN_BINARY(OP_SUB_I32, Sext32(UA - UB))
            TAVRIN_BINARY(OP_MUL_I32, Sext32(UA * UB))
            TAVRIN_BINARY(OP_ADD_U32, Zext32(UA + UB))
            TAVRIN_BINARY(OP_SUB_U32, Zext32(UA - UB))
            TAVRIN_BINARY(OP_MUL_U32, Zext32(UA * UB))
            TAVRIN_BINARY(OP_ADD_I64, static_cast<int64_t>(UA + UB))
            TAVRIN_BINARY(OP_SUB_I64, static_cast<int64_t>(UA - UB))
            TAVRIN_BINARY(OP_MUL_I64, static_cast<int64_t>(UA * UB))
            TAVRIN_BINARY(OP_ADD_F32, FromFloat(AsFloat(a) + AsFloat(b)))
            TAVRIN_BINARY(OP_SUB_F32, FromFloat(AsFloat(a) - AsFloat(b)))
            TAVRIN_BINARY(OP_MUL_F32, FromFloat(AsFloat(a) * AsFloat(b)))
            TAVRIN_BINARY(OP_DIV_F32, FromFloat(AsFloat(a) / AsFloat(b)))
            TAVRIN_BINARY(OP_AND, a & b)
            TAVRIN_BINARY(OP_OR, a | b)
            TAVRIN_BINARY(OP_XOR, a ^ b)
            TAVRIN_BINARY(OP_LT_I, a < b)
            TAVRIN_BINARY(OP_GT_I, a > b)
            TAVRIN_BINARY(OP_LE_I, a <= b)
            TAVRIN_BINARY(OP_GE_I, a >= b)
            TAVRIN_BINARY(OP_EQ_I, a == b)
            TAVRIN_BINARY(OP_NE_I, a != b)
            TAVRIN_BINARY(OP_LT_F, AsFloat(a) < AsFloat(b))
            TAVRIN_BINARY(OP_GT_F, AsFloat(a) > AsFloat(b))
            TAVRIN_BINARY(OP_LE_F, AsFloat(a) <= AsFloat(b))
            TAVRIN_BINARY(OP_GE_F, AsFloat(a) >= AsFloat(b))
            TAVRIN_BINARY(OP_EQ_F, AsFloat(a) == AsFloat(b))
            TAVRIN_BINARY(OP_NE_F, AsFloat(a) != AsFloat(b))
#undef UA
#undef UB
#undef TAVRIN_BINARY

        case OP_DIV_I32: {
            const int64_t b = *--sp;
            const int64_t a = sp[-1];
            if (b == 0)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kDivideByZero);
            if (b == -1 && a == INT32_MIN)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kDivideOverflow);
            sp[-1] = a / b;
            break;
        }
        case OP_DIV_U32: {
            const int64_t b = *--sp;
            if (b == 0)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kDivideByZero);
            sp[-1] = sp[-1] / b;  // both hold values below 2^32
            break;
        }
        case OP_DIV_I64: {
            const int64_t b = *--sp;
            const int64_t a = sp[-1];
            if (b == 0)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kDivideByZero);
            if (b == -1 && a == INT64_MIN)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kDivideOverflow);
            sp[-1] = a / b;
            break;
        }
        case OP_NOT_I: sp[-1] = ~sp[-1]; break;
        case OP_NOT_U32: sp[-1] = Zext32(~static_cast<uint64_t>(sp[-1])); break;
        case OP_LNOT_I: sp[-1] = sp[-1] == 0; break;
        case OP_LNOT_F: sp[-1] = AsFloat(sp[-1]) == 0.0f; break;
        case OP_TRUTH_I: sp[-1] = sp[-1] != 0; break;
        case OP_TRUTH_F: sp[-1] = AsFloat(sp[-1]) != 0.0f; break;
        case OP_JFALSE_KEEP:
            if (sp[-1] == 0)
                ip = code + in.a;
            else
                --sp;
            break;
        case OP_JTRUE_KEEP:
            if (sp[-1] != 0)
                ip = code + in.a;
            else
                --sp;
            break;
        case OP_STORE16: regs[in.a] = static_cast<uint16_t>(*--sp); break;
        case OP_STORE32: {
            const uint32_t v = static_cast<uint32_t>(*--sp);
            regs[in.a & 0xFFFF] = static_cast<uint16_t>(v);
            regs[in.a >> 16] = static_cast<uint16_t>(v >> 16);
            break;
        }
        case OP_STORE_S16_F: {
            const float f = AsFloat(*--sp);
            if (!(f > -32769.0f && f < 32768.0f))
                return Fault(static_cast<uint32_t>(ip - 1 - code), kFloatOutOfRange);
            regs[in.a] = static_cast<uint16_t>(static_cast<int32_t>(f));
            break;
        }
        case OP_STORE_U16_F: {
            const float f = AsFloat(*--sp);
            if (!(f > -1.0f && f < 65536.0f))
                return Fault(static_cast<uint32_t>(ip - 1 - code), kFloatOutOfRange);
            regs[in.a] = static_cast<uint16_t>(static_cast<int32_t>(f));
            break;
        }
        case OP_STORE_S32_F:
        case OP_STORE_U32_F: {
            const double d = AsFloat(*--sp);
            const bool bSigned = in.nOp == OP_STORE_S32_F;
            const bool bFits = bSigned ? (d > -2147483649.0 && d < 2147483648.0)
                                       : (d > -1.0 && d < 4294967296.0);
            if (!bFits)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kFloatOutOfRange);
            const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(d));
            regs[in.a & 0xFFFF] = static_cast<uint16_t>(v);
            regs[in.a >> 16] = static_cast<uint16_t>(v >> 16);
            break;
        }
        case OP_CALL_IF_CHG:
            if (!m_nProcIdChg)
                break;
            [[fallthrough]];
        case OP_CALL:
            if (m_nActiveCalls >= kMaxActiveCalls)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kTooManyCalls);
            ++m_nActiveCalls;
            if (!Exec(in.a))
                return false;
            --m_nActiveCalls;
            break;
        case OP_SETCUR: m_nCurProcId = static_cast<int>(in.k); break;
        case OP_COND_CALL: {
            const uint32_t target = *--sp ? in.a : static_cast<uint32_t>(in.k);
            if (target == kNone)
                break;
            if (m_nActiveCalls >= kMaxActiveCalls)
                return Fault(static_cast<uint32_t>(ip - 1 - code), kTooManyCalls);
            ++m_nActiveCalls;
            if (!Exec(target))
                return false;
            --m_nActiveCalls;
            break;
        }
        case OP_COND_JUMP: {
            const int64_t target = *--sp ? static_cast<int32_t>(in.a) : in.k;
            if (target >= 0)
                m_nCurProcId = static_cast<int>(target);
            break;
        }
        case OP_CHG:
            m_nProcIdChg = m_nLastProcId != m_nCurProcId ? 1 : 0;
            m_nLastProcId = m_nCurProcId;
            break;
        case OP_SWITCH:
            if (m_nCurProcId >= 0 && m_nCurProcId < 128)
                ip = code + code[in.a + static_cast<uint32_t>(m_nCurProcId)].a;
            else
                ip = code + in.k;
            break;
        case OP_JMP: ip = code + in.a; break;
        case OP_RET: return true;
        }
    }
}

uint32_t CSimulator::ReadLong(uint16_t wAddress) const
{
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    const uint32_t lo = m_aRegs[m_settings.bHighWordFirst ? next : wAddress];
    const uint32_t hi = m_aRegs[m_settings.bHighWordFirst ? wAddress : next];
    return lo | (hi << 16);
}

void CSimulator::WriteLong(uint16_t wAddress, uint32_t nValue)
{
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    m_aRegs[m_settings.bHighWordFirst ? next : wAddress] = static_cast<uint16_t>(nValue);
    m_aRegs[m_settings.bHighWordFirst ? wAddress : next] = static_cast<uint16_t>(nValue >> 16);
}

float CSimulator::ReadFloat(uint16_t wAddress) const { return AsFloat(ReadLong(wAddress)); }

int64_t CSimulator::ReadInteger(RegType type, uint16_t wAddress) const
{
    switch (type) {
    case REG_S16: return static_cast<int16_t>(m_aRegs[wAddress]);
    case REG_U16: return m_aRegs[wAddress];
    case REG_S32: return static_cast<int32_t>(ReadLong(wAddress));
    case REG_U32: return ReadLong(wAddress);
    case REG_FP32: return static_cast<int64_t>(ReadFloat(wAddress));
    }
    return 0;
}

void CSimulator::WriteBits(const CRegisterView& view, uint32_t nBits)
{
    if (view.type <= REG_U16)
        m_aRegs[view.wAddress] = static_cast<uint16_t>(nBits);
    else
        WriteLong(view.wAddress, nBits);
}

std::string CSimulator::FormatValue(const CRegisterView& view) const
{
    if (view.type != REG_FP32)
        return std::to_string(ReadInteger(view.type, view.wAddress));
    const float f = ReadFloat(view.wAddress);
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    // As "%.9g" writes it, whatever the process's locale.
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(f),
                                   std::chars_format::general, 9);
    return std::string(buf, res.ptr);
}

const char* GetRegTypeName(RegType type)
{
    static const char* const kNames[REG_TYPE_COUNT] = {"S16", "U16", "S32", "U32", "FP32"};
    return type < REG_TYPE_COUNT ? kNames[type] : "?";
}

bool FindRegType(const std::string& name, RegType* pType)
{
    for (int i = 0; i < REG_TYPE_COUNT; ++i) {
        const char* pszName = GetRegTypeName(static_cast<RegType>(i));
        if (name.size() == std::strlen(pszName) &&
            std::equal(name.begin(), name.end(), pszName, [](char a, char b) {
                return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
            })) {
            *pType = static_cast<RegType>(i);
            return true;
        }
    }
    return false;
}

std::string FormatRegisterView(const CRegisterView& view)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = GetRegTypeName(view.type);
    text += ":0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += kDigits[(view.wAddress >> shift) & 0xF];
    return text;
}

std::string DescribeFault(const CSimFault& fault)
{
    std::string text = "第 " + std::to_string(fault.nPass) + " 遍，";
    text += DescribePlace(fault.nItemId, fault.bCondition, fault.nStatement);
    text += "：";
    text += fault.strMessage;
    return text;
}

bool ParseRegisterValue(RegType type, const std::string& text, uint32_t* pBits)
{
    if (text.empty() || text.size() > 64)
        return false;
    if (type == REG_FP32) {
        // Digits, sign, point and exponent only: no "nan", no hex floats, no spaces.
        for (char c : text) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                  c == 'E'))
                return false;
        }
        double d = 0;
        const char* first = text.data();
        if (*first == '+')
            ++first;
        const auto res = std::from_chars(first, text.data() + text.size(), d);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            return false;
        const float f = static_cast<float>(d);
        if (std::isinf(f))
            return false;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        *pBits = bits;
        return true;
    }
    bool bNegative = false;
    size_t pos = 0;
    if (text[0] == '-' || text[0] == '+') {
        bNegative = text[0] == '-';
        pos = 1;
    }
    int base = 10;
    if (text.size() > pos + 1 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return false;
    uint64_t magnitude = 0;
    const auto res = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    int64_t lo = 0, hi = 0;
    switch (type) {
    case REG_S16: lo = INT16_MIN; hi = INT16_MAX; break;
    case REG_U16: lo = 0; hi = UINT16_MAX; break;
    case REG_S32: lo = INT32_MIN; hi = INT32_MAX; break;
    default: lo = 0; hi = UINT32_MAX; break;
    }
    if (magnitude > (uint64_t(1) << 32))
        return false;
    const int64_t value = bNegative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value < lo || value > hi)
        return false;
    *pBits = static_cast<uint32_t>(value);
    return true;
}

CSimCsvWriter::CSimCsvWriter(std::vector<CRegisterView> views) : m_listViews(std::move(views)) {}

std::string CSimCsvWriter::GetHeader() const
{
    std::string text = "pass,cur";
    for (const CRegisterView& view : m_listViews)
        text += "," + FormatRegisterView(view);
    return text + "\n";
}

std::string CSimCsvWriter::GetRow(const CSimulator& sim) const
{
    std::string text = std::to_string(sim.GetNextPass() - 1);
    text += ',';
    text += std::to_string(sim.GetCurrentProcId());
    for (const CRegisterView& view : m_listViews) {
        text += ',';
        text += sim.FormatValue(view);
    }
    text += '\n';
    return text;
}

std::string RunToCsv(CSimulator& sim, const std::vector<CRegisterView>& views, long long nPasses,
                     const std::vector<CSimWrite>& writes, bool* pFaulted)
{
    std::vector<CSimWrite> ordered(writes);
    std::stable_sort(ordered.begin(), ordered.end(), [](const CSimWrite& a, const CSimWrite& b) {
        return a.nAfterPass < b.nAfterPass;
    });
    size_t next = 0;
    auto apply = [&](long long nPass) {
        while (next < ordered.size() && ordered[next].nAfterPass < nPass)
            ++next;  // only ever for negative ones
        while (next < ordered.size() && ordered[next].nAfterPass == nPass) {
            sim.WriteBits(ordered[next].view, ordered[next].nBits);
            ++next;
        }
    };
    const CSimCsvWriter writer(views);
    std::string csv = writer.GetHeader();
    sim.Reset();
    apply(0);
    bool bFaulted = !sim.Step();
    for (long long pass = 1; pass <= nPasses && !bFaulted; ++pass) {
        if (!sim.Step()) {
            bFaulted = true;
            break;
        }
        csv += writer.GetRow(sim);
        apply(pass);
    }
    if (pFaulted)
        *pFaulted = bFaulted;
    return csv;
}
