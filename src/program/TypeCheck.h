#pragma once

#include <cstdint>
#include <string>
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

// "过程 3 第 2 条语句" / "条件 130" / "过程 127", the way every message names a place.
std::string DescribePlace(uint8_t nItemId, bool bCondition, int nStatement);
// The place and the message: "过程 3 第 2 条语句：表达式不完整".
std::string DescribeProblem(const TypeProblem& problem);
