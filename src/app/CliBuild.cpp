/*
 * Turns a program's text form into a program file: the register table is loaded first because the
 * text loader takes it, and output is written only once loading and encoding have both succeeded.
 */
#include <vector>

#include "app/CliCommands.h"
#include "files/ProgramFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

namespace cli {

namespace {

Outcome RunBuild(const ParsedArgs& args)
{
    CRegisterTable table;
    Outcome outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    CProgramStore store;
    outcome = LoadProgramText(args.listOperands.front(), table, store);
    if (!outcome.IsDone())
        return outcome;
    // The empty program's file would never open again.
    if (store.IsEmpty())
        return Failed(args.listOperands.front() + ":1:1: " + TR("文本中没有任何过程或条件"));

    std::vector<uint8_t> bytes;
    std::string error;
    if (!WriteProgramFile(store, bytes, &error))
        return Failed(error);
    // The string serves only as a container for bytes; built from a range, it keeps zero bytes
    // too.
    return WriteOutput(args.strOutput, std::string(bytes.begin(), bytes.end()), Encoding::Bytes);
}

}  // namespace

// -o is required: a program file on a terminal helps nobody.
const CliCommand kBuildCommand = {
    {"build",
     N_("程序.txt"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), Required(OutputOption(N_("输出.prg")))},
     N_("由文本形式生成过程文件；出错时给出 文件:行:列: 说明，不写文件。")},
    RunBuild};

}  // namespace cli
