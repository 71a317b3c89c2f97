// The pass loop: runs the threaded code that SimCompiler.cpp makes.
#include <algorithm>

#include "model/Translate.h"
#include "sim/SimNative.h"
#include "sim/SimOps.h"
#include "sim/Simulator.h"

using namespace simops;

namespace {

// Runs compiled passes by jumping from handler to handler, and swaps often-entered bodies for
// machine code. Exec picks the loop for the word order, and ExecInOrder goes on from m_nResumePc
// and m_nResumeDepth until the pass ends, pauses at a body's start or faults. A body's start
// charges the pass budget and the slice, and counts down to TranslateBody, which rewrites m_code
// in place while the loop is running on it. The handlers' addresses are known only inside
// ExecInOrder, so GetLabels fetches them from there. Fault records the failing statement for the
// caller.
const char* const kFloatOutOfRange = N_("写入整数寄存器的浮点数超出该类型的范围");
const char* const kTooManyCalls = N_("同时活动的过程调用超过 256 层");

}  // namespace

// Maps an instruction back to its source statement. m_listLocations must be sorted by nPc, as each
// entry covers the instructions from its own nPc up to the next entry's.
CSimulator::ExecEnd CSimulator::Fault(uint32_t nPc, const std::string& strMessage)
{
    m_bFaulted = true;
    // Starts from a blank fault, so that no item or statement of an earlier one is left when the
    // lookup below finds nothing.
    m_fault = SimFault();
    m_fault.nPass = m_nNextPass;
    m_fault.strMessage = strMessage;
    // Finds the first entry beyond nPc; the one before it is the match. With entries at 0, 10 and
    // 25, an nPc of 12 finds 25 and steps back to 10.
    auto it = std::upper_bound(m_listLocations.begin(), m_listLocations.end(), nPc,
                               [](uint32_t pc, const Location& loc) { return pc < loc.nPc; });
    if (it != m_listLocations.begin()) {
        --it;
        m_fault.nItemId = it->nItemId;
        m_fault.bCondition = it->bCondition;
        m_fault.nStatement = it->nStatement;
    }
    return VM_FAULTED;
}

// Called from ENTER when a body's entry count has run out. It changes instructions but never the
// size of m_code, so the pointers that the running loop holds into it stay good.
void CSimulator::TranslateBody(int nBody, uint32_t nEnterPc)
{
    // Translation is spread over slices, so that none waits long for it:
    // a body beyond this slice's share tries again at its next entry.
    const long long nStatements =
        static_cast<long long>(m_listBodyStatements[static_cast<size_t>(nBody)].size());
    // The second test lets a body larger than a whole share through when the share is still
    // untouched; without it such a body would be put off for ever. The share then goes below zero,
    // which puts off the others.
    if (nStatements > m_nTranslateLeft && m_nTranslateLeft < kTranslatePerSlice) {
        // ENTER has already counted this down to -1, which would mean never again. Back at 0, the
        // next entry calls here once more.
        m_listBodyEntries[static_cast<size_t>(nBody)] = 0;
        return;
    }
    m_nTranslateLeft -= nStatements;
    // A negative count fails ENTER's test, so a body is translated only once.
    m_listBodyEntries[static_cast<size_t>(nBody)] = -1;
    if (!m_pNative)
        m_pNative = std::make_unique<CSimNative>();
    // Handlers differ by word order, so the labels must come from the same copy of the loop that
    // runs the code.
    const void* const* pLabels = GetLabels(m_settings.wordOrder == WORD_HIGH_FIRST);
    m_pNative->TranslateBody(m_code.data(), m_listBodyStatements[static_cast<size_t>(nBody)],
                             m_settings.wordOrder == WORD_HIGH_FIRST, pLabels[OP_NATIVE]);
    // A body that became one run from its first statement to its return
    // is entered, run and left by one instruction.
    Instr& enter = m_code[nEnterPc];
    const Instr& first = m_code[nEnterPc + 1];
    // A NATIVE's a is the instruction to go on at after the run. If that is the RET, nothing of
    // the body is left to interpret.
    if (first.nOp == OP_NATIVE && m_code[first.a].nOp == OP_RET) {
        // The loop jumps by pHandler, while other code tests nOp, so both must change together.
        // The a, k and w of the ENTER stay, since ENTER_NATIVE charges the same costs from them.
        enter.nOp = OP_ENTER_NATIVE;
        enter.pHandler = pLabels[OP_ENTER_NATIVE];
    }
}

