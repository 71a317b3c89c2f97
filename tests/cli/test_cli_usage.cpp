// The option tables: what the parser makes of a command line, and the usage
// they print, which the README and the manual page must show as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/CliCommands.h"
#include "model/Translate.h"

using namespace cli;

namespace {

// Binary mode keeps the bytes as they are, so a CR before a newline would stay in the text. A file
// that can't be opened gives an empty string and no error here.
std::string ReadSource(const std::string& name)
{
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A newline ends a line instead of parting two: "a\nb\n" gives two entries and an empty text gives
// none. Blank lines in the middle stay as empty strings.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    // Without this test an all-blank string would pass npos to substr, which throws. Spaces alone
    // are trimmed; a tab stays.
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Comparing one text lets gtest print a difference line by line. The newline after each entry
// keeps an empty list apart from a list with one empty entry.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A roff request's arguments: words, or "quoted words".
std::vector<std::string> RoffArguments(const std::string& text)
{
    std::vector<std::string> args;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            const size_t end = text.find('"', i + 1);
            // Without a closing quote the rest of the line is the argument. Otherwise the length
            // leaves out both quotes: for "a b" at 0, end is 4 and the length 3.
            args.push_back(text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            // The last word has no space behind it; min turns that npos into the text's end, which
            // also stops the loop.
            const size_t end = std::min(text.find(' ', i), text.size());
            args.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return args;
}

// What a line of the manual page's synopsis shows: .B and .I join their
// words with spaces, .RB, .IR and the like alternate fonts without one.
std::string RoffText(const std::string& line)
{
    std::string text;
    // ".B a b" gives "a b", ".RB [ x ]" gives "[x]", and a line of neither shape is taken as it
    // stands.
    if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) {
        for (const std::string& arg : RoffArguments(line.substr(3))) text += (text.empty() ? "" : " ") + arg;
    } else if (line.size() > 4 && line[0] == '.' && line[3] == ' ') {
        for (const std::string& arg : RoffArguments(line.substr(4))) text += arg;
    } else {
        text = line;
    }
    std::string plain;
    // The backslash alone is dropped and the next turn adds the minus, so \-\-help becomes --help.
    // Other escapes pass through.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-')
            continue;
        plain += text[i];
    }
    return plain;
}

// The section of the manual page from ".SH NAME" to the next one.
std::vector<std::string> ManSection(const std::string& name, const std::string& page = "doc/tavrin.1")
{
    std::vector<std::string> section;
    // The wanted heading turns this on and the next .SH turns it off, so a missing section gives
    // an empty list. The heading must match to the last character.
    bool bIn = false;
    for (const std::string& line : Lines(ReadSource(page))) {
        if (line.rfind(".SH ", 0) == 0) {
            bIn = line == ".SH " + name;
            continue;
        }
        if (bIn)
            section.push_back(line);
    }
    return section;
}

// Each .br starts a new form, and the lines between are joined into one, however the page wraps
// them. The list starts with one empty form, so a missing section gives one empty entry, not none.
std::vector<std::string> ManSynopses(const std::string& section = "用法",
                                     const std::string& page = "doc/tavrin.1")
{
    std::vector<std::string> forms(1);
    for (const std::string& line : ManSection(section, page)) {
        if (line == ".br") {
            forms.emplace_back();
            continue;
        }
        const std::string text = RoffText(line);
        // The space goes between two non-empty pieces, so neither a form's first line nor a line
        // without text adds a stray blank that would break the comparison.
        forms.back() += (forms.back().empty() || text.empty() ? "" : " ") + text;
    }
    return forms;
}

// The first sh block under the README's "## Command line", without the
// build/ in front and the comments behind.
std::vector<std::string> ReadmeSynopses()
{
    std::vector<std::string> forms;
    const std::vector<std::string> lines = Lines(ReadSource("README.md"));
    size_t i = 0;
    while (i < lines.size() && lines[i] != "## Command line") ++i;
    while (i < lines.size() && lines[i] != "```sh") ++i;
    // The first ++i steps over the opening fence. If the heading or the fence is not found, i is
    // already at the end and the result stays empty.
    for (++i; i < lines.size() && lines[i] != "```"; ++i) {
        // A comment needs a blank before its #, so a # inside a word stays. Without one, find
        // returns npos and substr takes the whole line.
        std::string form = lines[i].substr(0, lines[i].find(" #"));
        if (form.rfind("build/", 0) == 0)
            form.erase(0, 6);
        forms.push_back(Trim(form));
    }
    return forms;
}

// The English catalogue as the program reads it, for the usage in English.
std::map<std::string, std::string>& EnglishTexts()
{
    // ReadEnglishCatalogue fills this map and EnglishText looks in it. The hook's parameters have
    // no room for a map, so both reach it through here.
    static std::map<std::string, std::string> texts;
    return texts;
}

std::string XmlText(std::string text)
{
    // &amp; has to come last: "&amp;lt;" stands for the text "&lt;", and with the ampersand
    // replaced first, the &lt; pass would turn it into "<".
    const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [pszEntity, pszText] : kEntities) {
        // Each replacement is one character long, so going on at at + 1 steps over it: "&amp;amp;"
        // becomes "&amp;" and no further.
        for (size_t at = text.find(pszEntity); at != std::string::npos; at = text.find(pszEntity, at + 1))
            text.replace(at, std::strlen(pszEntity), pszText);
    }
    return text;
}

