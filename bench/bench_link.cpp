// The virtual drive (the example program) over Modbus TCP on loopback, with libmodbus as the
// client: reads of 100 registers per second from 1 and 32 clients, the
// latency of one read while the program runs (median and 99th percentile,
// alone and beside 31 polling clients), and how late the 1 ms passes run
// against their grid while 32 clients poll; an honest client's reads beside
// stalled sockets and a flood of connections; `tavrin monitor --publish`
// of 32 drives into a local mosquitto: messages per second and the
// monitor's CPU.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <modbus.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_programs.h"
#include "link/ModbusServer.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "sim/Simulator.h"
#include "vdrive/VirtualDrive.h"

namespace {

using bench::Die;

// The demo of the examples folder.
const CProgramStore& Demo()
{
    // The store is filled on the first call and kept for the process, since a filled store is no
    // longer empty. The fill comes after the static's own initialisation, so it is not covered by
    // that lock: the first call has to come from one thread.
    static CProgramStore store;
    if (store.GetCount() == 0)
        bench::BuildDemo(store);
    return store;
}

// The demo served on a free port, its passes on a thread of their own.
class CRig {
public:
    CRig()
    {
        // The program must be loaded before the passes start, because Run works on this same drive
        // from the other thread.
        if (!m_drive.Load(Demo(), SimSettings(), nullptr))
            Die("program refused");
        // Run occupies this thread until it sees m_bStop, which is why the destructor sets the
        // flag before it joins.
        m_passes = std::thread([this] { m_end = m_drive.Run(-1, m_bStop); });
        ModbusServerSettings settings;
        // Port 0 asks for a free port and GetPort reports the one obtained, so a benchmark's own
        // rig can serve while the shared one is still alive.
        settings.nPort = 0;
        std::string error;
        if (!m_server.Start(settings, m_drive, nullptr, &error))
            Die("server did not start");
    }
    ~CRig()
    {
        // The flag goes first, or the join would wait on a Run that has no reason to end. The
        // server holds a reference to m_drive, so it is stopped here, before the members are
        // destroyed.
        m_bStop = true;
        m_passes.join();
        m_server.Stop();
    }
    int GetPort() const { return m_server.GetPort(); }
    const CVirtualDrive& GetDrive() const { return m_drive; }
    // A fault only counts once at least one pass has run.
    bool Faulted() const { return m_drive.GetPassesRun() > 0 && m_drive.GetFault(); }

private:
    CVirtualDrive m_drive;
    CModbusServer m_server;
    std::atomic<bool> m_bStop{false};
    std::atomic<DriveEnd> m_end{DRIVE_END_STOPPED};
    std::thread m_passes;
};

// Built by the first caller and kept to the end of the process. Initialisation of a local static
// makes the other benchmark threads wait, so 32 threads entering together still get one rig and
// one port.
CRig& SharedRig()
{
    static CRig rig;
    return rig;
}

// The caller owns the context and must both close and free it. A reply may take 2 s; after that
// the read fails, which the benchmarks here treat as fatal.
modbus_t* Connect(int nPort)
{
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", nPort);
    if (!ctx || modbus_connect(ctx) != 0)
        Die("client did not connect");
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 2, 0);
    return ctx;
}

void Read100(modbus_t* ctx)
{
    // libmodbus returns the number of registers read, or -1, so anything but 100 is a failure and
    // no short read enters the figures.
    uint16_t words[100];
    if (modbus_read_registers(ctx, 0, 100, words) != 100)
        Die("read failed");
    benchmark::DoNotOptimize(words);
}

// Clients that read 100 registers as fast as they are answered until stopped.
class CPollers {
public:
    // The constructor returns as soon as the threads exist; each connects on its own thread, so
    // polling may begin a little later. With nCount 0 there are no threads and the object does
    // nothing.
    CPollers(int nPort, int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            // nPort is captured by value because the threads outlive the constructor's parameter.
            // Each thread has a context of its own, as one libmodbus context carries one request
            // at a time.
            m_threads.emplace_back([this, nPort] {
                modbus_t* ctx = Connect(nPort);
                while (!m_bStop) Read100(ctx);
                modbus_close(ctx);
                modbus_free(ctx);
            });
        }
    }
    ~CPollers()
    {
        // The flag is looked at between reads, so each join waits for the read in flight. The
        // server must still be answering then: a poller has to be destroyed before its rig.
        m_bStop = true;
        for (std::thread& t : m_threads) t.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_threads;
};

