/*
 * Builds a printable PDF report from one program file and its register table. The inputs are
 * loaded first, then the output path is checked, and only then is the report assembled and
 * written, so a bad path is refused before the costly part.
 */
#include "app/CliCommands.h"
#include "files/FileIO.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "report/ProgramReport.h"
#include "ui/ReportPainter.h"

namespace cli {

namespace {

Outcome RunReport(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;
    outcome = CheckOutputPath(args.strOutput);
    if (!outcome.IsDone())
        return outcome;

    ReportInfo info;
    // Index 0 exists because the command's row demands exactly one operand.
    info.program = DescribeReportFile(args.listOperands[0]);
    info.registers = DescribeReportFile(args.strRegisters);
    info.strDate = GetReportDate();
    info.strVersion = TAVRIN_VERSION_TEXT;
    const ProgramReport report = BuildProgramReport(store, &table, info);
    std::string error;
    // The message shows only the output's file name, followed by the writer's own reason.
    if (!WriteReportPdf(report, args.strOutput, ReportProgress(), nullptr, &error))
        return Failed(FormatText(TR("无法生成报告“%1”：%2"), {GetFileName(args.strOutput), error}));
    return Outcome();
}

}  // namespace

const CliCommand kReportCommand = {
    {"report",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), Required(OutputOption(N_("输出.pdf")))},
     N_("生成可打印的程序报告（PDF，A4）：封面、目录、条目、流程图、寄存器引用和检查结果。")},
    RunReport};

}  // namespace cli
