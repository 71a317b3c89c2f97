#pragma once

// Pasted items join a program: an item whose ID the program already uses
// takes the lowest free ID of its kind, and the calls, jumps, sources and
// targets among the pasted items follow their items to the new IDs.
// References to items outside the pasted set stay as they are, so a
// procedure pasted back into its own program still calls what it called.

#include <memory>
#include <string>
#include <vector>

#include "model/Record.h"

class CProgramStore;

// Rewrites the records in place for pasting into the store (which is not
// changed). False with a Chinese message when the program has no free ID
// left for one of them; the records are then left as they were.
bool PrepareItemsForPaste(const CProgramStore& store, std::vector<std::unique_ptr<Record>>& items,
                          std::string* pError);
