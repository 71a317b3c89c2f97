#pragma once

// Registers of a running drive: which words a register occupies in the
// drive's word order, its bits from the words a poll brought, and the reads
// and writes of the read and write commands. Values take the forms of the
// simulator's CSV.

#include <cstdint>
#include <string>
#include <vector>

#include "link/ModbusClient.h"
#include "link/RequestPlan.h"
#include "registers/RegisterView.h"
#include "registers/WordOrder.h"

struct OnlineOptions {
    WordOrder wordOrder = WORD_LOW_FIRST;  // of the words of 32-bit registers
    int nMaxWords = kLinkMaxReadWords;
};

// The register's words: its address, and for 32 bits the next one (0xFFFF
// is followed by 0, as in the simulator).
void AddRegisterWords(const RegisterView& view, std::vector<uint16_t>& words);
std::vector<WordSpan> PlanRegisterReads(const std::vector<RegisterView>& views, int nMaxWords);

// The register's bits from a poll's answer words; false when one of its
// words was not read or not answered.
bool GetRegisterBits(const RegisterView& view, WordOrder order, const CWordLayout& layout,
                     const std::vector<uint16_t>& words, const std::vector<uint8_t>& spanOk, uint32_t& nBits);
// The bits as a number for a plot.
double RegisterBitsToDouble(ScalarType type, uint32_t nBits);

// Reads the registers in as few requests as the limit allows; *pBits gets
// one entry per view. False at the first failure.
bool ReadRegisters(CDriveWords& drive, const std::vector<RegisterView>& views, const OnlineOptions& options,
                   std::vector<uint32_t>& bits, LinkError& error);
// One register: a 16-bit one by function 6, a 32-bit one by one function-16
// request with its two words in the drive's order.
bool WriteRegister(CDriveWords& drive, const RegisterView& view, uint32_t nBits, WordOrder order,
                   LinkError& error);
// The words a write sends, in address order from the register's address.
std::vector<uint16_t> RegisterWriteWords(const RegisterView& view, uint32_t nBits, WordOrder order);

// The CSV of `tavrin monitor`: "time_ms" and one column per register, one
// row per poll; an unanswered register is an empty field. The command's
// rows have time_utc after time_ms, the poll's wall-clock time (UtcTime.h).
std::string FormatMonitorHeader(const std::vector<std::string>& columns, bool bTimeUtc = false);
std::string FormatMonitorRow(double dTimeMs, const std::vector<std::string>& values);
std::string FormatMonitorRow(double dTimeMs, const std::string& timeUtc,
                             const std::vector<std::string>& values);
