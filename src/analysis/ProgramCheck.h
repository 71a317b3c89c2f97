#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Record.h"

class CProgramStore;
class CRegisterTable;

// The program's checks: what the C text would hide in a comment, leave out
// without a word, or what would go wrong on the drive.

enum FindingSeverity { SEVERITY_ERROR = 0, SEVERITY_WARNING = 1, SEVERITY_NOTE = 2 };

// Stable rule codes; the number after "TV" never changes meaning.
enum CheckRule {
    RULE_CALL_MISSING = 1,           // CALL/GOTO of an ID no item has
    RULE_CALL_NOT_FUNCTION,          // CALL/GOTO of a condition whose source is not 函数
    RULE_CALL_RUNS_ANYWAY,           // CALL of a procedure that runs always or once
    RULE_CURRENT_RUNS_NOTHING,       // GOTO or target makes an always/once procedure current
    RULE_TARGET_MISSING,             // condition target: a procedure ID no procedure has
    RULE_TARGET_NOT_PROCEDURE,       // condition target neither a procedure nor 无效
    RULE_CONDITION_NEVER_EVALUATED,  // source runs always or once, or names no procedure
    RULE_FUNCTION_NEVER_CALLED,      // function condition that nothing calls or jumps to
    RULE_PROCEDURE_UNREACHABLE,      // 条件单次/条件常态 procedure nothing makes current or calls
    RULE_CALL_CYCLE,                 // unconditional calls form a cycle
    RULE_CALL_CYCLE_CONDITIONAL,     // a cycle through a function condition's branch
    RULE_UNFINISHED,                 // statement or condition that is not complete
    RULE_EMPTY_PROCEDURE,            // procedure without statements
    RULE_WIDE_REGISTER_SPLIT,        // 32-bit register whose second word is another entry's
    RULE_WIDE_REGISTER_UNDESCRIBED,  // 32-bit register whose second word no entry describes
    RULE_REGISTER_UNDESCRIBED,       // register the loaded register file does not describe
    RULE_REGISTER_NEVER_READ,        // register written, never read
    RULE_TYPE_PROBLEM,               // operator C rejects on its operands
    RULE_DIVISION_BY_ZERO,           // integer division by the literal 0
    RULE_DUPLICATE_ID,               // a second item with an ID already used
    RULE_REGISTER_NAME_REPEATED,     // two used register entries share a name
    RULE_REGISTER_NAME_INVALID,      // a used register entry's name is no C identifier
    RULE_COUNT_END
};

struct Finding {
    FindingSeverity severity = SEVERITY_ERROR;
    CheckRule rule = RULE_CALL_MISSING;
    ProgramItem item = nullptr;  // the record in the store the check ran on
    size_t nItemIndex = 0;       // its position in the store
    uint8_t nItemId = 0;
    bool bCondition = false;
    int nStatement = -1;  // 0-based; -1 where the finding is about the item as a whole
    std::string strMessage;
};

// Every finding, sorted by item ID, then store position, then statement. The
// register table may be null or empty: then no register is judged against it.
std::vector<Finding> CheckProgram(const CProgramStore& store, const CRegisterTable* pTable);

// Conditions whose expression the running program never evaluates: a source
// that runs always or once, or names no procedure, and function conditions
// that no statement calls or jumps to. In store order.
std::vector<ProgramItem> FindNeverEvaluatedConditions(const CProgramStore& store);

// "TV007"
std::string GetRuleCode(CheckRule rule);
// "错误", "警告", "提示"
const char* GetSeverityWord(FindingSeverity severity);
// "过程 3, 语句 1" (1-based) or "条件 130"
std::string GetFindingPlace(const Finding& finding);
// "过程 3, 语句 1: 警告 [TV012]: message"
std::string FormatFinding(const Finding& finding);

struct FindingCounts {
    int nErrors = 0;
    int nWarnings = 0;
    int nNotes = 0;
};
FindingCounts CountFindings(const std::vector<Finding>& findings);
// "1 个错误，0 个警告，2 个提示", each count with its noun's form.
std::string FindingCountsText(const FindingCounts& counts);
