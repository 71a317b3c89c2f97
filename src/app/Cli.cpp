#include "app/Cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/Cp936.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterTable.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "translate/CodeTranslator.h"

#ifndef TAVRIN_VERSION_TEXT
#define TAVRIN_VERSION_TEXT "1.0"
#endif

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

const char* const kUsage =
    "Usage:\n"
    "  tavrin [FILE.prg | FILE.ini ...]\n"
    "      Opens the window, with the given files.\n"
    "  tavrin translate PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8] [-o OUT.c]\n"
    "      Writes the C pseudo-code of the program (default encoding gbk).\n"
    "  tavrin list PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8]\n"
    "      Writes the item list: ID, type, usage and content, tab-separated\n"
    "      (default encoding utf-8).\n"
    "  tavrin --help | --version\n";

enum class Encoding { Gbk, Utf8 };

// How a command ended: exit code and, unless it is empty, one line for stderr.
struct Outcome {
    int nExitCode = EXIT_DONE;
    std::string strMessage;

    bool IsDone() const { return nExitCode == EXIT_DONE && strMessage.empty(); }
};

Outcome Usage(const std::string& message) { return Outcome{EXIT_USAGE, message}; }
Outcome Failed(const std::string& message) { return Outcome{EXIT_FAILED, message}; }

std::string OpenFailedText(const std::string& path, const std::string& reason)
{
    return "打开文件“" + GetFileName(path) + "”失败，" + reason;
}

std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

struct Arguments {
    std::string strProgram;
    std::string strRegisters;  // empty: no register table
    std::string strOutput;     // empty: standard output
    Encoding encoding = Encoding::Utf8;
    bool bHelp = false;
};

Outcome ParseArguments(int argc, char** argv, bool bWithOutput, Encoding defaultEncoding,
                       Arguments& result)
{
    QStringList args;
    args << QFile::decodeName(argv[0]);
    for (int i = 2; i < argc; ++i)
        args << QFile::decodeName(argv[i]);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    const QCommandLineOption registersOption(QStringList{"registers"}, QString(), "FILE");
    const QCommandLineOption encodingOption(QStringList{"encoding"}, QString(), "NAME");
    const QCommandLineOption outputOption(QStringList{"o", "output"}, QString(), "FILE");
    parser.addOption(helpOption);
    parser.addOption(registersOption);
    parser.addOption(encodingOption);
    if (bWithOutput)
        parser.addOption(outputOption);
    if (!parser.parse(args))
        return Usage(parser.errorText().toStdString());
    if (parser.isSet(helpOption)) {
        result.bHelp = true;
        PrintUsage(stdout);
        return Outcome();
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return Usage(files.isEmpty() ? "no program file given" : "only one program file may be given");

    result.strProgram = ToPath(files.front());
    if (parser.isSet(registersOption)) {
        result.strRegisters = ToPath(parser.value(registersOption));
        if (result.strRegisters.empty())
            return Usage("the register file name is empty");
    }
    if (bWithOutput && parser.isSet(outputOption)) {
        result.strOutput = ToPath(parser.value(outputOption));
        if (result.strOutput.empty())
            return Usage("the output file name is empty");
    }
    result.encoding = defaultEncoding;
    if (parser.isSet(encodingOption)) {
        const QString name = parser.value(encodingOption).toLower();
        if (name == "gbk" || name == "cp936")
            result.encoding = Encoding::Gbk;
        else if (name == "utf-8" || name == "utf8")
            result.encoding = Encoding::Utf8;
        else
            return Usage("unknown encoding '" + parser.value(encodingOption).toStdString() +
                         "' (gbk or utf-8)");
    }
    return Outcome();
}

Outcome LoadProgram(const std::string& path, CProgramStore& store)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    switch (ReadProgramFile(bytes, store)) {
    case PRG_LOADED: return Outcome();
    case PRG_TOO_SHORT: return Failed(OpenFailedText(path, "文件太短，不是过程文件"));
    case PRG_BAD_CHECKSUM: return Failed(OpenFailedText(path, "文件可能已经损坏"));
    case PRG_BAD_VERSION: return Failed(OpenFailedText(path, "不支持的文件版本"));
    case PRG_BAD_RECORD: return Failed(OpenFailedText(path, "文件中有格式错误的记录"));
    }
    return Failed(OpenFailedText(path, "无法读取"));
}

