#pragma once

// Where a drive is reached: "tcp://HOST[:PORT]" (port 502 unless given) or
// "rtu:DEVICE[,BAUD[,FRAME]]" with FRAME one of 8N1 8E1 8O1 8N2 (115200,8N1
// unless given). Only the text is read here; nothing is opened.

#include <string>

struct ConnectionAddress {
    bool bSerial = false;
    std::string strHost;  // TCP: a name or an address; IPv6 in brackets in the text
    int nPort = 502;
    std::string strDevice;  // RTU: /dev/ttyUSB0 ...
    int nBaud = 115200;
    char cParity = 'N';  // 'N', 'E' or 'O'
    int nStopBits = 1;
};

// False with a Chinese message when the text is no connection.
bool ParseConnectionAddress(const std::string& text, ConnectionAddress& address, std::string& error);
// The text ParseConnectionAddress reads back to the same address.
std::string FormatConnectionAddress(const ConnectionAddress& address);
