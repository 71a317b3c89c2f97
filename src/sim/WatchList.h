#pragma once

// The registers a window watches, kept in step with their series in a
// history (series i is watched register i): what the simulator and the
// online session share about the rows of their register tables.

#include <string>
#include <vector>

#include "model/RegisterTable.h"
#include "sim/SimHistory.h"
#include "sim/Simulator.h"

struct WatchedRegister {
    RegisterView view;
    std::string strName;  // from the register table ("SPD+1"), "" when it has none
    std::string strComment;
    bool bPlotted = false;
};

using WatchList = std::vector<WatchedRegister>;

// Blanks and tabs off both ends of a typed text.
std::string TrimWatchText(const std::string& text);
// A typed text as a message quotes it: a pasted page shows its start only.
std::string ShortenWatchText(const std::string& text);

// The register TYPE:strAddress names, for a new row: false with the
// message when the text is empty, longer than a name can be (strTooLong),
// names no register or one already watched.
bool ParseNewWatch(const CRegisterTable& table, const WatchList& list, ScalarType type,
                   const std::string& strAddress, const std::string& strTooLong, RegisterView& view,
                   std::string& error);

// A row for the view, named from the table.
WatchedRegister MakeWatched(const CRegisterTable& table, const RegisterView& view);

int CountPlotted(const WatchList& list);
// Appends the row and its series; it is plotted while fewer than
// nPlottedAtStart are.
void AppendWatched(WatchList& list, CSimHistory& history, WatchedRegister reg, int nPlottedAtStart);
// False when there is no such row.
bool RemoveWatched(WatchList& list, CSimHistory& history, int nIndex);
// False (nothing changes) for no such row or a row beyond nMaxPlotted.
bool SetWatchedPlotted(WatchList& list, CSimHistory& history, int nIndex, bool bPlotted, int nMaxPlotted);

// A watch list as a program's settings file keeps it: "TYPE:0x0100" each,
// by address so that it reads without the register file. None while it
// holds just the registers of pDefault in their order (nothing set up),
// or always when pDefault is null.
std::vector<std::string> FormatWatchTexts(const WatchList& list, const std::vector<RegisterView>* pDefault);
// The registers such texts name (TYPE:ADDRESS or TYPE:NAME as --watch takes
// them), in order and without repeats; a text that names none goes to
// *pUnread, so that it is kept as it was written.
std::vector<RegisterView> ReadWatchTexts(const CRegisterTable& table, const std::vector<std::string>& texts,
                                         const std::vector<RegisterView>* pUses,
                                         std::vector<std::string>* pUnread);
// The list and its series replaced by rows for the views.
void ReplaceWatched(const CRegisterTable& table, WatchList& list, CSimHistory& history,
                    const std::vector<RegisterView>& views, int nPlottedAtStart);

// The add box of a window's register table, the same in every window that
// has one.
//
// Adds TYPE and the address as the command line takes it (0x0100, 256,
// SPD+1): refused with a message for an unknown or a watched register.
// NAME+OFFSET beyond the entry's addresses is added by its address, with
// *pNote saying so (also the row's comment).
bool AddNewWatch(const CRegisterTable& table, WatchList& list, CSimHistory& history, ScalarType type,
                 const std::string& strAddress, int nPlottedAtStart, std::string* pError, std::string* pNote);
// The type the program uses the register that the text names with (the
// first one of the used list), false when it does not use it or the text
// names no register.
bool FindUsedWatchType(const CRegisterTable& table, const std::vector<RegisterView>& used,
                       const std::string& strAddress, ScalarType* pType);
// The lines the box offers for a typed text: the register file's entries
// it matches (at most nMax), each filling in the name, or the address as
// the box reads it (0x...); *pChosen when the text is one of those fills.
struct WatchCompletion {
    std::string strText;
    std::string strFill;
};
std::vector<WatchCompletion> MatchWatchCompletions(const CRegisterTable& table, const std::string& strTyped,
                                                   size_t nMax, bool* pChosen);
