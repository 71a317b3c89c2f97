#include "link/ModbusClient.h"

#include <modbus/modbus.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

std::string Hex4(uint16_t w)
{
    char buf[8];
    std::snprintf(buf, sizeof(buf), "0x%04X", w);
    return buf;
}

std::string SystemReason(int nErrno)
{
    switch (nErrno) {
    case ENOENT: return "设备不存在";
    case EACCES:
    case EPERM: return "没有权限";
    case EBUSY: return "设备正被占用";
    case ENOTTY:
    case EINVAL: return "不是串口设备";
    case ECONNREFUSED: return "连接被拒绝";
    case EHOSTUNREACH:
    case ENETUNREACH: return "主机不可达";
    case ETIMEDOUT: return "连接超时";
    default: return "错误码 " + std::to_string(nErrno);
    }
}

void TimeoutParts(int nMs, uint32_t& nSec, uint32_t& nUsec)
{
    nSec = static_cast<uint32_t>(nMs / 1000);
    nUsec = static_cast<uint32_t>((nMs % 1000) * 1000);
}

}  // namespace

std::string GetModbusExceptionName(int nCode)
{
    switch (nCode) {
    case 1: return "非法功能";
    case 2: return "非法数据地址";
    case 3: return "非法数据值";
    case 4: return "从站设备故障";
    case 5: return "确认";
    case 6: return "从站设备忙";
    case 7: return "否定确认";
    case 8: return "存储奇偶性差错";
    case 10: return "网关路径不可用";
    case 11: return "网关目标设备响应失败";
    default: return "异常 " + std::to_string(nCode);
    }
}

CModbusClient::CModbusClient() = default;

CModbusClient::~CModbusClient() { Close(); }

void CModbusClient::Close()
{
    if (!m_pCtx)
        return;
    modbus_close(m_pCtx);
    modbus_free(m_pCtx);
    m_pCtx = nullptr;
}

bool CModbusClient::Connect(const LinkSettings& settings, LinkError& error)
{
    Close();
    m_settings = settings;
    const ConnectionAddress& address = settings.address;
    const std::string where = FormatConnectionAddress(address);
    modbus_t* pCtx = nullptr;
    if (address.bSerial) {
        pCtx =
            modbus_new_rtu(address.strDevice.c_str(), address.nBaud, address.cParity, 8, address.nStopBits);
    } else {
        const std::string port = std::to_string(address.nPort);
        pCtx = modbus_new_tcp_pi(address.strHost.c_str(), port.c_str());
    }
    if (!pCtx) {
        error = {address.bSerial ? LINK_OPEN_FAILED : LINK_REFUSED, 0, "无法建立连接 " + where};
        return false;
    }
    uint32_t nSec = 0, nUsec = 0;
    TimeoutParts(settings.nTimeoutMs, nSec, nUsec);
    modbus_set_response_timeout(pCtx, nSec, nUsec);
    // A drive that trickles its answer byte by byte still ends in bounded time.
    TimeoutParts(settings.nTimeoutMs < 200 ? settings.nTimeoutMs : 200, nSec, nUsec);
    modbus_set_byte_timeout(pCtx, nSec, nUsec);
    modbus_set_slave(pCtx, settings.nUnit);
    if (modbus_connect(pCtx) != 0) {
        const int nErrno = errno;
        modbus_free(pCtx);
        if (address.bSerial)
            error = {LINK_OPEN_FAILED, 0, "无法打开串口 " + address.strDevice + "：" + SystemReason(nErrno)};
        else
            error = {LINK_REFUSED, 0, "无法连接 " + where + "：" + SystemReason(nErrno)};
        return false;
    }
    m_pCtx = pCtx;
    return true;
}

