// The compiler: turns the schedule of a program into the pass loop's
// threaded code (see SimOps.h for the instruction format).
#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "program/ExprEval.h"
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

using Instr = CSimulator::Instr;

// The op of a binary node by its operator and the type it computes in: a
// table, as the operators of a program come in no order.
struct BinaryOps {
    uint16_t aOp[XOP_NE + 1][SCALAR_TYPES];
};

constexpr BinaryOps MakeBinaryOps()
{
    BinaryOps t{};
    constexpr uint16_t kArith[4][4] = {
        {OP_ADD_I32, OP_SUB_I32, OP_MUL_I32, OP_DIV_I32},
        {OP_ADD_U32, OP_SUB_U32, OP_MUL_U32, OP_DIV_U32},
        {OP_ADD_I64, OP_SUB_I64, OP_MUL_I64, OP_DIV_I64},
        {OP_ADD_F32, OP_SUB_F32, OP_MUL_F32, OP_DIV_F32},
    };
    // Comparisons: every integer type is held sign-correctly in 64 bits.
    constexpr uint16_t kCompare[2][6] = {
        {OP_LT_I, OP_GT_I, OP_LE_I, OP_GE_I, OP_EQ_I, OP_NE_I},
        {OP_LT_F, OP_GT_F, OP_LE_F, OP_GE_F, OP_EQ_F, OP_NE_F},
    };
    for (int type = 0; type < SCALAR_TYPES; ++type) {
        const int a = type == SCALAR_S32 ? 0 : type == SCALAR_U32 ? 1 : type == SCALAR_S64 ? 2 : 3;
        for (int op = XOP_ADD; op <= XOP_DIV; ++op) t.aOp[op][type] = kArith[a][op - XOP_ADD];
        t.aOp[XOP_BITAND][type] = OP_AND;
        t.aOp[XOP_BITOR][type] = OP_OR;
        t.aOp[XOP_BITXOR][type] = OP_XOR;
        for (int op = XOP_LT; op <= XOP_NE; ++op)
            t.aOp[op][type] = kCompare[type == SCALAR_FP32 ? 1 : 0][op - XOP_LT];
    }
    return t;
}

constexpr BinaryOps kBinaryOps = MakeBinaryOps();

// Writes expressions, statements and bodies as threaded code at the end of
// one code list, with what the load keeps beside the code: the places of
// the pcs, the registers used, the stack's depth, and the calls to patch
// once every body has its pc.
class CCodeWriter {
public:
    CCodeWriter(const ProgramSchedule& schedule, std::vector<Instr>& code,
                std::vector<CSimulator::Location>& locations, const void* const* pLabels)
        : m_schedule(schedule), m_code(code), m_locations(locations), m_pLabels(pLabels)
    {
    }

    struct CondPatch {
        uint32_t nPc;
        int nTrue;
        int nFalse;
    };

    // ENTER, the statements and RET; the spans of the statements go to
    // *pStatements. Returns the body's pc.
    uint32_t WriteBody(ProgramItem item, uint16_t nBody, std::vector<CSimulator::Span>* pStatements)
    {
        const uint8_t id = GetRecordId(*item);
        const uint32_t nStart = Pc();
        m_pStatements = pStatements;
        Mark(id, false, -1);
        Emit(OP_ENTER, 0, 0, nBody);
        // The walk of GetStatementSpans, each statement decoded in place.
        const Record& rec = *item;
        int nStatement = 0;
        size_t nOffset = PROC_STATEMENTS;
        while (nOffset < rec.size() && rec[nOffset] != 0) {
            const size_t nSize = 1 + static_cast<size_t>(rec[nOffset]);
            if (nOffset + nSize > rec.size())
                break;
            const size_t nTokens = CExpression::DecodeTokens(rec.data() + nOffset, static_cast<int>(nSize), 1,
                                                             m_aTokens, nullptr);
            WriteStatement(id, nStatement, m_aTokens, nTokens);
            nOffset += nSize;
            ++nStatement;
        }
        Emit(OP_RET);
        m_code[nStart].a = Pc() - nStart;
        m_code[nStart].k = static_cast<int64_t>(nStatement) + 1;
        Thread(nStart);
        return nStart;
    }

