// Machine code for the statements that cannot fault, made from the threaded
// code of a body once the body has run a few times (x86-64 only).
//
// A run of such statements becomes one function; its first instruction
// becomes NATIVE, which calls the function and goes on behind the run. Each
// op is translated as the pass loop runs it: the stack slots of a statement
// live in machine registers (depth d in kSlots[d]), values held in 64 bits
// the same way, so the results are those of the interpreter bit for bit.
// Statements that can fault, call, or jump stay with the interpreter, which
// keeps every fault's place and message.

#include "sim/SimNative.h"

#include "sim/SimOps.h"

#if TAVRIN_SIM_NATIVE
#include <asmjit/x86.h>
#endif

using namespace simops;

#if TAVRIN_SIM_NATIVE

namespace {

using namespace asmjit;

// The binary operations, as the op lists name them.
enum BinaryKind : uint8_t {
#define TAVRIN_BIN_ENUM(N, E) BIN_##N,
    TAVRIN_SIM_BINARIES(TAVRIN_BIN_ENUM)
#undef TAVRIN_BIN_ENUM
        BIN_DIV_I32,
    BIN_NONE
};

// How an op takes its operands.
enum OpShape : uint8_t {
    SHAPE_OTHER,  // by its own case below
    SHAPE_SS,     // both from the stack
    SHAPE_SK,     // the stack and k
    SHAPE_SR,     // the stack and the register at a
    SHAPE_LL,     // the register at a and the register at k (or k)
};

struct OpForm {
    OpShape nShape = SHAPE_OTHER;
    BinaryKind nBin = BIN_NONE;
    uint8_t nLeft = OPND_K;
    uint8_t nRight = OPND_K;
    uint8_t nStore = 0;  // 0: pushes; 16 or 32: stores to w
};

struct OpForms {
    OpForm a[OP_COUNT];
};

constexpr OpForms MakeOpForms()
{
    OpForms t{};
    // clang-format off
#define TAVRIN_FORM(OP, SHAPE, BIN, L, R, ST) t.a[OP] = OpForm{SHAPE, BIN, L, R, ST};
#define TAVRIN_FORM_BIN(N, E) \
    TAVRIN_FORM(OP_##N, SHAPE_SS, BIN_##N, OPND_K, OPND_K, 0) TAVRIN_FORM(OP_##N##_K, SHAPE_SK, BIN_##N, OPND_K, OPND_K, 0) \
    TAVRIN_FORM(OP_##N##_ST16, SHAPE_SS, BIN_##N, OPND_K, OPND_K, 16) TAVRIN_FORM(OP_##N##_ST32, SHAPE_SS, BIN_##N, OPND_K, OPND_K, 32) \
    TAVRIN_FORM(OP_##N##_K_ST16, SHAPE_SK, BIN_##N, OPND_K, OPND_K, 16) TAVRIN_FORM(OP_##N##_K_ST32, SHAPE_SK, BIN_##N, OPND_K, OPND_K, 32)
#define TAVRIN_FORM_R(N, R, E) \
    TAVRIN_FORM(OP_##N##_##R, SHAPE_SR, BIN_##N, OPND_K, OPND_##R, 0) \
    TAVRIN_FORM(OP_##N##_##R##_ST16, SHAPE_SR, BIN_##N, OPND_K, OPND_##R, 16) \
    TAVRIN_FORM(OP_##N##_##R##_ST32, SHAPE_SR, BIN_##N, OPND_K, OPND_##R, 32)
#define TAVRIN_FORM_LL(N, L, R, E) \
    TAVRIN_FORM(OP_LL_##N##_##L##_##R, SHAPE_LL, BIN_##N, OPND_##L, OPND_##R, 0) \
    TAVRIN_FORM(OP_LL_##N##_##L##_##R##_ST16, SHAPE_LL, BIN_##N, OPND_##L, OPND_##R, 16) \
    TAVRIN_FORM(OP_LL_##N##_##L##_##R##_ST32, SHAPE_LL, BIN_##N, OPND_##L, OPND_##R, 32)
    // clang-format on
    TAVRIN_SIM_BINARIES(TAVRIN_FORM_BIN)
    TAVRIN_SIM_FUSED_R(TAVRIN_FORM_R)
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_FORM_LL)
#undef TAVRIN_FORM
#undef TAVRIN_FORM_BIN
#undef TAVRIN_FORM_R
#undef TAVRIN_FORM_LL
    return t;
}

constexpr OpForms kForms = MakeOpForms();

// The stack slots' registers: caller-saved ones only, so the function saves
// nothing. rax, rdx, xmm0 and xmm1 are scratch; rdi holds the registers.
const x86::Gp kSlots[] = {x86::rcx, x86::rsi, x86::r8, x86::r9, x86::r10, x86::r11};
constexpr int kSlotCount = static_cast<int>(sizeof(kSlots) / sizeof(kSlots[0]));

// Whether the op is translated, and the stack depth it leaves.
bool Supported(const CSimulator::Instr& in)
{
    const OpForm& form = kForms.a[in.nOp];
    if (form.nShape != SHAPE_OTHER)
        return true;
    switch (in.nOp) {
    case OP_PUSH_K:
    case OP_PUSH_S16:
    case OP_PUSH_U16:
    case OP_PUSH_S32:
    case OP_PUSH_U32:
    case OP_PUSH_F32:
    case OP_PUSH_S16_AS_F:
    case OP_PUSH_U16_AS_F:
    case OP_PUSH_S32_AS_F:
    case OP_PUSH_U32_AS_F:
    case OP_CVT_U32:
    case OP_CVT_F32:
    case OP_DIV_I32_K32:
    case OP_DIV_U32_K32:
    case OP_DIV_I64_K:
    case OP_NOT_I:
    case OP_NOT_U32:
    case OP_LNOT_I:
    case OP_LNOT_F:
    case OP_TRUTH_I:
    case OP_TRUTH_F:
    case OP_STORE16:
    case OP_STORE32:
    case OP_MIRROR_OUT:
    case OP_MIRROR_IN: return true;
    default: return false;
    }
}

// The depth after the op, from the depth before it; -1 where it would
// take from an empty stack (never, for the compiler's code).
int DepthAfter(const CSimulator::Instr& in, int d)
{
    const OpForm& form = kForms.a[in.nOp];
    int pops = 0, pushes = 0;
    switch (form.nShape) {
    case SHAPE_SS: pops = 2, pushes = 1; break;
    case SHAPE_SK:
    case SHAPE_SR: pops = 1, pushes = 1; break;
    case SHAPE_LL: pops = 0, pushes = 1; break;
    case SHAPE_OTHER:
        switch (in.nOp) {
        case OP_PUSH_K:
        case OP_PUSH_S16:
        case OP_PUSH_U16:
        case OP_PUSH_S32:
        case OP_PUSH_U32:
        case OP_PUSH_F32:
        case OP_PUSH_S16_AS_F:
        case OP_PUSH_U16_AS_F:
        case OP_PUSH_S32_AS_F:
        case OP_PUSH_U32_AS_F: pushes = 1; break;
        case OP_STORE16:
        case OP_STORE32: pops = 1; break;
        case OP_MIRROR_OUT:
        case OP_MIRROR_IN: break;
        default: pops = 1, pushes = 1; break;
        }
        break;
    }
    if (form.nStore)
        pushes = 0;
    return d < pops ? -1 : d - pops + pushes;
}

class CEmitter {
public:
    CEmitter(x86::Assembler& a, bool bHighFirst) : m_a(a), m_bHighFirst(bHighFirst) {}

    static x86::Mem Word(uint32_t address)
    {
        return x86::word_ptr(x86::rdi, static_cast<int32_t>(address) * 2);
    }
    static x86::Mem Dword(uint32_t address)
    {
        return x86::dword_ptr(x86::rdi, static_cast<int32_t>(address) * 2);
    }

    // The operand as the pass loop holds it, into r.
    void Load(const x86::Gp& r, int nSource, uint32_t address, int64_t k)
    {
        switch (nSource) {
        case OPND_K: m_a.mov(r, Imm(k)); return;
        case OPND_RS16: m_a.movsx(r, Word(address)); return;
        case OPND_RU16: m_a.movzx(r.r32(), Word(address)); return;
        case OPND_RS32:
            Load32(r, address);
            m_a.movsxd(r, r.r32());
            return;
        case OPND_RU32:
        case OPND_RF32: Load32(r, address); return;
        case OPND_CS16:
            m_a.movsx(r.r32(), Word(address));
            ToFloat(r, false);
            return;
        case OPND_CU16:
            m_a.movzx(r.r32(), Word(address));
            ToFloat(r, false);
            return;
        case OPND_CS32:
            Load32(r, address);
            ToFloat(r, false);
            return;
        case OPND_CU32:
            Load32(r, address);
            ToFloat(r, true);  // zero-extended: the 64-bit conversion is exact
            return;
        default: return;
        }
    }

    // A binary op's right operand where the op finds it: a register (held
    // as the pass loop holds it, its sign extension maybe pending), a
    // literal, or the register bank's dword of a 32-bit register read low
    // word first (its low 32 bits as held).
    struct Right {
        enum Kind { IN_REG, IN_IMM, IN_MEM, IN_XMM1 } nKind = IN_REG;
        x86::Gp reg = x86::rax;
        bool bDirty = false;
        int64_t k = 0;
        int nSource = OPND_K;
        uint32_t address = 0;
    };

    Right RightOf(int nSource, uint32_t address, int64_t k)
    {
        Right right;
        if (nSource == OPND_K) {
            right.nKind = Right::IN_IMM;
            right.k = k;
        } else if (!m_bHighFirst && (nSource == OPND_RS32 || nSource == OPND_RU32 || nSource == OPND_RF32)) {
            right.nKind = Right::IN_MEM;
            right.nSource = nSource;
            right.address = address;
        } else if (nSource >= OPND_CS16 && nSource <= OPND_CU32) {
            IntRegisterToFloat(x86::xmm1, nSource, address);
            right.nKind = Right::IN_XMM1;
        } else {
            Load(x86::rax, nSource, address, 0);
        }
        return right;
    }

    // A value of an int op whose 32 bits are right but whose upper half may
    // not be the sign's yet: int arithmetic leaves it so, and only what
    // reads all 64 bits needs it.
    void Extend(const x86::Gp& r, bool& bDirty)
    {
        if (bDirty)
            m_a.movsxd(r, r.r32());
        bDirty = false;
    }

    // The right operand as the 64 bits the pass loop holds.
    Operand Full(Right& right, bool bImmediate)
    {
        switch (right.nKind) {
        case Right::IN_REG: Extend(right.reg, right.bDirty); return right.reg;
        case Right::IN_IMM:
            if (bImmediate && right.k == static_cast<int32_t>(right.k))
                return Imm(right.k);
            m_a.mov(x86::rax, Imm(right.k));
            return x86::rax;
        default: Load(x86::rax, right.nSource, right.address, 0); return x86::rax;
        }
    }

    // The right operand's low 32 bits.
    Operand Low32(const Right& right) const
    {
        switch (right.nKind) {
        case Right::IN_REG: return right.reg.r32();
        case Right::IN_IMM: return Imm(static_cast<int32_t>(right.k));
        default: return Dword(right.address);
        }
    }

    // r = r op right, both as the pass loop holds them; bDirty is r's
    // pending sign extension, before and after.
    void Binary(BinaryKind bin, const x86::Gp& r, bool& bDirty, Right right)
    {
        const x86::Gp r32 = r.r32();
        switch (bin) {
        case BIN_ADD_I32:
        case BIN_SUB_I32:
        case BIN_MUL_I32:
        case BIN_ADD_U32:
        case BIN_SUB_U32:
        case BIN_MUL_U32: {
            // In 32 bits: unsigned long comes out zero-extended, int with
            // its extension pending.
            const Operand src = Low32(right);
            const bool bMul = bin == BIN_MUL_I32 || bin == BIN_MUL_U32;
            if (bMul && right.nKind == Right::IN_IMM)
                m_a.emit(x86::Inst::kIdImul, r32, r32, src);
            else
                m_a.emit(bMul                                       ? x86::Inst::kIdImul
                         : bin == BIN_ADD_I32 || bin == BIN_ADD_U32 ? x86::Inst::kIdAdd
                                                                    : x86::Inst::kIdSub,
                         r32, src);
            bDirty = bin == BIN_ADD_I32 || bin == BIN_SUB_I32 || bin == BIN_MUL_I32;
            return;
        }
        case BIN_ADD_F32:
        case BIN_SUB_F32:
        case BIN_MUL_F32:
        case BIN_DIV_F32: {
            // The left operand in xmm0, where the caller put it and where
            // the result stays: of two NaNs SSE keeps the first source's,
            // the rule of NanResult.
            FloatRight(right);
            const InstId id = bin == BIN_ADD_F32   ? x86::Inst::kIdAddss
                              : bin == BIN_SUB_F32 ? x86::Inst::kIdSubss
                              : bin == BIN_MUL_F32 ? x86::Inst::kIdMulss
                                                   : x86::Inst::kIdDivss;
            m_a.emit(id, x86::xmm0, x86::xmm1);
            return;
        }
        case BIN_LT_F:
        case BIN_GT_F:
        case BIN_LE_F:
        case BIN_GE_F:
        case BIN_EQ_F:
        case BIN_NE_F:
            FloatRight(right);  // the left in xmm0 as above
            CompareFloat(bin, r);
            return;
        case BIN_DIV_I32:
            m_a.mov(x86::rax, Imm(right.k));  // a leaf pair: the literal
            DivideByLiteral(OP_DIV_I32_K32, r);
            bDirty = false;
            return;
        default: break;
        }
        // The rest reads all 64 bits of both.
        Extend(r, bDirty);
        const bool bImmediate = bin != BIN_MUL_I64;
        const Operand src = Full(right, bImmediate);
        switch (bin) {
        case BIN_ADD_I64: m_a.emit(x86::Inst::kIdAdd, r, src); return;
        case BIN_SUB_I64: m_a.emit(x86::Inst::kIdSub, r, src); return;
        case BIN_MUL_I64: m_a.emit(x86::Inst::kIdImul, r, src); return;
        case BIN_AND: m_a.emit(x86::Inst::kIdAnd, r, src); return;
        case BIN_OR: m_a.emit(x86::Inst::kIdOr, r, src); return;
        case BIN_XOR: m_a.emit(x86::Inst::kIdXor, r, src); return;
        case BIN_LT_I: Compare(r, src, x86::CondCode::kL); return;
        case BIN_GT_I: Compare(r, src, x86::CondCode::kG); return;
        case BIN_LE_I: Compare(r, src, x86::CondCode::kLE); return;
        case BIN_GE_I: Compare(r, src, x86::CondCode::kGE); return;
        case BIN_EQ_I: Compare(r, src, x86::CondCode::kE); return;
        case BIN_NE_I: Compare(r, src, x86::CondCode::kNE); return;
        default: return;
        }
    }

    // r = r / rax where rax holds a literal that is neither 0 nor -1.
    void DivideByLiteral(uint16_t op, const x86::Gp& r)
    {
        m_a.mov(x86::rdx, x86::rax);  // the divisor
        m_a.mov(x86::rax, r);         // the dividend
        m_a.mov(r, x86::rdx);
        if (op == OP_DIV_I32_K32) {
            m_a.cdq();
            m_a.idiv(r.r32());
            m_a.movsxd(r, x86::eax);
        } else if (op == OP_DIV_U32_K32) {
            m_a.xor_(x86::edx, x86::edx);
            m_a.div(r.r32());
            m_a.mov(r.r32(), x86::eax);
        } else {
            m_a.cqo();
            m_a.idiv(r);
            m_a.mov(r, x86::rax);
        }
    }

    void Store(int nBits, const x86::Gp& r, uint32_t address)
    {
        if (nBits == 16) {
            m_a.mov(Word(address), r.r16());
            return;
        }
        if (m_bHighFirst)
            m_a.ror(r.r32(), Imm(16));
        m_a.mov(Dword(address), r.r32());
    }

    void Mirror(bool bOut)
    {
        const uint32_t from = bOut ? 0 : static_cast<uint32_t>(CSimulator::kMirrorWord);
        const uint32_t to = bOut ? static_cast<uint32_t>(CSimulator::kMirrorWord) : 0;
        m_a.movzx(x86::eax, Word(from));
        m_a.mov(Word(to), x86::ax);
    }

    // The value's truth (bTruth) or its negation as 0 or 1; float by its bits.
    void Truth(const x86::Gp& r, bool bFloat, bool bTruth)
    {
        if (bFloat)
            m_a.and_(r.r32(), Imm(0x7FFFFFFF));  // +0 and -0 are false, NaN true
        else
            m_a.test(r, r);
        m_a.set(bTruth ? x86::CondCode::kNE : x86::CondCode::kE, r.r8());
        m_a.movzx(r.r32(), r.r8());
    }

    void IntToFloat(int nSlot)  // from the 64-bit value, into xmm0
    {
        Flush();
        m_a.xorps(x86::xmm0, x86::xmm0);
        m_a.cvtsi2ss(x86::xmm0, kSlots[nSlot]);
        m_nInXmm0 = nSlot;
    }

private:
    void Load32(const x86::Gp& r, uint32_t address)
    {
        m_a.mov(r.r32(), Dword(address));
        if (m_bHighFirst)
            m_a.ror(r.r32(), Imm(16));
    }

    void ToFloat(const x86::Gp& r, bool b64)
    {
        m_a.xorps(x86::xmm1, x86::xmm1);
        m_a.cvtsi2ss(x86::xmm1, b64 ? r : r.r32());
        m_a.movd(r.r32(), x86::xmm1);
    }

    void Compare(const x86::Gp& r, const Operand& src, x86::CondCode cc)
    {
        m_a.emit(x86::Inst::kIdCmp, r, src);
        m_a.set(cc, r.r8());
        m_a.movzx(r.r32(), r.r8());
    }

    // The right operand of a float op into xmm1.
    void FloatRight(const Right& right)
    {
        switch (right.nKind) {
        case Right::IN_REG: m_a.movd(x86::xmm1, right.reg.r32()); return;
        case Right::IN_IMM:
            m_a.mov(x86::eax, Imm(static_cast<int32_t>(right.k)));
            m_a.movd(x86::xmm1, x86::eax);
            return;
        case Right::IN_MEM: m_a.movd(x86::xmm1, Dword(right.address)); return;
        default: return;  // there already
        }
    }

public:
    // A float value whose slot is stale while it is in xmm0: float ops in a
    // row keep their value there. -1: none.
    int m_nInXmm0 = -1;

    // The slot's value back from xmm0 into its register.
    void Flush()
    {
        if (m_nInXmm0 >= 0)
            m_a.movd(kSlots[m_nInXmm0].r32(), x86::xmm0);
        m_nInXmm0 = -1;
    }

    // The slot's float value into xmm0.
    void ToXmm0(int nSlot)
    {
        if (m_nInXmm0 == nSlot)
            return;
        Flush();
        m_a.movd(x86::xmm0, kSlots[nSlot].r32());
        m_nInXmm0 = nSlot;
    }

    // A FP32 register's value into xmm0 for the slot.
    void LoadFloatToXmm0(int nSlot, uint32_t address)
    {
        Flush();
        if (m_bHighFirst) {
            Load32(x86::rax, address);
            m_a.movd(x86::xmm0, x86::eax);
        } else {
            m_a.movd(x86::xmm0, Dword(address));
        }
        m_nInXmm0 = nSlot;
    }

    // An integer register read as float (CS16 .. CU32) into xmm, by rax.
    void IntRegisterToFloat(const x86::Xmm& xmm, int nSource, uint32_t address)
    {
        switch (nSource) {
        case OPND_CS16: m_a.movsx(x86::eax, Word(address)); break;
        case OPND_CU16: m_a.movzx(x86::eax, Word(address)); break;
        default: Load32(x86::rax, address); break;
        }
        m_a.xorps(xmm, xmm);
        // U32 zero-extended: the 64-bit conversion is exact.
        if (nSource == OPND_CU32)
            m_a.cvtsi2ss(xmm, x86::rax);
        else
            m_a.cvtsi2ss(xmm, x86::eax);
    }

    // The slot's 32 bits (from xmm0 where it is there) to the register at the address.
    void Store32Slot(int nSlot, uint32_t address)
    {
        if (m_nInXmm0 == nSlot && !m_bHighFirst) {
            m_a.movd(Dword(address), x86::xmm0);
            m_nInXmm0 = -1;
            return;
        }
        if (m_nInXmm0 == nSlot)
            Flush();
        Store(32, kSlots[nSlot], address);
    }

private:
    // xmm0 against xmm1.
    void CompareFloat(BinaryKind bin, const x86::Gp& r)
    {
        // ucomiss sets CF and ZF for "below" and "equal", all three flags
        // when either is NaN, for which only != holds.
        switch (bin) {
        case BIN_GT_F: m_a.ucomiss(x86::xmm0, x86::xmm1), m_a.seta(r.r8()); break;
        case BIN_GE_F: m_a.ucomiss(x86::xmm0, x86::xmm1), m_a.setae(r.r8()); break;
        case BIN_LT_F: m_a.ucomiss(x86::xmm1, x86::xmm0), m_a.seta(r.r8()); break;
        case BIN_LE_F: m_a.ucomiss(x86::xmm1, x86::xmm0), m_a.setae(r.r8()); break;
        case BIN_EQ_F:
            m_a.ucomiss(x86::xmm0, x86::xmm1);
            m_a.sete(r.r8());
            m_a.setnp(x86::al);
            m_a.and_(r.r8(), x86::al);
            break;
        default:
            m_a.ucomiss(x86::xmm0, x86::xmm1);
            m_a.setne(r.r8());
            m_a.setp(x86::al);
            m_a.or_(r.r8(), x86::al);
            break;
        }
        m_a.movzx(r.r32(), r.r8());
    }

    x86::Assembler& m_a;
    bool m_bHighFirst;
};

// The statement's ops in order; false (nothing emitted that counts) where
// one is not translated or the stack is deeper than the slots.
bool CanTranslate(const CSimulator::Instr* code, uint32_t from, uint32_t to)
{
    int d = 0;
    for (uint32_t pc = from; pc < to; ++pc) {
        if (!Supported(code[pc]))
            return false;
        // An LL op and the loads need the slot above the top.
        if (d >= kSlotCount)
            return false;
        d = DepthAfter(code[pc], d);
        if (d < 0 || d > kSlotCount)
            return false;
    }
    return d == 0;
}

void Translate(CEmitter& e, x86::Assembler& a, const CSimulator::Instr* code, uint32_t from, uint32_t to)
{
    int d = 0;
    bool aDirty[kSlotCount] = {};  // a slot's sign extension pending (CEmitter::Extend)
    for (uint32_t pc = from; pc < to; ++pc) {
        const CSimulator::Instr& in = code[pc];
        const OpForm& form = kForms.a[in.nOp];
        if (form.nShape != SHAPE_OTHER) {
            // The left operand in its slot (a float one in xmm0), the right
            // where the op takes it.
            const bool bFloat = form.nBin >= BIN_ADD_F32 && form.nBin <= BIN_NE_F;
            CEmitter::Right right;
            switch (form.nShape) {
            case SHAPE_SS:
                --d;
                if (!bFloat || e.m_nInXmm0 == d)
                    e.Flush();
                right.reg = kSlots[d];
                right.bDirty = aDirty[d];
                break;
            case SHAPE_SK:
            case SHAPE_SR:
                if (!bFloat)
                    e.Flush();
                break;
            case SHAPE_LL:
                if (bFloat) {
                    e.LoadFloatToXmm0(d, in.a);  // the left of a float pair is a FP32 register
                } else {
                    e.Flush();
                    e.Load(kSlots[d], form.nLeft, in.a, 0);
                }
                aDirty[d] = false;
                ++d;
                break;
            default: break;
            }
            if (bFloat)
                e.ToXmm0(d - 1);
            if (form.nShape == SHAPE_SK)
                right = e.RightOf(OPND_K, 0, in.k);
            else if (form.nShape == SHAPE_SR)
                right = e.RightOf(form.nRight, in.a, 0);
            else if (form.nShape == SHAPE_LL)
                right = form.nRight == OPND_K ? e.RightOf(OPND_K, 0, in.k)
                                              : e.RightOf(form.nRight, static_cast<uint32_t>(in.k), 0);
            const x86::Gp& r = kSlots[d - 1];
            e.Binary(form.nBin, r, aDirty[d - 1], right);
            if (form.nBin >= BIN_LT_F && form.nBin <= BIN_NE_F)
                e.m_nInXmm0 = -1;  // the truth is in the slot's register
            if (form.nStore) {
                // 16 or 32 bits: the pending extension does not matter.
                if (form.nStore == 32)
                    e.Store32Slot(d - 1, in.w);
                else
                    e.Store(16, r, in.w);
                --d;
            }
            continue;
        }
        if (DepthAfter(in, d) > d)
            aDirty[d] = false;  // a push: it takes a free slot and leaves xmm0 alone
        else if (in.nOp != OP_STORE32 && in.nOp != OP_CVT_F32)
            e.Flush();
        switch (in.nOp) {
        case OP_PUSH_K: e.Load(kSlots[d++], OPND_K, 0, in.k); break;
        case OP_PUSH_S16: e.Load(kSlots[d++], OPND_RS16, in.a, 0); break;
        case OP_PUSH_U16: e.Load(kSlots[d++], OPND_RU16, in.a, 0); break;
        case OP_PUSH_S32: e.Load(kSlots[d++], OPND_RS32, in.a, 0); break;
        case OP_PUSH_U32: e.Load(kSlots[d++], OPND_RU32, in.a, 0); break;
        case OP_PUSH_F32: e.Load(kSlots[d++], OPND_RF32, in.a, 0); break;
        case OP_PUSH_S16_AS_F: e.Load(kSlots[d++], OPND_CS16, in.a, 0); break;
        case OP_PUSH_U16_AS_F: e.Load(kSlots[d++], OPND_CU16, in.a, 0); break;
        case OP_PUSH_S32_AS_F: e.Load(kSlots[d++], OPND_CS32, in.a, 0); break;
        case OP_PUSH_U32_AS_F: e.Load(kSlots[d++], OPND_CU32, in.a, 0); break;
        case OP_CVT_U32:
            a.mov(kSlots[d - 1].r32(), kSlots[d - 1].r32());
            aDirty[d - 1] = false;
            break;
        case OP_CVT_F32:
            e.Extend(kSlots[d - 1], aDirty[d - 1]);
            e.IntToFloat(d - 1);
            break;
        case OP_DIV_I32_K32:
        case OP_DIV_U32_K32:
        case OP_DIV_I64_K:
            e.Extend(kSlots[d - 1], aDirty[d - 1]);
            a.mov(x86::rax, Imm(in.k));
            e.DivideByLiteral(in.nOp, kSlots[d - 1]);
            break;
        case OP_NOT_I:
            e.Extend(kSlots[d - 1], aDirty[d - 1]);
            a.not_(kSlots[d - 1]);
            break;
        case OP_NOT_U32:
            a.not_(kSlots[d - 1].r32());
            aDirty[d - 1] = false;
            break;
        case OP_LNOT_I:
        case OP_TRUTH_I:
            e.Extend(kSlots[d - 1], aDirty[d - 1]);
            e.Truth(kSlots[d - 1], false, in.nOp == OP_TRUTH_I);
            break;
        case OP_LNOT_F: e.Truth(kSlots[d - 1], true, false); break;
        case OP_TRUTH_F: e.Truth(kSlots[d - 1], true, true); break;
        case OP_STORE16: e.Store(16, kSlots[--d], in.a); break;
        case OP_STORE32:
            --d;
            e.Store32Slot(d, in.a);  // a slot in xmm0 straight from there
            break;
        case OP_MIRROR_OUT: e.Mirror(true); break;
        case OP_MIRROR_IN: e.Mirror(false); break;
        default: break;
        }
    }
    e.Flush();
}

}  // namespace

struct CSimNative::Impl {
    JitRuntime runtime;
};

CSimNative::CSimNative() : m_pImpl(new Impl) {}
CSimNative::~CSimNative() { delete m_pImpl; }

bool CSimNative::IsAvailable() { return true; }

int CSimNative::TranslateBody(CSimulator::Instr* code, const std::vector<CSimulator::Span>& statements,
                              bool bHighFirst, const void* pNativeHandler)
{
    // Runs of statements that follow one another and can all be translated.
    struct Run {
        uint32_t nFrom, nTo;
        Label label;
    };
    // Any error of the assembler leaves the body to the interpreter.
    struct Errors : ErrorHandler {
        bool bFailed = false;
        void handleError(Error, const char*, BaseEmitter*) override { bFailed = true; }
    } errors;
    CodeHolder holder;
    holder.init(m_pImpl->runtime.environment());
    holder.setErrorHandler(&errors);
    x86::Assembler a(&holder);
    CEmitter e(a, bHighFirst);
    std::vector<Run> runs;
    bool bOpen = false;
    for (const CSimulator::Span& s : statements) {
        if (s.nFrom == s.nTo)
            continue;  // an empty statement: nothing to run either way
        if (!CanTranslate(code, s.nFrom, s.nTo)) {
            if (bOpen)
                a.ret();  // the run ends before this statement
            bOpen = false;
            continue;
        }
        if (!bOpen || runs.back().nTo != s.nFrom) {
            if (bOpen)
                a.ret();
            runs.push_back(Run{s.nFrom, s.nFrom, a.newLabel()});
            a.bind(runs.back().label);
            bOpen = true;
        }
        Translate(e, a, code, s.nFrom, s.nTo);
        runs.back().nTo = s.nTo;
    }
    if (runs.empty())
        return 0;
    a.ret();
    if (errors.bFailed)
        return 0;
    void* pBase = nullptr;
    if (m_pImpl->runtime.add(&pBase, &holder) != kErrorOk)
        return 0;
    for (const Run& run : runs) {
        CSimulator::Instr& first = code[run.nFrom];
        first.nOp = OP_NATIVE;
        first.pHandler = pNativeHandler;
        first.a = run.nTo;
        first.k =
            static_cast<int64_t>(reinterpret_cast<uintptr_t>(pBase) + holder.labelOffsetFromBase(run.label));
    }
    return static_cast<int>(runs.size());
}

#else

struct CSimNative::Impl {};
CSimNative::CSimNative() : m_pImpl(nullptr) {}
CSimNative::~CSimNative() = default;
bool CSimNative::IsAvailable() { return false; }
int CSimNative::TranslateBody(CSimulator::Instr*, const std::vector<CSimulator::Span>&, bool, const void*)
{
    return 0;
}

#endif
