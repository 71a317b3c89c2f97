/*
 * Writes registers to a drive over a Modbus link and reports what the drive kept. Operands are
 * parsed into three parallel vectors, names, views and values, which share one index for the rest
 * of the run. The old values are then read, the writes go out one by one in operand order, and
 * everything is read back. That second read feeds the write log, the printed text and the final
 * outcome.
 */
#include <algorithm>

#include "app/CliCommands.h"
#include "app/CliLink.h"
#include "app/CliSnapshot.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"

namespace cli {

Outcome RunWrite(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, false, link);
    if (!outcome.IsDone())
        return outcome;
    if (args.listOperands.empty())
        return Usage(TR("没有给出要写入的寄存器（如 U16:0x0010=1）"));

    CRegisterTable table;
    // Loaded before the operands are parsed, because ParseRegisterRef takes the table.
    outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    // Every value is checked before anything goes to the drive.
    std::vector<std::string> names;
    std::vector<RegisterView> views;
    std::vector<uint32_t> values;
    for (const std::string& text : args.listOperands) {
        // The first '=' splits the operand: "U16:0x0010=1" gives "U16:0x0010" and "1". A second
        // '=' would stay in the value text.
        const size_t eq = text.find('=');
        if (eq == std::string::npos)
            return Usage(FormatText(TR("写入应写作 类型:地址=值：'%1'"), {text}));
        RegisterView view;
        std::string error;
        if (!ParseRegisterRef(text.substr(0, eq), table, &view, &error))
            return Usage(error);
        uint32_t nBits = 0;
        const std::string value = text.substr(eq + 1);
        if (!ParseRegisterValue(view.type, value, &nBits))
            return Usage(
                FormatText(TR("值 '%1' 不是 %2 类型能容纳的数"), {value, GetScalarTypeName(view.type)}));
        names.push_back(text.substr(0, eq));
        views.push_back(view);
        // Kept as raw bits, so the checks after the read-back compare bit patterns, not numbers.
        values.push_back(nBits);
    }

    // Declared before the client, which holds a pointer to its cancel flag, so it is destroyed
    // after the client.
    CInterruptScope interrupt;
    CModbusClient client;
    client.SetCancel(&interrupt.GetCancel());
    const LinkSettings& settings = link.listLinks.front();
    client.Open(settings);
    LinkError error;
    // The values before, for the record of writes; a drive that will not
    // give them is still written.
    std::vector<uint32_t> before;
    // A failed read may leave a partial list, so it is cleared: record() needs either no old
    // values or one per register. Cancelling is tested first, so no reconnect follows it.
    // Otherwise a dropped connection is opened again, since the writes need it.
    if (!ReadRegisters(client, views, link.options, before, error)) {
        before.clear();
        if (error.nStatus == LINK_CANCELLED || (!client.IsConnected() && !client.Connect(settings, error)))
            return Failed(error.strMessage);
    }
    auto record = [&](size_t i, const std::string& readBack, const char* result) {
        RecordWrite(settings, names[i], before.empty() ? "" : FormatRegisterBits(views[i].type, before[i]),
                    FormatRegisterBits(views[i].type, values[i]), readBack, result, "write");
    };
    for (size_t i = 0; i < views.size(); ++i) {
        // The first failure ends the run. If the second of three writes fails, the first is logged
        // as "ok" without a read-back, the second as "refused" (an exception reply) or "lost", and
        // the third, never sent, is not logged.
        if (!WriteRegister(client, views[i], values[i], link.options.wordOrder, error)) {
            for (size_t j = 0; j < i; ++j) record(j, "", "ok");
            record(i, "", error.nStatus == LINK_EXCEPTION ? "refused" : "lost");
            return Failed(error.strMessage);
        }
    }
    std::vector<uint32_t> back;
    if (!ReadRegisters(client, views, link.options, back, error)) {
        for (size_t i = 0; i < views.size(); ++i) record(i, "", "ok");
        return Failed(FormatText(TR("已写入，但读回失败：%1"), {error.strMessage}));
    }
    for (size_t i = 0; i < views.size(); ++i)
        record(i, FormatRegisterBits(views[i].type, back[i]), back[i] == values[i] ? "ok" : "not-stuck");
    // A later write to the same word wins; only the last one is checked.
    std::string text;
    std::string notStuck;
    for (size_t i = 0; i < views.size(); ++i) {
        text += names[i] + "=" + FormatRegisterBits(views[i].type, back[i]) + "\n";
        std::vector<uint16_t> mine;
        AddRegisterWords(views[i], mine);
        // One shared word is enough. With S32:0x0100=5 U16:0x0101=7 the second write changes half
        // of the first, so a mismatch in the first is not reported, while the second is still
        // checked.
        bool bOverwritten = false;
        for (size_t j = i + 1; j < views.size(); ++j) {
            std::vector<uint16_t> later;
            AddRegisterWords(views[j], later);
            for (uint16_t w : later)
                bOverwritten = bOverwritten || std::find(mine.begin(), mine.end(), w) != mine.end();
        }
        if (!bOverwritten && back[i] != values[i])
            notStuck += (notStuck.empty() ? "" : "\n") +
                        FormatText(TR("%1 写入 %2，读回 %3：驱动器没有保留写入的值"),
                                   {names[i], FormatRegisterBits(views[i].type, values[i]),
                                    FormatRegisterBits(views[i].type, back[i])});
    }
    // Printed before the mismatches are returned, so the values read back are shown even when the
    // run fails.
    outcome = WriteOutput(std::string(), text, Encoding::Utf8);
    if (!outcome.IsDone())
        return outcome;
    return notStuck.empty() ? Outcome() : Failed(notStuck);
}

const CliCommand kWriteCommand = {{"write",
                                   N_("寄存器=值..."),
                                   0,
                                   -1,
                                   {ConnectOption(), RegistersOption(), RegisterEncodingOption(),
                                    UnitOption(), WordOrderOption(), TimeoutOption()},
                                   N_("向驱动器写入寄存器并读回；读回的值不同时退出码为 1。")},
                                  RunWrite};

}  // namespace cli
