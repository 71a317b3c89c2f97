/*
 * Runs a program on a virtual drive in real time and answers Modbus requests for its registers
 * over TCP or a serial line. The options are checked and the program loaded before signal handlers
 * are installed and the server starts. From then on the calling thread runs the passes while the
 * server works beside it, and one atomic flag, set by SIGINT or SIGTERM, ends the run. After a
 * simulated fault the server keeps answering until that flag is set.
 */
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <mutex>

#include "app/CliCommands.h"
#include "link/ConnectionAddress.h"
#include "link/ModbusServer.h"
#include "model/NumberText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "vdrive/VirtualDrive.h"

namespace cli {

namespace {

constexpr long long kMaxServePasses = 1000000000000LL;  // some thirty years of the drive
// One day, 86400 seconds. In milliseconds that is 86400000, which still fits the int that the
// server's setting is cast to.
constexpr long long kMaxIdleSeconds = 24 * 3600;

// Set by the signal handler and polled by the run and by the wait after a fault. Atomic because a
// signal may be delivered on another thread than the one polling.
std::atomic<bool> g_bStopServing{false};

// Does nothing but store the flag: a signal handler may not safely print, lock or allocate. The
// cleanup happens in RunServe once the flag is seen.
extern "C" void OnStopSignal(int) { g_bStopServing = true; }

// The server's thread and the pass clock both write lines; one at a time.
void SayLine(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    PrintErrorLine(line);
    std::fflush(stderr);
}

}  // namespace

Outcome RunServe(const ParsedArgs& args)
{
    ModbusServerSettings server;
    const bool bRtu = !args.strRtu.empty();
    if (bRtu && !args.strListen.empty())
        return Usage(TR("--listen 和 --rtu 只能给出一个"));
    // The serial options mean nothing over TCP, so they are refused instead of being silently
    // ignored.
    if (!bRtu) {
        const std::pair<const char*, const std::string*> serial[] = {
            {"baud", &args.strBaud}, {"parity", &args.strParity}, {"stop", &args.strStop}};
        for (const auto& option : serial) {
            if (!option.second->empty())
                return Usage(FormatText(TR("--%1 只用于 --rtu"), {option.first}));
        }
    }
    // Tests whether the option was given, not its value, so an explicit 0 is refused with --rtu
    // too.
    if (bRtu && args.nIdleTimeout)
        return Usage(TR("--idle-timeout 只用于 Modbus TCP"));
    // A setting is overwritten only when its option was given; otherwise the default in
    // ModbusServerSettings stands.
    if (!args.strListen.empty()) {
        const std::string& text = args.strListen;
        if (!ReadListenAddress(text, &server.strHost, &server.nPort))
            return Usage(FormatText(TR("--listen 应写作 主机:端口（端口 0 到 65535）：'%1'"), {text}));
    }
    server.strDevice = args.strRtu;
    if (!args.strBaud.empty()) {
        const std::string& text = args.strBaud;
        if (!ReadSerialBaud(text, &server.nBaud))
            return Usage(FormatText(TR("--baud 应为 %1：'%2'"), {FormatSerialBauds(), text}));
    }
    if (!args.strParity.empty()) {
        const std::string& text = args.strParity;
        // Exact, upper-case match; after it the text is known to be one character long, so text[0]
        // is the whole value.
        if (text != "N" && text != "E" && text != "O")
            return Usage(FormatText(TR("--parity 应为 N、E 或 O：'%1'"), {text}));
        server.cParity = text[0];
    }
    if (!args.strStop.empty()) {
        const std::string& text = args.strStop;
        if (text != "1" && text != "2")
            return Usage(FormatText(TR("--stop 应为 1 或 2：'%1'"), {text}));
        // The digit's character code becomes its number: '2' - '0' is 2.
        server.nStopBits = text[0] - '0';
    }
    if (args.nUnit)
        server.nUnit = static_cast<uint8_t>(*args.nUnit);
    if (args.nIdleTimeout)
        server.nIdleTimeoutMs = static_cast<int>(*args.nIdleTimeout * 1000);
    // Without --passes the drive gets -1, a value no pass count has.
    const long long nPasses = args.nPasses.value_or(-1);

    SimulationInputs inputs;
    Outcome outcome = LoadSimulationInputs(args, inputs);
    if (!outcome.IsDone())
        return outcome;
    CVirtualDrive drive;
    std::vector<TypeProblem> problems;
    if (!drive.Load(inputs.store, inputs.settings, &problems))
        return CannotSimulate(problems);
    // The list is moved out, so inputs.listWrites must not be read after this.
    drive.SetWrites(std::move(inputs.listWrites));

    // Cleared before the handlers go in; clearing it later could lose a Ctrl+C that arrived in
    // between.
    g_bStopServing = false;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{};
    // The previous actions are kept, and every return from here on puts them back.
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    // A descriptor a connection: as many as the system lets this process have.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privilege. If it fails, the old limit
    // simply stays. It applies to the whole process and is not lowered again.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // Declared after drive, so it is destroyed first and does not outlive the drive it serves.
    CModbusServer modbus;
    std::string error;
    if (!modbus.Start(server, drive, SayLine, &error)) {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
        return Failed(error);
    }
    SayLine(FormatText(
        TR("虚拟驱动器已启动：%1，站号 %2，每 1 ms 运行一遍；Ctrl+C 结束"),
        {(bRtu ? "Modbus RTU " : "Modbus TCP ") + modbus.GetEndpoint(), std::to_string(server.nUnit)}));

    // Blocks this thread until the passes are done, a stop is asked for or the program faults.
    const DriveEnd end = drive.Run(nPasses, g_bStopServing);
    if (end == DRIVE_END_FAULT) {
        SayLine(FormatText(TR("模拟故障，程序已停止：%1；仍以故障时的寄存器应答"),
                           {DescribeFault(*drive.GetFault())}));
        // Checks the flag every 20 ms (20 * 1000 * 1000 ns). This wait applies even when --passes
        // was given, so a faulted run ends only by a signal.
        while (!g_bStopServing) {
            const timespec wait{0, 20 * 1000 * 1000};
            nanosleep(&wait, nullptr);
        }
    }
    // The server stops while the handlers are still installed, so a second Ctrl+C during the
    // shutdown only sets the flag again.
    modbus.Stop();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    // A fault decides the outcome even though the user's signal ended the wait.
    if (end == DRIVE_END_FAULT)
        return SimulatedFault(*drive.GetFault());
    const long long nRan = static_cast<long long>(drive.GetPassesRun());
    SayLine(FormatText(TRN("虚拟驱动器已结束：运行了 %1 遍", nRan), {std::to_string(nRan)}));
    return Outcome();
}

const CliCommand kServeCommand = {
    {"serve",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(),
      ValueOption("listen", N_("主机:端口"), &ParsedArgs::strListen,
                  N_("Modbus TCP 的监听地址（默认 127.0.0.1:1502；端口 0：任一空闲端口）")),
      ValueOption("rtu", N_("设备"), &ParsedArgs::strRtu, N_("改为在串口设备上以 Modbus RTU 应答")),
      ValueOption("baud", "N", &ParsedArgs::strBaud, N_("RTU 的波特率（默认 19200）")),
      ValueOption("parity", "N|E|O", &ParsedArgs::strParity, N_("RTU 的校验（默认 E）")),
      ValueOption("stop", "1|2", &ParsedArgs::strStop, N_("RTU 的停止位（默认 1）")), UnitOption(),
      IntegerOption("idle-timeout", N_("秒"), &ParsedArgs::nIdleTimeout, 0, kMaxIdleSeconds,
                    N_("TCP 连接这么久没有完成请求就关闭（默认 60；0：不关闭）")),
      WordOrderOption(), PassesOption(kMaxServePasses), SetOption()},
     N_("虚拟驱动器：实时运行程序（每 1 ms 一遍），作为 Modbus 从站提供它的寄存器。")},
    RunServe};

}  // namespace cli
