#pragma once

// Texts a user reads, marked where they are written, as git's _() marks
// them. The Chinese text is the key; the catalogue (i18n/tavrin_en.ts, made
// into a .qm by the build) gives the English one. The cores stay free of
// Qt: the windows and the command line install the hook that looks a text
// up in Qt's catalogue, and without a hook a text is its own translation.
//
//   TR("无法打开文件")      the text in the user's language, now
//   N_("过程")              marked only, for tables; translated where shown
//                           with TranslateText(row.pszLabel)
//   FormatText(TR("文件“%1”不存在"), {name})   words put in after translation
//   TRC("placeholder", "连接")  a word that reads two ways in English, with
//                           the sense named; NC_ marks one for a table. A
//                           sense the catalogue lacks falls back to the
//                           word's plain translation.
//   FormatText(TRN("%1 个错误", n), {std::to_string(n)})   a text with a count:
//                           English has a form for one and one for more
//
// A marked text is a string literal (adjacent literals are one text) so
// that the catalogue's check (scripts/translations --check) finds it.

#include <initializer_list>
#include <string>

#define TR(text) TranslateText(text)
#define N_(text) text
#define TRC(context, text) TranslateTextIn(context, text)
#define NC_(context, text) text
#define TRN(text, count) TranslateCount(text, count)

// The sense of an option's placeholder (FILE, LINK) in the usage texts.
constexpr const char* kPlaceholderSense = "placeholder";

// The text's translation in the running language, or the text itself. The
// pointer stays valid for the life of the process.
const char* TranslateText(const char* pszSource);
// The same, in one sense (null: the plain text).
const char* TranslateTextIn(const char* pszContext, const char* pszSource);
// The text's form for the count; the count is put in by the caller.
const char* TranslateCount(const char* pszSource, long long nCount);

// Looks one Chinese text up, in a sense (null: none) and for a count (-1:
// none); returns it unchanged when the catalogue has no translation. Called
// from any thread.
using TranslationHook = std::string (*)(const char* pszContext, const char* pszSource, int nCount);
// Installed once, before the first text is translated (null: none).
void SetTranslationHook(TranslationHook hook);

// The pattern with %1..%9 replaced by the arguments, as Qt's arg() does, so
// that a translation may put the words in another order. "%%" is one "%".
std::string FormatText(const std::string& strPattern, std::initializer_list<std::string> args);
