#pragma once

// A drive for the link tests that takes connections and reads requests but
// never answers: it says when a request came and when its connection was
// closed by the client. It ends with the test, or after a minute whatever
// happens.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace linktest {

class CSilentPeer {
public:
    CSilentPeer()
    {
        m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            listen(m_nListen, 8) == 0 &&
            getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CSilentPeer()
    {
        m_bEnd = true;
        m_thread.join();
        close(m_nListen);
    }
    int GetPort() const { return m_nPort; }
    bool HasRequest() const { return m_bRequest; }
    // A connection that had sent a request was closed by the client.
    bool SawClose() const { return m_bClosed; }

private:
    void Serve()
    {
        std::vector<pollfd> fds{{m_nListen, POLLIN, 0}};
        std::vector<size_t> got{0};
        for (int i = 0; i < 3000 && !m_bEnd; ++i) {
            if (poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    fds.push_back({fd, POLLIN, 0});
                    got.push_back(0);
                }
            }
            for (size_t k = 1; k < fds.size(); ++k) {
                if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[256];
                const ssize_t n = recv(fds[k].fd, buf, sizeof(buf), 0);
                if (n > 0) {
                    got[k] += static_cast<size_t>(n);
                    if (got[k] >= 12)
                        m_bRequest = true;
                    continue;
                }
                if (got[k] >= 12)
                    m_bClosed = true;
                close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
        for (size_t k = 1; k < fds.size(); ++k)
            if (fds[k].fd >= 0)
                close(fds[k].fd);
    }

    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bEnd{false};
    std::atomic<bool> m_bRequest{false};
    std::atomic<bool> m_bClosed{false};
    std::thread m_thread;
};

}  // namespace linktest
