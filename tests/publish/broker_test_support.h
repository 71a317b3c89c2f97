#pragma once

// A real mosquitto broker on 127.0.0.1 for the publishing tests: a config
// file of its own with one loopback listener on a free port, stopped and
// started again on the same port, every wait bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "ProgramRun.h"

namespace brokertest {

inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

inline bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

class CBroker {
public:
    explicit CBroker(const std::string& dir) : m_strDir(dir) {}
    ~CBroker() { Stop(); }

    // True once it accepts connections (within 5 s).
    bool Start()
    {
        if (m_nPort == 0)
            m_nPort = FreePort();
        tavrin_test::WriteWhole(m_strDir + "mosquitto.conf",
                                "listener " + std::to_string(m_nPort) + " 127.0.0.1\nallow_anonymous true\n");
        m_pid =
            tavrin_test::StartProgram("/usr/sbin/mosquitto", {"-c", m_strDir + "mosquitto.conf"}, m_strDir);
        for (int i = 0; i < 250; ++i) {
            if (Accepts(m_nPort))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    int GetPort() const { return m_nPort; }

private:
    std::string m_strDir;
    int m_nPort = 0;
    pid_t m_pid = -1;
};

// mosquitto_sub for TOPIC until COUNT messages came or SECONDS passed, its
// "topic payload" lines in a file; Ready() once it has subscribed.
class CSubscriber {
public:
    CSubscriber(const std::string& dir, int port, const std::string& topic, int count, int seconds)
        : m_strOut(dir + "sub-" + std::to_string(port) + "-" + std::to_string(++Serial()) + ".txt")
    {
        m_strDir = dir;
        // Line-buffered, so that its subscription shows while it runs.
        m_pid = tavrin_test::StartProgram("stdbuf",
                                          {"-oL", "mosquitto_sub", "-h", "127.0.0.1", "-p",
                                           std::to_string(port), "-t", topic, "-v", "-d", "-C",
                                           std::to_string(count), "-W", std::to_string(seconds)},
                                          dir, tavrin_test::RunOutput{m_strOut, -1});
    }
    ~CSubscriber()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready()
    {
        for (int i = 0; i < 250; ++i) {
            if (tavrin_test::ReadWhole(m_strOut).find("SUBACK") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Its messages, "topic payload" per line, once it has ended.
    std::string Finish()
    {
        if (m_pid > 0) {
            int status = 0;
            for (int i = 0; i < 1500 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        std::string lines, text = tavrin_test::ReadWhole(m_strOut);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            // The client's debug lines are not messages.
            if (line.rfind("Client ", 0) != 0 && line.rfind("Subscribed ", 0) != 0 && !line.empty())
                lines += line + "\n";
        }
        return lines;
    }

private:
    static int& Serial()
    {
        static int n = 0;
        return n;
    }
    std::string m_strDir, m_strOut;
    pid_t m_pid = -1;
};

}  // namespace brokertest
