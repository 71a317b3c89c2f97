// Reads arbitrary bytes as a command line (arguments split at zero bytes)
// against a table with every kind of option: a refusal says why, what is
// taken fits the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "fuzz_support.h"

using namespace cli;

namespace {

// Splits the fuzzer's bytes into arguments, parses them against one fixed command definition and
// checks the result against that definition's limits. A rejected input must carry a message and an
// accepted one must not. The callback for the word order follows the same convention: an empty
// string means the value was taken, any other text is the error.
std::string ReadWordOrderValue(const std::string& value, ParsedArgs& parsed)
{
    return ParseWordOrder(value, &parsed.wordOrder) ? std::string() : "字序无效";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first call and shared by all later inputs. The checks below repeat its limits
    // as literals, so a change to the operand counts or the range of passes must be made in both
    // places.
    static const CommandDef def = [] {
        CommandDef s;
        s.pszName = "demo";
        s.pszOperands = "程序.prg [更多...]";
        s.nMinOperands = 1;
        s.nMaxOperands = 3;
        s.listOptions = {
            ValueOption("registers", "文件.ini", &ParsedArgs::strRegisters, "寄存器"),
            FlagOption("werror", &ParsedArgs::bWerror, "警告"),
            ListOption("set", "寄存器=值", &ParsedArgs::listSets, "写入"),
            IntegerOption("passes", "N", &ParsedArgs::nPasses, 0, 1000, "遍数"),
            CallbackOption("word-order", "low-first|high-first", ReadWordOrderValue, "字序"),
            Required(Shown(WithShort(ValueOption("output", "文件", &ParsedArgs::strOutput, "输出"), 'o'),
                           "输出.c")),
        };
        return s;
    }();
    // Starting with one empty argument means n zero bytes give n + 1 arguments: "a", 0, 0, "b"
    // becomes "a", "" and "b", and empty input becomes a single empty argument.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    ParsedArgs parsed;
    std::string error;
    if (!ParseArguments(def, args, parsed, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());
    // A request for help counts as accepted, but the demands on operands and output below are not
    // made of it.
    if (parsed.bHelp)
        return 0;
    FUZZ_CHECK(parsed.listOperands.size() >= 1 && parsed.listOperands.size() <= 3);
    FUZZ_CHECK(!parsed.strOutput.empty());
    for (const std::string& set : parsed.listSets) FUZZ_CHECK(!set.empty());
    // nPasses stays unset when the option is absent, so the range applies only to a value that was
    // given.
    FUZZ_CHECK(!parsed.nPasses || (*parsed.nPasses >= 0 && *parsed.nPasses <= 1000));
    FUZZ_CHECK(DisplayWidth(FormatCommandHelp(def)) > 0);
    return 0;
}