// Threaded code with the top of the stack in a local: a pass is mostly
// this loop, so every dispatch counts. Calls keep their return in
// m_listReturns, not on the machine's stack, so that a pass can stop at a
// body's start and go on later.
CSimulator::ExecEnd CSimulator::Exec()
{
    // The word order is tested once per call here, not at each register access.
    return (m_settings.wordOrder == WORD_HIGH_FIRST) ? ExecInOrder<true>() : ExecInOrder<false>();
}

// The addresses belong to one copy of ExecInOrder and must not be mixed with the other's.
const void* const* CSimulator::GetLabels(bool bHighFirst)
{
    return bHighFirst ? LabelsInOrder<true>() : LabelsInOrder<false>();
}

// Asks ExecInOrder for its table once and keeps the pointer. The temporary simulator is there only
// because a member function needs an object; the call returns before it touches any state.
template <bool kHighFirst>
const void* const* CSimulator::LabelsInOrder()
{
    static const void* const* const s_pLabels = [] {
        const void* const* p = nullptr;
        CSimulator().ExecInOrder<kHighFirst>(&p);
        return p;
    }();
    return s_pLabels;
}

// One copy per word order, so that neither pays for the other. Without a
// pLabels it only gives the ops' labels.
template <bool kHighFirst>
CSimulator::ExecEnd CSimulator::ExecInOrder(const void* const** ppLabels)
{
    // Indexed by op number, so the list that expands here must keep the order of the OP_ values. A
    // listed op without its L_ label does not compile.
    static const void* const kLabels[OP_COUNT] = {
#define TAVRIN_OP(N) &&L_##N,
        TAVRIN_SIM_EACH_OP
#undef TAVRIN_OP
    };
    // This must stay ahead of the set-up below, as the simulator used to ask for the labels has no
    // code to run.
    if (ppLabels) {
        *ppLabels = kLabels;
        return VM_DONE;
    }
    // The members are read into locals once. Nothing may resize these buffers while the loop runs,
    // or the pointers would dangle.
    const Instr* const code = m_code.data();
    uint16_t* const regs = m_aRegs.data();
    const Instr** const returns = m_listReturns.data();
    int* const entries = m_listBodyEntries.data();
    // Zero at the start of a pass; after a pause, the number of returns still waiting in
    // m_listReturns.
    int depth = m_nResumeDepth;
    int64_t* sp = m_stack.data();  // below the top; the first push saves nothing of use
    // After pushes of 5 and 7, m_stack holds the 0 from here and then the 5, and acc is 7. Two
    // pops bring the 0 back, so an empty stack needs no test.
    int64_t acc = 0;               // the top
    const Instr* ip = code + m_nResumePc;
    const Instr* in;
// While a handler runs, in is its own instruction and ip the one after it. A jump therefore only
// sets ip, and a call saves ip as its return.
#define NEXT                                                                                                 \
    do {                                                                                                     \
        in = ip++;                                                                                           \
        goto * in->pHandler;                                                                                 \
    } while (0)
// The old top is saved before v is worked out, so v must not depend on sp.
#define PUSH(v)                                                                                              \
    do {                                                                                                     \
        *sp++ = acc;                                                                                         \
        acc = (v);                                                                                           \
    } while (0)
// Fetches the next value down into acc. Popping the last value is fine: it reads the filler that
// the first push saved.
#define POP() (acc = *--sp)
// Leaves the loop at once. It reports in, not ip, because ip already belongs to the next
// instruction and perhaps to another statement.
#define FAULT(msg) return Fault(static_cast<uint32_t>(in - code), msg)
    // 32-bit registers: one load or store and the word order as a rotation.
    constexpr unsigned rot = kHighFirst ? 16 : 0;
// Turning by 16 bits is its own inverse, so loads and stores share rot. With the high word first,
// a load of 0x56781234 becomes 0x12345678.
#define READ32(a32) Rotate(Load32(regs + (a32)), rot)
// The operand's type decides how the 16 bits widen: 0xFFFF becomes -1 here and 65535 in
// OPERAND_RU16.
#define OPERAND_RS16 static_cast<int16_t>(regs[in->a])
#define OPERAND_RU16 regs[in->a]
#define OPERAND_RS32 static_cast<int32_t>(READ32(in->a))
#define OPERAND_RU32 static_cast<int64_t>(READ32(in->a))
// A float travels through the 64-bit stack as its bit pattern, not its value: 1.0 is 0x3F800000.
// Only the float ops may read it as a number.
#define OPERAND_RF32 static_cast<int64_t>(READ32(in->a))
// The C operands are integer registers turned into float bits as they are read, which saves a
// separate CVT_F32.
#define OPERAND_CS16 IntToF32(static_cast<int16_t>(regs[in->a]))
#define OPERAND_CU16 IntToF32(regs[in->a])
#define OPERAND_CS32 IntToF32(static_cast<int32_t>(READ32(in->a)))
#define OPERAND_CU32 IntToF32(READ32(in->a))

    NEXT;

L_PUSH_K:
    PUSH(in->k);
    NEXT;
L_PUSH_S16:
    PUSH(static_cast<int16_t>(regs[in->a]));
    NEXT;
L_PUSH_U16:
    PUSH(regs[in->a]);
    NEXT;
L_PUSH_S32:
    PUSH(static_cast<int32_t>(READ32(in->a)));
    NEXT;
// Both want the 32 bits unchanged with zeros above, so the unsigned and the float push share one
// handler.
L_PUSH_U32:
L_PUSH_F32:
    PUSH(static_cast<int64_t>(READ32(in->a)));
    NEXT;
L_PUSH_S16_AS_F:
    PUSH(OPERAND_CS16);
    NEXT;
L_PUSH_U16_AS_F:
    PUSH(OPERAND_CU16);
    NEXT;
L_PUSH_S32_AS_F:
    PUSH(OPERAND_CS32);
    NEXT;
L_PUSH_U32_AS_F:
    PUSH(OPERAND_CU32);
    NEXT;
// Drops the upper half, so that a negative result wraps as unsigned: -1 becomes 4294967295.
L_CVT_U32:
    acc = Zext32(static_cast<uint64_t>(acc));
    NEXT;
L_CVT_F32:
    acc = IntToF32(acc);
    NEXT;

// The right operand was pushed last, so b is the top and a lies below it: for 7 - 2, a is 7 and b
// is 2. The _K form takes b from the instruction, so acc is a and the stack keeps its depth.
#define TAVRIN_BINARY(N, EXPR)                                                                               \
    L_##N:                                                                                                   \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K:                                                                                               \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }
    // Further down, the same expressions are expanded again in fused forms. Those with an operand
    // name read b from a register, the _ST forms write the result to register w instead of leaving
    // it on the stack, and the LL forms read both operands themselves, so they need nothing on the
    // stack beforehand.
    TAVRIN_SIM_BINARIES(TAVRIN_BINARY)
#undef TAVRIN_BINARY
#define TAVRIN_FUSED(N, R, EXPR)                                                                             \
    L_##N##_##R:                                                                                             \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_FUSED_R(TAVRIN_FUSED)
#undef TAVRIN_FUSED
#define ST16(v) regs[in->w] = static_cast<uint16_t>(v)
#define ST32(v) Store32(regs + in->w, Rotate(static_cast<uint32_t>(v), rot))
#define TAVRIN_BINARY_ST(N, EXPR)                                                                            \
    L_##N##_ST16:                                                                                            \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_ST32:                                                                                            \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K_ST16:                                                                                          \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K_ST32:                                                                                          \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_BINARIES(TAVRIN_BINARY_ST)
#undef TAVRIN_BINARY_ST
#define TAVRIN_FUSED_ST(N, R, EXPR)                                                                          \
    L_##N##_##R##_ST16:                                                                                      \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_##R##_ST32:                                                                                      \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_FUSED_R(TAVRIN_FUSED_ST)
#undef TAVRIN_FUSED_ST

#define TAVRIN_DIVISION(N, TYPE, DIV)                                                                        \
    L_##N:                                                                                                   \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        if (const char* pszFault = DivisionFault(TYPE, a, b))                                                \
            FAULT(TR(pszFault));                                                                             \
        acc = DIV(a, b);                                                                                     \
        NEXT;                                                                                                \
    }
    TAVRIN_DIVISION(DIV_I32, SCALAR_S32, DivS32)
    TAVRIN_DIVISION(DIV_U32, SCALAR_U32, DivU32)
    TAVRIN_DIVISION(DIV_I64, SCALAR_S64, DivS64)
