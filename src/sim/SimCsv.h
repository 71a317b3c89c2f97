#pragma once

// The run of `tavrin simulate` written as it goes, so that its memory does
// not grow with the number of passes.

#include <functional>
#include <string>
#include <vector>

#include "sim/Simulator.h"

// RunToCsv's run and text, handed to sink in pieces (the header first) as
// the rows are made. A sink that returns false stops the run; false then.
bool StreamRunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                    const std::vector<PlannedWrite>& writes,
                    const std::function<bool(const std::string&)>& sink, bool* pFaulted);
