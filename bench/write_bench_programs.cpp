// Writes the benchmark programs as files, for timing and measuring the memory
// of whole commands (`tavrin report`, `tavrin check`, `tavrin graph`) from
// the shell: typical127.prg, typical20.prg, extreme127.prg and registers.ini
// (the 200-entry table, CP936) into the folder given.

#include <cstdio>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "model/Cp936.h"

namespace {

// Builds each output file completely in memory and then hands it to WriteFileAtomic without a
// sync. Both writers report a failure on stderr with the path and return false. main chains them
// with &&, so the first failure skips the remaining files, while those already written stay in the
// folder.
bool WriteProgram(const std::string& strPath, const bench::Program& p)
{
    std::vector<uint8_t> bytes;
    std::string strError;
    // The order matters: bytes are written only once the program has been serialized, and
    // whichever step fails leaves its message in strError.
    if (!WriteProgramFile(p.store, bytes, &strError) ||
        !WriteFileAtomic(strPath, bytes.data(), bytes.size(), &strError, FILE_NO_SYNC)) {
        std::fprintf(stderr, "%s: %s\n", strPath.c_str(), strError.c_str());
        return false;
    }
    return true;
}

bool WriteRegisters(const std::string& strPath, const CRegisterTable& table)
{
    std::string text = "[REGLIST]\r\n";
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const RegisterEntry& entry = table.GetEntries()[i];
        char szHead[64];
        // Index and count are decimal, the base is hexadecimal: entry 0 with base 0x1F4 and count
        // 2 starts "0=1F4,2,". Even a 20-digit index with 32-bit values needs only 42 bytes with
        // the terminator.
        std::snprintf(szHead, sizeof szHead, "%zu=%X,%u,", i, entry.wBase, entry.wCount);
        // Only the comment is converted to CP936; the name goes out with its bytes unchanged.
        text += szHead + entry.strName + "," + cp936::Encode(entry.strComment) + "\r\n";
    }
    std::string strError;
    if (!WriteFileAtomic(strPath, text.data(), text.size(), &strError, FILE_NO_SYNC)) {
        std::fprintf(stderr, "%s: %s\n", strPath.c_str(), strError.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_bench_programs FOLDER\n");
        return 2;
    }
    const std::string strFolder = argv[1];
    const bool bOk = WriteProgram(strFolder + "/typical127.prg", bench::TypicalProgram(127)) &&
                     WriteProgram(strFolder + "/typical20.prg", bench::TypicalProgram(20)) &&
                     WriteProgram(strFolder + "/extreme127.prg", bench::ExtremeProgram(127)) &&
                     WriteRegisters(strFolder + "/registers.ini", bench::TypicalProgram(127).table);
    // Status 1 means a file failed, as against 2 for a wrong argument count.
    return bOk ? 0 : 1;
}