#undef TAVRIN_DIVISION
#define OPERAND2_K in->k
#define OPERAND2_RS16 static_cast<int16_t>(regs[in->k])
#define OPERAND2_RU16 regs[in->k]
#define OPERAND2_RS32 static_cast<int32_t>(READ32(static_cast<uint32_t>(in->k)))
#define OPERAND2_RF32 static_cast<int64_t>(READ32(static_cast<uint32_t>(in->k)))
#define TAVRIN_PAIR(N, L, R, EXPR)                                                                           \
    L_LL_##N##_##L##_##R:                                                                                    \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        PUSH(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_PAIR)
#undef TAVRIN_PAIR
#define TAVRIN_PAIR_ST(N, L, R, EXPR)                                                                        \
    L_LL_##N##_##L##_##R##_ST16:                                                                             \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        ST16(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_LL_##N##_##L##_##R##_ST32:                                                                             \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        ST32(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_PAIR_ST)
#undef TAVRIN_PAIR_ST
#undef ST16
#undef ST32
#undef OPERAND2_K
#undef OPERAND2_RS16
#undef OPERAND2_RU16
#undef OPERAND2_RS32
#undef OPERAND2_RF32

// The constant is neither 0 nor -1.
L_DIV_I32_K32:
    // With 0 and -1 ruled out, the division cannot fail, so the fault test of the general form is
    // left out. The -1 matters because -2147483648 / -1 gives 2147483648, which a signed 32-bit
    // value cannot hold.
    acc = DivS32(acc, in->k);
    NEXT;