bool CModbusClient::Fail(const std::string& what, LinkError& error)
{
    const int nErrno = errno;
    const std::string where = FormatConnectionAddress(m_settings.address);
    if (nErrno >= EMBXILFUN && nErrno <= EMBXGTAR) {
        const int nCode = nErrno - MODBUS_ENOBASE;
        error = {LINK_EXCEPTION, nCode,
                 "驱动器返回异常 " + std::to_string(nCode) + "（" + GetModbusExceptionName(nCode) + "）：" +
                     what};
        return false;
    }
    if (nErrno == ETIMEDOUT) {
        error = {LINK_TIMEOUT, 0,
                 where + " 在 " + std::to_string(m_settings.nTimeoutMs) + " ms 内没有应答：" + what};
    } else if (nErrno == EMBBADCRC || nErrno == EMBBADDATA || nErrno == EMBBADEXC || nErrno == EMBUNKEXC ||
               nErrno == EMBMDATA || nErrno == EMBBADSLAVE) {
        error = {LINK_BAD_ANSWER, 0, where + " 的应答无效：" + what};
    } else {
        error = {LINK_LOST, 0, "与 " + where + " 的连接已断开：" + what};
    }
    // A late or garbled answer must not be read as the next one's.
    Close();
    return false;
}

bool CModbusClient::ReadWords(uint16_t wStart, int nCount, uint16_t* pWords, LinkError& error)
{
    const auto what = [&] { return "读取 " + Hex4(wStart) + " 起 " + std::to_string(nCount) + " 个字"; };
    if (!m_pCtx) {
        error = {LINK_NOT_CONNECTED, 0, "未连接驱动器"};
        return false;
    }
    if (nCount < 1 || nCount > kLinkMaxReadWords || wStart + nCount > 0x10000) {
        error = {LINK_BAD_ANSWER, 0, "请求超出范围：" + what()};
        return false;
    }
    if (m_settings.address.bSerial) {
        const int n = modbus_read_registers(m_pCtx, wStart, nCount, pWords);
        if (n == nCount)
            return true;
        if (n >= 0)
            errno = EMBBADDATA;
    } else if (ReadWordsTcp(wStart, nCount, pWords)) {
        return true;
    }
    const int nErrno = errno;
    const std::string text = what();
    errno = nErrno;
    return Fail(text, error);
}

void BuildTcpReadRequest(uint16_t wTransaction, uint8_t nUnit, uint16_t wStart, int nCount,
                         uint8_t (&request)[kTcpReadRequestBytes])
{
    const uint8_t bytes[kTcpReadRequestBytes] = {static_cast<uint8_t>(wTransaction >> 8),
                                                 static_cast<uint8_t>(wTransaction),
                                                 0,
                                                 0,
                                                 0,
                                                 6,
                                                 nUnit,
                                                 3,
                                                 static_cast<uint8_t>(wStart >> 8),
                                                 static_cast<uint8_t>(wStart),
                                                 static_cast<uint8_t>(nCount >> 8),
                                                 static_cast<uint8_t>(nCount)};
    std::copy(bytes, bytes + kTcpReadRequestBytes, request);
}

size_t GetTcpAnswerLength(const uint8_t* pHeader)
{
    const size_t nTotal = 6 + ((static_cast<size_t>(pHeader[4]) << 8) | pHeader[5]);
    return nTotal < 9 || nTotal > kTcpReadAnswerMaxBytes ? 0 : nTotal;
}

int CheckTcpReadAnswer(const uint8_t* pRequest, const uint8_t* pAnswer, size_t nBytes, uint16_t* pWords)
{
    const int nCount = (pRequest[10] << 8) | pRequest[11];
    if (nBytes < 9 || GetTcpAnswerLength(pAnswer) != nBytes)
        return EMBBADDATA;
    if (pAnswer[0] != pRequest[0] || pAnswer[1] != pRequest[1] || pAnswer[2] != 0 || pAnswer[3] != 0 ||
        pAnswer[6] != pRequest[6])
        return EMBBADDATA;
    if (pAnswer[7] == (0x80 | 3)) {
        const int nCode = pAnswer[8];
        if (nBytes != 9)
            return EMBBADDATA;
        return nCode >= 1 && nCode < MODBUS_EXCEPTION_MAX ? MODBUS_ENOBASE + nCode : EMBBADEXC;
    }
    if (pAnswer[7] != 3 || pAnswer[8] != 2 * nCount || nBytes != 9 + 2 * static_cast<size_t>(nCount))
        return EMBBADDATA;
    for (int i = 0; i < nCount; ++i)
        pWords[i] = static_cast<uint16_t>((pAnswer[9 + 2 * i] << 8) | pAnswer[10 + 2 * i]);
    return 0;
}

