/*
 * Prints a program as C pseudocode: it loads the inputs, translates the whole program in memory
 * and hands the text to WriteOutput.
 */
#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "translate/CodeTranslator.h"

namespace cli {

namespace {

Outcome RunTranslate(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    const Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    // GBK is just the fallback for when --encoding is absent; the text itself is passed as UTF-8.
    return WriteOutput(args.strOutput, TranslateProgram(store, &table), GetEncoding(args, Encoding::Gbk));
}

}  // namespace

const CliCommand kTranslateCommand = {
    {"translate",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), EncodingOption(), OutputOption(N_("输出.c"))},
     N_("输出程序的 C 伪代码（默认编码 gbk）。")},
    RunTranslate};

}  // namespace cli
