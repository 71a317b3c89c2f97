#pragma once

// The connect window's logic: its fields to checked settings and back, the
// settings as the small text file that remembers them between sessions
// (key=value lines; anything unknown or wrong there is left at the
// default), and the serial ports present.

#include <string>
#include <vector>

#include "online/OnlineSession.h"

struct ConnectFields {
    bool bSerial = false;
    std::string strHost = "127.0.0.1";
    std::string strPort = "502";
    std::string strDevice;  // one of the ports present
    int nBaud = 115200;
    char cParity = 'N';  // 'N', 'E', 'O'
    int nStopBits = 1;
    std::string strUnit = "1";
    WordOrder wordOrder = WORD_LOW_FIRST;
    std::string strTimeout = "500";
    std::string strInterval = "100";
};

// The rates the window offers, as the connection text takes them.
const std::vector<int>& GetConnectBauds();

// False with a Chinese message naming the field that is wrong.
bool MakeOnlineSettings(const ConnectFields& fields, OnlineSettings* pSettings, std::string* pError);
ConnectFields GetConnectFields(const OnlineSettings& settings);

// What the connect window says when a try fails: the link's reason and
// what to look at.
std::string DescribeConnectFailure(const ConnectionAddress& address, const LinkError& error);

std::string FormatOnlineSettings(const OnlineSettings& settings);
OnlineSettings ReadOnlineSettings(const std::string& text);

// The connection as a program's settings keep it, each part as text.
struct ConnectionTexts {
    std::string strConnection, strUnit, strWordOrder, strTimeout, strInterval;
};
ConnectionTexts GetConnectionTexts(const OnlineSettings& settings);
// The settings of those texts, a part that does not read at its default;
// false when the connection itself does not read (or is empty).
bool ReadConnectionTexts(const ConnectionTexts& texts, OnlineSettings& settings);

// /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* under the folder, sorted.
std::vector<std::string> ListSerialPorts(const std::string& strDir = "/dev");