// The read that a monitor repeats thousands of times a second, framed here:
// libmodbus takes an answer in three parts with a select before each, seven
// system calls a request where one send, one poll and one receive do. The
// checks are libmodbus's: transaction, protocol, unit, function, byte count.
bool CModbusClient::ReadWordsTcp(uint16_t wStart, int nCount, uint16_t* pWords)
{
    const int fd = modbus_get_socket(m_pCtx);
    uint8_t request[kTcpReadRequestBytes];
    BuildTcpReadRequest(++m_wTransaction, static_cast<uint8_t>(m_settings.nUnit), wStart, nCount, request);
    for (size_t nSent = 0; nSent < sizeof(request);) {
        const ssize_t n = ::send(fd, request + nSent, sizeof(request) - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // errno says why
        nSent += static_cast<size_t>(n);
    }
    // The whole answer is asked for at once; its header then says how long
    // it is (an exception's is shorter).
    uint8_t answer[kTcpReadAnswerMaxBytes];
    size_t nHave = 0, nWant = 9 + 2 * static_cast<size_t>(nCount);
    bool bSized = false;
    int nWaitMs = m_settings.nTimeoutMs;
    while (nHave < nWant) {
        const auto from = std::chrono::steady_clock::now();
        pollfd pfd{fd, POLLIN, 0};
        const int nReady = ::poll(&pfd, 1, nWaitMs);
        if (nReady < 0 && errno == EINTR) {
            const auto nSpent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from)
                    .count();
            nWaitMs = nSpent >= nWaitMs ? 0 : nWaitMs - static_cast<int>(nSpent);
            continue;
        }
        if (nReady == 0)
            errno = ETIMEDOUT;
        if (nReady <= 0)
            return false;
        const ssize_t n = ::recv(fd, answer + nHave, nWant - nHave, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ECONNRESET;
        if (n <= 0)
            return false;
        nHave += static_cast<size_t>(n);
        if (!bSized && nHave >= 6) {
            bSized = true;
            nWant = GetTcpAnswerLength(answer);
            errno = EMBBADDATA;
            if (nWant == 0 || nHave > nWant)
                return false;
        }
        // Later parts of an answer wait as libmodbus's byte timeout does.
        nWaitMs = m_settings.nTimeoutMs < 200 ? m_settings.nTimeoutMs : 200;
    }
    errno = CheckTcpReadAnswer(request, answer, nHave, pWords);
    return errno == 0;
}

bool CModbusClient::WriteWord(uint16_t wAddress, uint16_t wValue, LinkError& error)
{
    const std::string what = "写入 " + Hex4(wAddress);
    if (!m_pCtx) {
        error = {LINK_NOT_CONNECTED, 0, "未连接驱动器"};
        return false;
    }
    if (modbus_write_register(m_pCtx, wAddress, wValue) == 1)
        return true;
    return Fail(what, error);
}

bool CModbusClient::WriteWords(uint16_t wStart, const uint16_t* pWords, int nCount, LinkError& error)
{
    const std::string what = "写入 " + Hex4(wStart) + " 起 " + std::to_string(nCount) + " 个字";
    if (!m_pCtx) {
        error = {LINK_NOT_CONNECTED, 0, "未连接驱动器"};
        return false;
    }
    if (nCount < 1 || nCount > kLinkMaxWriteWords || wStart + nCount > 0x10000) {
        error = {LINK_BAD_ANSWER, 0, "请求超出范围：" + what};
        return false;
    }
    if (modbus_write_registers(m_pCtx, wStart, nCount, pWords) == nCount)
        return true;
    return Fail(what, error);
}
