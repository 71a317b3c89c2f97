#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/Record.h"

class CProgramStore;
struct ProgramSchedule;

// A place in the C text that C refuses: an unfinished expression, a float
// in a bit operation, a call of a function the text does not define.
struct TypeProblem {
    uint8_t nItemId = 0;
    bool bCondition = false;
    int nStatement = -1;  // 0-based; -1 for a condition or the procedure as a whole
    std::string strMessage;
};

extern const char* const kCallWithoutFunction;  // a call of Proc_n that the text does not define
extern const char* const kDuplicateProcedure;   // a second Proc_n (or case n) of the same ID

// Every such place of the text, in the order the text holds them.
std::vector<TypeProblem> FindTypeProblems(const CProgramStore& store);
std::vector<TypeProblem> FindTypeProblems(const ProgramSchedule& schedule);
// The same with the statements' tokens from a caller that has them unpacked
// already: the source fills a procedure record's statements as (tokens,
// count) and returns true, or returns false to have them unpacked here.
using StatementTokens = std::vector<std::pair<const Token*, size_t>>;
using StatementSource = std::function<bool(const Record& rec, StatementTokens& statements)>;
std::vector<TypeProblem> FindTypeProblems(const ProgramSchedule& schedule, const StatementSource& source);

// "过程 3 第 2 条语句" / "条件 130" / "过程 127", the way every message names a place.
std::string DescribePlace(uint8_t nItemId, bool bCondition, int nStatement);
// The place and the message: "过程 3 第 2 条语句：表达式不完整".
std::string DescribeProblem(const TypeProblem& problem);
