/*
 * Serves one scripted connection at a time on a thread of its own. The constructor binds a port
 * the system picks and starts the thread, which takes a request frame by frame, builds the answer
 * and sends it back under the request's own header fields. The count of writes runs across
 * connections, so a client that reconnects doesn't reset it. The thread may close the listener
 * itself, so m_nListen belongs to it until the destructor has joined it.
 */
#pragma once

// A Modbus TCP peer on loopback that answers reads with zeros and writes as
// asked, and hangs up on the write after the first nWrites, never to listen
// again: a drive lost in the middle of a restore. It ends by itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

class CHangUpPeer {
public:
    explicit CHangUpPeer(int nWrites) : m_nWrites(nWrites)
    {
        m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        // On failure the port stays 0 and no thread starts.
        if (bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            listen(m_nListen, 4) != 0 ||
            getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CHangUpPeer()
    {
        // The flag goes first so the 50 ms polls notice it; the join comes before m_nListen is
        // read, since Serve() may have closed it and set it to -1.
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_nListen >= 0)
            close(m_nListen);
    }
    std::string Connect() const { return "tcp://127.0.0.1:" + std::to_string(m_nPort); }
    int GetPort() const { return m_nPort; }

private:
    bool ReadAll(int fd, uint8_t* p, size_t n)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (n > 0 && !m_bStop && std::chrono::steady_clock::now() < until) {
            pollfd pfd{fd, POLLIN, 0};
            if (poll(&pfd, 1, 50) <= 0)
                continue;
            const ssize_t got = read(fd, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<size_t>(got);
        }
        return n == 0;
    }
    void Serve()
    {
        int nWrites = 0;
        // Bounds only the taking of connections: one already open is served until a read fails or
        // times out.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_bStop && std::chrono::steady_clock::now() < until && m_nListen >= 0) {
            pollfd pfd{m_nListen, POLLIN, 0};
            if (poll(&pfd, 1, 50) <= 0)
                continue;
            const int fd = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            uint8_t head[7];
            while (ReadAll(fd, head, 7)) {
                const size_t length = static_cast<size_t>(head[4] << 8 | head[5]);
                if (length < 2 || length > 253)
                    break;
                // The length field counts the unit byte, already read as head[6], so a length of 6
                // leaves a 5-byte PDU.
                std::vector<uint8_t> pdu(length - 1);
                if (!ReadAll(fd, pdu.data(), pdu.size()))
                    break;
                std::vector<uint8_t> answer;
                if (pdu[0] == 3) {
                    const int count = pdu[3] << 8 | pdu[4];
                    answer = {3, static_cast<uint8_t>(2 * count)};
                    // For 2 registers: 3, 4, then four zero bytes.
                    answer.resize(2 + 2 * static_cast<size_t>(count), 0);
                } else if (pdu[0] == 6 || pdu[0] == 16) {
                    // With m_nWrites at 2 the third write gets no answer, only the close; with 0
                    // the first one does.
                    if (++nWrites > m_nWrites) {
                        close(fd);
                        close(m_nListen);  // gone for good
                        m_nListen = -1;
                        return;
                    }
                    // Function, address and value (6) or quantity (16) echoed, which confirms
                    // either kind of write.
                    answer.assign(pdu.begin(), pdu.begin() + 5);
                } else {
                    answer = {static_cast<uint8_t>(pdu[0] | 0x80), 1};
                }
                uint8_t out[260];
                std::copy(head, head + 4, out);
                // One more than the answer, for the unit byte.
                out[4] = static_cast<uint8_t>((answer.size() + 1) >> 8);
                out[5] = static_cast<uint8_t>(answer.size() + 1);
                out[6] = head[6];
                std::copy(answer.begin(), answer.end(), out + 7);
                if (write(fd, out, 7 + answer.size()) != static_cast<ssize_t>(7 + answer.size()))
                    break;
            }
            close(fd);
        }
    }

    int m_nWrites;
    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace linktest
