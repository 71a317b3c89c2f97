#pragma once

// Servers and commands the link tests start: a child process with its
// standard input and output on pipes, ended (killed and reaped) when the
// object goes, and reads that wait a bounded time.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace linktest {

inline const std::string kServerScript = std::string(TAVRIN_SOURCE_DIR) + "/tests/link/modbus_server.py";

class CChild {
public:
    CChild() = default;
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    ~CChild() { Kill(); }

    bool Start(const std::vector<std::string>& args)
    {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        m_nIn = in[1];
        m_nOut = out[0];
        m_nErr = err[0];
        if (rc != 0)
            m_pid = -1;
        return rc == 0;
    }

    // A line of its output, waiting at most nMs; "" on timeout or end.
    std::string ReadLine(int nMs = 10000) { return ReadLineFrom(m_nOut, m_strOut, nMs); }
    std::string ReadErrLine(int nMs = 10000) { return ReadLineFrom(m_nErr, m_strErr, nMs); }
    bool WriteLine(const std::string& line)
    {
        const std::string text = line + "\n";
        return m_nIn >= 0 && write(m_nIn, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void CloseInput()
    {
        if (m_nIn >= 0)
            close(m_nIn);
        m_nIn = -1;
    }
    // Everything it writes until it ends, at most nMs; then its exit status
    // (-1 when it had to be killed).
    int Wait(std::string* pOut, std::string* pErr, int nMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        bool bOutOpen = m_nOut >= 0, bErrOpen = m_nErr >= 0;
        while ((bOutOpen || bErrOpen) && std::chrono::steady_clock::now() < end) {
            pollfd fds[2] = {{m_nOut, POLLIN, 0}, {m_nErr, POLLIN, 0}};
            if (poll(fds, 2, 50) < 0)
                break;
            char buf[4096];
            if (bOutOpen && (fds[0].revents & (POLLIN | POLLHUP))) {
                const ssize_t n = read(m_nOut, buf, sizeof(buf));
                if (n <= 0)
                    bOutOpen = false;
                else
                    m_strOut.append(buf, static_cast<size_t>(n));
            }
            if (bErrOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
                const ssize_t n = read(m_nErr, buf, sizeof(buf));
                if (n <= 0)
                    bErrOpen = false;
                else
                    m_strErr.append(buf, static_cast<size_t>(n));
            }
        }
        if (pOut)
            *pOut = m_strOut;
        if (pErr)
            *pErr = m_strErr;
        if (bOutOpen || bErrOpen) {
            Kill();
            return -1;
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        CloseAll();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int nSignal)
    {
        if (m_pid > 0)
            kill(m_pid, nSignal);
    }
    void Kill()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        CloseAll();
    }

private:
    std::string ReadLineFrom(int fd, std::string& buffer, int nMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (true) {
            const size_t nl = buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (fd < 0 || left.count() <= 0)
                return std::string();
            pollfd pfd{fd, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                return std::string();
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof(buf));
            if (n <= 0)
                return std::string();
            buffer.append(buf, static_cast<size_t>(n));
        }
    }
    void CloseAll()
    {
        for (int* p : {&m_nIn, &m_nOut, &m_nErr}) {
            if (*p >= 0)
                close(*p);
            *p = -1;
        }
    }

    pid_t m_pid = -1;
    int m_nIn = -1, m_nOut = -1, m_nErr = -1;
    std::string m_strOut, m_strErr;
};

// A pymodbus server on 127.0.0.1: the port it took, 0 when it did not start.
class CPyServer {
public:
    int Start(std::vector<std::string> options = {})
    {
        std::vector<std::string> args{"/usr/bin/python3", kServerScript};
        args.insert(args.end(), options.begin(), options.end());
        if (!m_child.Start(args))
            return 0;
        const std::string line = m_child.ReadLine(15000);
        m_nPort = line.empty() ? 0 : std::atoi(line.c_str());
        return m_nPort;
    }
    // "mute" / "unmute"; true once the server has taken it.
    bool Command(const std::string& command)
    {
        return m_child.WriteLine(command) && m_child.ReadLine(5000) == "ok " + command;
    }
    void Kill() { m_child.Kill(); }
    int GetPort() const { return m_nPort; }
    std::string Connect() const { return "tcp://127.0.0.1:" + std::to_string(m_nPort); }

private:
    CChild m_child;
    int m_nPort = 0;
};

// Keeps a port of 127.0.0.1 bound, not listening, while its server is down
// and until the next one listens on it: connections to it are refused as
// to a stopped server, and no socket of another process takes it (as its
// own local port) meanwhile. A server that binds with SO_REUSEADDR, as
// modbus_server.py does, binds beside it. Taken or not, the test goes on:
// without it, it is only as exposed as before.
class CPortHold {
public:
    explicit CPortHold(int nPort)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(nPort));
        if (m_fd >= 0 && (setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
                          bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0))
            Release();
    }
    ~CPortHold() { Release(); }
    CPortHold(const CPortHold&) = delete;
    CPortHold& operator=(const CPortHold&) = delete;

    bool IsHeld() const { return m_fd >= 0; }
    void Release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// A port nobody listens on: taken from the system, then given back.
inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int nPort = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        nPort = ntohs(addr.sin_port);
    close(fd);
    return nPort;
}

#ifdef TAVRIN_EXE
// The tavrin executable run to its end, no input: its exit status (-1 when
// it had to be killed) and both outputs.
struct CommandRun {
    int nExit = -1;
    std::string out, err;
};

inline CommandRun Tavrin(std::vector<std::string> args)
{
    args.insert(args.begin(), TAVRIN_EXE);
    CChild child;
    CommandRun run;
    if (child.Start(args)) {
        child.CloseInput();
        run.nExit = child.Wait(&run.out, &run.err);
    }
    return run;
}
#endif

}  // namespace linktest
