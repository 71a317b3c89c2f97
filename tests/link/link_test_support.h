#pragma once

// Child processes for the Modbus tests: `tavrin serve`, the pymodbus client
// script, mbpoll and socat, each with its output collected on a thread of
// its own and every wait bounded. A child still running at the end is
// killed and reaped.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace link_test {

inline const std::string kTavrin = TAVRIN_EXE;
inline const std::string kSource = TAVRIN_SOURCE_DIR;
inline const std::string kClientScript = kSource + "/tests/link/modbus_client.py";
inline const std::string kPython = "/usr/bin/python3";

class CChild {
public:
    CChild() = default;
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    ~CChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Reap(10);
        }
        Join();
    }

    bool Start(const std::vector<std::string>& args)
    {
        int outPipe[2], errPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        if (rc != 0) {
            m_pid = -1;
            ::close(outPipe[0]);
            ::close(errPipe[0]);
            return false;
        }
        m_readers.emplace_back([this, fd = outPipe[0]] { Collect(fd, &m_strOut); });
        m_readers.emplace_back([this, fd = errPipe[0]] { Collect(fd, &m_strErr); });
        return true;
    }

    // Waits until the output (or the error output) holds the pattern; its
    // first group, or "" when it does not come in time.
    std::string WaitFor(const std::string& pattern, bool bErr, double dSeconds = 15)
    {
        const std::regex re(pattern);
        std::unique_lock<std::mutex> lock(m_mutex);
        std::smatch match;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
        while (!std::regex_search(bErr ? m_strErr : m_strOut, match, re)) {
            if (m_cv.wait_until(lock, until) == std::cv_status::timeout &&
                !std::regex_search(bErr ? m_strErr : m_strOut, match, re))
                return "";
        }
        return match.size() > 1 ? match[1].str() : match[0].str();
    }

    // Signals the child and waits for its end; the exit status, -1 when it
    // had to be killed or died of a signal.
    int Stop(int nSignal = SIGTERM, double dSeconds = 15)
    {
        if (m_pid <= 0)
            return m_nStatus;
        ::kill(m_pid, nSignal);
        return Wait(dSeconds);
    }

    // Waits for the child to end by itself.
    int Wait(double dSeconds = 30)
    {
        if (m_pid > 0 && !Reap(dSeconds)) {
            ::kill(m_pid, SIGKILL);
            Reap(10);
            m_nStatus = -1;
        }
        Join();
        return m_nStatus;
    }

    std::string Out()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strOut;
    }
    std::string Err()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strErr;
    }

private:
    bool Reap(double dSeconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                m_pid = -1;
                return true;
            }
            if (r < 0 || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Join()
    {
        for (std::thread& t : m_readers) t.join();
        m_readers.clear();
    }
    void Collect(int fd, std::string* pText)
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            pText->append(buf, static_cast<size_t>(n));
            m_cv.notify_all();
        }
        ::close(fd);
    }

    pid_t m_pid = -1;
    int m_nStatus = -1;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_strOut, m_strErr;
    std::vector<std::thread> m_readers;
};

// `tavrin serve` on a free loopback port.
class CServe : public CChild {
public:
    // The port, 0 when the server did not come up.
    int Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), {kTavrin, "serve"});
        if (!CChild::Start(args))
            return 0;
        const std::string port = WaitFor("已启动：Modbus TCP 127\\.0\\.0\\.1:([0-9]+)", true);
        return port.empty() ? 0 : std::stoi(port);
    }
};

// Runs a child to its end; its standard output.
inline std::string RunToEnd(const std::vector<std::string>& args, int* pStatus = nullptr,
                            double dSeconds = 60)
{
    CChild child;
    if (!child.Start(args))
        return "";
    const int status = child.Wait(dSeconds);
    if (pStatus)
        *pStatus = status;
    return child.Out();
}

// The pymodbus client's lines for the actions.
inline std::vector<std::string> RunClient(int nPort, const std::vector<std::string>& actions,
                                          const std::vector<std::string>& options = {})
{
    std::vector<std::string> args = {kPython, kClientScript, "--port", std::to_string(nPort)};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), actions.begin(), actions.end());
    const std::string out = RunToEnd(args);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

}  // namespace link_test
