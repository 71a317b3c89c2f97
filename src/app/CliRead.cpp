/*
 * Reads registers from a running drive over Modbus and prints each as one line of reference and
 * value. The references are resolved against the register table into typed views, one request
 * covers them all, and the returned bits are formatted by each view's type. Everything that can be
 * checked locally comes before the client is opened, so a mistyped reference ends the command
 * without touching the drive.
 */
#include "app/CliCommands.h"
#include "app/CliLink.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"

namespace cli {

Outcome RunRead(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, false, link);
    if (!outcome.IsDone())
        return outcome;
    const std::vector<std::string>& refs = args.listOperands;
    // Checked here, not by the table, so that the message names registers.
    if (refs.empty())
        return Usage(TR("没有给出要读取的寄存器（如 U16:0x0010）"));
    CRegisterTable table;
    outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    std::vector<RegisterView> views;
    for (const std::string& ref : refs) {
        RegisterView view;
        std::string error;
        if (!ParseRegisterRef(ref, table, &view, &error))
            return Usage(error);
        // Kept in operand order: refs, views and bits are matched by index below.
        views.push_back(view);
    }

    CInterruptScope interrupt;
    CModbusClient client;
    client.SetCancel(&interrupt.GetCancel());
    client.Open(link.listLinks.front());
    LinkError error;
    std::vector<uint32_t> bits;
    if (!ReadRegisters(client, views, link.options, bits, error))
        return Failed(error.strMessage);
    std::string text;
    // The label is the reference as typed, so operand U16:0x0010 gives a line starting
    // "U16:0x0010=". A register named twice is printed twice.
    for (size_t i = 0; i < views.size(); ++i)
        text += refs[i] + "=" + FormatRegisterBits(views[i].type, bits[i]) + "\n";
    return WriteOutput(std::string(), text, Encoding::Utf8);
}

const CliCommand kReadCommand = {
    {"read",
     N_("寄存器..."),
     0,
     -1,
     {ConnectOption(), RegistersOption(), RegisterEncodingOption(), UnitOption(), WordOrderOption(),
      TimeoutOption(), MaxWordsOption()},
     N_("从运行中的驱动器（Modbus TCP 或 RTU）读取寄存器，每个一行 寄存器=值。")},
    RunRead};

}  // namespace cli
