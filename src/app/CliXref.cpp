/*
 * Prints where a program uses its registers, procedures and conditions. The operands after the
 * first are parsed into Query entries, with register names resolved through the table, and only
 * then is the program loaded and indexed. Without such operands RunXref makes the list itself from
 * the index and the store. Both ways end in one loop that adds a title and its rows per query to a
 * single text, written out once at the end.
 */
#include <cctype>

#include "analysis/WhereUsed.h"
#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

namespace cli {

namespace {

// bRegister decides how nValue is read. A typed address is at most 0xFFFF and an item ID is below
// 256, so the narrowing casts in RunXref lose nothing.
struct Query {
    bool bRegister = false;
    uint32_t nValue = 0;  // address or ID
};

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which bytes of UTF-8 names can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// 0x0040 or a name of the register table (REG_ in front allowed) is a
// register; a decimal number is an item ID.
Outcome ParseQuery(const std::string& text, const CRegisterTable& table, Query& query)
{
    const auto allOf = [](const std::string& s, size_t from, int (*pred)(int)) {
        // Nothing left to test counts as a failure, so an empty query is not taken for a number
        // and goes on to the name lookup.
        if (s.size() <= from)
            return false;
        for (size_t i = from; i < s.size(); ++i) {
            if (!pred(static_cast<unsigned char>(s[i])))
                return false;
        }
        return true;
    };
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // The order matters: std::stoul runs only on one to eight hex digits, so it cannot throw.
        // Leading zeros are fine: 0x00010 is 0x0010, while 0x10000 is refused.
        if (!allOf(text, 2, std::isxdigit) || text.size() > 2 + 8 ||
            std::stoul(text.substr(2), nullptr, 16) > 0xFFFF)
            return Usage(FormatText(TR("寄存器地址“%1”无效，应在 0x0000 到 0xFFFF 之间"), {text}));
        query.bRegister = true;
        query.nValue = static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
        return Outcome();
    }
    if (allOf(text, 0, std::isdigit)) {
        // More than three digits become 999 without conversion, which avoids overflow and fails
        // the range check below. So "0005" is refused although "5" is valid.
        const unsigned long id = text.size() > 3 ? 999 : std::stoul(text);
        if (id > 254 || id == 127)
            return Usage(FormatText(TR("ID“%1”无效，过程是 0 到 126，条件是 128 到 254"), {text}));
        query.nValue = static_cast<uint32_t>(id);
        return Outcome();
    }
    // The prefix is dropped only when something follows it: "reg_mode" looks up "mode", but "REG_"
    // alone is looked up as it stands.
    const std::string name =
        text.size() > 4 && EqualsIgnoringCase(text.substr(0, 4), "REG_") ? text.substr(4) : text;
    for (const RegisterEntry& entry : table.GetEntries()) {
        // The first matching entry wins. A name made only of digits never gets here, as it was
        // read as an ID above.
        if (EqualsIgnoringCase(entry.strName, name)) {
            query.bRegister = true;
            query.nValue = entry.wBase;
            return Outcome();
        }
    }
    return Usage(FormatText(TR("无法识别“%1”：寄存器写作 0x0040 或寄存器表中的名字，过程和条件写作十进制 ID"),
                            {text}));
}

void AppendRows(std::string& text, const std::vector<XrefRow>& rows)
{
    for (const XrefRow& row : rows) {
        text += "    " + row.strUse + '\t' + row.strPlace;
        if (!row.strDetail.empty())
            text += '\t' + row.strDetail;
        text += '\n';
    }
    if (rows.empty())
        text += "    " + std::string(TR("（没有引用）")) + "\n";
}

void AppendRegister(std::string& text, uint16_t wAddress, const CWhereUsedIndex& index,
                    const CRegisterTable& table)
{
    text += GetRegisterTitle(wAddress, &table) + "\n";
    AppendRows(text, GetRegisterRows(index, wAddress));
}

void AppendItem(std::string& text, uint8_t nId, const CWhereUsedIndex& index, const CProgramStore& store)
{
    // IDs from 128 up are conditions, and the store is asked for the low seven bits: 140 looks up
    // condition 12, 5 looks up procedure 5. A missing item still gets its rows, since the program
    // may refer to it.
    const bool bMissing = !store.Find(nId >= 128 ? ITEM_CONDITION : ITEM_PROCEDURE, nId & 0x7F);
    text += bMissing ? FormatText(TR("%1（不存在）"), {GetItemName(nId)}) : GetItemName(nId);
    text += '\n';
    AppendRows(text, GetItemRows(index, nId));
}

Outcome RunXref(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    // The table first: names in the queries are looked up in it.
    Outcome outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    std::vector<Query> queries;
    // Operand 0 is the program file, so the queries start at 1. A bad query ends the run before
    // that file is loaded.
    for (size_t i = 1; i < args.listOperands.size(); ++i) {
        Query query;
        outcome = ParseQuery(args.listOperands[i], table, query);
        if (!outcome.IsDone())
            return outcome;
        queries.push_back(query);
    }
    outcome = LoadProgram(args.listOperands.front(), store);
    if (!outcome.IsDone())
        return outcome;

    CWhereUsedIndex index;
    index.Build(store);
    if (queries.empty()) {
        // Everything: each register the program uses, then each item that
        // exists or is named.
        for (uint16_t wAddress : index.GetUsedAddresses()) queries.push_back(Query{true, wAddress});
        // One flag per ID merges the two sources, drops duplicates and gives ascending order: 130
        // and 3 referenced, 3 also stored, lists 3 and then 130.
        std::vector<bool> ids(256, false);
        for (uint8_t id : index.GetReferencedIds()) ids[id] = true;
        for (size_t i = 0; i < store.GetCount(); ++i) ids[GetRecordId(*store.GetAt(i))] = true;
        // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
        // would not end.
        for (uint32_t id = 0; id < 256; ++id) {
            if (ids[id])
                queries.push_back(Query{false, id});
        }
    }
    std::string text;
    for (const Query& query : queries) {
        if (query.bRegister)
            AppendRegister(text, static_cast<uint16_t>(query.nValue), index, table);
        else
            AppendItem(text, static_cast<uint8_t>(query.nValue), index, store);
    }
    return WriteOutput(args.strOutput, text, GetEncoding(args, Encoding::Utf8));
}

}  // namespace

// The program, then what to look up.
const CliCommand kXrefCommand = {
    {"xref",
     N_("程序.prg [寄存器或ID...]"),
     1,
     -1,
     {RegistersOption(), RegisterEncodingOption(), EncodingOption(), OutputOption(N_("输出.txt"))},
     N_("引用表：寄存器（0x0040 或名字）在哪里读写，过程和条件（ID）在哪里被引用。")},
    RunXref};

}  // namespace cli
