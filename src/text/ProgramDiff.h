#pragma once

// The difference of two programs item by item: items are matched by ID (a
// second item of the same ID, which only a damaged file holds, by its
// place among them), and a changed item shows as a unified diff of its
// text form.

#include <string>
#include <vector>

#include "model/Record.h"

class CRegisterTable;

struct ProgramDiff {
    bool bDiffer = false;
    // Empty when the programs are equal.
    std::string strText;
};

// strNameA and strNameB head the text ("--- A", "+++ B").
ProgramDiff DiffPrograms(const std::vector<const Record*>& a, const std::vector<const Record*>& b,
                         const CRegisterTable* pTable, const std::string& strNameA,
                         const std::string& strNameB);

// The unified diff hunks ("@@ -1,3 +1,3 @@" and the lines marked ' ', '-'
// or '+') that turn a into b, with nContext lines of context; empty when the
// two are equal. Very different inputs may give a longer diff than the
// shortest one, never a wrong one.
std::vector<std::string> DiffLines(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                   int nContext);
