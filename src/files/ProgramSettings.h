#pragma once

// What a user set up around one program, kept in a text file beside it
// (程序.prg → 程序.tavrin), so that it goes into version control with the
// program: the simulator window's watch list and breakpoint, the online
// window's watch list, connection and trigger, and the last scenario files.
// Written when the program is saved, read when it is opened. Where the
// program's folder cannot be written, the file is kept in the state folder
// instead, and found there on reading.
//
//   # tavrin program settings 1
//   [simulator]
//   watch = S32:TARGET_POSITION
//   breakpoint = REG[U16,MODE] == 7
//   [online]
//   connection = tcp://127.0.0.1:1502
//   watch = U16:MODE
//   [scenarios]
//   file = demo.scn
//
// Keys of a section may repeat (watch, file); values are kept as text and
// checked by whoever uses them. Scenario files inside the program's folder
// are written relative to it. Lines this version does not know are kept.

#include <string>
#include <vector>

struct OtherSetting {
    std::string strSection, strKey, strValue;
};

struct ProgramSettings {
    std::vector<std::string> listSimWatches;
    std::string strBreakpoint;
    std::vector<std::string> listOnlineWatches;
    std::string strConnection;  // the connection text, tcp://… or rtu:…
    std::string strUnit, strWordOrder, strTimeout, strInterval;
    std::string strTrigger, strPre, strPost;
    std::vector<std::string> listScenarios;  // as written: relative to the program's folder, or absolute
    std::vector<OtherSetting> listOther;     // keys not known here, kept as they were

    bool IsEmpty() const;
};

// 程序.prg → 程序.tavrin beside it.
std::string GetProgramSettingsPath(const std::string& strProgramPath);
// The state folder's place for a program whose folder cannot be written.
std::string GetFallbackSettingsPath(const std::string& strProgramPath);

std::string FormatProgramSettings(const ProgramSettings& settings);
// False with a Chinese message naming the line for text that is no such file.
bool ParseProgramSettings(const std::string& text, ProgramSettings& settings, std::string* pError);

enum ProgramSettingsLoad {
    PROGSET_LOADED,
    PROGSET_MISSING,  // defaults, and nothing to say
    PROGSET_DAMAGED,  // defaults; *pWarning says what and where, once
};
ProgramSettingsLoad LoadProgramSettings(const std::string& strProgramPath, ProgramSettings& settings,
                                        std::string* pWarning);
// Writes beside the program (safely, as every file), else into the state
// folder; *pWhere gets the path written. An empty settings file beside the
// program is not created.
bool SaveProgramSettings(const std::string& strProgramPath, const ProgramSettings& settings,
                         std::string* pWhere, std::string* pError);

// A scenario path as the file keeps it (relative inside the program's
// folder) and back to a path to open.
std::string ScenarioPathForSettings(const std::string& strProgramPath, const std::string& strScenarioPath);
std::string ScenarioPathFromSettings(const std::string& strProgramPath, const std::string& strStored);
