// The compiler: turns the schedule of a program into the pass loop's
// threaded code (see SimOps.h for the instruction format).
#include <algorithm>
#include <array>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "program/ExprTree.h"
#include "program/Schedule.h"
#include "sim/SimNative.h"
#include "sim/SimOps.h"
#include "sim/Simulator.h"

using namespace simops;

namespace simops {

constexpr FusedOps kFused = MakeFusedOps();

const char* const kOpNames[OP_COUNT] = {
#define TAVRIN_OP(N) #N,
    TAVRIN_SIM_EACH_OP
#undef TAVRIN_OP
};

const char* const kOperandNames[OPND_COUNT] = {"RS16", "RU16", "RS32", "RU32", "RF32",
                                               "CS16", "CU16", "CS32", "CU32", "K"};

}  // namespace simops

// The value of a subexpression made of literals only, as the ops compute it;
// false where it reads a register or would fault (that stays for the run,
// which faults only where the text evaluates it).
static bool FoldConstant(const ExprTree& tree, int index, int64_t* pValue)
{
    const ExprNode& node = tree.listNodes[static_cast<size_t>(index)];
    if (node.nOp == XOP_CONST) {
        *pValue = node.nConst;
        return true;
    }
    if (node.nOp == XOP_REG)
        return false;
    int64_t a = 0, b = 0;
    if (!FoldConstant(tree, node.nLeft, &a))
        return false;
    const ScalarType type = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
    const auto truth = [type](int64_t v) { return type == SCALAR_FP32 ? AsFloat(v) != 0.0f : v != 0; };
    switch (node.nOp) {
    case XOP_CONVERT:
        if (node.type == SCALAR_FP32)
            *pValue = FromFloat(static_cast<float>(a));
        else if (node.type == SCALAR_U32)
            *pValue = Zext32(static_cast<uint64_t>(a));
        else
            *pValue = a;  // to long long: the value as it is
        return true;
    case XOP_BITNOT: *pValue = node.type == SCALAR_U32 ? Zext32(~static_cast<uint64_t>(a)) : ~a; return true;
    case XOP_LOGNOT: *pValue = !truth(a); return true;
    default: break;
    }
    if (!FoldConstant(tree, node.nRight, &b))
        return false;
    if (node.nOp == XOP_LOGAND || node.nOp == XOP_LOGOR) {
        const ScalarType rightType = tree.listNodes[static_cast<size_t>(node.nRight)].type;
        const bool r = rightType == SCALAR_FP32 ? AsFloat(b) != 0.0f : b != 0;
        *pValue = node.nOp == XOP_LOGAND ? (truth(a) && r) : (truth(a) || r);
        return true;
    }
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
        if (b == 0 ||
            (b == -1 && (type == SCALAR_S32 ? a == INT32_MIN : type == SCALAR_S64 && a == INT64_MIN)))
            return false;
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
    default: return false;
    }
}

// The code of a large program is some hundred megabytes, written once:
// in large pages its first writes fault a few hundred times, not tens of
// thousands.
static void AdviseHugePages(void* pData, size_t nBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(pData) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(pData) + nBytes) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // only advice: failure is harmless
#else
    (void)pData;
    (void)nBytes;
#endif
}

// Turns the schedule into the simulator's code.
class CSimCompiler {
public:
    CSimCompiler(CSimulator& sim, const ProgramSchedule& schedule) : m_sim(sim), m_schedule(schedule) {}

