#pragma once

// Where a drive is reached: "tcp://HOST[:PORT]" (port 502 unless given) or
// "rtu:DEVICE[,BAUD[,FRAME]]" with FRAME one of 8N1 8E1 8O1 8N2 (115200,8N1
// unless given). Only the text is read here; nothing is opened.

#include <string>
#include <vector>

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
bool ParseConnectionAddress(const std::string& text, ConnectionAddress* pAddress, std::string* pError);
// The text ParseConnectionAddress reads back to the same address.
std::string FormatConnectionAddress(const ConnectionAddress& address);

// The parts of a connection, each read one way wherever it is typed: the
// connection text, serve's options, the connect window, the slave window.
// The rates a serial port is opened at, 1200 to 921600.
const std::vector<int>& GetSerialBauds();
// "1200、2400、…、460800 或 921600", for a message.
std::string FormatSerialBauds();
bool ReadSerialBaud(const std::string& text, int* pBaud);
// A port nMin..65535 (0 for a server: any free port).
bool ReadPort(const std::string& text, int nMin, int* pPort);
// A unit (slave ID) 1..247.
bool ReadUnit(const std::string& text, int* pUnit);
// Where a server listens: "HOST:PORT", "[V6]:PORT", port 0..65535.
bool ReadListenAddress(const std::string& text, std::string* pHost, int* pPort);
