#include "app/CliCommands.h"
#include "model/RegisterTable.h"
#include "model/ProgramStore.h"
#include "translate/CodeTranslator.h"

namespace cli {

Outcome RunTranslate(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bEncoding = true;
    options.bOutput = true;
    options.defaultEncoding = Encoding::Gbk;
    CCommandArgs args(options);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome;
    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    return WriteOutput(args.m_strOutput, TranslateProgram(store, &table), args.m_encoding);
}

}  // namespace cli