L_DIV_U32_K32:
    acc = DivU32(acc, in->k);
    NEXT;
L_DIV_I64_K:
    acc = DivS64(acc, in->k);
    NEXT;

L_NOT_I:
    acc = NotSigned(acc);
    NEXT;
L_NOT_U32:
    acc = NotU32(acc);
    NEXT;
L_LNOT_I:
    // Gives exactly 1 or 0, so the result can be used as a number too.
    acc = acc == 0;
    NEXT;
L_LNOT_F:
    // Floats need a test of their own: -0.0 has the bits 0x80000000, which a comparison of acc
    // with 0 would take for true.
    acc = !TruthF32(acc);
    NEXT;
L_TRUTH_I:
    acc = acc != 0;
    NEXT;
L_TRUTH_F:
    acc = TruthF32(acc);
    NEXT;
L_JFALSE_KEEP:
    // For a short-circuit AND: a 0 stays on the stack as the result and the right side is skipped.
    // Otherwise the value is dropped, and the right side leaves the result in its place.
    if (acc == 0)
        ip = code + in->a;
    else
        POP();
    NEXT;
L_JTRUE_KEEP:
    // The mirror case, for OR: a nonzero left side stays as the result, and a 0 makes way for the
    // right side.
    if (acc != 0)
        ip = code + in->a;
    else
        POP();
    NEXT;
L_STORE16:
    // Integer stores wrap without a fault: 70000 is stored as 4464 and -1 as 65535.
    regs[in->a] = static_cast<uint16_t>(acc);
    POP();
    NEXT;
