/*
 * Describes command options as data rows, reads a command line against them and formats the usage
 * text from the same rows. A row points at the ParsedArgs field it fills through a member pointer,
 * and its kind says which pointer is in use. ParseArguments stores flags, texts and lists while it
 * walks the words, but keeps integer and callback values aside until the shape of the line has
 * been accepted. The layout counts display columns instead of bytes, so that Chinese text lines
 * up.
 */
#include "app/CliOptions.h"

#include <algorithm>
#include <cstdint>

#include "model/NumberText.h"
#include "model/Translate.h"

namespace cli {

namespace {

constexpr size_t kColumns = 80;
// A longer option name puts its help on a line of its own.
constexpr size_t kMaxNameColumn = 34;

const OptionDef* FindLong(const CommandDef& command, const std::string& name)
{
    // Help belongs to each command without being in its listOptions, so it is matched separately,
    // and first.
    if (name == HelpOption().pszName)
        return &HelpOption();
    for (const OptionDef& option : command.listOptions) {
        if (name == option.pszName)
            return &option;
    }
    return nullptr;
}

const OptionDef* FindShort(const CommandDef& command, char ch)
{
    if (ch == HelpOption().chShort)
        return &HelpOption();
    for (const OptionDef& option : command.listOptions) {
        // chShort is 0 for a row without a letter, which must not match anything.
        if (option.chShort != 0 && ch == option.chShort)
            return &option;
    }
    return nullptr;
}

bool IsGiven(const OptionDef& option, const ParsedArgs& parsed)
{
    switch (option.nKind) {
    case OPTION_FLAG: return parsed.*option.pbFlag;
    // An empty field can stand for "not given" because StoreValue refuses empty text for rows
    // without a check of their own.
    case OPTION_VALUE: return !(parsed.*option.pstrValue).empty();
    case OPTION_LIST: return !(parsed.*option.plistValues).empty();
    case OPTION_INTEGER: return (parsed.*option.pnValue).has_value();
    case OPTION_CALLBACK: return false;
    }
    return false;
}

// The values of typed rows wait until the command line has been read as a
// whole, so that its shape is refused first, as it is for every command.
using TypedValues = std::vector<std::pair<const OptionDef*, std::string>>;

// Checks a value, then stores it or sets it aside. shown is the option as the user spelled it and
// serves the message. A row with pCheck decides for itself whether empty text is allowed. error
// must come in empty: it is tested after the check, and leftover text would make a good value
// fail.
bool StoreValue(const OptionDef& option, const std::string& shown, const std::string& value,
                ParsedArgs& parsed, TypedValues& typed, std::string& error)
{
    if (option.pCheck)
        error = option.pCheck(value);
    else if (value.empty())
        error = FormatText(TR("选项 %1 的值为空"), {shown});
    if (!error.empty())
        return false;
    switch (option.nKind) {
    case OPTION_FLAG: break;
    case OPTION_VALUE: parsed.*option.pstrValue = value; break;
    case OPTION_LIST: (parsed.*option.plistValues).push_back(value); break;
    case OPTION_INTEGER:
    case OPTION_CALLBACK: {
        // Rows are told apart by address, which works because typed points into the command's own
        // list, unchanged during parsing. A repeated option replaces its value but keeps its first
        // place.
        const auto it =
            std::find_if(typed.begin(), typed.end(), [&](const auto& t) { return t.first == &option; });
        if (it != typed.end())
            it->second = value;  // the last counts
        else
            typed.emplace_back(&option, value);
        break;
    }
    }
    return true;
}

// The value of an option that takes one: the part of the word after its
// name (pAttached), else the next word.
bool TakeValue(const OptionDef& option, const std::string& shown, const std::string* pAttached,
               const std::vector<std::string>& args, size_t& i, ParsedArgs& parsed, TypedValues& typed,
               std::string& error)
{
    // "--name=" arrives as a non-null pointer to empty text, so it is judged as an empty value and
    // does not take the next word.
    if (pAttached)
        return StoreValue(option, shown, *pAttached, parsed, typed, error);
    if (i + 1 >= args.size()) {
        error = FormatText(TR("选项 %1 缺少值"), {shown});
        return false;
    }
    // Moving the caller's index keeps the value from being read again as a word of its own. The
    // next word is taken whatever it looks like, even with a leading dash.
    return StoreValue(option, shown, args[++i], parsed, typed, error);
}

}  // namespace

std::string NotInRangeText(const std::string& name, long long nMin, long long nMax, const std::string& value)
{
    return FormatText(TR("--%1 应为 %2 到 %3 之间的整数：'%4'"),
                      {name, std::to_string(nMin), std::to_string(nMax), value});
}

namespace {

// Converts a typed row's value into its field.
bool ConvertValue(const OptionDef& option, const std::string& value, ParsedArgs& parsed, std::string& error)
{
    // A callback fills parsed itself and reports success by returning empty text.
    if (option.nKind == OPTION_CALLBACK) {
        error = option.pCallback(value, parsed);
        return error.empty();
    }
    long long n = 0;
    if (!ReadWholeNumber(value, option.nMin, option.nMax, &n)) {
        error = NotInRangeText(option.pszName, option.nMin, option.nMax, value);
        return false;
    }
    parsed.*option.pnValue = n;
    return true;
}

// Brackets mark an optional row and dots one that may repeat. An optional list option "x" with
// placeholder V gives "[--x V]...", a required one "--x V...". The letter is preferred to the long
// name when there is one.
std::string SynopsisForm(const OptionDef& option)
{
    std::string form =
        option.chShort != 0 ? std::string("-") + option.chShort : std::string("--") + option.pszName;
    if (option.nKind != OPTION_FLAG)
        form += std::string(" ") + TranslateTextIn(kPlaceholderSense, option.pszSynopsisValue
                                                                          ? option.pszSynopsisValue
                                                                          : option.pszValue);
    if (!option.bRequired)
        form = "[" + form + "]";
    if (option.nKind == OPTION_LIST)
        form += "...";
    return form;
}

// The synopsis in the pieces it may be wrapped between.
std::vector<std::string> SynopsisParts(const CommandDef& command)
{
    // The program and command names form one part, so a line break cannot come between them.
    std::vector<std::string> parts = {std::string("tavrin ") + command.pszName};
    if (*command.pszOperands)
        parts.emplace_back(TranslateTextIn(kPlaceholderSense, command.pszOperands));
    for (const OptionDef& option : command.listOptions) {
        // Rows passed through Unlisted are left out here but still appear in the option list of
        // the help.
        if (option.bInSynopsis)
            parts.push_back(SynopsisForm(option));
    }
    return parts;
}

}  // namespace

namespace {

// What every row has; each kind adds the field it fills.
OptionDef BaseOption(const char* name, OptionKind nKind, const char* placeholder, const char* help)
{
    OptionDef option;
    option.pszName = name;
    option.nKind = nKind;
    option.pszValue = placeholder;
    option.pszHelp = help;
    return option;
}

}  // namespace

OptionDef FlagOption(const char* name, bool ParsedArgs::*field, const char* help)
{
    OptionDef option = BaseOption(name, OPTION_FLAG, "", help);
    option.pbFlag = field;
    return option;
}

OptionDef ValueOption(const char* name, const char* placeholder, std::string ParsedArgs::*field,
                      const char* help, OptionCheck check)
{
    OptionDef option = BaseOption(name, OPTION_VALUE, placeholder, help);
    option.pstrValue = field;
    option.pCheck = check;
    return option;
}

OptionDef ListOption(const char* name, const char* placeholder, std::vector<std::string> ParsedArgs::*field,
                     const char* help)
{
    OptionDef option = BaseOption(name, OPTION_LIST, placeholder, help);
    option.plistValues = field;
    return option;
}

// The range is applied by ConvertValue after the whole line has been read. The field is an
// optional, so a command can tell an explicit 0 from an option that was not given, as RunMonitor
// does for --pre.
OptionDef IntegerOption(const char* name, const char* placeholder,
                        std::optional<long long> ParsedArgs::*field, long long nMin, long long nMax,
                        const char* help)
{
    OptionDef option = BaseOption(name, OPTION_INTEGER, placeholder, help);
    option.pnValue = field;
    option.nMin = nMin;
    option.nMax = nMax;
    return option;
}

OptionDef CallbackOption(const char* name, const char* placeholder, OptionCallback callback, const char* help)
{
    OptionDef option = BaseOption(name, OPTION_CALLBACK, placeholder, help);
    option.pCallback = callback;
    return option;
}

// Like the modifiers below, this takes the row by value and returns the changed copy. Calls can
// therefore be nested, and a command can adjust a shared row without changing it for others.
OptionDef WithShort(OptionDef option, char chShort)
{
    option.chShort = chShort;
    return option;
}

OptionDef Shown(OptionDef option, const char* placeholder)
{
    option.pszSynopsisValue = placeholder;
    return option;
}

OptionDef Required(OptionDef option)
{
    option.bRequired = true;
    return option;
}

OptionDef Unlisted(OptionDef option)
{
    option.bInSynopsis = false;
    return option;
}

const OptionDef& HelpOption()
{
    // A single object for the whole run, so FindLong and FindShort can hand out its address.
    static const OptionDef help =
        Unlisted(WithShort(FlagOption("help", &ParsedArgs::bHelp, N_("显示本用法")), 'h'));
    return help;
}

// On failure this returns false with the reason in *pError, and parsed may be partly filled. With
// bHelp set it returns true although operands and required options may be unchecked, so a caller
// has to look at bHelp before using the rest. *pError must be empty on entry, as StoreValue needs
// it.
bool ParseArguments(const CommandDef& command, const std::vector<std::string>& args, ParsedArgs& parsed,
                    std::string* pError)
{
    std::string& error = *pError;
    // --help anywhere wins over every mistake around it, as the user who
    // asked for it wants to see how to correct them.
    for (const std::string& arg : args) {
        // After "--" the words are operands, so "--help" there names a file.
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            parsed.bHelp = true;
            return true;
        }
    }
    bool bOperandsOnly = false;
    TypedValues typed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-" alone names a file as any other word does.
        if (bOperandsOnly || arg.size() < 2 || arg[0] != '-') {
            // An empty word lands here as well, since it is shorter than 2.
            parsed.listOperands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            bOperandsOnly = true;
            continue;
        }
        if (arg[1] == '-') {
            const size_t eq = arg.find('=');
            // The first "=" ends the name: "--out=a=b" has it at 5, so the name is the 3
            // characters from 2, "out", and the value is "a=b".
            const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const std::string shown = "--" + name;
            const OptionDef* pOption = FindLong(command, name);
            if (!pOption) {
                error = FormatText(TR("未知的选项“%1”"), {shown});
                return false;
            }
            if (pOption->nKind == OPTION_FLAG) {
                if (eq != std::string::npos) {
                    error = FormatText(TR("选项 %1 不带值"), {shown});
                    return false;
                }
                parsed.*pOption->pbFlag = true;
                continue;
            }
            const std::string attached = eq != std::string::npos ? arg.substr(eq + 1) : std::string();
            if (!TakeValue(*pOption, shown, eq != std::string::npos ? &attached : nullptr, args, i, parsed,
                           typed, error))
                return false;
            continue;
        }
        // One-letter options: flags may share the dash ("-hv"); a value is
        // the rest of the word or the next word ("-oOUT", "-o OUT").
        for (size_t k = 1; k < arg.size(); ++k) {
            const std::string shown = std::string("-") + arg[k];
            const OptionDef* pOption = FindShort(command, arg[k]);
            if (!pOption) {
                error = FormatText(TR("未知的选项“%1”"), {shown});
                return false;
            }
            if (pOption->nKind == OPTION_FLAG) {
                parsed.*pOption->pbFlag = true;
                continue;
            }
            // "-hoOUT" sets the flag h, then o takes "OUT". If the letter ends the word, TakeValue
            // gets a null pointer and uses the next word instead.
            const std::string attached = arg.substr(k + 1);
            if (!TakeValue(*pOption, shown, k + 1 < arg.size() ? &attached : nullptr, args, i, parsed, typed,
                           error))
                return false;
            // The rest of the word was the value, so its characters must not be read as further
            // letters.
            break;
        }
    }
    // The scan at the top compares whole words, so help inside a group such as "-hv" is found
    // here. An error met during the walk has already returned by then.
    if (parsed.bHelp)
        return true;

    const int nOperands = static_cast<int>(parsed.listOperands.size());
    if (nOperands < command.nMinOperands) {
        error = nOperands == 0 ? TR("没有给出程序文件") : TR("给出的文件太少");
        return false;
    }
    // A negative maximum means that any number of operands is allowed.
    if (command.nMaxOperands >= 0 && nOperands > command.nMaxOperands) {
        if (command.nMaxOperands == 0)
            error = FormatText(TR("%1 不带参数：“%2”"), {command.pszName, parsed.listOperands.front()});
        else
            error = command.nMaxOperands == 1 ? TR("只能给出一个程序文件") : TR("给出的文件太多");
        return false;
    }
    for (const OptionDef& option : command.listOptions) {
        if (option.bRequired && !IsGiven(option, parsed)) {
            error = FormatText(TR("%1 需要 %2"), {command.pszName, SynopsisForm(option)});
            return false;
        }
    }
    // Runs in the order in which the options first appeared and stops at the first bad value,
    // leaving the earlier ones converted.
    for (const auto& [pOption, value] : typed) {
        if (!ConvertValue(*pOption, value, parsed, error))
            return false;
    }
    return true;
}

