#include "app/Cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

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

// Thrown inside this file only, to leave a command with its exit code.
struct CommandFailure {
    int nExitCode;
    std::string strMessage;  // one line, UTF-8; empty for a usage error
};

[[noreturn]] void FailUsage(const std::string& message)
{
    throw CommandFailure{EXIT_USAGE, message};
}

[[noreturn]] void Fail(const std::string& message)
{
    throw CommandFailure{EXIT_FAILED, message};
}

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
};

Arguments ParseArguments(int argc, char** argv, bool bWithOutput, Encoding defaultEncoding)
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
        FailUsage(parser.errorText().toStdString());
    if (parser.isSet(helpOption)) {
        PrintUsage(stdout);
        throw CommandFailure{EXIT_DONE, std::string()};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        FailUsage(files.isEmpty() ? "no program file given" : "only one program file may be given");

    Arguments result;
    result.strProgram = ToPath(files.front());
    if (parser.isSet(registersOption))
        result.strRegisters = ToPath(parser.value(registersOption));
    if (bWithOutput && parser.isSet(outputOption)) {
        result.strOutput = ToPath(parser.value(outputOption));
        if (result.strOutput.empty())
            FailUsage("the output file name is empty");
    }
    result.encoding = defaultEncoding;
    if (parser.isSet(encodingOption)) {
        const QString name = parser.value(encodingOption).toLower();
        if (name == "gbk" || name == "cp936")
            result.encoding = Encoding::Gbk;
        else if (name == "utf-8" || name == "utf8")
            result.encoding = Encoding::Utf8;
        else
            FailUsage("unknown encoding '" + parser.value(encodingOption).toStdString() +
                      "' (gbk or utf-8)");
    }
    if (parser.isSet(registersOption) && result.strRegisters.empty())
        FailUsage("the register file name is empty");
    return result;
}

void LoadProgram(const std::string& path, CProgramStore& store)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        Fail(OpenFailedText(path, reason));
    switch (ReadProgramFile(bytes, store)) {
    case PRG_LOADED: return;
    case PRG_TOO_SHORT: Fail(OpenFailedText(path, "文件太短，不是过程文件"));
    case PRG_BAD_CHECKSUM: Fail(OpenFailedText(path, "文件可能已经损坏"));
    case PRG_BAD_VERSION: Fail(OpenFailedText(path, "不支持的文件版本"));
    case PRG_BAD_RECORD: Fail(OpenFailedText(path, "文件中有格式错误的记录"));
    }
    Fail(OpenFailedText(path, "无法读取"));
}

void LoadRegisters(const std::string& path, CRegisterTable& table)
{
    if (path.empty())
        return;
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        Fail(OpenFailedText(path, reason));
    table.LoadFromIniBytes(bytes);
}

std::string Encode(const std::string& utf8, Encoding encoding)
{
    return encoding == Encoding::Gbk ? cp936::Encode(utf8) : utf8;
}

void WriteOutput(const std::string& path, const std::string& bytes)
{
    if (!path.empty()) {
        std::string reason;
        if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &reason))
            Fail("写入文件“" + GetFileName(path) + "”失败，" + reason);
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
        Fail("写入标准输出失败");
}

void RunTranslate(int argc, char** argv)
{
    const Arguments args = ParseArguments(argc, argv, true, Encoding::Gbk);
    CProgramStore store;
    CRegisterTable table;
    LoadProgram(args.strProgram, store);
    LoadRegisters(args.strRegisters, table);

    CCodeTranslator translator(&table);
    translator.Reset();
    for (size_t i = 0; i < store.GetCount(); ++i)
        translator.AddItem(store.GetAt(i));
    WriteOutput(args.strOutput, Encode(translator.BuildProgramText(), args.encoding));
}

void RunList(int argc, char** argv)
{
    const Arguments args = ParseArguments(argc, argv, false, Encoding::Utf8);
    CProgramStore store;
    CRegisterTable table;
    LoadProgram(args.strProgram, store);
    LoadRegisters(args.strRegisters, table);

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
    WriteOutput(std::string(), Encode(text, args.encoding));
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
    if (argc < 2)
        return EXIT_USAGE;
    const std::string command = argv[1];
    try {
        if (command == "--help" || command == "-h") {
            if (argc > 2)
                FailUsage("--help takes no arguments");
            PrintUsage(stdout);
        } else if (command == "--version" || command == "-v") {
            if (argc > 2)
                FailUsage("--version takes no arguments");
            std::fputs("Tavrin " TAVRIN_VERSION_TEXT "\n", stdout);
        } else if (command == "translate") {
            RunTranslate(argc, argv);
        } else if (command == "list") {
            RunList(argc, argv);
        } else {
            FailUsage("unknown command '" + command + "'");
        }
    } catch (const CommandFailure& failure) {
        if (failure.nExitCode == EXIT_USAGE) {
            std::fprintf(stderr, "tavrin: %s\n", failure.strMessage.c_str());
            PrintUsage(stderr);
        } else if (!failure.strMessage.empty()) {
            std::fprintf(stderr, "%s\n", failure.strMessage.c_str());
        }
        return failure.nExitCode;
    } catch (const std::bad_alloc&) {
        std::fputs("内存不足，无法完成\n", stderr);
        return EXIT_FAILED;
    } catch (const std::length_error&) {
        std::fputs("内存不足，无法完成\n", stderr);
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}