L_STORE32 : {
    const uint32_t v = static_cast<uint32_t>(acc);
    Store32(regs + in->a, Rotate(v, rot));
    POP();
    NEXT;
}
L_STORE_S16_F : {
    const float f = AsFloat(acc);
    // The fraction is cut toward zero, so -32768.5 still fits as -32768, while -32769 does not.
    // Written as a negated test, it refuses NaN as well, since every comparison with NaN is false.
    if (!(f > -32769.0f && f < 32768.0f))
        FAULT(TR(kFloatOutOfRange));
    // Goes through int32_t because converting a negative float straight to an unsigned type is
    // undefined. A -2.0 becomes -2 and then 65534.
    regs[in->a] = static_cast<uint16_t>(static_cast<int32_t>(f));
    POP();
    NEXT;
}
L_STORE_U16_F : {
    const float f = AsFloat(acc);
    // Anything above -1 is cut to 0 or more, so -0.5 is stored as 0.
    if (!(f > -1.0f && f < 65536.0f))
        FAULT(TR(kFloatOutOfRange));
    regs[in->a] = static_cast<uint16_t>(static_cast<int32_t>(f));
    POP();
    NEXT;
}
L_STORE_S32_F:
L_STORE_U32_F : {
    // A float cannot hold -2147483649: it would round to -2147483648, and the strict comparison
    // would then refuse that valid value. A double holds each bound and every float exactly.
    const double d = AsFloat(acc);
    const bool bFits =
        in->nOp == OP_STORE_S32_F ? (d > -2147483649.0 && d < 2147483648.0) : (d > -1.0 && d < 4294967296.0);
    if (!bFits)
        FAULT(TR(kFloatOutOfRange));
    // int64_t covers the signed and the unsigned range, so one conversion serves both ops. The
    // last cast keeps the low 32 bits: -1 becomes 0xFFFFFFFF.
    const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(d));
    Store32(regs + in->a, Rotate(v, rot));
    POP();
    NEXT;
}
L_CALL_IF_CHG:
    // Without a change reported by the last CHG the call is skipped; otherwise control falls
    // through into L_CALL.
    if (!m_nProcIdChg)
        NEXT;
L_CALL:
    // Calls stand alone in a statement: the stack is empty.
    if (depth >= kMaxActiveCalls)
        FAULT(TR(kTooManyCalls));
    // The depth was tested first, so this never writes at kMaxActiveCalls or beyond. ip is already
    // past the call, which is where RET must go on.
    returns[depth++] = ip;
    ip = code + in->a;
    NEXT;
L_COND_CALL : {
    // One instruction holds both branches: a for a true condition, k for a false one. kNone stands
    // for a branch without a call.
    const uint32_t target = acc ? in->a : static_cast<uint32_t>(in->k);
    // The condition must go before the body is entered, as a pause at its start does not save the
    // stack.
    POP();
    if (target == kNone)
        NEXT;
    if (depth >= kMaxActiveCalls)
        FAULT(TR(kTooManyCalls));
    returns[depth++] = ip;
    ip = code + target;
    NEXT;
}
// A body's start: a is its length, k its statements and the call. Only
// here, with the stack empty, does a pass stop before its end.
L_ENTER:
    // The cost is charged before the tests, and a paused pass goes on after this instruction, so a
    // body is not charged twice for one entry.
    m_nPassCost += in->k;
    m_nSliceLeft -= in->a;
    // A cost equal to the budget still passes. A slice with 10 left that meets a body of length 30
    // drops to -20 and pauses before the body runs.
    if (m_nPassCost > m_nPassBudget || m_nSliceLeft < 0)
        goto enter_stops;
    // A count of 2 becomes 1, then 0, and the third entry translates and leaves -1. Bodies with a
    // negative count are passed over.
    if (entries[in->w] >= 0 && entries[in->w]-- == 0)
        TranslateBody(in->w, static_cast<uint32_t>(in - code));  // rewrites the body ahead
    // Reads the next instruction only now, so this very entry already runs the new code. If the
    // ENTER became ENTER_NATIVE, that takes effect from the next entry.
    NEXT;