std::string FormatSynopsis(const CommandDef& command)
{
    std::string text;
    for (const std::string& part : SynopsisParts(command)) text += (text.empty() ? "" : " ") + part;
    return text;
}

std::string FormatSynopsisLines(const CommandDef& command, size_t nIndent)
{
    const std::vector<std::string> parts = SynopsisParts(command);
    // Continuation lines start below the first part after the command name. With an indent of 2
    // and a first part 11 columns wide, they are indented by 14.
    const std::string hang(nIndent + DisplayWidth(parts.front()) + 1, ' ');
    std::string text(nIndent, ' ');
    text += parts.front();
    size_t nWidth = nIndent + DisplayWidth(parts.front());
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t nPart = DisplayWidth(parts[i]);
        // A part that would bring the line to 80 columns goes to the next one, so a wrapped line
        // has at most 79 unless a single part is longer. The second test keeps the first part
        // after the command name on its line, however long: nWidth is then one less than the hang.
        if (nWidth + 1 + nPart >= kColumns && nWidth > hang.size()) {
            text += "\n" + hang + parts[i];
            nWidth = hang.size() + nPart;
        } else {
            text += " " + parts[i];
            nWidth += 1 + nPart;
        }
    }
    return text + "\n";
}

// bCommandPlaceholder picks the placeholder a command set through Shown, where there is one, over
// the row's general one.
std::string FormatOptionName(const OptionDef& option, bool bCommandPlaceholder)
{
    std::string name;
    if (option.chShort != 0)
        name = std::string("-") + option.chShort + ", ";
    name += std::string("--") + option.pszName;
    if (option.nKind != OPTION_FLAG) {
        const char* placeholder =
            bCommandPlaceholder && option.pszSynopsisValue ? option.pszSynopsisValue : option.pszValue;
        name += std::string(" ") + TranslateTextIn(kPlaceholderSense, placeholder);
    }
    return name;
}

