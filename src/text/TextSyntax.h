#pragma once

// The words of the text form, shared by its writer and its reader so that
// the two cannot drift apart.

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

// Data type names by type index (S16, U16, S32, U32, FP32).
constexpr const char* kTypeNames[5] = {"S16", "U16", "S32", "U32", "FP32"};

// The FP32 quiet NaN the plain word "nan" stands for; any other NaN is
// written with its bits.
constexpr uint32_t kPlainNanBits = 0x7FC00000u;

}  // namespace text_syntax
