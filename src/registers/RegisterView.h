#pragma once

// A register as a program, a run or a drive link sees it: its type and its
// first address. 32-bit types take the word after it too.

#include <cstdint>
#include <string>

#include "model/ScalarType.h"

struct RegisterView {
    ScalarType type = SCALAR_S16;
    uint16_t wAddress = 0;

    bool operator==(const RegisterView& o) const { return type == o.type && wAddress == o.wAddress; }
    bool operator<(const RegisterView& o) const
    {
        return wAddress != o.wAddress ? wAddress < o.wAddress : type < o.type;
    }
};
// "S32:0x0100".
std::string FormatRegisterView(const RegisterView& view);
