#include "app/CliCommands.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

namespace cli {

Outcome RunList(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bEncoding = true;
    CCommandArgs args(options);
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome;
    if (!ParseAndLoadInputs(args, argc, argv, store, table, outcome))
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
    return WriteOutput(std::string(), text, args.m_encoding);
}

}  // namespace cli
