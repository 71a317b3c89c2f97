#pragma once
// C's arithmetic on the values of an expression as the simulator holds
// them: 64 bits, integers sign-correct for their C type, FP32 as its bits.
// One definition for the pass loop's ops, the constant folder and the
// evaluator of ExprEval.h, so that they cannot compute a value differently.

#include <cstdint>
#include <cstring>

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

inline int64_t AddF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) + AsFloat(b), a, b); }
inline int64_t SubF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) - AsFloat(b), a, b); }
inline int64_t MulF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) * AsFloat(b), a, b); }
inline int64_t DivF32(int64_t a, int64_t b) { return FloatResult(AsFloat(a) / AsFloat(b), a, b); }

}  // namespace exprarith
