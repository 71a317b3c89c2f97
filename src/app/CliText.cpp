#include "app/CliCommands.h"
#include "files/FileIO.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "text/ProgramText.h"

namespace cli {

Outcome RunText(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bOutput = true;
    CCommandArgs args(options);
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome;
    if (!ParseAndLoadInputs(args, argc, argv, store, table, outcome))
        return outcome;

    const std::string text = WriteProgramText(store, &table);
    outcome = WriteOutput(args.m_strOutput, text, Encoding::Utf8);
    if (!outcome.IsDone())
        return outcome;
    // The text still shows an item the file holds in a form no editor
    // makes (git diff needs the text all the same), but it does not build.
    CProgramStore check;
    TextError error;
    if (!ReadProgramText(text, &table, check, error)) {
        const std::string name = args.m_strOutput.empty() ? "标准输出" : GetFileName(args.m_strOutput);
        return Outcome{EXIT_DONE, "警告：文本不能还原为同一程序（" + name + ":" + error.Format() + "）"};
    }
    return Outcome();
}

}  // namespace cli
