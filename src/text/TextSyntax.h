#pragma once

// The words of the text form, shared by its writer and its reader so that
// the two cannot drift apart, and the UTF-8 test both use.

#include <cstddef>
#include <cstdint>

namespace text_syntax {

constexpr const char* kProcedure = "过程";
constexpr const char* kCondition = "条件";
constexpr const char* kSource = "源";
constexpr const char* kTrue = "TRUE";
constexpr const char* kFalse = "FALSE";
constexpr const char* kGlobal = "全局";
constexpr const char* kFunction = "函数";
constexpr const char* kNone = "无效";
// A statement kept as its bytes: the reader refuses it.
constexpr const char* kDamaged = "损坏";
// Mode bytes no editor sets are written as this word and the number.
constexpr const char* kUnknownMode = "模式";

// Mode names by ExecMode, as the item list shows them.
constexpr const char* kModeNames[4] = {"条件单次", "条件常态", "常态执行", "单次执行"};
// The procedure editor's name for mode 3, read as well.
constexpr const char* kModeOnceEditorName = "单次常态";

// The FP32 quiet NaN the plain word "nan" stands for; any other NaN is
// written with its bits.
constexpr uint32_t kPlainNanBits = 0x7FC00000u;

// Length of the UTF-8 sequence at p (up to end), or 0 when it is not one.
inline size_t Utf8Length(const char* p, const char* end)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    size_t n;
    uint32_t cp;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (static_cast<size_t>(end - p) < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char d = static_cast<unsigned char>(p[i]);
        if ((d & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace text_syntax