// Files each translation under the key that EnglishText looks up; a key that comes twice keeps its
// last translation. The function returns void because the ASSERT macros need that, and a failing
// one leaves this function, not the test that called it.
void ReadEnglishCatalogue()
{
    const std::string ts = ReadSource("i18n/tavrin_en.ts");
    std::string sense;  // the context's, keyed as the program keys it: sense, EOT, text
    for (size_t at = ts.find("<source>"); at != std::string::npos; at = ts.find("<source>", at + 1)) {
        // The nearest <name> before a <source> belongs to the context around it. The 6 is the
        // length of "<name>"; further down, 7 is that of "Tavrin/" and 8 that of "<source>".
        const size_t name = ts.rfind("<name>", at);
        ASSERT_NE(name, std::string::npos);
        const std::string context = XmlText(ts.substr(name + 6, ts.find("</name>", name) - name - 6));
        sense = context.rfind("Tavrin/", 0) == 0 ? context.substr(7) + '\x04' : std::string();
        const size_t end = ts.find("</source>", at);
        // Looking for the > separately steps over any attributes of the tag. A find that starts at
        // npos finds nothing, so one missing tag carries through to the test below.
        const size_t open = ts.find('>', ts.find("<translation", end));
        const size_t close = ts.find("</translation>", open);
        ASSERT_TRUE(end != std::string::npos && open != std::string::npos && close != std::string::npos);
        EnglishTexts()[sense + XmlText(ts.substr(at + 8, end - at - 8))] =
            XmlText(ts.substr(open + 1, close - open - 1));
    }
}

std::string EnglishText(const char* pszContext, const char* pszSource, int)
{
    // end() stands for "not found yet". The text is looked up with its context, then without, and
    // at last returned untranslated, so a gap in the catalogue shows up as a difference from the
    // English page.
    auto found = EnglishTexts().end();
    if (pszContext != nullptr)
        found = EnglishTexts().find(std::string(pszContext) + '\x04' + pszSource);
    if (found == EnglishTexts().end())
        found = EnglishTexts().find(pszSource);
    return found != EnglishTexts().end() ? found->second : pszSource;
}

}  // namespace

TEST(CliUsage, EnglishManualPageShowsTheTablesSynopsesInEnglish)
{
    ReadEnglishCatalogue();
    // The catalogue must be read before the synopses are built, and they must be built while the
    // hook is in. It is taken out again at once because the other tests expect the Chinese texts.
    SetTranslationHook(EnglishText);
    const std::string expected = Join(GetSynopses());
    SetTranslationHook(nullptr);
    EXPECT_EQ(expected, Join(ManSynopses("SYNOPSIS", "doc/tavrin.en.1"))) << "doc/tavrin.en.1's SYNOPSIS";
}

TEST(CliUsage, ReadmeAndManualPageShowTheTablesSynopses)
{
    // With no hook set, these are the tables' own texts. The order of the forms counts as well as
    // their wording, in both documents.
    const std::string expected = Join(GetSynopses());
    EXPECT_EQ(expected, Join(ReadmeSynopses())) << "README.md's command list";
    EXPECT_EQ(expected, Join(ManSynopses())) << "doc/tavrin.1's 用法";
}