std::string FormatOptionList(const std::vector<const OptionDef*>& options, bool bCommandPlaceholder)
{
    // The first pass finds the widest name within the limit, the second lays out the lines. Names
    // 10, 20 and 40 wide give nColumn 20 and help texts at column 25: the first name gets 13
    // spaces after it, and the third, being wider, has its help on the next line behind 25 spaces.
    size_t nColumn = 0;
    for (const OptionDef* pOption : options) {
        const size_t nWidth = DisplayWidth(FormatOptionName(*pOption, bCommandPlaceholder));
        if (nWidth <= kMaxNameColumn)
            nColumn = std::max(nColumn, nWidth);
    }
    std::string text;
    for (const OptionDef* pOption : options) {
        const std::string name = FormatOptionName(*pOption, bCommandPlaceholder);
        const size_t nWidth = DisplayWidth(name);
        text += "  " + name;
        if (nWidth > nColumn)
            text += "\n" + std::string(2 + nColumn + 3, ' ');
        else
            text += std::string(nColumn - nWidth + 3, ' ');
        text += std::string(TranslateText(pOption->pszHelp)) + "\n";
    }
    return text;
}

std::string FormatCommandHelp(const CommandDef& command)
{
    std::vector<const OptionDef*> options;
    for (const OptionDef& option : command.listOptions) options.push_back(&option);
    // Help is not in listOptions, so it is added by hand and comes last.
    options.push_back(&HelpOption());
    return TR("用法：") + std::string("\n") + FormatSynopsisLines(command, 2) + "      " +
           TranslateText(command.pszSummary) + "\n\n" + TR("选项：") + "\n" + FormatOptionList(options, true);
}

// Counts terminal columns, 2 for a character in the wide ranges below and 1 for others. "连接" is 6
// bytes but 4 columns, so padding by size() would shift the help texts.
size_t DisplayWidth(const std::string& utf8)
{
    size_t nWidth = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length. A stray continuation byte counts as 1, so the loop still
        // moves on.
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text is shortened to the bytes present, so the
        // inner loop stays within the string.
        len = std::min(len, utf8.size() - i);
        // The mask keeps the lead byte's payload: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. For
        // "连", bytes E8 BF 9E, that is 8, then 0x23F, then 0x8FDE, which falls in the second range
        // and counts 2.
        uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool bWide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                           (cp >= 0xFFE0 && cp <= 0xFFE6);
        nWidth += bWide ? 2 : 1;
        i += len;
    }
    return nWidth;
}

}  // namespace cli
