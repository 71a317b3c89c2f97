/*
 * Picks the reader for a chosen file by its extension and reports the result as data for the
 * window to show. The bytes are read whole first, then handed to the register reader or the
 * program reader, whose result becomes a kind, a refresh flag and a message. Saving runs the other
 * way: the store is formatted in memory and only then written, and the failing step's reason goes
 * back as text.
 */
#include "files/OpenSave.h"

#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

std::string OpenFailedMessage(const std::string& strFileName)
{
    return FormatText(TR("打开文件“%1”失败"), {strFileName});
}

std::string DamagedFileMessage(const std::string& strFileName)
{
    return FormatText(TR("打开文件“%1”失败，文件可能已经损坏"), {strFileName});
}

std::string BadVersionMessage(const std::string& strFileName)
{
    return FormatText(TR("打开文件“%1”失败，不支持的文件版本"), {strFileName});
}

std::string SaveFailedMessage(const std::string& strFileName)
{
    return FormatText(TR("保存文件“%1”失败"), {strFileName});
}

std::string NoRegistersMessage(const std::string& strFileName)
{
    return FormatText(TR("寄存器文件“%1”中没有寄存器定义"), {strFileName});
}

OpenOutcome OpenProgramOrRegisters(const std::string& strPath, CProgramStore& store, CRegisterTable& table)
{
    OpenOutcome outcome;
    const std::string ext = GetFileExtLower(strPath);
    const std::string name = GetFileName(strPath);
    if (ext == "ini") {
        std::string bytes, reason;
        if (!ReadFileBytes(strPath, bytes, &reason)) {
            outcome.nKind = OpenOutcome::OPEN_FAILED;
            outcome.strMessage = OpenFailedMessage(name) + "\n" + reason;
            return outcome;
        }
        // Reached only after the whole file was read, so an unreadable file leaves the old
        // register definitions in place.
        ReadRegisterBytes(bytes, table);
        // The table changed even when it came out empty, so the register
        // comments in the list must follow.
        outcome.nKind = OpenOutcome::OPEN_REGISTERS_LOADED;
        outcome.bRefresh = true;
        if (table.GetCount() == 0) {
            outcome.strMessage = NoRegistersMessage(name);
            outcome.strCaption = TR("注意");
        }
        return outcome;
    }
    // Any other extension returns the default outcome, without a message or a refresh, before the
    // file is opened.
    if (ext != "prg")
        return outcome;

    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadFileBytes(strPath, bytes, &reason)) {
        outcome.nKind = OpenOutcome::OPEN_FAILED;
        outcome.strMessage = OpenFailedMessage(name) + "\n" + reason;
        return outcome;
    }
    switch (ReadProgramFile(bytes, store)) {
    case PRG_LOADED:
        outcome.nKind = OpenOutcome::OPEN_PROGRAM_LOADED;
        outcome.bRefresh = true;
        break;
    // Fewer than 7 bytes, which is also what saving an empty program gives (3 bytes), so no
    // message is set.
    case PRG_TOO_SHORT: outcome.nKind = OpenOutcome::OPEN_TOO_SHORT; break;
    // Four reader results share one message. The store still holds the previous program, as the
    // reader swaps its records in only after the last one passed.
    case PRG_BAD_CHECKSUM:
    case PRG_BAD_RECORD:
    case PRG_CUT:
    case PRG_TOO_MANY_RECORDS:
        outcome.nKind = OpenOutcome::OPEN_FAILED;
        outcome.bRefresh = true;
        outcome.strMessage = DamagedFileMessage(name);
        break;
    case PRG_BAD_VERSION:
        outcome.nKind = OpenOutcome::OPEN_FAILED;
        outcome.bRefresh = true;
        outcome.strMessage = BadVersionMessage(name);
        break;
    }
    return outcome;
}

bool SaveProgram(const std::string& strPath, const CProgramStore& store, std::string& strMessage)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    // When formatting fails, the || stops before the write, so the target is not touched. Both
    // steps report through the same reason.
    if (!WriteProgramFile(store, bytes, &reason) ||
        !WriteFileAtomic(strPath, bytes.data(), bytes.size(), &reason)) {
        strMessage = SaveFailedMessage(GetFileName(strPath));
        if (!reason.empty())
            strMessage += "\n" + reason;
        return false;
    }
    return true;
}