    // The threaded code's labels from the pc to the end, while it is in the cache.
    void Thread(uint32_t nFrom)
    {
        Instr* const pCode = m_code.data();
        for (size_t pc = nFrom; pc < m_code.size(); ++pc) pCode[pc].pHandler = m_pLabels[pCode[pc].nOp];
    }

    void Mark(uint8_t id, bool bCondition, int nStatement)
    {
        // In place, field by field: a place built and copied stalls on store forwarding.
        const uint32_t nPc = Pc();
        CSimulator::Location& loc = !m_locations.empty() && m_locations.back().nPc == nPc
                                        ? m_locations.back()
                                        : m_locations.emplace_back();
        loc.nPc = nPc;
        loc.nItemId = id;
        loc.bCondition = bCondition;
        loc.nStatement = nStatement;
    }

    uint32_t Pc() const { return static_cast<uint32_t>(m_code.size()); }

    void Emit(uint16_t op, uint32_t a = 0, int64_t k = 0, uint16_t w = 0)
    {
        Instr& in = m_code.emplace_back();
        in.pHandler = nullptr;
        in.nOp = op;
        in.w = w;
        in.a = a;
        in.k = k;
    }

    // Leaves the condition's truth on the stack; false when there is nothing to run.
    bool WriteConditionValue(ProgramItem item)
    {
        size_t nTokens = 0;
        const Record& rec = *item;
        if (rec.size() > COND_EXPR) {
            const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
            if (COND_EXPR + nSize <= rec.size())
                nTokens = CExpression::DecodeTokens(rec.data() + COND_EXPR, static_cast<int>(nSize), 0,
                                                    m_aTokens, nullptr);
        }
        if (!ParseExpression(m_aTokens, nTokens, false, m_tree, nullptr) || m_tree.nRoot < 0) {
            m_bMayHaveProblems = true;
            return false;
        }
        m_pNodes = m_tree.listNodes.data();
        Mark(GetRecordId(*item), true, -1);
        m_nDepth = 0;
        WriteTruth(m_tree.nRoot);
        return true;
    }

    std::vector<uint8_t> m_used = std::vector<uint8_t>(65536, 0);  // by address, a bit per type
    std::vector<std::pair<uint32_t, uint8_t>> m_callPatches;
    std::vector<CondPatch> m_condPatches;
    int m_nMaxDepth = 0;
    bool m_bMayHaveProblems = false;

private:
    void Use(ScalarType type, uint16_t address) { m_used[address] |= static_cast<uint8_t>(1u << type); }

    void Push(int nDelta)
    {
        m_nDepth += nDelta;
        if (nDelta > 0)
            m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
    }

    // A leaf without a call of WriteNode: most operands are one.
    void WriteOperand(int index)
    {
        const ExprNode& node = m_pNodes[index];
        if (node.nOp == XOP_REG) {
            const ScalarType type = ScalarTypeOfKind(node.nRegKind);
            Use(type, node.wAddress);
            static const uint16_t kPush[5] = {OP_PUSH_S16, OP_PUSH_U16, OP_PUSH_S32, OP_PUSH_U32,
                                              OP_PUSH_F32};
            Emit(kPush[type], node.wAddress);
            Push(1);
        } else if (node.nOp == XOP_CONST) {
            Emit(OP_PUSH_K, 0, node.nConst);
            Push(1);
        } else {
            WriteNode(index);
        }
    }

