/*
 * Turns the outcome of a drive request into one translated sentence, keeping no state between
 * calls. The sentence builders pass a translated template and a list of strings to FormatText,
 * where %1 takes the first string, %2 the second and so on. The phrase for the request is built
 * first and then handed to the failure sentences as their last argument, and reason phrases are
 * nested the same way.
 */
#include "link/LinkText.h"

#include <cstdio>

#include "link/ModbusClient.h"
#include "model/Translate.h"

std::string LinkReplyFaultText(ReplyFault nFault)
{
    switch (nFault) {
    case REPLY_PROTOCOL: return TR("协议号不是 0");
    case REPLY_LENGTH: return TR("长度字段无效");
    case REPLY_EXTRA_BYTES: return TR("应答后有多余的字节");
    case REPLY_TRANSACTION: return TR("事务号不符");
    case REPLY_UNIT: return TR("站号不符");
    case REPLY_FUNCTION: break;
    }
    // REPLY_FUNCTION breaks out of the switch to share this return, so a value outside the enum
    // gets a sentence too.
    return TR("功能码或字节数不符");
}

std::string LinkHex4(uint16_t w)
{
    // Two characters for "0x", four digits and the terminator take 7 bytes, and a 16-bit value
    // never needs a fifth digit.
    char buf[8];
    std::snprintf(buf, sizeof(buf), "0x%04X", w);
    return buf;
}

std::string LinkReadText(uint16_t wStart, int nCount)
{
    // The count is used twice: as a number for the TRN lookup and as text for %2.
    return FormatText(TRN("读取 %1 起 %2 个字", nCount), {LinkHex4(wStart), std::to_string(nCount)});
}

std::string LinkWriteText(uint16_t wAddress) { return FormatText(TR("写入 %1"), {LinkHex4(wAddress)}); }

std::string LinkWriteWordsText(uint16_t wStart, int nCount)
{
    return FormatText(TRN("写入 %1 起 %2 个字", nCount), {LinkHex4(wStart), std::to_string(nCount)});
}

std::string LinkCannotConnectText(const std::string& where, const std::string& why)
{
    return FormatText(TR("无法连接 %1：%2"), {where, why});
}

std::string LinkConnectTimeoutText(const std::string& where, int nTimeoutMs)
{
    return FormatText(TR("无法连接 %1：%2 ms 内没有建立连接"), {where, std::to_string(nTimeoutMs)});
}

std::string LinkAddressRefusedText(const std::string& where, const std::string& host, const std::string& why)
{
    return FormatText(TR("无法连接 %1：系统不接受地址 %2（%3）"), {where, host, why});
}

std::string LinkSerialOpenFailedText(const std::string& device, const std::string& why)
{
    return FormatText(TR("无法打开串口 %1：%2"), {device, why});
}

std::string LinkNoAnswerText(const std::string& where, int nTimeoutMs, const std::string& what)
{
    return FormatText(TR("%1 在 %2 ms 内没有应答：%3"), {where, std::to_string(nTimeoutMs), what});
}

std::string LinkIncompleteAnswerText(const std::string& where, int nTimeoutMs, size_t nHave, size_t nWant,
                                     const std::string& what)
{
    const std::string ms = std::to_string(nTimeoutMs);
    const std::string have = std::to_string(nHave);
    // Without an expected length the template has one placeholder fewer, so the request moves from
    // %5 to %4; template and list must change together.
    if (nWant == 0)
        return FormatText(TRN("%1 的应答不完整（%2 ms 内只收到 %3 字节）：%4", static_cast<long long>(nHave)),
                          {where, ms, have, what});
    return FormatText(TR("%1 的应答不完整（%2 ms 内只收到 %3 字节，应为 %4 字节）：%5"),
                      {where, ms, have, std::to_string(nWant), what});
}

std::string LinkBadAnswerText(const std::string& where, const std::string& why, const std::string& what)
{
    return FormatText(TR("%1 的应答无效（%2）：%3"), {where, why, what});
}

std::string LinkExceptionText(int nCode, const std::string& what)
{
    return FormatText(TR("驱动器返回异常 %1（%2）：%3"),
                      {std::to_string(nCode), GetModbusExceptionName(nCode), what});
}

// Takes no request phrase because the result is itself a reason, which Transact wraps with
// LinkBadAnswerText.
std::string LinkUndefinedExceptionText(int nCode)
{
    return FormatText(TR("未定义的异常码 %1"), {std::to_string(nCode)});
}

std::string LinkClosedText(const std::string& where, const std::string& what)
{
    return FormatText(TR("%1 关闭了连接：%2"), {where, what});
}

std::string LinkBrokenText(const std::string& where, const std::string& why, const std::string& what)
{
    return FormatText(TR("与 %1 的连接已断开（%2）：%3"), {where, why, what});
}
