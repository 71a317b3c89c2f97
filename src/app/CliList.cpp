/*
 * Prints a program's items as lines of four tab-separated columns. The register table is loaded
 * with the program and goes into the making of each item's text. The whole text is built first and
 * written in one call.
 */
#include "app/CliCommands.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

namespace cli {

namespace {

Outcome RunList(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    const Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    std::string text;
    // Lines follow the store's index order; nothing is sorted here.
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
    // UTF-8 is the fallback handed to GetEncoding.
    return WriteOutput(std::string(), text, GetEncoding(args, Encoding::Utf8));
}

}  // namespace

const CliCommand kListCommand = {
    {"list",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), EncodingOption()},
     N_("输出项目列表：每项一行，ID、类型、用途和内容以制表符分隔（默认编码 utf-8）。")},
    RunList};

}  // namespace cli