TEST(CliUsage, ManualPageDescribesEveryOptionAndNoOther)
{
    // No command's table may hold help, as AnOptionMeansTheSameInEveryCommand checks, so it is
    // added by hand, and version with it. In a set, an option that several commands take counts
    // once.
    std::set<std::string> taken = {"help", "version"};
    for (const CliCommand* pCommand : GetCommands()) {
        for (const OptionDef& option : pCommand->def.listOptions) taken.insert(option.pszName);
    }
    // The Chinese manual and the English one alike.
    const std::pair<const char*, const char*> kPages[] = {{"选项", "doc/tavrin.1"},
                                                          {"OPTIONS", "doc/tavrin.en.1"}};
    for (const auto& [pszSection, pszPage] : kPages) {
        std::set<std::string> described;
        const std::vector<std::string> section = ManSection(pszSection, pszPage);
        // The line after a .TP is its tag, so a .TP at the very end has nothing to read and the
        // loop stops one line early.
        for (size_t i = 0; i + 1 < section.size(); ++i) {
            if (section[i] != ".TP")
                continue;
            const std::string head = section[i + 1];
            // One tag can name several options. The name starts 4 characters on, behind the two
            // escaped minuses, and ends at the first character that is neither a letter, a digit
            // nor an escaped minus: \-\-word\-order gives "word-order".
            for (size_t at = head.find("\\-\\-"); at != std::string::npos; at = head.find("\\-\\-", at + 1)) {
                std::string name;
                for (size_t k = at + 4; k < head.size(); ++k) {
                    if (head[k] == '\\' && k + 1 < head.size() && head[k + 1] == '-') {
                        name += '-';
                        ++k;
                    } else if (std::isalnum(static_cast<unsigned char>(head[k]))) {
                        name += head[k];
                    } else {
                        break;
                    }
                }
                described.insert(name);
            }
        }
        EXPECT_EQ(taken, described) << pszPage;
    }
}

// One option name is one option: the same field, kind, letter and help in
// every command that takes it.
TEST(CliUsage, AnOptionMeansTheSameInEveryCommand)
{
    std::map<std::string, const OptionDef*> first;
    for (const CliCommand* pCommand : GetCommands()) {
        for (const OptionDef& option : pCommand->def.listOptions) {
            SCOPED_TRACE(std::string(pCommand->def.pszName) + " --" + option.pszName);
            EXPECT_STRNE("help", option.pszName);
            // emplace leaves an existing entry alone, so later rows are compared with the first
            // one seen. The map keeps the rows' addresses, which is why the loops go by reference.
            const auto [it, bNew] = first.emplace(option.pszName, &option);
            if (bNew)
                continue;
            const OptionDef& earlier = *it->second;
            EXPECT_EQ(earlier.nKind, option.nKind);
            EXPECT_EQ(earlier.chShort, option.chShort);
            EXPECT_STREQ(earlier.pszValue, option.pszValue);
            EXPECT_STREQ(earlier.pszHelp, option.pszHelp);
            // These say where a value goes: two rows with the same help that fill different fields
            // fail here.
            EXPECT_TRUE(earlier.pbFlag == option.pbFlag && earlier.pstrValue == option.pstrValue &&
                        earlier.plistValues == option.plistValues && earlier.pnValue == option.pnValue &&
                        earlier.pCallback == option.pCallback);
        }
    }
}

TEST(CliUsage, CommandHelpIsItsTable)
{
    const CliCommand& translate = kTranslateCommand;
    // The synopsis leaves out --register-encoding, which the list still describes. The help texts
    // line up by display columns, not bytes: --registers takes 22 columns and 12 spaces,
    // --register-encoding 31 and 3.
    EXPECT_EQ("用法：\n"
              "  tavrin translate 程序.prg [--registers 文件.ini] [--encoding gbk|utf-8]\n"
              "                   [-o 输出.c]\n"
              "      输出程序的 C 伪代码（默认编码 gbk）。\n"
              "\n"
              "选项：\n"
              "  --registers 文件.ini            给寄存器命名的寄存器描述文件（REGLIST 节）\n"
              "  --register-encoding gbk|utf-8   寄存器描述文件的编码（默认从内容判断）\n"
              "  --encoding gbk|utf-8            输出的编码\n"
              "  -o, --output 输出.c             把结果写入文件，而不是标准输出\n"
              "  -h, --help                      显示本用法\n",
              FormatCommandHelp(translate.def));
    // Chinese takes two columns: the wrapped lines stay within 80.
    for (const CliCommand* pCommand : GetCommands()) {
        for (const std::string& line : Lines(FormatSynopsisLines(pCommand->def, 2)))
            EXPECT_LT(DisplayWidth(line), 80u) << line;
    }
    // Two characters of two columns and two of one make 6, where the UTF-8 text has 8 bytes.
    EXPECT_EQ(6u, DisplayWidth("程序.c"));
}

