#pragma once

// What every command of the command line shares: how a command ends, the
// common options, reading the inputs and writing the result. A command lives
// in its own Cli<Name>.cpp and is listed once in Cli.cpp's table.

#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "files/FileIO.h"
#include "files/RegisterFile.h"
#include "registers/WritePlan.h"

class CProgramStore;
class CRegisterTable;
struct SimFault;

namespace cli {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAULT = 3;  // a simulated program faulted

// What a command writes: text in CP936 or UTF-8, or bytes (a program file,
// a PDF). Text for standard output, and every line for standard error,
// goes through TerminalSafeText, so that a name holding ESC or U+0001 does
// not drive the terminal; a file written with -o gets the text as it is.
enum class Encoding { Gbk, Utf8, Bytes };

// How a command ended: exit code and, unless it is empty, one line for stderr.
struct Outcome {
    int nExitCode = EXIT_DONE;
    std::string strMessage;
    // A usage error: the hint to --help follows the message. Not every
    // exit 2 is one (diff's trouble).
    bool bUsage = false;

    bool IsDone() const { return nExitCode == EXIT_DONE && strMessage.empty(); }
};

inline Outcome Usage(const std::string& message) { return Outcome{EXIT_USAGE, message, true}; }
inline Outcome Failed(const std::string& message) { return Outcome{EXIT_FAILED, message}; }

std::string OpenFailedText(const std::string& path, const std::string& reason);
// Exit 3 with "模拟故障：" and what the program did.
Outcome SimulatedFault(const SimFault& fault);

// The rows of the options several commands take: one name, one meaning.
OptionDef RegistersOption();                      // --registers 文件.ini
OptionDef RegisterEncodingOption();               // --register-encoding gbk|utf-8
OptionDef EncodingOption();                       // --encoding gbk|utf-8
OptionDef OutputOption(const char* placeholder);  // -o, --output 文件, shown as the placeholder
OptionDef WordOrderOption();                      // --word-order low-first|high-first
// The options of a run: the same row in every command that takes them.
OptionDef PassesOption(long long nMax);  // --passes N, 0..nMax (each command its own bound)
OptionDef SetOption();                   // --set 寄存器=值[@T]...
OptionDef WatchOption();                 // --watch 寄存器...
OptionDef UnitOption();                  // --unit ID, 1..247
OptionDef TimeoutOption();               // --timeout 毫秒, 1..60000

// The values of those options, which their rows checked at parsing.
Encoding GetEncoding(const ParsedArgs& args, Encoding defaultEncoding);
RegisterEncoding GetRegisterEncoding(const ParsedArgs& args);
// The registers of --watch, and the writes of --set, read with the register
// table's names (so after it is read); a usage error names the first text
// that does not read. pUses: the registers a program uses, whose types a
// name given alone takes.
Outcome ReadWatches(const ParsedArgs& args, const CRegisterTable& table, std::vector<RegisterView>& views,
                    const std::vector<RegisterView>* pUses = nullptr);
Outcome ReadSetWrites(const ParsedArgs& args, const CRegisterTable& table, std::vector<PlannedWrite>& writes);

// Inputs of this run: the files named on the command line and every file a
// Load function read. No output may be one of them.
void NoteInput(const std::string& path);

Outcome LoadProgram(const std::string& path, CProgramStore& store);
// An empty path leaves the table empty; a file that gives no register is an error.
Outcome LoadRegisters(const std::string& path, CRegisterTable& table,
                      RegisterEncoding nEncoding = REG_ENCODING_GUESS);
// The --registers file of the command, read as --register-encoding says.
Outcome LoadRegisters(const ParsedArgs& args, CRegisterTable& table);
// The program (first operand) and the register table, both before anything is written.
Outcome LoadInputs(const ParsedArgs& args, CProgramStore& store, CRegisterTable& table);
// Refuses an output that is the same file (device and inode, through any
// link) as an input of the run. WriteOutput checks it; a command that writes
// by other means calls it itself.
Outcome CheckOutputPath(const std::string& path);
// A line for standard error, as a terminal may show it; LF is added.
void PrintErrorLine(const std::string& line);

// An empty path is standard output.
Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding);
// Flushes standard output; a failed write there is an error too.
Outcome FlushStandardOutput();

// The output of a command that writes as it goes (UTF-8 text): standard
// output, or a file written with WriteOutput's rules, which is replaced only
// by Finish. A failed Write is kept and reported by Finish. Each piece holds
// whole characters.
class COutputStream {
public:
    Outcome Open(const std::string& path);
    // False once a write has failed.
    bool Write(const std::string& utf8);
    Outcome Finish();

private:
    std::string m_strPath;
    CStreamFileWriter m_file;
    Outcome m_failure;
};

}  // namespace cli

namespace cli {

// A program in its text form (UTF-8); the table names registers. An error
// in the text is "PATH:LINE:COLUMN: message".
Outcome LoadProgramText(const std::string& path, const CRegisterTable& table, CProgramStore& store);
// A .prg or a text form, told apart by their first bytes: every program
// file has a zero byte among its first two, no text has one.
Outcome LoadProgramOrText(const std::string& path, const CRegisterTable& table, CProgramStore& store);

}  // namespace cli
