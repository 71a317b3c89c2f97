#include <cstdio>
#include <set>

#include "app/CliCommands.h"
#include "app/CliLink.h"
#include "files/FileIO.h"
#include "files/ProgramSettings.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "online/MonitorRun.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

// The online window's watch list kept with the program (程序.tavrin), if any.
// A damaged file is said and passed over; a register it names that cannot
// be read is an error, so that the columns are never other than asked.
Outcome ReadProgramWatches(const std::string& strProgram, const CRegisterTable& table,
                           const std::vector<RegisterView>* pUses, std::vector<RegisterView>& views)
{
    ProgramSettings settings;
    std::string warning;
    if (LoadProgramSettings(strProgram, settings, &warning) == PROGSET_DAMAGED)
        PrintErrorLine("注意：" + warning);
    std::set<RegisterView> seen;
    for (const std::string& text : settings.listOnlineWatches) {
        RegisterView view;
        std::string error;
        if (!ParseRegisterRef(text, table, &view, &error, pUses))
            return Failed("程序设置“" + GetFileName(GetProgramSettingsPath(strProgram)) +
                          "”中的监视寄存器：" + error + "（可给出 --registers，或用 --watch 代替）");
        if (seen.insert(view).second)
            views.push_back(view);
    }
    return Outcome();
}

}  // namespace

Outcome RunMonitor(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, true, link);
    if (!outcome.IsDone())
        return outcome;
    long long nInterval = 100, nSamples = -1, nDuration = -1;
    if (!args.strInterval.empty() &&
        !(outcome = ReadBoundedValue("interval", args.strInterval, 1, 3600000, nInterval)).IsDone())
        return outcome;
    if (!args.strSamples.empty() && !args.strDuration.empty())
        return Usage("--samples 与 --duration 只能给出一个");
    if (!args.strSamples.empty() &&
        !(outcome = ReadBoundedValue("samples", args.strSamples, 1, 1000000000, nSamples)).IsDone())
        return outcome;
    if (!args.strDuration.empty() &&
        !(outcome = ReadBoundedValue("duration", args.strDuration, 1, 100000000, nDuration)).IsDone())
        return outcome;

    CProgramStore store;
    CRegisterTable table;
    outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    // The program first: a register named without its type takes the
    // program's type for it.
    std::vector<RegisterView> used;
    std::string loadProblem;
    if (!args.listOperands.empty()) {
        outcome = LoadProgram(args.listOperands.front(), store);
        if (!outcome.IsDone())
            return outcome;
        CSimulator sim;
        std::vector<TypeProblem> problems;
        if (sim.Load(store, SimSettings(), &problems)) {
            used = sim.GetUsedRegisters();
        } else {
            loadProblem = "C 文本无法编译，无法列出程序的寄存器：";
            for (const TypeProblem& problem : problems) loadProblem += "\n  " + DescribeProblem(problem);
        }
    }
    std::vector<RegisterView> views;
    if (!(outcome = ReadWatches(args, table, views, args.listOperands.empty() ? nullptr : &used)).IsDone())
        return outcome;
    if (!args.listOperands.empty() && views.empty()) {
        outcome = ReadProgramWatches(args.listOperands.front(), table, loadProblem.empty() ? &used : nullptr,
                                     views);
        if (!outcome.IsDone())
            return outcome;
    }
    if (!args.listOperands.empty() && views.empty()) {
        if (!loadProblem.empty())
            return Failed(loadProblem);
        views = used;
    }
    if (views.empty())
        return Usage("没有要监视的寄存器：给出 --watch 或一个用到寄存器的程序");

    outcome = CheckOutputPath(args.strOutput);
    if (!outcome.IsDone())
        return outcome;
    std::FILE* pOut = stdout;
    if (!args.strOutput.empty()) {
        pOut = std::fopen(args.strOutput.c_str(), "w");
        if (!pOut)
            return Failed("无法写入文件“" + args.strOutput + "”");
    }

    MonitorSettings settings;
    settings.listLinks = link.listLinks;
    settings.views = views;
    settings.options = link.options;
    settings.nIntervalMs = static_cast<int>(nInterval);
    settings.nSamples = nSamples;
    settings.nDurationMs = nDuration < 0 ? -1 : nDuration * 1000;
    std::string header = FormatMonitorHeader(GetMonitorColumns(settings));
    if (pOut == stdout)
        header = TerminalSafeText(header);  // a device's name as typed
    bool bWriteFailed = std::fputs(header.c_str(), pOut) < 0 || std::fflush(pOut) != 0;

    CInterruptScope interrupt;
    if (!bWriteFailed) {
        std::vector<std::string> values;
        const auto writeRow = [&](const MonitorRow& row) {
            values.clear();
            for (size_t i = 0; i < row.cells.size(); ++i) {
                const MonitorCell& cell = row.cells[i];
                values.push_back(cell.bRead ? FormatRegisterBits(views[i % views.size()].type, cell.nBits)
                                            : std::string());
            }
            const std::string text = FormatMonitorRow(row.dTimeMs, values);
            return std::fputs(text.c_str(), pOut) >= 0 && std::fflush(pOut) == 0;
        };
        bWriteFailed = !RunMonitorPolls(settings, writeRow, PrintErrorLine, &interrupt.GetCancel());
    }
    const bool bCloseFailed = pOut != stdout && std::fclose(pOut) != 0;
    if (bWriteFailed || bCloseFailed)
        return Failed("写入输出失败" + (args.strOutput.empty() ? std::string() : "：" + args.strOutput));
    return Outcome();
}

const CliCommand kMonitorCommand = {
    {"monitor",
     "[程序.prg]",
     0,
     1,
     {ConnectOption(), RegistersOption(), RegisterEncodingOption(), WatchOption(),
      ValueOption("interval", "毫秒", &ParsedArgs::strInterval, "轮询间隔（默认 100）"),
      ValueOption("samples", "N", &ParsedArgs::strSamples, "写出 N 行后结束"),
      ValueOption("duration", "秒", &ParsedArgs::strDuration, "运行这么多秒后结束"), OutputOption("输出.csv"),
      UnitOption(), WordOrderOption(), TimeoutOption(), MaxWordsOption()},
     "按间隔轮询驱动器的寄存器，输出 CSV（time_ms 为轮询时刻，每个寄存器一列）；超时或断线时该行为空，并自动重连。"
     "未给 --watch 时监视程序设置（程序.tavrin）中在线窗口的寄存器，没有则监视程序用到的寄存器。"},
    RunMonitor};

}  // namespace cli
