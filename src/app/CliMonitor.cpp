/*
 * Polls registers of one or more drives and writes the samples as CSV rows, on request publishing
 * them to MQTT as well. RunMonitor first checks the options, settles the registers, reads the
 * trigger, opens the output and starts the publisher; then RunMonitorPolls hands rows to takeRow.
 * Without a trigger a row goes straight to writeRow, with one it passes through a CTriggeredTrace
 * that decides what is written. The flags bTraceDone, bNoTrigger and bWriteFailed record how the
 * run ended and choose the result.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "app/CliCommands.h"
#include "app/CliLink.h"
#include "files/FileIO.h"
#include "files/ProgramSettings.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "model/UtcTime.h"
#include "online/MonitorRun.h"
#include "online/MonitorTrigger.h"
#include "publish/MqttPublisher.h"
#include "publish/SampleJson.h"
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
        PrintErrorLine(FormatText(TR("注意：%1"), {warning}));
    // The set just filters repeats; the columns keep the order of the file.
    std::set<RegisterView> seen;
    for (const std::string& text : settings.listOnlineWatches) {
        RegisterView view;
        std::string error;
        // pUses offers the program's registers, so that a name without a type can take the type
        // used there. It is null when the program could not be compiled.
        if (!ParseRegisterRef(text, table, &view, &error, pUses))
            return Failed(
                FormatText(TR("程序设置“%1”中的监视寄存器：%2（可给出 --registers，或用 --watch 代替）"),
                           {GetFileName(GetProgramSettingsPath(strProgram)), error}));
        if (seen.insert(view).second)
            views.push_back(view);
    }
    return Outcome();
}

// The broker's settings from --publish and its companions.
Outcome ReadPublishArgs(const ParsedArgs& args, MqttSettings& settings)
{
    std::string error;
    if (!ParseMqttAddress(args.strPublish, &settings.address, &error))
        return Usage(FormatText(TR("--publish：%1"), {error}));
    settings.nQos = static_cast<int>(args.nQos.value_or(0));
    settings.strClientId = args.strClientId;
    settings.strUser = args.strMqttUser;
    if (!args.strMqttPasswordFile.empty()) {
        // A password without a user is refused before its file is read.
        if (args.strMqttUser.empty())
            return Usage(TR("--mqtt-password-file 需要 --mqtt-user"));
        std::string text;
        if (!ReadFileBytes(args.strMqttPasswordFile, text, &error))
            return Failed(FormatText(TR("无法读取密码文件“%1”：%2"), {args.strMqttPasswordFile, error}));
        // Its first line, without the line end.
        settings.strPassword = text.substr(0, text.find_first_of("\r\n"));
        // Also reached when the file begins with a line break: "abc\r\n" gives "abc", but "\nabc"
        // gives an empty password.
        if (settings.strPassword.empty())
            return Failed(FormatText(TR("密码文件“%1”的第一行是空的"), {args.strMqttPasswordFile}));
    }
    return Outcome();
}

// "U16:MODE" with the register file's name, else "U16:0x0010".
std::string SampleName(const CRegisterTable& table, const RegisterView& view)
{
    // The type stays in front of the name, so two views of one address with different types get
    // different names.
    const std::string name = NameRegister(table, view.wAddress, nullptr);
    return name.empty() ? FormatRegisterView(view) : std::string(GetScalarTypeName(view.type)) + ":" + name;
}

}  // namespace

Outcome RunMonitor(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, true, link);
    if (!outcome.IsDone())
        return outcome;
    // -1 stands for "no limit". The checks below admit values from 1 up, so a given limit cannot
    // be mistaken for it.
    long long nInterval = 100, nSamples = -1, nDuration = -1;
    if (!args.strInterval.empty() &&
        !(outcome = ReadBoundedValue("interval", args.strInterval, 1, 3600000, nInterval)).IsDone())
        return outcome;
    // With both refused together, the message for a trigger that did not come can name the one
    // limit that was given.
    if (!args.strSamples.empty() && !args.strDuration.empty())
        return Usage(TR("--samples 与 --duration 只能给出一个"));
    if (!args.strSamples.empty() &&
        !(outcome = ReadBoundedValue("samples", args.strSamples, 1, 1000000000, nSamples)).IsDone())
        return outcome;
    if (!args.strDuration.empty() &&
        !(outcome = ReadBoundedValue("duration", args.strDuration, 1, 100000000, nDuration)).IsDone())
        return outcome;
    const bool bTrigger = !args.strTrigger.empty();
    // nPre and nPost are optionals, so an explicit 0 counts as given and is refused here too.
    if (!bTrigger && (args.nPre || args.nPost))
        return Usage(TR("--pre 与 --post 只与 --trigger 一起使用"));
    const bool bPublish = !args.strPublish.empty();
    // Options that would have no effect are refused instead of being passed over; "--qos 0" counts
    // as given.
    if (!bPublish && (args.nQos || !args.strClientId.empty() || !args.listNames.empty() ||
                      !args.strMqttUser.empty() || !args.strMqttPasswordFile.empty()))
        return Usage(
            TR("--qos、--client-id、--name、--mqtt-user 与 --mqtt-password-file 只与 --publish 一起使用"));
    // Names belong to drives by position, so their number has to match.
    if (!args.listNames.empty() && args.listNames.size() != link.listLinks.size())
        return Usage(FormatText(
            TRN("--name 应给出 %1 次，每个 --connect 一个", static_cast<long long>(link.listLinks.size())),
            {std::to_string(link.listLinks.size())}));
    MqttSettings mqtt;
    if (bPublish && !(outcome = ReadPublishArgs(args, mqtt)).IsDone())
        return outcome;

    CProgramStore store;
    CRegisterTable table;
    outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    // The program first: a register named without its type takes the
    // program's type for it.
    std::vector<RegisterView> used;
    // A program that does not compile is not an error yet: the registers may still come from
    // --watch or from the watch list kept with the program. The text is returned once both have
    // turned out empty.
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
            loadProblem = TR("C 文本无法编译，无法列出程序的寄存器：");
            for (const TypeProblem& problem : problems) loadProblem += "\n  " + DescribeProblem(problem);
        }
    }
    // Three sources, in falling order of precedence: --watch, the list kept with the program, the
    // registers the program uses. Each later one is tried while views is still empty.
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
        return Usage(TR("没有要监视的寄存器：给出 --watch 或一个用到寄存器的程序"));

    std::vector<std::string> driveNames, topicLevels;
    // Index i means the same drive in listLinks, listConnects, listNames and the two lists filled
    // here. Without --name the topic level is made from the formatted address.
    for (size_t i = 0; i < link.listLinks.size(); ++i) {
        driveNames.push_back(FormatConnectionAddress(link.listLinks[i].address));
        topicLevels.push_back(MakeTopicLevel(args.listNames.empty() ? driveNames[i] : args.listNames[i]));
    }
    // The trigger's registers are polled too, without columns of their own.
    std::vector<RegisterView> polled = views;
    CMonitorTrigger trigger;
    if (bTrigger) {
        std::vector<std::vector<std::string>> spellings;
        for (size_t i = 0; i < link.listLinks.size(); ++i) {
            // The condition may name a drive as it was typed after --connect, in its formatted
            // form, or by its --name.
            spellings.push_back({args.listConnects[i], driveNames[i]});
            if (!args.listNames.empty())
                spellings.back().push_back(args.listNames[i]);
        }
        TextError error;
        if (!trigger.Read(args.strTrigger, &table, spellings, error))
            return Usage(
                FormatText(TR("--trigger 第 %1 列：%2"), {std::to_string(error.nColumn), error.strMessage}));
        for (const TriggerRegister& reg : trigger.GetRegisters()) {
            // New registers go to the end, so the first views.size() entries of polled stay equal
            // to views. The row code below relies on this when it uses one index for both.
            if (std::find(polled.begin(), polled.end(), reg.view) == polled.end())
                polled.push_back(reg.view);
        }
        // Bind gets the finished list; changing polled after this would break the match between
        // the trigger and the cells.
        trigger.Bind(polled);
    }

    outcome = CheckOutputPath(args.strOutput);
    if (!outcome.IsDone())
        return outcome;
    std::FILE* pOut = stdout;
    if (!args.strOutput.empty()) {
        // Mode "w" empties an existing file, so the opening waits until options, registers and
        // trigger have been accepted.
        pOut = std::fopen(args.strOutput.c_str(), "w");
        if (!pOut)
            return Failed(FormatText(TR("无法写入文件“%1”"), {args.strOutput}));
    }

    MonitorSettings settings;
    settings.listLinks = link.listLinks;
    settings.views = views;
    settings.options = link.options;
    settings.nIntervalMs = static_cast<int>(nInterval);
    // The header is made while settings.views still holds just the requested columns. The longer
    // poll list replaces them right after, so a register polled for the trigger alone gets no
    // column.
    std::string header = FormatMonitorHeader(GetMonitorColumns(settings), true);
    settings.views = polled;
    // A trigger's wait is bounded by the rows it looks at, not the rows written.
    settings.nMaxGap = static_cast<int>(args.nMaxGap.value_or(8));
    settings.nSamples = bTrigger ? -1 : nSamples;
    // The largest duration, 100000000 s, is 100000000000 ms and does not fit in 32 bits.
    const int64_t nDurationMs = nDuration < 0 ? -1 : nDuration * 1000;
    settings.nDurationMs = bTrigger ? -1 : nDurationMs;
    if (pOut == stdout)
        header = TerminalSafeText(header);  // a device's name as typed
    // Added last, so that it is the first thing in the output and does not go through
    // TerminalSafeText.
    if (args.bBom)
        header = "\xEF\xBB\xBF" + header;
    // Flushed at once, so that an unwritable output shows before any polling. A failure skips the
    // publisher and the polls and is reported at the end.
    bool bWriteFailed = std::fputs(header.c_str(), pOut) < 0 || std::fflush(pOut) != 0;

    std::unique_ptr<CMqttPublisher> pPublisher;
    if (bPublish && !bWriteFailed) {
        pPublisher = std::make_unique<CMqttPublisher>();
        pPublisher->SetStateLine(PrintErrorLine);
        std::string error;
        if (!pPublisher->Start(mqtt, &error)) {
            // pOut is a plain FILE*, so this early return has to close it itself; stdout stays
            // open.
            if (pOut != stdout)
                std::fclose(pOut);
            return Failed(error);
        }
    }
    std::vector<std::string> sampleNames;
    // Parallel to views, not to polled: registers added for the trigger are not published.
    for (const RegisterView& view : views) sampleNames.push_back(SampleName(table, view));

    // Installed after the setup, so until here the two signals act as they did before.
    CInterruptScope interrupt;
    bool bNoTrigger = false, bTraceDone = false;
    int64_t nStartUtcMs = 0;
    if (!bWriteFailed) {
        std::vector<std::string> values;
        const auto writeRow = [&](const MonitorRow& row) {
            values.clear();
            for (size_t nDrive = 0; nDrive < link.listLinks.size(); ++nDrive) {
                for (size_t i = 0; i < views.size(); ++i) {
                    // A row holds the drives one after another, each polled.size() cells wide,
                    // though just the first views.size() of them are written. With 2 views and 1
                    // register added for the trigger, drive 1 starts at cell 3: cells 3 and 4 are
                    // written, 5 is left out.
                    const MonitorCell& cell = row.cells[nDrive * polled.size() + i];
                    // A cell that was not read becomes an empty field, so the later columns keep
                    // their places.
                    values.push_back(cell.bRead ? FormatRegisterBits(views[i].type, cell.nBits)
                                                : std::string());
                }
            }
            // nStartUtcMs is captured by reference and gets its value just before the polls start.
            // The cast drops the fraction: 250.7 ms adds 250.
            const int64_t nUtcMs = nStartUtcMs + static_cast<int64_t>(row.dTimeMs);
            const std::string text = FormatMonitorRow(row.dTimeMs, FormatUtcMillis(nUtcMs), values);
            // Each row is flushed, so a reader of the file or pipe sees it at once and a failed
            // write ends the run early.
            return std::fputs(text.c_str(), pOut) >= 0 && std::fflush(pOut) == 0;
        };
        // Built without a trigger too, but then takeRow returns before feeding it.
        CTriggeredTrace trace(trigger, static_cast<size_t>(args.nPre.value_or(100)),
                              static_cast<size_t>(args.nPost.value_or(100)), writeRow);
        int64_t nSeen = 0;
        std::vector<SampleValue> sample(views.size());
        const auto takeRow = [&](const MonitorRow& row) {
            // Publishing comes before the trigger is looked at, so samples that the trace does not
            // write are sent as well. Each drive gets a message of its own per row.
            if (pPublisher) {
                const std::string time = FormatUtcMillis(nStartUtcMs + static_cast<int64_t>(row.dTimeMs));
                for (size_t nDrive = 0; nDrive < link.listLinks.size(); ++nDrive) {
                    for (size_t i = 0; i < views.size(); ++i) {
                        const MonitorCell& cell = row.cells[nDrive * polled.size() + i];
                        // An unread value is passed on with its bRead flag, not left out, so
                        // sample keeps one entry per view.
                        sample[i] = SampleValue{sampleNames[i], views[i].type, cell.bRead, cell.nBits};
                    }
                    pPublisher->Publish(MakeDriveTopic(mqtt.address, topicLevels[nDrive]),
                                        FormatSampleJson(time, static_cast<long long>(row.dTimeMs),
                                                         driveNames[nDrive], link.listLinks[nDrive].nUnit,
                                                         sample));
                }
            }
            if (!bTrigger)
                return writeRow(row);
            // False with neither flag set is what marks a failed write once the polls have
            // returned.
            if (!trace.Add(row))
                return false;
            // Counts the rows the trigger has looked at, written or not. Add has run already, so a
            // condition that comes true on the last permitted row still counts. The duration test
            // asks whether the next row would come too late: with 1000 ms and an interval of 100,
            // the row at 900 is the last.
            ++nSeen;
            // The run ends with the trace, or where the trigger was waited for long enough.
            if (trace.IsComplete())
                bTraceDone = true;
            else if (!trace.IsTriggered() && ((nSamples >= 0 && nSeen >= nSamples) ||
                                              (nDurationMs >= 0 && row.dTimeMs + nInterval >= nDurationMs)))
                bNoTrigger = true;
            return !bTraceDone && !bNoTrigger;
        };
        nStartUtcMs = GetUtcMillisNow();
        // takeRow also returns false when the trace is complete or the wait is over, so the two
        // flags separate those wanted ends from a failed write.
        bWriteFailed = !RunMonitorPolls(settings, takeRow, PrintErrorLine, &interrupt.GetCancel()) &&
                       !bTraceDone && !bNoTrigger;
        if (bTrigger && !bTraceDone && !bNoTrigger && !bWriteFailed && trace.IsTriggered())
            bTraceDone = true;  // interrupted after the trigger: the trace so far
        // Covers an interrupt before the condition held, where takeRow had no reason to set the
        // flag.
        if (bTrigger && !trace.IsTriggered() && !bWriteFailed)
            bNoTrigger = true;
    }
    if (pPublisher) {
        // The counts are read after Finish, so that they cover the whole run.
        pPublisher->Finish(2000);
        PrintErrorLine(
            FormatText(TR("MQTT：发布了 %1 条消息，丢弃 %2 条"),
                       {std::to_string(pPublisher->GetSent()), std::to_string(pPublisher->GetDropped())}));
    }
    // fclose writes out what is still buffered and can fail in doing so, hence its result counts
    // as a write error. stdout is not closed.
    const bool bCloseFailed = pOut != stdout && std::fclose(pOut) != 0;
    if (bWriteFailed || bCloseFailed)
        return Failed(args.strOutput.empty() ? std::string(TR("写入输出失败"))
                                             : FormatText(TR("写入输出失败：%1"), {args.strOutput}));
    // Asked after the write errors, which take precedence. An interrupt is named first, as it can
    // end the wait before a given limit is reached. Without either limit takeRow does not give up
    // waiting, so the last form is for --duration.
    if (bNoTrigger)
        return Failed(interrupt.IsInterrupted()
                          ? FormatText(TR("触发条件“%1”在运行被中断之前没有成立"), {args.strTrigger})
                      : nSamples >= 0 ? FormatText(TRN("触发条件“%1”在%2 个样本内没有成立", nSamples),
                                                   {args.strTrigger, std::to_string(nSamples)})
                                      : FormatText(TRN("触发条件“%1”在%2 秒内没有成立", nDuration),
                                                   {args.strTrigger, std::to_string(nDuration)}));
    return Outcome();
}

// The program is optional because --watch can name the registers. Interval, samples and duration
// are plain text rows, so their ranges are checked in RunMonitor and not by the parser. The top of
// --max-gap follows from the largest read: two one-word registers with kLinkMaxReadWords - 2 words
// between them just fill one request.
const CliCommand kMonitorCommand = {
    {"monitor",
     N_("[程序.prg]"),
     0,
     1,
     {ConnectOption(),
      RegistersOption(),
      RegisterEncodingOption(),
      WatchOption(),
      ValueOption("interval", N_("毫秒"), &ParsedArgs::strInterval, N_("轮询间隔（默认 100）")),
      ValueOption("samples", "N", &ParsedArgs::strSamples,
                  N_("写出 N 行后结束（有 --trigger 时：等待触发的样本数）")),
      ValueOption("duration", N_("秒"), &ParsedArgs::strDuration,
                  N_("运行这么多秒后结束（有 --trigger 时：等待触发的时间）")),
      OutputOption(N_("输出.csv")),
      FlagOption("bom", &ParsedArgs::bBom, N_("输出以 UTF-8 BOM 开头，供电子表格程序认出中文")),
      ValueOption("trigger", NC_("placeholder", "条件"), &ParsedArgs::strTrigger,
                  N_("条件由假变真时写出它之前、当时和之后的行，然后结束（如 \"REG[U16,MODE] == 7\"）")),
      IntegerOption("pre", "N", &ParsedArgs::nPre, 0, 100000, N_("触发之前写出的行数（默认 100）")),
      IntegerOption("post", "N", &ParsedArgs::nPost, 0, 100000, N_("触发之后写出的行数（默认 100）")),
      ValueOption("publish", N_("mqtt://主机[:端口]/前缀"), &ParsedArgs::strPublish,
                  N_("把每个驱动器的每个样本作为一条 JSON 消息发布到 MQTT 代理（前缀/驱动器）")),
      IntegerOption("qos", "0|1", &ParsedArgs::nQos, 0, 1, N_("MQTT 服务质量（默认 0）")),
      ValueOption("client-id", "ID", &ParsedArgs::strClientId, N_("MQTT 客户端标识（默认由程序库生成）")),
      ListOption("name", NC_("placeholder", "名称"), &ParsedArgs::listNames,
                 N_("驱动器在主题中的名称，每个 --connect 一个")),
      ValueOption("mqtt-user", NC_("placeholder", "用户"), &ParsedArgs::strMqttUser, N_("MQTT 用户名")),
      ValueOption("mqtt-password-file", N_("文件"), &ParsedArgs::strMqttPasswordFile,
                  N_("MQTT 密码所在的文件（第一行）")),
      UnitOption(),
      WordOrderOption(),
      TimeoutOption(),
      MaxWordsOption(),
      IntegerOption("max-gap", "N", &ParsedArgs::nMaxGap, 0, kLinkMaxReadWords - 2,
                    N_("相距不超过 N 个字的寄存器用一个请求连同其间的字一起读（默认 8，0 为不合并）"))},
     N_("按间隔轮询驱动器的寄存器，输出 CSV（time_ms 为轮询时刻，time_utc 为其 UTC 时间，每个寄存器一列）；"
        "超时或断线时该行为空，并自动重连。"
        "未给 --watch 时监视程序设置（程序.tavrin）中在线窗口的寄存器，没有则监视程序用到的寄存器。")},
    RunMonitor};

}  // namespace cli