    void WriteNode(int index)
    {
        const ExprNode& node = m_pNodes[index];
        if (node.nOp == XOP_REG || node.nOp == XOP_CONST) {
            WriteOperand(index);
            return;
        }
        // Literals only: tried at the largest such subexpression first.
        int64_t folded = 0;
        if (!node.bReadsRegister && FoldConstant(m_pNodes, index, &folded)) {
            Emit(OP_PUSH_K, 0, folded);
            Push(1);
            m_nFoldedPc = m_code.size() - 1;
            return;
        }
        switch (node.nOp) {
        case XOP_CONVERT: {
            const ExprNode& child = m_pNodes[node.nLeft];
            WriteOperand(node.nLeft);
            const ScalarType from = child.type;
            Instr& last = m_code.back();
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
            WriteNode(node.nLeft);
            Emit(node.type == SCALAR_U32 ? OP_NOT_U32 : OP_NOT_I);
            return;
        case XOP_LOGNOT:
            WriteNode(node.nLeft);
            Emit(m_pNodes[node.nLeft].type == SCALAR_FP32 ? OP_LNOT_F : OP_LNOT_I);
            return;
        case XOP_LOGAND:
        case XOP_LOGOR: {
            WriteTruth(node.nLeft);
            const uint32_t jump = Pc();
            Emit(node.nOp == XOP_LOGAND ? OP_JFALSE_KEEP : OP_JTRUE_KEEP);
            Push(-1);
            WriteTruth(node.nRight);
            m_code[jump].a = Pc();
            return;
        }
        default: break;
        }
        const ScalarType type = m_pNodes[node.nLeft].type;
        // "reg op (...)": the bracket first and the register as the op's own
        // operand, for integer ops that commute (or compare the other way).
        // Expressions have no side effects, so the order is free.
        int nLeft = node.nLeft;
        int nRight = node.nRight;
        ExprOp nOp = node.nOp;
        const ExprNode& leftNode = m_pNodes[nLeft];
        const ExprNode& rightNode = m_pNodes[nRight];
        int64_t unused = 0;
        if (type != SCALAR_FP32 && (leftNode.nOp == XOP_REG || leftNode.nOp == XOP_CONST) &&
            rightNode.nOp != XOP_REG && rightNode.nOp != XOP_CONST &&
            (rightNode.bReadsRegister || !FoldConstant(m_pNodes, nRight, &unused))) {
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
        WriteOperand(nLeft);
        WriteOperand(nRight);
        Push(-1);
        WriteBinary(kBinaryOps.aOp[nOp][type], m_pNodes[nLeft], m_pNodes[nRight]);
    }

    // The binary op, merged with its right operand where that is a constant
    // or a register read the instruction just before pushed.
    void WriteBinary(uint16_t op, const ExprNode& left, const ExprNode& right)
    {
        std::vector<Instr>& code = m_code;
        Instr& last = code.back();
        const bool bLeaf = right.nOp == XOP_CONST || right.nOp == XOP_REG ||
                           (last.nOp == OP_PUSH_K && m_nFoldedPc + 1 == code.size());
        const bool bDivision = op == OP_DIV_I32 || op == OP_DIV_U32 || op == OP_DIV_I64;
        // Both operands leaves, the left a register: one instruction pushes the result.
        if (bLeaf && left.nOp == XOP_REG && code.size() >= 2) {
            Instr& first = code[code.size() - 2];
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
    void WriteTruth(int index)
    {
        WriteNode(index);
        Emit(m_pNodes[index].type == SCALAR_FP32 ? OP_TRUTH_F : OP_TRUTH_I);
    }

    static int TargetOrNone(ProgramItem item, size_t offset)
    {
        const int t = GetConditionByte(item, offset);
        return IsProcedureTarget(t) ? t : -1;
    }

public:
    void WritePlacedCondition(ProgramItem item)
    {
        if (!WriteConditionValue(item))
            return;
        Emit(OP_COND_JUMP, static_cast<uint32_t>(TargetOrNone(item, COND_TRUE)),
             TargetOrNone(item, COND_FALSE));
    }

private:
    void WriteStatement(uint8_t id, int nStatement, const Token* pTokens, size_t nTokens)
    {
        if (nTokens == 0)
            return;
        Mark(id, false, nStatement);
        if (IsJumpKind(pTokens[0].nKind)) {
            WriteCallOrJump(id, nStatement, pTokens[0]);
            return;
        }
        if (nTokens < 3) {
            if (nTokens == 2)
                m_bMayHaveProblems = true;  // unfinished (a lone target is an empty statement)
            return;
        }
        if (!ParseExpression(pTokens + 2, nTokens - 2, true, m_tree, nullptr) || m_tree.nRoot < 0) {
            m_bMayHaveProblems = true;
            return;
        }
        m_pNodes = m_tree.listNodes.data();
        m_nDepth = 0;
        const uint32_t nFrom = Pc();
        WriteNode(m_tree.nRoot);
        const bool bFloat = m_pNodes[m_tree.nRoot].type == SCALAR_FP32;
        const ScalarType target = ScalarTypeOfKind(pTokens[0].nKind);
        const uint16_t address = static_cast<uint16_t>(pTokens[0].nValue & 0xFFFF);
        Use(target, address);
        // The last op computes the root; where the store needs no check or
        // conversion, it writes the register itself. (A jump of && or ||
        // landing behind it is one whose root is && or ||, ending in an op
        // without such a form.)
        Instr& last = m_code.back();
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
        CSimulator::Span& span = m_pStatements->emplace_back();
        span.nFrom = nFrom;
        span.nTo = Pc();
    }

    void WriteCallOrJump(uint8_t id, int nStatement, Token token)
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
        if (!WriteConditionValue(target))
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

    const ProgramSchedule& m_schedule;
    std::vector<Instr>& m_code;
    std::vector<CSimulator::Location>& m_locations;
    const void* const* m_pLabels;
    std::vector<CSimulator::Span>* m_pStatements = nullptr;
    int m_nDepth = 0;
    size_t m_nFoldedPc = kNone;  // a PUSH_K of a folded subexpression
    ExprTree m_tree;             // of the expression written, reused
    const ExprNode* m_pNodes = nullptr;
    Token m_aTokens[CExpression::kMaxPackedTokens];
};

// Turns the schedule into the simulator's code.
class CSimCompiler {
public:
    CSimCompiler(CSimulator& sim, const ProgramSchedule& schedule)
        : m_sim(sim),
          m_schedule(schedule),
          m_writer(schedule, sim.m_code, sim.m_listLocations,
                   CSimulator::GetLabels((sim.m_settings.wordOrder == WORD_HIGH_FIRST)))
    {
    }

    void Compile()
    {
        std::vector<Instr>& code = m_sim.m_code;
        code.clear();
        m_sim.m_listLocations.clear();
        // About an instruction per stored byte at most: room at once, so
        // that a large program's code is not copied again as it grows.
        // Each body's length once: the walk along its statements is not free.
        std::vector<size_t> listLengths;
        size_t nBytes = 1024;
        for (ProgramItem item : m_schedule.listBodies) {
            listLengths.push_back(GetRecordLength(*item));
            nBytes += listLengths.back();
        }
        code.reserve(nBytes);
        AdviseHugePages(code.data(), code.capacity() * sizeof(Instr));
        m_bodyPc.fill(kNone);
        // Bodies first, so that calls know their targets; the first of an ID
        // is the function (a program with two is refused before this).
        std::vector<ProgramItem> bodies;
        std::vector<size_t> bodyLengths;
        std::array<bool, 256> bodySeen{};
        for (size_t i = 0; i < m_schedule.listBodies.size(); ++i) {
            const uint8_t id = GetRecordId(*m_schedule.listBodies[i]);
            if (bodySeen[id]) {
                m_writer.m_bMayHaveProblems = true;  // a second function of the ID
            } else {
                bodies.push_back(m_schedule.listBodies[i]);
                bodyLengths.push_back(listLengths[i]);
            }
            bodySeen[id] = true;
        }
        m_sim.m_listBodyStatements.resize(bodies.size());
        WriteBodies(bodies, bodyLengths, LoadThreads(nBytes, bodies.size()));

        const uint32_t nLoopPc = m_writer.Pc();
        m_sim.m_nOncePc = m_writer.Pc();
        for (ProgramItem item : m_schedule.listOnce) {
            NoteMainCall(GetRecordId(*item));
            m_writer.Mark(GetRecordId(*item), false, -1);
            m_writer.Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        m_writer.Emit(OP_RET);

        m_sim.m_nPassPc = m_writer.Pc();
        for (ProgramItem item : m_schedule.listGlobal) m_writer.WritePlacedCondition(item);
        m_writer.Emit(OP_CHG);
        if (!m_schedule.listCases.empty()) {
            // The case table follows the switch: 128 entries in k of JMP slots.
            const uint32_t switchPc = m_writer.Pc();
            m_writer.Emit(OP_SWITCH);
            const uint32_t tablePc = m_writer.Pc();
            for (int i = 0; i < 128; ++i) m_writer.Emit(OP_JMP, kNone);
            std::vector<uint32_t> breaks;
            std::array<bool, 256> caseSeen{};
            for (const ProgramSchedule::Case& entry : m_schedule.listCases) {
                const uint8_t id = GetRecordId(*entry.pProcedure);
                NoteMainCall(id);
                if (caseSeen[id])
                    m_writer.m_bMayHaveProblems = true;
                caseSeen[id] = true;
                if (id < 128 && code[tablePc + id].a == kNone)
                    code[tablePc + id].a = m_writer.Pc();
                m_writer.Mark(id, false, -1);
                m_writer.Emit(entry.bOnlyOnChange ? OP_CALL_IF_CHG : OP_CALL, m_bodyPc[id]);
                for (ProgramItem condition : entry.listConditions) m_writer.WritePlacedCondition(condition);
                breaks.push_back(m_writer.Pc());
                m_writer.Emit(OP_JMP);
            }
            const uint32_t after = m_writer.Pc();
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
            m_writer.Mark(GetRecordId(*item), false, -1);
            m_writer.Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        m_writer.Emit(OP_RET);
        m_writer.Thread(nLoopPc);

        // Calls were emitted before every body had its pc only for bodies
        // that follow; patch them now.
        for (const auto& patch : m_writer.m_callPatches) {
            code[patch.first].a = m_bodyPc[patch.second];
            NoteMainCall(patch.second);
        }
        for (const auto& patch : m_writer.m_condPatches) {
            Instr& in = code[patch.nPc];
            if (patch.nTrue >= 0)
                NoteMainCall(static_cast<uint8_t>(patch.nTrue));
            if (patch.nFalse >= 0)
                NoteMainCall(static_cast<uint8_t>(patch.nFalse));
            in.a = patch.nTrue >= 0 ? m_bodyPc[patch.nTrue] : kNone;
            in.k = patch.nFalse >= 0 ? m_bodyPc[patch.nFalse] : kNone;
        }

        // By address, then type (RegisterView's order).
        const std::vector<uint8_t>& used = m_writer.m_used;
        m_sim.m_listUsed.clear();
        for (uint32_t address = 0; address < used.size(); ++address) {
            for (int type = 0; used[address] >> type; ++type) {
                if (used[address] & (1u << type))
                    m_sim.m_listUsed.push_back(
                        RegisterView{static_cast<ScalarType>(type), static_cast<uint16_t>(address)});
            }
        }
        m_sim.m_stack.assign(static_cast<size_t>(m_writer.m_nMaxDepth) + 4, 0);
        m_sim.m_listReturns.assign(CSimulator::kMaxActiveCalls, nullptr);
        const bool bNative = m_sim.m_nNativeAfter >= 0 && CSimNative::IsAvailable();
        m_sim.m_listBodyEntries.assign(m_sim.m_listBodyStatements.size(),
                                       bNative ? m_sim.m_nNativeAfter : -1);
    }

    // False only where the type check would find nothing: the compiler
    // parses every expression the check does, so the check runs again only
    // for a program that may be refused, to give its messages in its order.
    bool MayHaveProblems() const { return m_writer.m_bMayHaveProblems; }

private:
    // A body's code depends on nothing outside it but the pcs of the bodies
    // it calls, patched at the end: a large program's bodies are written in
    // runs on threads of their own, and the runs joined in order.
    struct Run {
        size_t nFrom = 0;  // bodies [nFrom, nTo)
        size_t nTo = 0;
        std::vector<Instr> code;
        std::vector<CSimulator::Location> locations;
        std::vector<uint32_t> listBodyPc;
        std::unique_ptr<CCodeWriter> pWriter;
    };

    static constexpr size_t kBytesPerThread = size_t{256} << 10;
    static constexpr int kMaxThreads = 8;

    int LoadThreads(size_t nBytes, size_t nBodies) const
    {
        int nThreads = m_sim.m_nLoadThreads;
        if (nThreads <= 0) {
            nThreads = static_cast<int>(std::min<size_t>(kMaxThreads, nBytes / kBytesPerThread));
#if defined(__linux__)
            cpu_set_t set;
            CPU_ZERO(&set);
            if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
                nThreads = std::min(nThreads, CPU_COUNT(&set));
            else
#endif
                nThreads = std::min(nThreads, static_cast<int>(std::thread::hardware_concurrency()));
        }
        return std::max(1, std::min(nThreads, static_cast<int>(nBodies)));
    }

    void WriteBodies(const std::vector<ProgramItem>& bodies, const std::vector<size_t>& lengths, int nThreads)
    {
        std::vector<std::vector<CSimulator::Span>>& statements = m_sim.m_listBodyStatements;
        if (nThreads <= 1) {
            for (size_t i = 0; i < bodies.size(); ++i)
                m_bodyPc[GetRecordId(*bodies[i])] =
                    m_writer.WriteBody(bodies[i], static_cast<uint16_t>(i), &statements[i]);
            return;
        }
        // Runs of about equal stored bytes; the first is written in place.
        size_t nTotal = 0;
        for (size_t nLength : lengths) nTotal += nLength;
        std::vector<Run> runs(static_cast<size_t>(nThreads));
        size_t nBody = 0, nSoFar = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            runs[r].nFrom = nBody;
            const size_t nGoal = nTotal / runs.size() * (r + 1);
            while (nBody < bodies.size() && (r + 1 == runs.size() || nSoFar < nGoal))
                nSoFar += lengths[nBody++];
            runs[r].nTo = nBody;
        }
        const void* const* pLabels = CSimulator::GetLabels((m_sim.m_settings.wordOrder == WORD_HIGH_FIRST));
        const auto write = [&](Run& run, CCodeWriter& writer) {
            if (&run != &runs[0]) {
                // As the whole code: room at once, in large pages.
                size_t nRunBytes = 1024;
                for (size_t i = run.nFrom; i < run.nTo; ++i) nRunBytes += lengths[i];
                run.code.reserve(nRunBytes);
                AdviseHugePages(run.code.data(), run.code.capacity() * sizeof(Instr));
            }
            for (size_t i = run.nFrom; i < run.nTo; ++i)
                run.listBodyPc.push_back(
                    writer.WriteBody(bodies[i], static_cast<uint16_t>(i), &statements[i]));
        };
        std::vector<std::thread> threads;
        for (size_t r = 1; r < runs.size(); ++r) {
            Run& run = runs[r];
            run.pWriter = std::make_unique<CCodeWriter>(m_schedule, run.code, run.locations, pLabels);
            threads.emplace_back([&write, &run] { write(run, *run.pWriter); });
        }
        write(runs[0], m_writer);
        for (std::thread& thread : threads) thread.join();

        // Joined in order: the pcs of a run move by where it begins.
        std::vector<Instr>& code = m_sim.m_code;
        size_t nCode = code.size();
        for (size_t r = 1; r < runs.size(); ++r) nCode += runs[r].code.size();
        if (nCode > code.capacity())
            code.reserve(nCode);
        for (size_t i = runs[0].nFrom; i < runs[0].nTo; ++i)
            m_bodyPc[GetRecordId(*bodies[i])] = runs[0].listBodyPc[i - runs[0].nFrom];
        for (size_t r = 1; r < runs.size(); ++r) {
            Run& run = runs[r];
            CCodeWriter& writer = *run.pWriter;
            const uint32_t nBase = static_cast<uint32_t>(code.size());
            for (Instr in : run.code) {
                if (in.nOp == OP_JFALSE_KEEP || in.nOp == OP_JTRUE_KEEP)
                    in.a += nBase;
                code.push_back(in);
            }
            std::vector<Instr>().swap(run.code);
            for (CSimulator::Location loc : run.locations) {
                loc.nPc += nBase;
                m_sim.m_listLocations.push_back(loc);
            }
            for (size_t i = run.nFrom; i < run.nTo; ++i) {
                m_bodyPc[GetRecordId(*bodies[i])] = run.listBodyPc[i - run.nFrom] + nBase;
                for (CSimulator::Span& span : statements[i]) {
                    span.nFrom += nBase;
                    span.nTo += nBase;
                }
            }
            for (const auto& patch : writer.m_callPatches)
                m_writer.m_callPatches.emplace_back(patch.first + nBase, patch.second);
            for (CCodeWriter::CondPatch patch : writer.m_condPatches) {
                patch.nPc += nBase;
                m_writer.m_condPatches.push_back(patch);
            }
            for (size_t a = 0; a < writer.m_used.size(); ++a) m_writer.m_used[a] |= writer.m_used[a];
            m_writer.m_nMaxDepth = std::max(m_writer.m_nMaxDepth, writer.m_nMaxDepth);
            m_writer.m_bMayHaveProblems = m_writer.m_bMayHaveProblems || writer.m_bMayHaveProblems;
        }
    }

    // A call of an ID that has no function.
    void NoteMainCall(uint8_t id)
    {
        if (m_bodyPc[id] == kNone)
            m_writer.m_bMayHaveProblems = true;
    }

    CSimulator& m_sim;
    const ProgramSchedule& m_schedule;
    CCodeWriter m_writer;
    std::array<uint32_t, 256> m_bodyPc{};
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
