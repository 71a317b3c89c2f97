/*
 * Turns connection text into a ConnectionAddress and back, and holds the rules for the ports,
 * units and baud rates typed along with it. The prefix picks the parser; each parser checks its
 * text piece by piece, fills a fresh local address and copies it out only when everything has
 * passed. So a failed parse leaves the caller's address as it was and sets a translated message
 * quoting the input. The baud reader, its message text and the RTU parser share one constant rate
 * table, so they cannot disagree.
 */
#include "link/ConnectionAddress.h"

#include <algorithm>

#include "model/NumberText.h"
#include "model/Translate.h"

namespace {

const char kTcpPrefix[] = "tcp://";
const char kRtuPrefix[] = "rtu:";

// Both bounds are ints, so a value accepted within them fits the cast; *pValue is left alone on
// failure.
bool ReadBounded(const std::string& text, int nMin, int nMax, int* pValue)
{
    long long n = 0;
    if (!ReadWholeNumber(text, nMin, nMax, &n))
        return false;
    *pValue = static_cast<int>(n);
    return true;
}

// Plain ASCII ranges, so the locale plays no part and a UTF-8 host name is refused.
bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

std::string EmptyPortText(const std::string& text) { return FormatText(TR("连接 '%1' 的端口为空"), {text}); }

bool ParseTcp(const std::string& text, ConnectionAddress* pAddress, std::string* pError)
{
    const std::string rest = text.substr(sizeof(kTcpPrefix) - 1);
    std::string host;
    std::string port;
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) {
            *pError = FormatText(TR("连接 '%1' 的 IPv6 地址缺少 ]"), {text});
            return false;
        }
        // For "[::1]:502" the bracket closes at 4, so the host is the 3 characters "::1" and what
        // follows is ":502".
        host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                *pError = FormatText(TR("连接 '%1' 的地址后应为 :端口"), {text});
                return false;
            }
            port = after.substr(1);
            // A colon with nothing after it is an error; only leaving out the colon as well gives
            // the default port.
            if (port.empty()) {
                *pError = EmptyPortText(text);
                return false;
            }
        }
        // Dots allow the form with an embedded IPv4 address. "[]" passes this loop with no
        // characters and is caught by the empty host check below.
        for (char c : host) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                  c == '.')) {
                *pError = FormatText(TR("连接 '%1' 的 IPv6 地址无效"), {text});
                return false;
            }
        }
    } else {
        // The first colon splits, so an IPv6 address needs its brackets: "fe80::1" would give host
        // "fe80" and port ":1".
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos) {
            port = rest.substr(colon + 1);
            if (port.empty()) {
                *pError = EmptyPortText(text);
                return false;
            }
        }
        for (char c : host) {
            if (!IsHostChar(c)) {
                *pError = FormatText(TR("连接 '%1' 的主机名无效"), {text});
                return false;
            }
        }
    }
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253) {
        *pError = FormatText(TR("连接 '%1' 缺少主机地址"), {text});
        return false;
    }
    // Stays 502 when no port was given. The minimum is 1 because port 0 cannot be connected to.
    int nPort = 502;
    if (!port.empty() && !ReadPort(port, 1, &nPort)) {
        *pError = FormatText(TR("连接 '%1' 的端口应为 1 到 65535"), {text});
        return false;
    }
    ConnectionAddress parsed;
    parsed.strHost = host;
    parsed.nPort = nPort;
    *pAddress = parsed;
    return true;
}

bool ParseRtu(const std::string& text, ConnectionAddress* pAddress, std::string* pError)
{
    std::string rest = text.substr(sizeof(kRtuPrefix) - 1);
    std::string fields[3];
    int nFields = 0;
    size_t pos = 0;
    // Splits at commas into at most three fields. The count is tested before storing, so a fourth
    // field, even an empty one after a trailing comma, is refused instead of running past the
    // array.
    while (true) {
        const size_t comma = rest.find(',', pos);
        if (nFields == 3) {
            *pError = FormatText(TR("连接 '%1' 应写作 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]"), {text});
            return false;
        }
        fields[nFields++] = rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    const std::string& device = fields[0];
    if (device.empty() || device.size() > 200) {
        *pError = FormatText(TR("连接 '%1' 缺少串口设备"), {text});
        return false;
    }
    // Spaces at either end are a typing slip no device name has; taken as
    // they are, the connect window (which trims) would name another device.
    const bool bPadded = device.front() == ' ' || device.back() == ' ';
    for (char c : device) {
        // The cast keeps UTF-8 bytes, negative where char is signed, from counting as control
        // characters. The device is not empty here, so bPadded refuses it at the first character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || bPadded) {
            *pError = FormatText(TR("连接 '%1' 的串口设备名无效"), {text});
            return false;
        }
    }
    ConnectionAddress parsed;
    parsed.bSerial = true;
    parsed.strDevice = device;
    if (nFields >= 2) {
        int nBaud = 0;
        if (!ReadSerialBaud(fields[1], &nBaud)) {
            *pError = FormatText(TR("连接 '%1' 的波特率无效（1200 到 921600 的标准值）"), {text});
            return false;
        }
        parsed.nBaud = nBaud;
    }
    if (nFields == 3) {
        const std::string& frame = fields[2];
        // Matching whole frames first makes the indexing below certain: "8E1" gives parity 'E' and
        // '1' - '0' = 1 stop bit. The data bits are always 8 and are not stored.
        if (frame == "8N1" || frame == "8E1" || frame == "8O1" || frame == "8N2") {
            parsed.cParity = frame[1];
            parsed.nStopBits = frame[2] - '0';
        } else {
            *pError = FormatText(TR("连接 '%1' 的数据格式应为 8N1、8E1、8O1 或 8N2"), {text});
            return false;
        }
    }
    *pAddress = parsed;
    return true;
}

}  // namespace

