#include <vector>

#include "app/CliCommands.h"
#include "files/ProgramFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

namespace cli {

Outcome RunBuild(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bOutput = true;
    CCommandArgs args(options);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome;
    // A program file on a terminal helps nobody.
    if (args.m_strOutput.empty())
        return Usage("build 需要用 -o 指定输出的 .prg 文件");
    CRegisterTable table;
    outcome = LoadRegisters(args.m_strRegisters, table, args.m_registerEncoding);
    if (!outcome.IsDone())
        return outcome;
    CProgramStore store;
    outcome = LoadProgramText(args.m_files.front(), table, store);
    if (!outcome.IsDone())
        return outcome;
    // The empty program's file would never open again.
    if (store.IsEmpty())
        return Failed(args.m_files.front() + ":1:1: 文本中没有任何过程或条件");

    std::vector<uint8_t> bytes;
    std::string error;
    if (!WriteProgramFile(store, bytes, &error))
        return Failed(error);
    return WriteOutput(args.m_strOutput, std::string(bytes.begin(), bytes.end()), Encoding::Utf8);
}

}  // namespace cli