void BM_Reads100(benchmark::State& state)
{
    CRig& rig = SharedRig();
    // Google Benchmark runs this whole function on every thread, so each of the 32 has its own
    // connection to the one shared drive.
    modbus_t* ctx = Connect(rig.GetPort());
    for (auto _ : state) Read100(ctx);
    modbus_close(ctx);
    modbus_free(ctx);
    state.SetItemsProcessed(state.iterations());
    if (rig.Faulted())
        state.SkipWithError("the program faulted");
}
BENCHMARK(BM_Reads100)->Threads(1)->Threads(32)->UseRealTime();

void BM_ReadLatency(benchmark::State& state)
{
    CRig& rig = SharedRig();
    // An argument of 0 measures the reader alone; 31 makes 32 clients with the one being timed.
    CPollers others(rig.GetPort(), static_cast<int>(state.range(0)));
    modbus_t* ctx = Connect(rig.GetPort());
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Read100(ctx);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    modbus_close(ctx);
    modbus_free(ctx);
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    // The sample count is fixed at 20000, so the sorted index is 20000 * 99 / 100 = 19800, and the
    // median sits at 10000. Both need at least one sample.
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}
BENCHMARK(BM_ReadLatency)->Arg(0)->Arg(31)->Iterations(20000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A run of its own, so that the figures cover exactly the measured time.
void BM_PassClockWith32Clients(benchmark::State& state)
{
    const auto seconds = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        CRig rig;
        // Declared after the rig and so destroyed before it: the clients finish their last reads
        // while the server still answers. In the other order a read would fail and end the
        // benchmark.
        CPollers pollers(rig.GetPort(), 32);
        std::this_thread::sleep_for(seconds);
        // Taken while the clients are still polling, so stopping them adds nothing to the lateness
        // figures.
        const PassClockStats stats = rig.GetDrive().GetClockStats();
        state.counters["passes"] = static_cast<double>(stats.nPasses);
        state.counters["mean_late_ms"] = stats.GetMeanLateMs();
        state.counters["max_late_ms"] = stats.dMaxLateMs;
        state.counters["slips"] = static_cast<double>(stats.nSlips);
        if (rig.Faulted())
            state.SkipWithError("the program faulted");
    }
}
BENCHMARK(BM_PassClockWith32Clients)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ConnectRaw(int nPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An honest client's reads while 300 sockets sit on half a header each and
// a flood of connections opens and closes, for the seconds given: how long
// each read waited for its answer (the server must stay within 1 s).
void BM_ReadBesideStalledSocketsAndAFlood(benchmark::State& state)
{
    const auto duration = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        CRig rig;
        std::vector<int> stalled;
        for (int i = 0; i < 300; ++i) {
            const int fd = ConnectRaw(rig.GetPort());
            if (fd < 0)
                Die("stalled socket did not connect");
            // Three of the seven bytes of a Modbus TCP header, so the server cannot yet know the
            // request's length. The size is given explicitly because the bytes include zeros.
            // MSG_NOSIGNAL turns a connection already closed by the server into an error instead
            // of a SIGPIPE that would end the process.
            [[maybe_unused]] ssize_t n = ::send(fd, "\x00\x01\x00", 3, MSG_NOSIGNAL);
            stalled.push_back(fd);
        }
        std::atomic<bool> bStop{false};
        std::atomic<long long> nFlood{0};
        std::vector<std::thread> flood;
        for (int t = 0; t < 4; ++t) {
            // The threads use rig, bStop and nFlood by reference, so they must be joined before
            // this iteration's locals go.
            flood.emplace_back([&] {
                while (!bStop) {
                    const int fd = ConnectRaw(rig.GetPort());
                    // A refused connection is not counted and is tried again at once, so
                    // flood_conns holds only those that opened.
                    if (fd >= 0) {
                        [[maybe_unused]] ssize_t n = ::send(fd, "\x00\x02", 2, MSG_NOSIGNAL);
                        ::close(fd);
                        ++nFlood;
                    }
                }
            });
        }
        modbus_t* ctx = Connect(rig.GetPort());
        std::vector<double> ms;
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            uint16_t words[10];
            if (modbus_read_registers(ctx, 0x10, 10, words) != 10)
                Die("honest read failed");
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // The pause lies outside the timed span; it spaces the reads but does not lengthen any
            // sample.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        modbus_close(ctx);
        modbus_free(ctx);
        // The honest client is done by now, so the flood covered all its reads.
        bStop = true;
        for (std::thread& t : flood) t.join();
        for (int fd : stalled) ::close(fd);
        std::sort(ms.begin(), ms.end());
        state.counters["reads"] = static_cast<double>(ms.size());
        state.counters["flood_conns"] = static_cast<double>(nFlood.load());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
}
BENCHMARK(BM_ReadBesideStalledSocketsAndAFlood)
    ->Arg(30)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

#ifdef TAVRIN_EXE
extern "C" char** environ;

// Starts a program found through PATH, with input and output on /dev/null and its errors in
// strErrFile. Returns the pid, which the caller must wait for, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& strErrFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call; the list must end with a
    // null pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number and may leave pid unspecified on failure, hence the
    // reset to -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int nPort = 0;
    // Binding to port 0 makes the system choose a port and getsockname reads it back. The socket
    // is then closed so that the broker can listen there; 0 means that no port was obtained.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        nPort = ntohs(addr.sin_port);
    ::close(fd);
    return nPort;
}