namespace {

// The output row has to stay last, since OperandCountsAndRequiredOptions changes
// listOptions.back(). The operand counts keep their defaults, which the parser cases show to mean
// exactly one.
CommandDef MakeCommand()
{
    CommandDef def;
    def.pszName = "demo";
    def.pszOperands = "程序.prg";
    def.listOptions = {
        ValueOption("registers", "文件.ini", &ParsedArgs::strRegisters, "寄存器"),
        FlagOption("werror", &ParsedArgs::bWerror, "警告"),
        ListOption("set", "寄存器=值", &ParsedArgs::listSets, "写入"),
        WithShort(ValueOption("output", "文件", &ParsedArgs::strOutput, "输出"), 'o'),
    };
    return def;
}

// What was parsed, in one line, or the error.
std::string Parse(const CommandDef& def, const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    std::string error;
    if (!ParseArguments(def, args, parsed, &error))
        return "error: " + error;
    std::string text = "operands=";
    for (const std::string& operand : parsed.listOperands) text += operand + ",";
    text += " registers=" + parsed.strRegisters + " output=" + parsed.strOutput + " sets=";
    for (const std::string& set : parsed.listSets) text += set + ",";
    text += parsed.bWerror ? " werror" : "";
    text += parsed.bHelp ? " help" : "";
    return text;
}

}  // namespace

TEST(CliUsage, ParserTakesWhatTheTableSays)
{
    struct Case {
        std::vector<std::string> args;
        const char* pszExpected;
    };
    // A long option splits at its first "=", so --registers=r=1.ini gives "r=1.ini". A repeated
    // value option keeps the last value, a list keeps each in order. A value may start with a
    // dash, a lone "-" is an operand, and after "--" everything is. Help wins over a wrong operand
    // count and an unknown option and leaves the operands empty, but "-ho" still fails, because
    // the o in the group lacks its value.
    const Case cases[] = {
        {{"a.prg"}, "operands=a.prg, registers= output= sets="},
        {{"--registers", "r.ini", "a.prg"}, "operands=a.prg, registers=r.ini output= sets="},
        {{"a.prg", "--registers=r=1.ini"}, "operands=a.prg, registers=r=1.ini output= sets="},
        {{"a.prg", "--registers", "a.ini", "--registers", "b.ini"},
         "operands=a.prg, registers=b.ini output= sets="},
        {{"a.prg", "--set", "x=1", "--set=y=2"}, "operands=a.prg, registers= output= sets=x=1,y=2,"},
        {{"a.prg", "-o", "out.c"}, "operands=a.prg, registers= output=out.c sets="},
        {{"a.prg", "-oout.c"}, "operands=a.prg, registers= output=out.c sets="},
        {{"a.prg", "--output", "-x"}, "operands=a.prg, registers= output=-x sets="},
        {{"a.prg", "--werror"}, "operands=a.prg, registers= output= sets= werror"},
        {{"--", "-a.prg"}, "operands=-a.prg, registers= output= sets="},
        {{"-"}, "operands=-, registers= output= sets="},
        {{"-h"}, "operands= registers= output= sets= help"},
        {{"a.prg", "b.prg", "--bogus", "--help"}, "operands= registers= output= sets= help"},
        {{"--", "--help"}, "operands=--help, registers= output= sets="},
        {{}, "error: 没有给出程序文件"},
        {{"a.prg", "b.prg"}, "error: 只能给出一个程序文件"},
        {{"a.prg", "--bogus"}, "error: 未知的选项“--bogus”"},
        {{"a.prg", "-x"}, "error: 未知的选项“-x”"},
        {{"a.prg", "-ho"}, "error: 选项 -o 缺少值"},
        {{"a.prg", "--registers"}, "error: 选项 --registers 缺少值"},
        {{"a.prg", "--registers="}, "error: 选项 --registers 的值为空"},
        {{"a.prg", "-o", ""}, "error: 选项 -o 的值为空"},
        {{"a.prg", "--werror=1"}, "error: 选项 --werror 不带值"},
        {{"a.prg", "--werror", "--"}, "operands=a.prg, registers= output= sets= werror"},
    };
    const CommandDef def = MakeCommand();
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += "'" + arg + "' ";
        EXPECT_EQ(c.pszExpected, Parse(def, c.args)) << joined;
    }
}

