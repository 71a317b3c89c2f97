#include "app/CliCommands.h"
#include "files/FileIO.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "text/ProgramText.h"

namespace cli {

namespace {

Outcome RunText(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    const std::string text = WriteProgramText(store, &table);
    outcome = WriteOutput(args.strOutput, text, Encoding::Utf8);
    if (!outcome.IsDone())
        return outcome;
    // The text still shows an item the file holds in a form no editor
    // makes (git diff needs the text all the same), but it does not build.
    CProgramStore check;
    TextError error;
    if (!ReadProgramText(text, &table, check, error)) {
        const std::string name = args.strOutput.empty() ? TR("标准输出") : GetFileName(args.strOutput);
        return Outcome{EXIT_DONE,
                       FormatText(TR("警告：文本不能还原为同一程序（%1）"), {name + ":" + error.Format()})};
    }
    return Outcome();
}

}  // namespace

const CliCommand kTextCommand = {{"text",
                                  N_("程序.prg"),
                                  1,
                                  1,
                                  {RegistersOption(), RegisterEncodingOption(), OutputOption(N_("输出.txt"))},
                                  N_("写出程序的文本形式（UTF-8）：每项一段，每条语句一行。")},
                                 RunText};

}  // namespace cli
