#pragma once

// The options of the command line as tables, as git's option arrays are: a
// row per option gives its names, the placeholder of its value, its help
// and where the parsed value goes. The parser and the usage text both read
// the rows, so --help shows what a command takes and nothing else. Free of
// Qt and of the commands themselves, so that it can be fuzzed alone.

#include <optional>
#include <string>
#include <vector>

#include "registers/WordOrder.h"

namespace cli {

// Where the parsed arguments go. An option's row points at its field; one
// option name is one field, whichever command takes it.
struct ParsedArgs {
    std::vector<std::string> listOperands;  // the arguments that are not options
    bool bHelp = false;
    std::string strRegisters;
    std::string strRegisterEncoding;
    std::string strEncoding;
    std::string strOutput;
    bool bWerror = false;
    std::optional<long long> nPasses;
    std::vector<std::string> listSets;
    std::vector<std::string> listWatches;
    WordOrder wordOrder = WORD_LOW_FIRST;
    std::string strJunit;
    std::string strListen;
    std::string strRtu;
    std::string strBaud;
    std::string strParity;
    std::string strStop;
    std::optional<long long> nUnit;
    std::optional<long long> nIdleTimeout;
    // The drive link's commands.
    std::vector<std::string> listConnects;
    std::optional<long long> nTimeout;
    std::string strMaxWords;
    std::string strInterval;
    std::string strSamples;
    std::string strDuration;
    bool bDryRun = false;
    // monitor's trigger, CSV and publishing.
    std::string strTrigger;
    std::optional<long long> nPre;
    std::optional<long long> nMaxGap;
    std::optional<long long> nPost;
    bool bBom = false;
    std::string strPublish;
    std::optional<long long> nQos;
    std::string strClientId;
    std::vector<std::string> listNames;
    std::string strMqttUser;
    std::string strMqttPasswordFile;
};

enum OptionKind {
    OPTION_FLAG,   // --name
    OPTION_VALUE,  // --name VALUE; given twice, the last counts
    OPTION_LIST,   // --name VALUE, as often as wanted
    // Typed rows, as git's OPT_INTEGER and OPT_CALLBACK: the value is
    // converted at parsing, so a command reads a number or a word order,
    // never the text again. Given twice, the last counts.
    OPTION_INTEGER,   // --name N: a whole number nMin..nMax (decimal or 0x)
    OPTION_CALLBACK,  // --name VALUE: the row's function converts it into its field
};

// A value check run at parsing: the reason the value is refused, or empty.
using OptionCheck = std::string (*)(const std::string& value);
// An OPTION_CALLBACK row's conversion: stores the value, or returns the
// reason it is refused.
using OptionCallback = std::string (*)(const std::string& value, ParsedArgs& parsed);

struct OptionDef {
    const char* pszName = "";  // the long name, without "--"
    char chShort = 0;          // the one-letter name, 0 for none
    OptionKind nKind = OPTION_FLAG;
    const char* pszValue = "";  // the value's placeholder in the option list
    const char* pszHelp = "";
    bool ParsedArgs::*pbFlag = nullptr;
    std::string ParsedArgs::*pstrValue = nullptr;
    std::vector<std::string> ParsedArgs::*plistValues = nullptr;
    std::optional<long long> ParsedArgs::*pnValue = nullptr;  // OPTION_INTEGER
    long long nMin = 0;
    long long nMax = 0;
    OptionCallback pCallback = nullptr;      // OPTION_CALLBACK; never required
    OptionCheck pCheck = nullptr;            // an empty value is refused without one
    const char* pszSynopsisValue = nullptr;  // the command's own placeholder ("输出.c")
    bool bRequired = false;                  // the command needs it: no brackets in its synopsis
    bool bInSynopsis = true;                 // false: listed with the options only
};

// Rows are written with these, as git's OPT_BOOL and OPT_STRING.
OptionDef FlagOption(const char* name, bool ParsedArgs::*field, const char* help);
OptionDef ValueOption(const char* name, const char* placeholder, std::string ParsedArgs::*field,
                      const char* help, OptionCheck check = nullptr);
OptionDef ListOption(const char* name, const char* placeholder, std::vector<std::string> ParsedArgs::*field,
                     const char* help);
// "--NAME 应为 MIN 到 MAX 之间的整数：'VALUE'" for anything else.
OptionDef IntegerOption(const char* name, const char* placeholder,
                        std::optional<long long> ParsedArgs::*field, long long nMin, long long nMax,
                        const char* help);
OptionDef CallbackOption(const char* name, const char* placeholder, OptionCallback callback,
                         const char* help);
OptionDef WithShort(OptionDef option, char chShort);
OptionDef Shown(OptionDef option, const char* placeholder);  // the command's placeholder
OptionDef Required(OptionDef option);
OptionDef Unlisted(OptionDef option);  // not in the synopsis

// A command's table: its name, its operands, its options and what it does.
struct CommandDef {
    const char* pszName = "";
    const char* pszOperands = "";  // as the synopsis shows them: "程序.prg", "程序A 程序B"
    int nMinOperands = 1;
    int nMaxOperands = 1;  // -1: any number
    std::vector<OptionDef> listOptions;
    const char* pszSummary = "";
};

// "--NAME 应为 LO 到 HI 之间的整数：'VALUE'", for a number out of its bounds.
std::string NotInRangeText(const std::string& name, long long nMin, long long nMax, const std::string& value);

// Parses the arguments after the command's name. False with the one-line
// reason when they do not fit the table. With --help or -h among them it
// only sets bHelp.
bool ParseArguments(const CommandDef& command, const std::vector<std::string>& args, ParsedArgs& parsed,
                    std::string* pError);

// "tavrin translate 程序.prg [--registers 文件.ini] ...", on one line.
std::string FormatSynopsis(const CommandDef& command);
// The synopsis wrapped to the terminal's 80 columns: indent, then the
// synopsis; its further lines line up after the command's name.
std::string FormatSynopsisLines(const CommandDef& command, size_t nIndent);
// "--registers 文件.ini", "-o, --output 文件".
std::string FormatOptionName(const OptionDef& option, bool bCommandPlaceholder);
// Rows of name and help, the help lined up after the longest name.
std::string FormatOptionList(const std::vector<const OptionDef*>& options, bool bCommandPlaceholder);
// What `tavrin COMMAND --help` prints.
std::string FormatCommandHelp(const CommandDef& command);
// The columns a terminal gives the UTF-8 text: two for each Chinese character.
size_t DisplayWidth(const std::string& utf8);

// The row of --help, which every command takes without listing it.
const OptionDef& HelpOption();

}  // namespace cli