// A body that is one run of machine code (its NATIVE next): the start, the
// run and the return in one.
L_ENTER_NATIVE:
    m_nPassCost += in->k;
    m_nSliceLeft -= in->a;
    if (m_nPassCost > m_nPassBudget || m_nSliceLeft < 0)
        goto enter_stops;
    // ip stands on the NATIVE, which is not dispatched: its k is the address of the machine code,
    // which gets the register base as its only argument.
    reinterpret_cast<void (*)(uint16_t*)>(static_cast<uintptr_t>(ip->k))(regs);
    // From here on the same as L_RET, since the RET behind the NATIVE is skipped too.
    if (depth == 0)
        return VM_DONE;
    ip = returns[--depth];
    NEXT;
enter_stops:
    // The budget comes first: a pass that has used up both the budget and its slice must fault,
    // not pause.
    if (m_nPassCost > m_nPassBudget) {
        // Named by the statement that made the call.
        in = returns[depth - 1] - 1;
        FAULT(FormatText(TR("单遍运行超过 %1 条语句"), {std::to_string(m_nPassBudget)}));
    }
    m_nResumePc = static_cast<uint32_t>(ip - code);  // ENTER_NATIVE: goes on at its NATIVE
    // The position and the depth are enough to go on: the return addresses stay in m_listReturns,
    // and the operand stack is empty at a body's start.
    m_nResumeDepth = depth;
    return VM_PAUSED;
L_NATIVE:
    reinterpret_cast<void (*)(uint16_t*)>(static_cast<uintptr_t>(in->k))(regs);
    // The run stands for several instructions, so ip is set past them all instead of moving on by
    // one.
    ip = code + in->a;
    NEXT;
L_SETCUR:
    m_nCurProcId = static_cast<int>(in->k);
    NEXT;
L_COND_JUMP : {
    // Here a and k are procedure numbers, not code positions. The cast lets a hold a negative
    // number, which means no change for that branch.
    const int64_t target = acc ? static_cast<int32_t>(in->a) : in->k;
    POP();
    // Only the current number changes; the running body goes on to its end.
    if (target >= 0)
        m_nCurProcId = static_cast<int>(target);
    NEXT;
}
L_CHG:
    // Compares before it stores the new number, or a change would never show. If the last was 3
    // and the current is 5, this gives 1; the next time, with 5 still current, it gives 0.
    m_nProcIdChg = m_nLastProcId != m_nCurProcId ? 1 : 0;
    m_nLastProcId = m_nCurProcId;
    NEXT;
L_SWITCH:
    // A table of 128 instructions starts at a, and the a of each is a target. With the table at 40
    // and procedure 3 current, code[43].a is taken. The range test keeps other numbers from
    // reading outside the table; they go to k.
    if (m_nCurProcId >= 0 && m_nCurProcId < 128)
        ip = code + code[in->a + static_cast<uint32_t>(m_nCurProcId)].a;
    else
        ip = code + in->k;
    // A table entry may also lead to k, so the target is compared, not the number. Either way -1
    // records that no procedure ran.
    m_nRanProcId = ip != code + in->k ? m_nCurProcId : -1;
    NEXT;
L_JMP:
    ip = code + in->a;
    NEXT;
L_MIRROR_OUT:
    // Register 0 and its copy at kMirrorWord are brought in line only where the code says so; this
    // way out, and MIRROR_IN back.
    regs[kMirrorWord] = regs[0];
    NEXT;
L_MIRROR_IN:
    regs[0] = regs[kMirrorWord];
    NEXT;
L_RET:
    // With no caller left, the return ends the pass. Otherwise it goes on after the latest call.
    if (depth == 0)
        return VM_DONE;
    ip = returns[--depth];
    NEXT;

#undef NEXT
#undef PUSH
#undef POP
#undef FAULT
#undef READ32
#undef OPERAND_RS16
#undef OPERAND_RU16
#undef OPERAND_RS32
#undef OPERAND_RU32
#undef OPERAND_RF32
#undef OPERAND_CS16
#undef OPERAND_CU16
#undef OPERAND_CS32
#undef OPERAND_CU32
}
