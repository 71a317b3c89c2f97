#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "ProgramRun.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "text/ProgramText.h"

namespace scenario_test {

using tavrin_test::ReadWhole;

// The example's register names: MODE 0x0010, SPD 0x0040..0x0043,
// TARGET_POSITION 0x0100.
inline CRegisterTable DemoTable()
{
    CRegisterTable table;
    table.Append(RegisterEntry{0x0010, 1, "MODE", "运行模式"});
    table.Append(RegisterEntry{0x0040, 4, "SPD", "速度"});
    table.Append(RegisterEntry{0x0100, 1, "TARGET_POSITION", "目标位置"});
    return table;
}

// A program from its text form; fails the test when it does not read.
inline std::unique_ptr<CProgramStore> ProgramOf(const std::string& text)
{
    auto store = std::make_unique<CProgramStore>();
    TextError error;
    if (!ReadProgramText(text, nullptr, *store, error))
        throw std::runtime_error("program text: " + error.Format());
    return store;
}

}  // namespace scenario_test
