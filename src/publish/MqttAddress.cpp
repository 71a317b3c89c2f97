/*
 * Splits an MQTT address into TLS flag, host, port and prefix, writes it back as text, and builds
 * topic names under the prefix. ParseMqttAddress takes off the scheme, cuts the prefix at the
 * first '/', separates host and port, and checks the host's characters last. FormatMqttAddress
 * writes a parsed address in a form that parses to the same fields.
 */
#include "publish/MqttAddress.h"

#include <cctype>

#include "model/NumberText.h"
#include "model/Translate.h"

bool ParseMqttAddress(const std::string& text, MqttAddress* pAddress, std::string* pError)
{
    // Each reason is a whole sentence with the address as %1.
    auto fail = [&](const char* pszPattern) {
        if (pError)
            *pError = FormatText(pszPattern, {text});
        return false;
    };
    auto noHost = [&] { return fail(TR("MQTT 代理地址 '%1' 没有主机（应写作 mqtt://主机[:端口]/前缀）")); };
    auto badPort = [&] {
        return fail(TR("MQTT 代理地址 '%1' 的端口无效（1 到 65535）（应写作 mqtt://主机[:端口]/前缀）"));
    };
    // Filled locally and copied out at the end, so a failure leaves *pAddress as it was.
    MqttAddress address;
    std::string rest;
    if (text.rfind("mqtt://", 0) == 0) {
        rest = text.substr(7);
    } else if (text.rfind("mqtts://", 0) == 0) {
        rest = text.substr(8);
        address.bTls = true;
        address.nPort = 8883;
    } else {
        return fail(TR("MQTT 代理地址 '%1' 不以 mqtt:// 或 mqtts:// 开头（应写作 mqtt://主机[:端口]/前缀）"));
    }
    // "h:1884/a/b//" gives the host part "h:1884" and, once the loop has cut the end, the prefix
    // "a/b". With no '/', substr takes the whole text and the prefix is empty.
    const size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    address.strPrefix = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    while (!address.strPrefix.empty() && address.strPrefix.back() == '/') address.strPrefix.pop_back();
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the control
    // code test.
    for (unsigned char c : address.strPrefix) {
        if (c == '+' || c == '#' || c < 0x20 || c == 0x7F)
            return fail(
                TR("MQTT 代理地址 '%1' 的前缀含有 + 、# 或控制字符（应写作 mqtt://主机[:端口]/前缀）"));
    }
    if (hostPort.empty())
        return noHost();
    const bool bBracketed = hostPort[0] == '[';
    if (bBracketed) {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return fail(TR("MQTT 代理地址 '%1' 的 IPv6 地址缺少 ]（应写作 mqtt://主机[:端口]/前缀）"));
        // In "[::1]:8883" the bracket closes at 4, so the host is the 3 characters "::1" and
        // ":8883" is left for the port.
        address.strHost = hostPort.substr(1, close - 1);
        hostPort = hostPort.substr(close + 1);
        if (!hostPort.empty() && hostPort[0] != ':')
            return fail(TR("MQTT 代理地址 '%1' 的端口无效（应写作 mqtt://主机[:端口]/前缀）"));
        hostPort = hostPort.empty() ? std::string() : hostPort.substr(1);
        if (!hostPort.empty() || text.find("]:") != std::string::npos) {
            long long port = 0;
            if (!ReadWholeNumber(hostPort, 1, 65535, &port))
                return badPort();
            address.nPort = static_cast<int>(port);
        }
    } else {
        // The last colon splits, so a bare "fe80::1" becomes host "fe80:" and port 1. The colon
        // left in the host then brings the message about brackets below.
        const size_t colon = hostPort.rfind(':');
        address.strHost = hostPort.substr(0, colon);
        if (colon != std::string::npos) {
            long long port = 0;
            if (!ReadWholeNumber(hostPort.substr(colon + 1), 1, 65535, &port))
                return badPort();
            address.nPort = static_cast<int>(port);
        }
    }
    if (address.strHost.empty())
        return noHost();
    // An IPv6 address only in brackets, and nothing else that a URL gives
    // another meaning.
    const bool bV6 = address.strHost.find(':') != std::string::npos;
    // Names outside ASCII are refused. Once the host holds a ':', just hex digits, ':' and '.'
    // pass, so a zone such as "%eth0" does not.
    for (unsigned char c : address.strHost) {
        const bool bBad = c <= 0x20 || c >= 0x7F || c == '@' || c == '[' || c == ']' || c == '/' ||
                          c == '?' || c == '#' || (bV6 && !std::isxdigit(c) && c != ':' && c != '.');
        if (bBad)
            return fail(TR("MQTT 代理地址 '%1' 的主机名无效（应写作 mqtt://主机[:端口]/前缀）"));
    }
    if (bV6 && !bBracketed)
        return fail(TR("MQTT 代理地址 '%1' 的 IPv6 地址应写在 [ ] 中（应写作 mqtt://主机[:端口]/前缀）"));
    *pAddress = address;
    return true;
}

std::string FormatMqttAddress(const MqttAddress& address)
{
    const bool bV6 = address.strHost.find(':') != std::string::npos;
    std::string text = address.bTls ? "mqtts://" : "mqtt://";
    text += bV6 ? "[" + address.strHost + "]" : address.strHost;
    text += ":" + std::to_string(address.nPort);
    return text + "/" + address.strPrefix;
}

std::string MakeTopicLevel(const std::string& text)
{
    // "COM3/1 2" becomes "COM3_1_2", while UTF-8 letters stay whole. Different texts can give the
    // same level, as "a/b" and "a_b" do.
    std::string level;
    for (unsigned char c : text)
        level += (c == '/' || c == '+' || c == '#' || c <= 0x20 || c == 0x7F) ? '_' : c;
    return level.empty() ? "_" : level;
}

std::string MakeDriveTopic(const MqttAddress& address, const std::string& level)
{
    // No leading '/' without a prefix: in MQTT it would add an empty first level.
    return address.strPrefix.empty() ? level : address.strPrefix + "/" + level;
}