    void Compile()
    {
        std::vector<CSimulator::Instr>& code = m_sim.m_code;
        code.clear();
        m_sim.m_listLocations.clear();
        // About an instruction per stored byte at most: room at once, so
        // that a large program's code is not copied again as it grows.
        size_t nBytes = 1024;
        for (ProgramItem item : m_schedule.listBodies) nBytes += GetRecordLength(*item);
        code.reserve(nBytes);
        AdviseHugePages(code.data(), code.capacity() * sizeof(CSimulator::Instr));
        m_bodyPc.fill(kNone);
        // Bodies first, so that calls know their targets; the first of an ID
        // is the function (a program with two is refused before this).
        for (ProgramItem item : m_schedule.listBodies) {
            const uint8_t id = GetRecordId(*item);
            if (m_bodyPc[id] != kNone) {
                m_bMayHaveProblems = true;  // a second function of the ID
                continue;
            }
            m_bodyPc[id] = Pc();
            Mark(id, false, -1);
            Emit(OP_ENTER, 0, 0, static_cast<uint16_t>(m_sim.m_listBodyStatements.size()));
            m_sim.m_listBodyStatements.emplace_back();
            // One expression for every statement, unpacked in place.
            m_spans = GetStatementSpans(*item);
            for (size_t i = 0; i < m_spans.size(); ++i) {
                m_statement.Unpack(item->data() + m_spans[i].first, static_cast<int>(m_spans[i].second));
                CompileStatement(id, static_cast<int>(i), m_statement.GetTokens());
            }
            Emit(OP_RET);
            code[m_bodyPc[id]].a = Pc() - m_bodyPc[id];
            code[m_bodyPc[id]].k = static_cast<int64_t>(m_spans.size()) + 1;
        }

        m_sim.m_nOncePc = Pc();
        for (ProgramItem item : m_schedule.listOnce) {
            NoteMainCall(GetRecordId(*item));
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        m_sim.m_nPassPc = Pc();
        for (ProgramItem item : m_schedule.listGlobal) CompilePlacedCondition(item);
        Emit(OP_CHG);
        if (!m_schedule.listCases.empty()) {
            // The case table follows the switch: 128 entries in k of JMP slots.
            const uint32_t switchPc = Pc();
            Emit(OP_SWITCH);
            const uint32_t tablePc = Pc();
            for (int i = 0; i < 128; ++i) Emit(OP_JMP, kNone);
            std::vector<uint32_t> breaks;
            std::array<bool, 256> caseSeen{};
            for (const ProgramSchedule::Case& entry : m_schedule.listCases) {
                const uint8_t id = GetRecordId(*entry.pProcedure);
                NoteMainCall(id);
                if (caseSeen[id])
                    m_bMayHaveProblems = true;
                caseSeen[id] = true;
                if (id < 128 && code[tablePc + id].a == kNone)
                    code[tablePc + id].a = Pc();
                Mark(id, false, -1);
                Emit(entry.bOnlyOnChange ? OP_CALL_IF_CHG : OP_CALL, m_bodyPc[id]);
                for (ProgramItem condition : entry.listConditions) CompilePlacedCondition(condition);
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
            for (uint32_t pc : breaks) code[pc].a = after;
        }
        for (ProgramItem item : m_schedule.listAlways) {
            NoteMainCall(GetRecordId(*item));
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        // Calls were emitted before every body had its pc only for bodies
        // that follow; patch them now.
        for (const auto& patch : m_callPatches) {
            code[patch.first].a = m_bodyPc[patch.second];
            NoteMainCall(patch.second);
        }
        for (const auto& patch : m_condPatches) {
            CSimulator::Instr& in = code[patch.nPc];
            if (patch.nTrue >= 0)
                NoteMainCall(static_cast<uint8_t>(patch.nTrue));
            if (patch.nFalse >= 0)
                NoteMainCall(static_cast<uint8_t>(patch.nFalse));
            in.a = patch.nTrue >= 0 ? m_bodyPc[patch.nTrue] : kNone;
            in.k = patch.nFalse >= 0 ? m_bodyPc[patch.nFalse] : kNone;
        }

        const void* const* labels = CSimulator::GetLabels(m_sim.m_settings.bHighWordFirst);
        for (CSimulator::Instr& in : code) in.pHandler = labels[in.nOp];
        // By address, then type (RegisterView's order).
        m_sim.m_listUsed.clear();
        for (uint32_t address = 0; address < m_used.size(); ++address) {
            for (int type = 0; m_used[address] >> type; ++type) {
                if (m_used[address] & (1u << type))
                    m_sim.m_listUsed.push_back(
                        RegisterView{static_cast<ScalarType>(type), static_cast<uint16_t>(address)});
            }
        }
        m_sim.m_stack.assign(static_cast<size_t>(m_nMaxDepth) + 4, 0);
        m_sim.m_listReturns.assign(CSimulator::kMaxActiveCalls, nullptr);
        const bool bNative = m_sim.m_nNativeAfter >= 0 && CSimNative::IsAvailable();
        m_sim.m_listBodyEntries.assign(m_sim.m_listBodyStatements.size(),
                                       bNative ? m_sim.m_nNativeAfter : -1);
    }

    // False only where the type check would find nothing: the compiler
    // parses every expression the check does, so the check runs again only
    // for a program that may be refused, to give its messages in its order.
    bool MayHaveProblems() const { return m_bMayHaveProblems; }

private:
    // A call of an ID that has no function.
    void NoteMainCall(uint8_t id)
    {
        if (m_bodyPc[id] == kNone)
            m_bMayHaveProblems = true;
    }

    uint32_t Pc() const { return static_cast<uint32_t>(m_sim.m_code.size()); }

    void Emit(uint16_t op, uint32_t a = 0, int64_t k = 0, uint16_t w = 0)
    {
        m_sim.m_code.push_back(CSimulator::Instr{nullptr, op, w, a, k});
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

    void Use(ScalarType type, uint16_t address) { m_used[address] |= static_cast<uint8_t>(1u << type); }

    void Push(int nDelta)
    {
        m_nDepth += nDelta;
        m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
    }

    // Whether the subexpression reads a register, once per node: folding is
    // tried only where it does not, so that a long chain is not walked
    // again at every node.
    bool ReadsRegister(const ExprTree& tree, int index)
    {
        int8_t& known = m_listReadsRegister[static_cast<size_t>(index)];
        if (known < 0) {
            const ExprNode& node = tree.listNodes[static_cast<size_t>(index)];
            known = node.nOp == XOP_REG || (node.nLeft >= 0 && ReadsRegister(tree, node.nLeft)) ||
                    (node.nRight >= 0 && ReadsRegister(tree, node.nRight));
        }
        return known != 0;
    }

    void CompileNode(const ExprTree& tree, int index)
    {
        const ExprNode& node = tree.listNodes[static_cast<size_t>(index)];
        int64_t folded = 0;
        if (node.nOp != XOP_CONST && !ReadsRegister(tree, index) && FoldConstant(tree, index, &folded)) {
            Emit(OP_PUSH_K, 0, folded);
            Push(1);
            m_nFoldedPc = m_sim.m_code.size() - 1;
            return;
        }
        switch (node.nOp) {
        case XOP_CONST:
            Emit(OP_PUSH_K, 0, node.nConst);
            Push(1);
            return;
        case XOP_REG: {
            const ScalarType type = ScalarTypeOfKind(node.nRegKind);
            Use(type, node.wAddress);
            static const uint16_t kPush[5] = {OP_PUSH_S16, OP_PUSH_U16, OP_PUSH_S32, OP_PUSH_U32,
                                              OP_PUSH_F32};
            Emit(kPush[type], node.wAddress);
            Push(1);
            return;
        }
        case XOP_CONVERT: {
            const ExprNode& child = tree.listNodes[static_cast<size_t>(node.nLeft)];
            CompileNode(tree, node.nLeft);
            const ScalarType from = child.type;
            CSimulator::Instr& last = m_sim.m_code.back();
            if (node.type == SCALAR_FP32 && child.nOp == XOP_REG && last.nOp >= OP_PUSH_S16 &&
                last.nOp <= OP_PUSH_U32) {
                static const uint16_t kAsFloat[4] = {OP_PUSH_S16_AS_F, OP_PUSH_U16_AS_F, OP_PUSH_S32_AS_F,
                                                     OP_PUSH_U32_AS_F};
                last.nOp = kAsFloat[last.nOp - OP_PUSH_S16];
            } else if (node.type == SCALAR_FP32)
                Emit(OP_CVT_F32);
            else if (node.type == SCALAR_U32 && from == SCALAR_S32)
                Emit(OP_CVT_U32);
            // I32 and U32 to I64: the slot already holds the value.
            return;
        }
        case XOP_BITNOT:
            CompileNode(tree, node.nLeft);
            Emit(node.type == SCALAR_U32 ? OP_NOT_U32 : OP_NOT_I);
            return;
        case XOP_LOGNOT:
            CompileNode(tree, node.nLeft);
            Emit(tree.listNodes[static_cast<size_t>(node.nLeft)].type == SCALAR_FP32 ? OP_LNOT_F : OP_LNOT_I);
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
        const ScalarType type = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
        // "reg op (...)": the bracket first and the register as the op's own
        // operand, for integer ops that commute (or compare the other way).
        // Expressions have no side effects, so the order is free.
        int nLeft = node.nLeft;
        int nRight = node.nRight;
        ExprOp nOp = node.nOp;
        const ExprNode& leftNode = tree.listNodes[static_cast<size_t>(nLeft)];
        const ExprNode& rightNode = tree.listNodes[static_cast<size_t>(nRight)];
        int64_t unused = 0;
        if (type != SCALAR_FP32 && (leftNode.nOp == XOP_REG || leftNode.nOp == XOP_CONST) &&
            rightNode.nOp != XOP_REG && rightNode.nOp != XOP_CONST &&
            (ReadsRegister(tree, nRight) || !FoldConstant(tree, nRight, &unused))) {
            static const ExprOp kSwapped[] = {XOP_GT, XOP_LT, XOP_GE, XOP_LE, XOP_EQ, XOP_NE};
            switch (nOp) {
            case XOP_ADD:
            case XOP_MUL:
            case XOP_BITAND:
            case XOP_BITOR:
            case XOP_BITXOR: std::swap(nLeft, nRight); break;
            case XOP_LT:
            case XOP_GT:
            case XOP_LE:
            case XOP_GE:
            case XOP_EQ:
            case XOP_NE:
                nOp = kSwapped[nOp - XOP_LT];
                std::swap(nLeft, nRight);
                break;
            default: break;
            }
        }
        CompileNode(tree, nLeft);
        CompileNode(tree, nRight);
        Push(-1);
        const int t = type == SCALAR_S32 ? 0 : type == SCALAR_U32 ? 1 : type == SCALAR_S64 ? 2 : 3;
        static const uint16_t kArith[4][4] = {
            {OP_ADD_I32, OP_SUB_I32, OP_MUL_I32, OP_DIV_I32},
            {OP_ADD_U32, OP_SUB_U32, OP_MUL_U32, OP_DIV_U32},
            {OP_ADD_I64, OP_SUB_I64, OP_MUL_I64, OP_DIV_I64},
            {OP_ADD_F32, OP_SUB_F32, OP_MUL_F32, OP_DIV_F32},
        };
        // Comparisons: every integer type is held sign-correctly in 64 bits.
        static const uint16_t kCompare[2][6] = {
            {OP_LT_I, OP_GT_I, OP_LE_I, OP_GE_I, OP_EQ_I, OP_NE_I},
            {OP_LT_F, OP_GT_F, OP_LE_F, OP_GE_F, OP_EQ_F, OP_NE_F},
        };
        uint16_t op;
        switch (nOp) {
        case XOP_ADD: op = kArith[t][0]; break;
        case XOP_SUB: op = kArith[t][1]; break;
        case XOP_MUL: op = kArith[t][2]; break;
        case XOP_DIV: op = kArith[t][3]; break;
        case XOP_BITAND: op = OP_AND; break;
        case XOP_BITOR: op = OP_OR; break;
        case XOP_BITXOR: op = OP_XOR; break;
        default: op = kCompare[type == SCALAR_FP32 ? 1 : 0][nOp - XOP_LT]; break;
        }
        EmitBinary(op, tree.listNodes[static_cast<size_t>(nLeft)],
                   tree.listNodes[static_cast<size_t>(nRight)]);
    }

    // The binary op, merged with its right operand where that is a constant
    // or a register read the instruction just before pushed.
    void EmitBinary(uint16_t op, const ExprNode& left, const ExprNode& right)
    {
        std::vector<CSimulator::Instr>& code = m_sim.m_code;
        CSimulator::Instr& last = code.back();
        const bool bLeaf = right.nOp == XOP_CONST || right.nOp == XOP_REG ||
                           (last.nOp == OP_PUSH_K && m_nFoldedPc + 1 == code.size());
        const bool bDivision = op == OP_DIV_I32 || op == OP_DIV_U32 || op == OP_DIV_I64;
        // Both operands leaves, the left a register: one instruction pushes the result.
        if (bLeaf && left.nOp == XOP_REG && code.size() >= 2) {
            CSimulator::Instr& first = code[code.size() - 2];
            const bool bRightReg = last.nOp >= OP_PUSH_S16 && last.nOp <= OP_PUSH_F32;
            if (first.nOp >= OP_PUSH_S16 && first.nOp <= OP_PUSH_F32 &&
                (bRightReg || last.nOp == OP_PUSH_K)) {
                const uint16_t fused =
                    kFused.aLL[op][first.nOp - OP_PUSH_S16][bRightReg ? last.nOp - OP_PUSH_S16 : OPND_K];
                const bool bSafe = !bDivision || (!bRightReg && last.k != 0 && last.k != -1);
                if (fused != kNoOp && bSafe) {
                    first.nOp = fused;
                    first.k = bRightReg ? static_cast<int64_t>(last.a) : last.k;
                    code.pop_back();
                    return;
                }
            }
        }
        if (bLeaf && last.nOp == OP_PUSH_K && kFused.aK[op] != kNoOp) {
            if (!bDivision || (last.k != 0 && last.k != -1)) {
                last.nOp = kFused.aK[op];
                return;
            }
        }
        if (right.nOp == XOP_REG && last.nOp >= OP_PUSH_S16 && last.nOp <= OP_PUSH_F32) {
            const uint16_t fused = kFused.aR[op][last.nOp - OP_PUSH_S16];
            if (fused != kNoOp) {
                last.nOp = fused;
                return;
            }
        }
        if (right.nOp == XOP_CONVERT && last.nOp >= OP_PUSH_S16_AS_F && last.nOp <= OP_PUSH_U32_AS_F) {
            const uint16_t fused = kFused.aR[op][OPND_CS16 + (last.nOp - OP_PUSH_S16_AS_F)];
            if (fused != kNoOp) {
                last.nOp = fused;
                return;
            }
        }
        Emit(op);
    }

    // The value as 0 or 1.
    void CompileTruth(const ExprTree& tree, int index)
    {
        CompileNode(tree, index);
        Emit(tree.listNodes[static_cast<size_t>(index)].type == SCALAR_FP32 ? OP_TRUTH_F : OP_TRUTH_I);
    }

    // Leaves the condition's truth on the stack; false when there is nothing to run.
    bool CompileConditionValue(ProgramItem item)
    {
        const CExpression expr = UnpackConditionExpression(*item);
        const auto& tokens = expr.GetTokens();
        ExprTree& tree = m_tree;
        if (!ParseExpression(tokens.data(), tokens.size(), false, tree, nullptr) || tree.nRoot < 0) {
            m_bMayHaveProblems = true;
            return false;
        }
        m_listReadsRegister.assign(tree.listNodes.size(), -1);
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
        if (tokens.size() < 3) {
            if (tokens.size() == 2)
                m_bMayHaveProblems = true;  // unfinished (a lone target is an empty statement)
            return;
        }
        ExprTree& tree = m_tree;
        if (!ParseExpression(tokens.data() + 2, tokens.size() - 2, true, tree, nullptr) || tree.nRoot < 0) {
            m_bMayHaveProblems = true;
            return;
        }
        m_listReadsRegister.assign(tree.listNodes.size(), -1);
        m_nDepth = 0;
        const uint32_t nFrom = Pc();
        CompileNode(tree, tree.nRoot);
        const bool bFloat = tree.listNodes[static_cast<size_t>(tree.nRoot)].type == SCALAR_FP32;
        const ScalarType target = ScalarTypeOfKind(tokens[0].nKind);
        const uint16_t address = static_cast<uint16_t>(tokens[0].nValue & 0xFFFF);
        Use(target, address);
        // The last op computes the root; where the store needs no check or
        // conversion, it writes the register itself. (A jump of && or ||
        // landing behind it is one whose root is && or ||, ending in an op
        // without such a form.)
        CSimulator::Instr& last = m_sim.m_code.back();
        const bool bBitsStore = target == SCALAR_FP32 ? bFloat : !bFloat;
        const uint16_t nMerged = kFused.aStore[last.nOp][target <= SCALAR_U16 ? 0 : 1];
        if (bBitsStore && nMerged != kNoOp) {
            last.nOp = nMerged;
            last.w = address;
        } else {
            switch (target) {
            case SCALAR_S16: Emit(bFloat ? OP_STORE_S16_F : OP_STORE16, address); break;
            case SCALAR_U16: Emit(bFloat ? OP_STORE_U16_F : OP_STORE16, address); break;
            case SCALAR_S32: Emit(bFloat ? OP_STORE_S32_F : OP_STORE32, address); break;
            case SCALAR_U32: Emit(bFloat ? OP_STORE_U32_F : OP_STORE32, address); break;
            case SCALAR_FP32:
                if (!bFloat)
                    Emit(OP_CVT_F32);
                Emit(OP_STORE32, address);
                break;
            case SCALAR_S64: break;  // no register has it
            }
        }
        // Address 0 has its copy behind the last register.
        if (address == 0)
            Emit(OP_MIRROR_OUT);
        else if (address == 0xFFFF && target >= SCALAR_S32)
            Emit(OP_MIRROR_IN);
        m_sim.m_listBodyStatements.back().push_back(CSimulator::Span{nFrom, Pc()});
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
    const ProgramSchedule& m_schedule;
    std::array<uint32_t, 256> m_bodyPc{};
    std::vector<std::pair<uint32_t, uint8_t>> m_callPatches;
    std::vector<CondPatch> m_condPatches;
    std::vector<uint8_t> m_used = std::vector<uint8_t>(65536, 0);  // by address, a bit per type
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
    size_t m_nFoldedPc = kNone;
    bool m_bMayHaveProblems = false;
    ExprTree m_tree;  // of the expression compiled, reused
    CExpression m_statement{1};
    std::vector<std::pair<size_t, size_t>> m_spans;
    std::vector<int8_t>
        m_listReadsRegister;  // by node of the tree compiled; -1: not known yet  // a PUSH_K of a folded subexpression
};

bool CSimulator::Load(const CProgramStore& store, const SimSettings& settings,
                      std::vector<TypeProblem>* pProblems)
{
    m_bLoaded = false;
    m_code.clear();
    m_listBodyStatements.clear();
    m_listBodyEntries.clear();
    m_pNative.reset();
    m_listLocations.clear();
    m_listUsed.clear();
    const ProgramSchedule schedule = BuildSchedule(store);
    // The code does not depend on the check: compile first, and check only
    // a program the compiler saw something wrong with.
    const SimSettings kept = m_settings;
    m_settings = settings;
    CSimCompiler compiler(*this, schedule);
    compiler.Compile();
    std::vector<TypeProblem> problems;
    if (compiler.MayHaveProblems())
        problems = FindTypeProblems(schedule);
    if (!problems.empty()) {
        m_settings = kept;
        m_code.clear();
        m_listBodyStatements.clear();
        m_listBodyEntries.clear();
        m_listLocations.clear();
        m_listUsed.clear();
        if (pProblems)
            *pProblems = std::move(problems);
        Reset();
        return false;
    }
    if (pProblems)
        pProblems->clear();
    m_bLoaded = true;
    Reset();
    return true;
}