// A subscriber to PREFIX/# counting what arrives, on libmosquitto's thread.
class CCounter {
public:
    explicit CCounter(int nPort)
    {
        mosquitto_lib_init();
        m_pMosq = mosquitto_new(nullptr, true, this);
        // Runs on libmosquitto's thread while Get is called from the benchmark's, so the count is
        // atomic. The pointer is the one given to mosquitto_new.
        mosquitto_message_callback_set(m_pMosq, [](mosquitto*, void* p, const mosquitto_message*) {
            ++static_cast<CCounter*>(p)->m_nMessages;
        });
        // Subscribing here, once the broker has answered, also renews the subscription after a
        // reconnect, which a clean session would otherwise lose.
        mosquitto_connect_callback_set(
            m_pMosq, [](mosquitto* m, void*, int) { mosquitto_subscribe(m, nullptr, "plant/#", 0); });
        // The broker has only just been spawned and may not listen yet: up to 250 tries, 20 ms
        // apart, allow it about 5 s.
        for (int i = 0; i < 250 && mosquitto_connect(m_pMosq, "127.0.0.1", nPort, 30) != MOSQ_ERR_SUCCESS;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mosquitto_loop_start(m_pMosq);
    }
    ~CCounter()
    {
        // The network thread must be gone before the client is destroyed, since its callback
        // writes to this object.
        mosquitto_disconnect(m_pMosq);
        mosquitto_loop_stop(m_pMosq, true);
        mosquitto_destroy(m_pMosq);
    }
    long long Get() const { return m_nMessages.load(); }

private:
    mosquitto* m_pMosq = nullptr;
    std::atomic<long long> m_nMessages{0};
};

// One `tavrin monitor` publishing 32 drives x 20 registers every 100 ms
// (32 connections to the virtual drive) into a mosquitto of its own, for
// the seconds given: the messages that reached a subscriber per second,
// against the 320 due, and the monitor's CPU per second of wall time; the
// same run without --publish beside it, for what publishing costs.
void BM_MonitorPublish32Drives(benchmark::State& state)
{
    const int nSeconds = static_cast<int>(state.range(0));
    const bool bPublish = state.range(1) != 0;
    for (auto _ : state) {
        CRig rig;
        const std::string dir = "/tmp/tavrin-bench-publish-" + std::to_string(::getpid());
        ::mkdir(dir.c_str(), 0700);
        const int nBroker = FreePort();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // mosquitto reads it.
        std::ofstream(dir + "/mosquitto.conf")
            << "listener " << nBroker << " 127.0.0.1\nallow_anonymous true\n";
        const pid_t broker = Spawn({"mosquitto", "-c", dir + "/mosquitto.conf"}, dir + "/broker.err");
        if (broker <= 0)
            Die("mosquitto did not start");
        {
            // The inner block ends the subscriber before the broker is stopped.
            CCounter counter(nBroker);
            std::vector<std::string> args = {TAVRIN_EXE, "monitor",         "--interval",
                                             "100",      "--duration",      std::to_string(nSeconds),
                                             "-o",       dir + "/plant.csv"};
            if (bPublish)
                args.insert(args.end(),
                            {"--publish", "mqtt://127.0.0.1:" + std::to_string(nBroker) + "/plant"});
            for (int i = 0; i < 32; ++i) {
                // All 32 connections go to the same port and so to one virtual drive; when
                // publishing, the names drive1 to drive32 tell them apart.
                args.insert(args.end(), {"--connect", "tcp://127.0.0.1:" + std::to_string(rig.GetPort())});
                if (bPublish)
                    args.insert(args.end(), {"--name", "drive" + std::to_string(i + 1)});
            }
            // The layout of monitor_plant.sh: the program's four, twelve
            // words and four 32-bit registers, in six runs of addresses.
            for (const char* w : {"U16:0x0010", "U16:0x0020", "S16:0x0041", "S32:0x0100"})
                args.insert(args.end(), {"--watch", w});
            for (int a = 0x200; a < 0x20C; ++a) {
                char text[16];
                std::snprintf(text, sizeof text, "U16:0x%04X", a);
                args.insert(args.end(), {"--watch", text});
            }
            for (const char* w : {"S32:0x0300", "S32:0x0302", "S32:0x0304", "S32:0x0306"})
                args.insert(args.end(), {"--watch", w});
            const auto start = std::chrono::steady_clock::now();
            const long long nBefore = counter.Get();
            const pid_t monitor = Spawn(args, dir + "/monitor.err");
            // The broker is a separate process that would not end with this one, so both failure
            // paths stop and reap it before Die.
            if (monitor <= 0) {
                ::kill(broker, SIGTERM);
                ::waitpid(broker, nullptr, 0);
                Die("monitor did not start");
            }
            int status = 0;
            rusage usage{};
            // wait4 gives the resource use of this one child, so the broker's CPU time stays out
            // of the figure.
            if (::wait4(monitor, &status, 0, &usage) != monitor || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0) {
                ::kill(broker, SIGTERM);
                ::waitpid(broker, nullptr, 0);
                Die(("monitor failed: see " + dir + "/monitor.err").c_str());
            }
            // Taken before the pause below, which would otherwise lower the CPU percentage.
            const double dWall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The last messages on their way through the broker.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double dCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            const double nReceived = static_cast<double>(counter.Get() - nBefore);
            state.counters["messages"] = nReceived;
            // One message per drive and round, with ten rounds a second at 100 ms: 32 * 10 * 30 =
            // 9600 for a run of 30 s.
            state.counters["messages_due"] = bPublish ? 32.0 * 10 * nSeconds : 0;
            state.counters["messages_per_s"] = nReceived / nSeconds;
            // User and system time together against wall time: 1.5 s of CPU over 30 s gives 5.
            state.counters["monitor_cpu_pct"] = 100 * dCpu / dWall;
        }
        ::kill(broker, SIGTERM);
        ::waitpid(broker, nullptr, 0);
        // rmdir removes only an empty directory, so the files go first. The next run in this
        // process uses the same directory name.
        std::remove((dir + "/mosquitto.conf").c_str());
        std::remove((dir + "/broker.err").c_str());
        std::remove((dir + "/monitor.err").c_str());
        std::remove((dir + "/plant.csv").c_str());
        ::rmdir(dir.c_str());
    }
}
BENCHMARK(BM_MonitorPublish32Drives)
    ->Args({30, 1})
    ->Args({30, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
#endif

}  // namespace

BENCHMARK_MAIN();
