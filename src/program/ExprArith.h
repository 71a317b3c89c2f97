#pragma once
// C's arithmetic on the values of an expression as the simulator holds
// them: 64 bits, integers sign-correct for their C type (int, unsigned
// long, long long), FP32 as its bits. One definition for the pass loop's
// ops, the evaluator of ExprEval.h and so the constant folder, so that
// they cannot compute a value differently. Integer division is here only
// where it cannot fault; DivisionFault says where it does.

#include <cstdint>
#include <cstring>

#include "model/ScalarType.h"

namespace exprarith {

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

// int and unsigned long wrap in 32 bits, long long in 64.
inline int64_t AddS32(int64_t a, int64_t b)
{
    return Sext32(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t SubS32(int64_t a, int64_t b)
{
    return Sext32(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t MulS32(int64_t a, int64_t b)
{
    return Sext32(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t AddU32(int64_t a, int64_t b)
{
    return Zext32(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t SubU32(int64_t a, int64_t b)
{
    return Zext32(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t MulU32(int64_t a, int64_t b)
{
    return Zext32(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t AddS64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t SubS64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t MulS64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Divisions whose divisor is neither 0 nor, for the signed ones at their
// least value, -1.
inline int64_t DivS32(int64_t a, int64_t b) { return static_cast<int32_t>(a) / static_cast<int32_t>(b); }
inline int64_t DivU32(int64_t a, int64_t b) { return static_cast<uint32_t>(a) / static_cast<uint32_t>(b); }
inline int64_t DivS64(int64_t a, int64_t b) { return a / b; }

// The faults of an integer division, as the simulator names them.
extern const char* const kDivideByZero;    // "整数除以零"
extern const char* const kDivideOverflow;  // "整数除法溢出"

// The fault of a / b in the integer type (S32, U32 or S64), or null.
inline const char* DivisionFault(ScalarType type, int64_t a, int64_t b)
{
    if (b == 0)
        return kDivideByZero;
    if (b == -1 && (type == SCALAR_S32 ? a == INT32_MIN : type == SCALAR_S64 && a == INT64_MIN))
        return kDivideOverflow;
    return nullptr;
}

// ~ of an int or long long as held, and of an unsigned long.
inline int64_t NotSigned(int64_t a) { return ~a; }
inline int64_t NotU32(int64_t a) { return Zext32(~static_cast<uint64_t>(a)); }

// The NaN an invalid operation on numbers makes (inf - inf, 0 * inf, 0 / 0),
// x86's: a NaN literal's text is written as 0.0f / 0.0f.
constexpr uint32_t kDefaultNanBits = 0xFFC00000u;
constexpr uint32_t kQuietNanBit = 0x00400000u;

inline bool IsNanBits(uint32_t bits) { return (bits & 0x7FFFFFFFu) > 0x7F800000u; }

// The NaN of an operation whose result is NaN: the left operand's if it is
// one, else the right one's, made quiet; else the default NaN. It is SSE's
// rule with the operands in the text's order, written out, because the
// compiler may swap the operands of + and * and so keep the other NaN.
inline int64_t NanResult(int64_t a, int64_t b)
{
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    if (IsNanBits(ua))
        return ua | kQuietNanBit;
    if (IsNanBits(ub))
        return ub | kQuietNanBit;
    return kDefaultNanBits;
}

// A result that compares unequal to itself is NaN; a number goes out as it
// came from the processor.
inline int64_t FloatResult(float r, int64_t a, int64_t b) { return r == r ? FromFloat(r) : NanResult(a, b); }

// The four operations by the rule in C, for every processor.
inline int64_t RuleAddF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) + AsFloat(b), a, b); }
inline int64_t RuleSubF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) - AsFloat(b), a, b); }
inline int64_t RuleMulF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) * AsFloat(b), a, b); }
inline int64_t RuleDivF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) / AsFloat(b), a, b); }

#if defined(__x86_64__) && defined(__GNUC__)
// SSE's scalar ops follow the rule themselves when the left operand is the
// destination; the instruction is written out so that no compiler swaps
// the operands, and the pass loop pays nothing for the rule.
#define TAVRIN_SSE_OP(NAME, INSN)                                                                            \
    inline int64_t NAME(int64_t a, int64_t b)                                                                \
    {                                                                                                        \
        float x = AsFloat(a);                                                                                \
        const float y = AsFloat(b);                                                                          \
        __asm__(INSN " %1, %0" : "+x"(x) : "xm"(y));                                                         \
        return FromFloat(x);                                                                                 \
    }
TAVRIN_SSE_OP(AddF32, "addss")
TAVRIN_SSE_OP(SubF32, "subss")
TAVRIN_SSE_OP(MulF32, "mulss")
TAVRIN_SSE_OP(DivF32, "divss")
#undef TAVRIN_SSE_OP
#else
inline int64_t AddF32(int64_t a, int64_t b) { return RuleAddF32(a, b); }
inline int64_t SubF32(int64_t a, int64_t b) { return RuleSubF32(a, b); }
inline int64_t MulF32(int64_t a, int64_t b) { return RuleMulF32(a, b); }
inline int64_t DivF32(int64_t a, int64_t b) { return RuleDivF32(a, b); }
#endif

// Comparisons give an int, 0 or 1; a NaN is unequal to everything.
inline int64_t LtF32(int64_t a, int64_t b) { return AsFloat(a) < AsFloat(b); }
inline int64_t GtF32(int64_t a, int64_t b) { return AsFloat(a) > AsFloat(b); }
inline int64_t LeF32(int64_t a, int64_t b) { return AsFloat(a) <= AsFloat(b); }
inline int64_t GeF32(int64_t a, int64_t b) { return AsFloat(a) >= AsFloat(b); }
inline int64_t EqF32(int64_t a, int64_t b) { return AsFloat(a) == AsFloat(b); }
inline int64_t NeF32(int64_t a, int64_t b) { return AsFloat(a) != AsFloat(b); }

// A value's truth in its type: a float is false at +0 and -0 only.
inline bool TruthF32(int64_t a) { return AsFloat(a) != 0.0f; }
inline bool Truth(ScalarType type, int64_t a) { return type == SCALAR_FP32 ? TruthF32(a) : a != 0; }

// An integer value of any type to float, rounded as C converts it.
inline int64_t IntToF32(int64_t a) { return FromFloat(static_cast<float>(a)); }

// A register's bits as C reads the register: short and unsigned short
// promoted to int, the 32-bit types as they are, FP32 its bits.
inline int64_t PromoteRegister(ScalarType type, uint32_t nBits)
{
    switch (type) {
    case SCALAR_S16: return static_cast<int16_t>(nBits & 0xFFFF);
    case SCALAR_U16: return nBits & 0xFFFF;
    case SCALAR_S32: return static_cast<int32_t>(nBits);
    default: return nBits;  // U32, FP32
    }
}

}  // namespace exprarith