Outcome LoadRegisters(const std::string& path, CRegisterTable& table)
{
    if (path.empty())
        return Outcome();
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    table.LoadFromIniBytes(bytes);
    return Outcome();
}

// Both files are read before anything is written.
Outcome LoadInputs(const Arguments& args, CProgramStore& store, CRegisterTable& table)
{
    Outcome outcome = LoadProgram(args.strProgram, store);
    if (!outcome.IsDone())
        return outcome;
    return LoadRegisters(args.strRegisters, table);
}

Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding)
{
    const std::string bytes = encoding == Encoding::Gbk ? cp936::Encode(utf8) : utf8;
    if (!path.empty()) {
        std::string reason;
        if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &reason))
            return Failed("写入文件“" + GetFileName(path) + "”失败，" + reason);
        return Outcome();
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
        return Failed("写入标准输出失败");
    return Outcome();
}

Outcome RunTranslate(int argc, char** argv)
{
    Arguments args;
    Outcome outcome = ParseArguments(argc, argv, true, Encoding::Gbk, args);
    if (!outcome.IsDone() || args.bHelp)
        return outcome;
    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    CCodeTranslator translator(&table);
    translator.Reset();
    for (size_t i = 0; i < store.GetCount(); ++i)
        translator.AddItem(store.GetAt(i));
    return WriteOutput(args.strOutput, translator.BuildProgramText(), args.encoding);
}

Outcome RunList(int argc, char** argv)
{
    Arguments args;
    Outcome outcome = ParseArguments(argc, argv, false, Encoding::Utf8, args);
    if (!outcome.IsDone() || args.bHelp)
        return outcome;
    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    std::string text;
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const ItemTexts columns = GetItemTexts(*store.GetAt(i), &table);
        text += columns.strId;
        text += '\t';
        text += columns.strType;
        text += '\t';
        text += columns.strUsage;
        text += '\t';
        text += columns.strContent;
        text += '\n';
    }
    return WriteOutput(std::string(), text, args.encoding);
}

Outcome RunCommand(int argc, char** argv)
{
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        if (argc > 2)
            return Usage("--help takes no arguments");
        PrintUsage(stdout);
        return Outcome();
    }
    if (command == "--version" || command == "-v") {
        if (argc > 2)
            return Usage("--version takes no arguments");
        std::fputs("Tavrin " TAVRIN_VERSION_TEXT "\n", stdout);
        return Outcome();
    }
    if (command == "translate")
        return RunTranslate(argc, argv);
    if (command == "list")
        return RunList(argc, argv);
    return Usage("unknown command '" + command + "'");
}

}  // namespace

void PrintUsage(std::FILE* stream)
{
    std::fputs(kUsage, stream);
}

bool IsCommandLineCall(int argc, char** argv)
{
    if (argc < 2)
        return false;
    for (const char* command : {"translate", "list", "--help", "-h", "--version", "-v"}) {
        if (std::strcmp(argv[1], command) == 0)
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    Outcome outcome;
    try {
        outcome = RunCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        // A hostile program can ask for more text than memory holds.
        outcome = Failed("内存不足，无法完成");
    } catch (const std::length_error&) {
        outcome = Failed("内存不足，无法完成");
    }
    if (outcome.nExitCode == EXIT_USAGE) {
        std::fprintf(stderr, "tavrin: %s\n", outcome.strMessage.c_str());
        PrintUsage(stderr);
    } else if (!outcome.strMessage.empty()) {
        std::fprintf(stderr, "%s\n", outcome.strMessage.c_str());
    }
    return outcome.nExitCode;
}
