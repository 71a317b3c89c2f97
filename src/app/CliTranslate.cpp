#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "translate/CodeTranslator.h"

namespace cli {

Outcome RunTranslate(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bEncoding = true;
    options.bOutput = true;
    options.defaultEncoding = Encoding::Gbk;
    CCommandArgs args(options);
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome;
    if (!ParseAndLoadInputs(args, argc, argv, store, table, outcome))
        return outcome;

    return WriteOutput(args.m_strOutput, TranslateProgram(store, &table), args.m_encoding);
}

}  // namespace cli
