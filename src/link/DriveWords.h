#pragma once

// What reads and writes a drive's words, whatever carries them: the Modbus
// client implements it, and the online layer (the window's polls, the read
// and write commands) asks it for words, so that another field bus can sit
// beside Modbus with its own addresses. The outcome of a request is a
// LinkError: what failed and the message a user reads.

#include <cstdint>
#include <string>

enum LinkStatus {
    LINK_OK,
    LINK_REFUSED,      // TCP: no connection (refused, unreachable, not made in time)
    LINK_OPEN_FAILED,  // RTU: the serial device cannot be opened
    LINK_TIMEOUT,      // no answer in time
    LINK_LOST,         // the connection broke
    LINK_BAD_ANSWER,   // an answer that is no answer to the request
    LINK_EXCEPTION,    // the drive answered with an exception (Modbus's code)
    LINK_NOT_CONNECTED,
    LINK_NO_HOST,    // the host name did not resolve, or the system refuses the address
    LINK_CANCELLED,  // the request was cancelled
};

struct LinkError {
    LinkStatus nStatus = LINK_OK;
    int nException = 0;  // the exception code for LINK_EXCEPTION
    std::string strMessage;
};

class CDriveWords {
public:
    virtual ~CDriveWords() = default;
    // nCount words from wStart, not past 0xFFFF, as many as the bus carries
    // in one request at most.
    virtual bool ReadWords(uint16_t wStart, int nCount, uint16_t* pWords, LinkError& error) = 0;
    virtual bool WriteWord(uint16_t wAddress, uint16_t wValue, LinkError& error) = 0;
    virtual bool WriteWords(uint16_t wStart, const uint16_t* pWords, int nCount, LinkError& error) = 0;
};