TEST(CliUsage, OperandCountsAndRequiredOptions)
{
    CommandDef def = MakeCommand();
    def.nMinOperands = 2;
    // -1 lifts the upper limit: with a minimum of 2, one file is too few and three are taken.
    def.nMaxOperands = -1;
    // Shown changes the placeholder in the usage and in the error; Required takes the brackets off
    // and makes the parser insist on the option.
    def.listOptions.back() = Required(Shown(def.listOptions.back(), "输出.prg"));
    EXPECT_EQ("tavrin demo 程序.prg [--registers 文件.ini] [--werror] [--set 寄存器=值]... -o 输出.prg",
              FormatSynopsis(def));
    EXPECT_EQ("error: 给出的文件太少", Parse(def, {"a", "-o", "x"}));
    EXPECT_EQ("error: demo 需要 -o 输出.prg", Parse(def, {"a", "b", "c"}));
    EXPECT_EQ("operands=a,b,c, registers= output=x sets=", Parse(def, {"a", "b", "c", "-o", "x"}));
    def.nMinOperands = 0;
    def.nMaxOperands = 0;
    EXPECT_EQ("error: demo 不带参数：“a”", Parse(def, {"-o", "x", "a"}));
}

// Typed rows convert their values at parsing: a command reads a number or a
// word order, and a refused value says which option and why.
TEST(CliUsage, TypedRowsConvertTheirValues)
{
    CommandDef def;
    def.pszName = "demo";
    def.pszOperands = "程序.prg";
    def.listOptions = {PassesOption(100), UnitOption(), WordOrderOption()};
    struct Case {
        std::vector<std::string> args;
        const char* pszExpected;
    };
    // The bad "x" before "7" raises no error, so values are converted after the whole line is
    // read, and just the one that counts. That also lets a missing file or an unknown option be
    // reported first. Both ends of a range are allowed, hexadecimal is read (0x10 is 16), and the
    // word order's case matters.
    const Case cases[] = {
        {{"a"}, "passes=- unit=- low-first"},
        {{"a", "--passes", "0", "--unit=0x10", "--word-order", "high-first"}, "passes=0 unit=16 high-first"},
        {{"a", "--passes", "100"}, "passes=100 unit=- low-first"},
        {{"a", "--passes", "x", "--passes", "7"}, "passes=7 unit=- low-first"},  // the last counts
        {{"a", "--passes", "101"}, "error: --passes 应为 0 到 100 之间的整数：'101'"},
        {{"a", "--passes", "-1"}, "error: --passes 应为 0 到 100 之间的整数：'-1'"},
        {{"a", "--unit", "248"}, "error: --unit 应为 1 到 247 之间的整数：'248'"},
        {{"a", "--unit", ""}, "error: 选项 --unit 的值为空"},
        {{"a", "--word-order", "High-First"},
         "error: --word-order 应为 low-first 或 high-first：'High-First'"},
        // The command line's shape is refused before a value.
        {{"--passes", "x"}, "error: 没有给出程序文件"},
        {{"a", "--passes", "x", "--bogus"}, "error: 未知的选项“--bogus”"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += "'" + arg + "' ";
        ParsedArgs parsed;
        std::string error, got;
        if (!ParseArguments(def, c.args, parsed, &error)) {
            got = "error: " + error;
        } else {
            // A dash keeps "not given" apart from a given 0. The word order has no such state and
            // prints low-first when the option is absent.
            got = "passes=" + (parsed.nPasses ? std::to_string(*parsed.nPasses) : "-") +
                  " unit=" + (parsed.nUnit ? std::to_string(*parsed.nUnit) : "-") + " " +
                  GetWordOrderName(parsed.wordOrder);
        }
        EXPECT_EQ(c.pszExpected, got) << joined;
    }
}
