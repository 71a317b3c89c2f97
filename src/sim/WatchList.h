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
