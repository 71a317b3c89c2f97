#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "app/CliCommands.h"
#include "app/CliLink.h"
#include "link/LinkPoller.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

volatile std::sig_atomic_t s_bInterrupted = 0;

void OnInterrupt(int) { s_bInterrupted = 1; }

// One drive of the run: its poller and what it answered, by poll slot.
struct Drive {
    LinkSettings settings;
    CLinkPoller poller;
    CWordLayout layout;
    std::map<int64_t, PollSample> pending;
    int64_t nLastTick = -1;  // the newest slot it has reported
};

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

    // Several drives: each column names its drive.
    std::vector<std::string> columns;
    const bool bSeveral = link.listLinks.size() > 1;
    for (const LinkSettings& settings : link.listLinks) {
        for (const RegisterView& view : views)
            columns.push_back(FormatRegisterView(view) +
                              (bSeveral ? "@" + FormatConnectionAddress(settings.address) : ""));
    }
    std::string header = FormatMonitorHeader(columns);
    if (pOut == stdout)
        header = TerminalSafeText(header);  // a device's name as typed
    bool bWriteFailed = std::fputs(header.c_str(), pOut) < 0 || std::fflush(pOut) != 0;

    s_bInterrupted = 0;
    auto oldInt = std::signal(SIGINT, OnInterrupt);
    auto oldTerm = std::signal(SIGTERM, OnInterrupt);

    const std::vector<WordSpan> plan = PlanRegisterReads(views, link.options.nMaxWords);
    const LinkClock::time_point start = LinkClock::now();
    std::vector<std::unique_ptr<Drive>> drives;
    for (const LinkSettings& settings : link.listLinks) {
        auto pDrive = std::make_unique<Drive>();
        pDrive->settings = settings;
        pDrive->layout = CWordLayout(plan);
        pDrive->poller.Start(settings, plan, static_cast<int>(nInterval), start);
        drives.push_back(std::move(pDrive));
    }

    long long nRows = 0;
    bool bDone = false;
    while (!bDone && !bWriteFailed && !s_bInterrupted) {
        bool bAny = false;
        for (auto& pDrive : drives) {
            std::vector<PollSample> samples;
            std::vector<WriteResult> writes;
            bAny = pDrive->poller.Take(samples, writes, drives.size() == 1 ? 100 : 0) || bAny;
            for (PollSample& sample : samples) {
                pDrive->nLastTick = sample.nTick;
                pDrive->pending[sample.nTick] = std::move(sample);
            }
        }
        // Nothing new: wait on the drive the next row waits for, so that the
        // loop sleeps until an answer instead of spinning.
        if (!bAny && drives.size() > 1) {
            Drive* pSlowest = drives.front().get();
            for (auto& pDrive : drives) {
                if (pDrive->nLastTick < pSlowest->nLastTick)
                    pSlowest = pDrive.get();
            }
            std::vector<PollSample> samples;
            std::vector<WriteResult> writes;
            pSlowest->poller.Take(samples, writes, 100);
            for (PollSample& sample : samples) {
                pSlowest->nLastTick = sample.nTick;
                pSlowest->pending[sample.nTick] = std::move(sample);
            }
        }
        // A slot's row is due once every drive has reported it or a later one.
        int64_t nReached = INT64_MAX;
        for (auto& pDrive : drives) nReached = std::min(nReached, pDrive->nLastTick);
        while (!bDone && !bWriteFailed) {
            int64_t nTick = INT64_MAX;
            for (auto& pDrive : drives) {
                if (!pDrive->pending.empty())
                    nTick = std::min(nTick, pDrive->pending.begin()->first);
            }
            if (nTick == INT64_MAX || nTick > nReached)
                break;
            if (nDuration > 0 && nTick * nInterval >= nDuration * 1000) {
                bDone = true;
                break;
            }
            double dTimeMs = 0;
            std::vector<std::string> values;
            std::string problems;
            for (auto& pDrive : drives) {
                const auto it = pDrive->pending.find(nTick);
                const PollSample* pSample = it == pDrive->pending.end() ? nullptr : &it->second;
                if (pSample && pSample->dTimeMs > dTimeMs)
                    dTimeMs = pSample->dTimeMs;
                if (pSample && !pSample->bOk)
                    problems += (problems.empty() ? "" : "；") + pSample->error.strMessage;
                for (const RegisterView& view : views) {
                    uint32_t nBits = 0;
                    const bool bRead =
                        pSample && GetRegisterBits(view, link.options.wordOrder, pDrive->layout,
                                                   pSample->words, pSample->spanOk, nBits);
                    values.push_back(bRead ? FormatRegisterBits(view.type, nBits) : std::string());
                }
                if (pSample)
                    pDrive->pending.erase(it);
            }
            const std::string row = FormatMonitorRow(dTimeMs, values);
            bWriteFailed = std::fputs(row.c_str(), pOut) < 0 || std::fflush(pOut) != 0;
            if (!problems.empty())
                PrintErrorLine(std::to_string(static_cast<long long>(dTimeMs)) + " ms：" + problems);
            if (++nRows == nSamples)
                bDone = true;
        }
    }
    for (auto& pDrive : drives) pDrive->poller.Stop();
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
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
     "按间隔轮询驱动器的寄存器，输出 CSV（time_ms 和每个寄存器一列）；超时或断线时该行为空，并自动重连。"},
    RunMonitor};

}  // namespace cli
