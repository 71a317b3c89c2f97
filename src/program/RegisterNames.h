#pragma once

// How the C text names the registers of a register file. Every name is
// defined once: in the header's order (base address, equal bases in table
// order) the first used entry of a name gets its #define; a later one of
// the same name and base shares it; one at another base, and one whose name
// cannot stand in a C identifier, gets none and its registers are written
// by address, as registers outside the table are.

#include <cstddef>
#include <string>
#include <vector>

struct RegisterEntry;

enum RegisterNaming {
    NAMING_DEFINE,    // its own #define REG_<name>
    NAMING_SHARED,    // the #define of an earlier entry of the same name and base
    NAMING_REPEATED,  // the name is an earlier entry's at another base: by address
    NAMING_BAD_NAME,  // the name is no part of a C identifier: by address
};

struct RegisterNamingPlan {
    RegisterNaming nNaming = NAMING_DEFINE;
    size_t nFirst = 0;  // NAMING_SHARED, NAMING_REPEATED: the entry that defines the name
};

// Whether "REG_" + name is a C identifier of its own: ASCII letters,
// digits and '_', and the Han letters C99 allows, not starting with a
// digit, and not one of the accessor functions the text declares.
bool IsRegisterNameIdentifier(const std::string& strName);

// Whether some entries of the table share a name or have a name that is no
// identifier; without them every used entry gets its own #define.
bool HasNamingConflicts(const std::vector<RegisterEntry>& entries);

// The naming of each entry (table order) among the used ones; entries not
// flagged in used get NAMING_DEFINE.
std::vector<RegisterNamingPlan> PlanRegisterNames(const std::vector<RegisterEntry>& entries,
                                                  const std::vector<bool>& used);

// A comment for the end of a "//" line: a trailing backslash (or the "??/"
// that C99 reads as one), with any spaces after it, would carry the comment
// onto the next line; they are dropped, and line breaks become spaces.
std::string CleanLineComment(const std::string& strComment);
