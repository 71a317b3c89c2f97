#pragma once

#include <string>

#include "model/Record.h"

class CRegisterTable;

// The four column texts of the main window's item list (UTF-8).
struct ItemTexts {
    std::string strId;
    std::string strType;
    std::string strUsage;
    std::string strContent;
};

const char* GetExecModeListText(int nMode);
ItemTexts GetItemTexts(const Record& rec, const CRegisterTable* pTable);
