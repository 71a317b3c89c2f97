#pragma once

// The messages of a request to a drive, one sentence each, shared by the
// one-request client and the poll loop so that both read alike. "where" is
// the connection as written (tcp://…, rtu:…), "what" the request as
// LinkReadText and its kin name it, "why" a reason phrase.

#include <cstdint>
#include <string>

// Why an answer's frame does not fit the request.
enum ReplyFault {
    REPLY_PROTOCOL,     // the MBAP protocol number is not 0
    REPLY_LENGTH,       // the MBAP length field
    REPLY_EXTRA_BYTES,  // bytes after a whole answer
    REPLY_TRANSACTION,
    REPLY_UNIT,
    REPLY_FUNCTION,  // function code or byte count
};
std::string LinkReplyFaultText(ReplyFault nFault);

// "0x0040".
std::string LinkHex4(uint16_t w);

// "读取 0x0040 起 2 个字", "写入 0x0040", "写入 0x0040 起 2 个字".
std::string LinkReadText(uint16_t wStart, int nCount);
std::string LinkWriteText(uint16_t wAddress);
std::string LinkWriteWordsText(uint16_t wStart, int nCount);

std::string LinkCannotConnectText(const std::string& where, const std::string& why);
std::string LinkConnectTimeoutText(const std::string& where, int nTimeoutMs);
std::string LinkAddressRefusedText(const std::string& where, const std::string& host, const std::string& why);
std::string LinkSerialOpenFailedText(const std::string& device, const std::string& why);

std::string LinkNoAnswerText(const std::string& where, int nTimeoutMs, const std::string& what);
// nWant 0: how long the answer would be is not known yet.
std::string LinkIncompleteAnswerText(const std::string& where, int nTimeoutMs, size_t nHave, size_t nWant,
                                     const std::string& what);
std::string LinkBadAnswerText(const std::string& where, const std::string& why, const std::string& what);
std::string LinkExceptionText(int nCode, const std::string& what);
std::string LinkUndefinedExceptionText(int nCode);
std::string LinkClosedText(const std::string& where, const std::string& what);
std::string LinkBrokenText(const std::string& where, const std::string& why, const std::string& what);
