#pragma once

// Scenario files: what a program must do, written down so that it can be
// checked again after every change. UTF-8 text, one line each:
//
//   场景 启动                                  (scenario NAME)
//   @2       设置 REG[U16,MODE] = 0             (set: as simulate --set REG=VALUE@2)
//   @3       期望 当前过程 == 2                 (expect: on the row of pass 3)
//   @3..10   期望 REG[S32,TARGET_POSITION] == 20000l   (on every row from 3 to 10)
//   @5..200  最终 REG[S16,SPD+1] >= 100         (eventually: on one row at least)
//
// Each scenario starts from reset. Lines before the first 场景 form one
// scenario named after the file. # and // start comments. The reader checks
// everything before anything runs and stops at the first error.

#include <cstdint>
#include <string>
#include <vector>

#include "registers/WritePlan.h"
#include "scenario/RowCondition.h"
#include "text/ProgramText.h"

class CRegisterTable;

enum ScenarioLineKind : uint8_t {
    SCN_SET,
    SCN_EXPECT,      // every row of the range
    SCN_EVENTUALLY,  // at least one row of the range
};

// A line as it is kept: a few numbers, its text in the scenario's pool. A
// condition is read again from that text when its scenario runs, so that a
// file of a million lines costs tens of bytes a line, not a parsed tree each.
struct ScenarioLine {
    int nLine = 0;            // in the file, from 1
    int nFirst = 0;           // the pass (a write: when that many passes have run)
    int nLast = 0;            // == nFirst unless a range
    uint32_t nText = 0;       // the line without its comment, trimmed: [nText, nText + nLength)
    uint32_t nLength = 0;     //   of the scenario's strText
    uint32_t nCondition = 0;  // SCN_EXPECT, SCN_EVENTUALLY: where the condition starts in strText
    uint32_t nBits = 0;       // SCN_SET: the value written
    RegisterView view;        // SCN_SET: the register written
    ScenarioLineKind nKind = SCN_SET;

    // SCN_SET: the write, as simulate --set makes it.
    PlannedWrite GetWrite() const { return PlannedWrite{view, nBits, nFirst}; }
};

struct Scenario {
    std::string strName;
    int nLine = 0;  // of its 场景 line; 0 for the file's unnamed one
    std::vector<ScenarioLine> lines;
    std::string strText;  // the lines' texts one after another
    // Passes after pass 0 that its largest T needs.
    long long nPasses = 0;

    std::string TextOf(const ScenarioLine& line) const { return strText.substr(line.nText, line.nLength); }
};

struct ScenarioFile {
    std::string strPath;  // as given, for messages
    std::vector<Scenario> scenarios;
};

// The largest T a line may name: ten million passes, as simulate allows.
constexpr long long kMaxScenarioPass = 10000000;

// Reads the text; false with the first error (line and column from 1). The
// table names registers; it may be null. strName names the scenario of
// lines before the first 场景 (the file's name without its folder).
bool ReadScenarioText(const std::string& text, const std::string& strName, const CRegisterTable* pTable,
                      std::vector<Scenario>& scenarios, TextError& error);

// The condition of an expectation or eventually line, read again from its
// text with the table the file was read with; false with the message when
// that table names its registers no more.
bool ReadScenarioCondition(const Scenario& scenario, const ScenarioLine& line, const CRegisterTable* pTable,
                           CRowCondition& condition, std::string* pError);

// The name a file gives its unnamed scenario: the file name without folder
// and extension.
std::string ScenarioNameOfPath(const std::string& path);
