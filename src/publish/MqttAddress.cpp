#include "publish/MqttAddress.h"

#include <cctype>

#include "model/NumberText.h"
#include "model/Translate.h"

bool ParseMqttAddress(const std::string& text, MqttAddress* pAddress, std::string* pError)
{
    auto fail = [&](const std::string& why) {
        if (pError)
            *pError = TR("MQTT 代理地址 '") + text + "' " + why + TR("（应写作 mqtt://主机[:端口]/前缀）");
        return false;
    };
    MqttAddress address;
    std::string rest;
    if (text.rfind("mqtt://", 0) == 0) {
        rest = text.substr(7);
    } else if (text.rfind("mqtts://", 0) == 0) {
        rest = text.substr(8);
        address.bTls = true;
        address.nPort = 8883;
    } else {
        return fail(TR("不以 mqtt:// 或 mqtts:// 开头"));
    }
    const size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    address.strPrefix = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    while (!address.strPrefix.empty() && address.strPrefix.back() == '/') address.strPrefix.pop_back();
    for (unsigned char c : address.strPrefix) {
        if (c == '+' || c == '#' || c < 0x20 || c == 0x7F)
            return fail(TR("的前缀含有 + 、# 或控制字符"));
    }
    if (hostPort.empty())
        return fail(TR("没有主机"));
    const bool bBracketed = hostPort[0] == '[';
    if (bBracketed) {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return fail(TR("的 IPv6 地址缺少 ]"));
        address.strHost = hostPort.substr(1, close - 1);
        hostPort = hostPort.substr(close + 1);
        if (!hostPort.empty() && hostPort[0] != ':')
            return fail(TR("的端口无效"));
        hostPort = hostPort.empty() ? std::string() : hostPort.substr(1);
        if (!hostPort.empty() || text.find("]:") != std::string::npos) {
            long long port = 0;
            if (!ReadWholeNumber(hostPort, 1, 65535, &port))
                return fail(TR("的端口无效（1 到 65535）"));
            address.nPort = static_cast<int>(port);
        }
    } else {
        const size_t colon = hostPort.rfind(':');
        address.strHost = hostPort.substr(0, colon);
        if (colon != std::string::npos) {
            long long port = 0;
            if (!ReadWholeNumber(hostPort.substr(colon + 1), 1, 65535, &port))
                return fail(TR("的端口无效（1 到 65535）"));
            address.nPort = static_cast<int>(port);
        }
    }
    if (address.strHost.empty())
        return fail(TR("没有主机"));
    // An IPv6 address only in brackets, and nothing else that a URL gives
    // another meaning.
    const bool bV6 = address.strHost.find(':') != std::string::npos;
    for (unsigned char c : address.strHost) {
        const bool bBad = c <= 0x20 || c >= 0x7F || c == '@' || c == '[' || c == ']' || c == '/' ||
                          c == '?' || c == '#' || (bV6 && !std::isxdigit(c) && c != ':' && c != '.');
        if (bBad)
            return fail(TR("的主机名无效"));
    }
    if (bV6 && !bBracketed)
        return fail(TR("的 IPv6 地址应写在 [ ] 中"));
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
    std::string level;
    for (unsigned char c : text)
        level += (c == '/' || c == '+' || c == '#' || c <= 0x20 || c == 0x7F) ? '_' : c;
    return level.empty() ? "_" : level;
}

std::string MakeDriveTopic(const MqttAddress& address, const std::string& level)
{
    return address.strPrefix.empty() ? level : address.strPrefix + "/" + level;
}