bool ParseConnectionAddress(const std::string& text, ConnectionAddress* pAddress, std::string* pError)
{
    // The prefixes are case-sensitive. Text shorter than the prefix simply compares unequal.
    if (text.compare(0, sizeof(kTcpPrefix) - 1, kTcpPrefix) == 0)
        return ParseTcp(text, pAddress, pError);
    if (text.compare(0, sizeof(kRtuPrefix) - 1, kRtuPrefix) == 0)
        return ParseRtu(text, pAddress, pError);
    *pError =
        FormatText(TR("连接 '%1' 应写作 tcp://主机[:端口] 或 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]"), {text});
    return false;
}

// Writes every part out, defaults included, as in "rtu:/dev/ttyUSB0,115200,8N1".
std::string FormatConnectionAddress(const ConnectionAddress& address)
{
    if (address.bSerial) {
        std::string text =
            std::string(kRtuPrefix) + address.strDevice + "," + std::to_string(address.nBaud) + ",8";
        text += address.cParity;
        text += std::to_string(address.nStopBits);
        return text;
    }
    // The parser allows no colon in a host name, so a colon means IPv6, which needs brackets to be
    // read back.
    const bool bIpv6 = address.strHost.find(':') != std::string::npos;
    return std::string(kTcpPrefix) + (bIpv6 ? "[" + address.strHost + "]" : address.strHost) + ":" +
           std::to_string(address.nPort);
}

// Keep the list ascending: ReadSerialBaud takes the last entry as its upper limit.
const std::vector<int>& GetSerialBauds()
{
    // The standard rates a serial port on Linux is set to.
    static const std::vector<int> bauds = {1200,  2400,   4800,   9600,   19200, 38400,
                                           57600, 115200, 230400, 460800, 921600};
    return bauds;
}

std::string FormatSerialBauds()
{
    const std::vector<int>& bauds = GetSerialBauds();
    std::string text;
    for (size_t i = 0; i < bauds.size(); ++i) {
        if (i > 0)
            text += i + 1 == bauds.size() ? TR(" 或 ") : TR("、");
        text += std::to_string(bauds[i]);
    }
    return text;
}

// Being in range is not enough: 9601 lies between the bounds but is not in the table, so it is
// refused.
bool ReadSerialBaud(const std::string& text, int* pBaud)
{
    int nBaud = 0;
    const std::vector<int>& bauds = GetSerialBauds();
    if (!ReadBounded(text, 1, bauds.back(), &nBaud) ||
        std::find(bauds.begin(), bauds.end(), nBaud) == bauds.end())
        return false;
    *pBaud = nBaud;
    return true;
}

bool ReadPort(const std::string& text, int nMin, int* pPort) { return ReadBounded(text, nMin, 65535, pPort); }

// In Modbus 0 is the broadcast address and 248 upwards is reserved, so neither names a single
// drive.
bool ReadUnit(const std::string& text, int* pUnit) { return ReadBounded(text, 1, 247, pUnit); }

bool ReadListenAddress(const std::string& text, std::string* pHost, int* pPort)
{
    // The last colon splits, so "[::1]:502" and "::1:502" both give host "::1" and port 502. A
    // text starting with its only colon has no host and is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int nPort = 0;
    // Checked after the brackets are gone, so "[]:80" fails too. The outputs are written only when
    // both parts are good.
    if (host.empty() || !ReadPort(text.substr(colon + 1), 0, &nPort))
        return false;
    *pHost = host;
    *pPort = nPort;
    return true;
}
