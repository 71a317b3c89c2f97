#pragma once

#include <string>

#include "model/Translate.h"

class CProgramStore;
class CRegisterTable;

// What the open command does with the chosen file, apart from the window:
// the main window shows strMessage (caption "错误", warning icon) when it is
// not empty and refreshes its list when bRefresh is set.
struct OpenOutcome {
    enum Kind {
        OPEN_IGNORED,           // neither .prg nor .ini
        OPEN_PROGRAM_LOADED,    // the store holds the file's program
        OPEN_REGISTERS_LOADED,  // the register table holds the file's entries
        OPEN_TOO_SHORT,         // too short to be a program file: silent
        OPEN_FAILED,            // nothing changed; strMessage says why
    };
    Kind nKind = OPEN_IGNORED;
    bool bRefresh = false;
    std::string strMessage;
    std::string strCaption = TR("错误");  // "注意" for a file that loaded with a warning
};

std::string OpenFailedMessage(const std::string& strFileName);
std::string DamagedFileMessage(const std::string& strFileName);
std::string BadVersionMessage(const std::string& strFileName);
std::string SaveFailedMessage(const std::string& strFileName);
std::string NoRegistersMessage(const std::string& strFileName);

// Reads a .prg into the store or a .ini into the table, by the extension
// (compared lower-cased). A failed open changes neither.
OpenOutcome OpenProgramOrRegisters(const std::string& strPath, CProgramStore& store, CRegisterTable& table);

// Writes the store to strPath safely (temporary file, then rename). On
// failure returns false with the message for the user (the reason on a second
// line); the old file stays.
bool SaveProgram(const std::string& strPath, const CProgramStore& store, std::string& strMessage);
