#pragma once

// What every command of the command line shares: how a command ends, the
// common options, reading the inputs and writing the result. A command lives
// in its own Cli<Name>.cpp and is listed once in Cli.cpp's table.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <string>
#include <vector>

#include "files/RegisterFile.h"

class CProgramStore;
class CRegisterTable;

namespace cli {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAULT = 3;  // a simulated program faulted

enum class Encoding { Gbk, Utf8 };

// How a command ended: exit code and, unless it is empty, one line for stderr.
struct Outcome {
    int nExitCode = EXIT_DONE;
    std::string strMessage;
    // A usage error: the usage text follows the message. Not every exit 2
    // is one (diff's trouble).
    bool bUsage = false;

    bool IsDone() const { return nExitCode == EXIT_DONE && strMessage.empty(); }
};

inline Outcome Usage(const std::string& message) { return Outcome{EXIT_USAGE, message, true}; }
inline Outcome Failed(const std::string& message) { return Outcome{EXIT_FAILED, message}; }

// A command-line argument as a QString that keeps every byte: bytes that are
// not UTF-8 become the lone surrogates U+DC80..U+DCFF, which no UTF-8 text
// gives, and ToPath turns them back into the same bytes.
QString ArgText(const char* arg);
std::string ToPath(const QString& text);
std::string OpenFailedText(const std::string& path, const std::string& reason);

// The options most commands take. A command adds its own options to
// m_parser before Parse and reads them after.
class CCommandArgs {
public:
    struct Options {
        bool bRegisters = true;
        bool bEncoding = false;
        bool bOutput = false;
        Encoding defaultEncoding = Encoding::Utf8;
        int nMinFiles = 1;  // positional file arguments
        int nMaxFiles = 1;
    };

    explicit CCommandArgs(const Options& options);

    // argv[2..] of the command. On --help prints the usage and sets m_bHelp.
    Outcome Parse(int argc, char** argv);

    QCommandLineParser m_parser;
    std::vector<std::string> m_files;
    std::string m_strRegisters;  // empty: no register table
    RegisterEncoding m_registerEncoding = REG_ENCODING_GUESS;
    std::string m_strOutput;  // empty: standard output
    Encoding m_encoding = Encoding::Utf8;
    bool m_bHelp = false;

private:
    Options m_options;
    QCommandLineOption m_help;
    QCommandLineOption m_registers;
    QCommandLineOption m_registerEncodingOption;
    QCommandLineOption m_encodingOption;
    QCommandLineOption m_output;
};

// Inputs of this run: the files named on the command line and every file a
// Load function read. No output may be one of them.
void NoteInput(const std::string& path);

Outcome LoadProgram(const std::string& path, CProgramStore& store);
// An empty path leaves the table empty; a file that gives no register is an error.
Outcome LoadRegisters(const std::string& path, CRegisterTable& table,
                      RegisterEncoding nEncoding = REG_ENCODING_GUESS);
// The program (first file) and the register table, both before anything is written.
Outcome LoadInputs(const CCommandArgs& args, CProgramStore& store, CRegisterTable& table);
// Parse, then LoadInputs: how most commands begin. False when the command is
// over: its help was printed, or outcome says what failed.
bool ParseAndLoadInputs(CCommandArgs& args, int argc, char** argv, CProgramStore& store,
                        CRegisterTable& table, Outcome& outcome);
// Refuses an output that is the same file (device and inode, through any
// link) as an input of the run. WriteOutput checks it; a command that writes
// by other means calls it itself.
Outcome CheckOutputPath(const std::string& path);
// An empty path is standard output.
Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding);
// Flushes standard output; a failed write there is an error too.
Outcome FlushStandardOutput();

}  // namespace cli

namespace cli {

// A program in its text form (UTF-8); the table names registers. An error
// in the text is "PATH:LINE:COLUMN: message".
Outcome LoadProgramText(const std::string& path, const CRegisterTable& table, CProgramStore& store);
// A .prg or a text form, told apart by their first bytes: every program
// file has a zero byte among its first two, no text has one.
Outcome LoadProgramOrText(const std::string& path, const CRegisterTable& table, CProgramStore& store);

}  // namespace cli
