#pragma once

// A register as the user names it, "TYPE:ADDRESS": the address in
// hexadecimal (0x0100), decimal, or NAME[+OFFSET] of the register table.

#include <string>

#include "model/RegisterTable.h"
#include "registers/RegisterView.h"

// False with a Chinese message when the text names no register.
bool ParseRegisterRef(const std::string& text, const CRegisterTable& table, RegisterView* pView,
                      std::string* pError);

// The register table's name of an address: "SPD", "SPD+1" inside a run of
// addresses; "" when no entry holds it. *pComment receives the entry's comment.
std::string NameRegister(const CRegisterTable& table, uint16_t wAddress, std::string* pComment);
