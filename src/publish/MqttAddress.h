#pragma once

// Where samples are published: mqtt://HOST[:PORT]/PREFIX (port 1883) or
// mqtts://HOST[:PORT]/PREFIX (TLS, port 8883, the system's certificates),
// and the topic of one drive under the prefix.

#include <string>

struct MqttAddress {
    bool bTls = false;
    std::string strHost;
    int nPort = 1883;
    std::string strPrefix;  // without a trailing '/'; may be empty
};

// False with a Chinese message for text that is no such address: no host,
// a port outside 1..65535, a prefix holding the wildcards '+' or '#'.
bool ParseMqttAddress(const std::string& text, MqttAddress* pAddress, std::string* pError);
std::string FormatMqttAddress(const MqttAddress& address);

// A topic level from a connection text or a name: '/', '+', '#', control
// codes and spaces become '_', so one drive is one level.
std::string MakeTopicLevel(const std::string& text);
// PREFIX/LEVEL (LEVEL alone for an empty prefix).
std::string MakeDriveTopic(const MqttAddress& address, const std::string& level);
