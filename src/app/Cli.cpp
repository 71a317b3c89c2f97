#include "app/Cli.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "app/CliCommands.h"

#ifndef TAVRIN_VERSION_TEXT
#define TAVRIN_VERSION_TEXT "1.0"
#endif

namespace {

using namespace cli;

const char* const kUsageHead = "用法：\n"
                               "  tavrin [FILE.prg | FILE.ini ...]\n"
                               "      打开窗口，并打开给出的文件。\n";
const char* const kUsageTail = "  tavrin --help | --version\n"
                               "      显示本用法或版本。\n"
                               "寄存器文件的编码默认从内容判断；--register-encoding gbk|utf-8 可指定。\n";

struct CliCommand {
    const char* pszName;
    const char* pszUsage;  // its lines of the usage text
    Outcome (*pRun)(int argc, char** argv);
};

// One line per command.
const CliCommand kCommands[] = {
    {"translate",
     "  tavrin translate PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8] [-o OUT.c]\n"
     "      输出程序的 C 伪代码（默认编码 gbk）。\n",
     RunTranslate},
    {"list",
     "  tavrin list PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8]\n"
     "      输出项目列表：每项一行，ID、类型、用途和内容以制表符分隔（默认编码 utf-8）。\n",
     RunList},
    {"simulate",
     "  tavrin simulate PROGRAM.prg [--registers FILE.ini] [--passes N] [--set REG=VALUE[@T]]...\n"
     "                  [--watch REG]... [--word-order low-first|high-first] [-o OUT.csv]\n"
     "      按 C 文本的运行方式逐遍运行程序，输出寄存器的 CSV。\n",
     RunSimulate},
    {"check",
     "  tavrin check PROGRAM.prg [--registers FILE.ini] [--werror] [--encoding gbk|utf-8] [-o OUT.txt]\n     "
     " 检查程序：每个发现一行，有错误时退出码为 1（--werror：警告也算）。\n",
     RunCheck},
    {"xref",
     "  tavrin xref PROGRAM.prg [--registers FILE.ini] [REGISTER-OR-ID...] [--encoding gbk|utf-8] [-o "
     "OUT.txt]\n      引用表：寄存器（0x0040 或名字）在哪里读写，过程和条件（ID）在哪里被引用。\n",
     RunXref},
    {"text",
     "  tavrin text PROGRAM.prg [--registers FILE.ini] [-o OUT.txt]\n      "
     "写出程序的文本形式（UTF-8）：每项一段，每条语句一行。\n",
     RunText},
    {"build",
     "  tavrin build PROGRAM.txt [--registers FILE.ini] -o OUT.prg\n      由文本形式生成过程文件；出错时给出 "
     "文件:行:列: 说明，不写文件。\n",
     RunBuild},
    {"diff",
     "  tavrin diff A B [--registers FILE.ini]\n      按ID逐项比较两个程序（.prg 或文本形式）；相同为 "
     "0，不同为 1，出错为 2。\n",
     RunDiff},
    {"graph",
     "  tavrin graph PROGRAM.prg [--registers FILE.ini] [-o OUT.svg|OUT.dot|OUT.png]\n"
     "      画出程序的状态图：过程、条件、调用和转跳（默认 SVG，写到标准输出）。\n",
     RunGraph},
    {"test",
     "  tavrin test PROGRAM.prg SCENARIO... [--registers FILE.ini] [--word-order low-first|high-first]\n"
     "              [--junit OUT.xml]\n"
     "      运行测试场景：每个场景一行（通过/失败）；全部通过为 0，有失败为 1，用法或文件错误为 2。\n",
     RunTest},
};

const CliCommand* FindCommand(const char* name)
{
    for (const CliCommand& command : kCommands) {
        if (std::strcmp(command.pszName, name) == 0)
            return &command;
    }
    return nullptr;
}

Outcome RunCommand(int argc, char** argv)
{
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        if (argc > 2)
            return Usage("--help 不带参数");
        PrintUsage(stdout);
        return Outcome();
    }
    if (command == "--version" || command == "-v") {
        if (argc > 2)
            return Usage("--version 不带参数");
        std::fputs("Tavrin " TAVRIN_VERSION_TEXT "\n", stdout);
        return Outcome();
    }
    if (const CliCommand* pCommand = FindCommand(argv[1]))
        return pCommand->pRun(argc, argv);
    if (command[0] == '-')
        return Usage("未知的选项“" + command + "”");
    std::string names;
    for (const CliCommand& known : kCommands) names += std::string(names.empty() ? "" : "、") + known.pszName;
    return Usage("“" + command + "”既不是命令，也不是已有的文件；可用的命令：" + names);
}

}  // namespace

void PrintUsage(std::FILE* stream)
{
    std::fputs(kUsageHead, stream);
    for (const CliCommand& command : kCommands) std::fputs(command.pszUsage, stream);
    std::fputs(kUsageTail, stream);
}

bool IsCommandLineCall(int argc, char** argv)
{
    if (argc < 2)
        return false;
    if (FindCommand(argv[1]))
        return true;
    // The window takes existing files only: an option or a name that is
    // neither a command nor a file (a mistyped command) is the command
    // line's to report.
    if (argv[1][0] == '-')
        return true;
    struct stat st;
    return ::stat(argv[1], &st) != 0;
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
    // --help, --version and every command's output: a write that failed
    // at the flush fails the run.
    if (outcome.nExitCode == EXIT_DONE || outcome.nExitCode == EXIT_FAULT) {
        const Outcome flushed = FlushStandardOutput();
        if (!flushed.IsDone())
            outcome = flushed;
    }
    if (outcome.bUsage) {
        std::fprintf(stderr, "tavrin: %s\n", outcome.strMessage.c_str());
        PrintUsage(stderr);
    } else if (!outcome.strMessage.empty()) {
        std::fprintf(stderr, "%s\n", outcome.strMessage.c_str());
    }
    return outcome.nExitCode;
}
