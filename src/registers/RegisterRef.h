#pragma once

// A register as the user names it, "TYPE:ADDRESS": the address in
// hexadecimal (0x0100), decimal, or NAME[+OFFSET] of the register table.
// A name alone, "MODE", takes its type from the program that uses it when
// one is given, and is U16 where one word of its entry is left from it.

#include <string>
#include <vector>

#include "model/RegisterTable.h"
#include "registers/RegisterView.h"

// False with a Chinese message when the text names no register; for a name
// alone whose type cannot be told, the message says which types fit it.
// pUses, when given, holds the registers a program uses with their types.
bool ParseRegisterRef(const std::string& text, const CRegisterTable& table, RegisterView* pView,
                      std::string* pError, const std::vector<RegisterView>* pUses = nullptr);

// The register table's name of an address: "SPD", "SPD+1" inside a run of
// addresses; "" when no entry holds it. *pComment receives the entry's comment.
std::string NameRegister(const CRegisterTable& table, uint16_t wAddress, std::string* pComment);
