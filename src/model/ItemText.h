#pragma once

#include <cstddef>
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

// How the words of the kind and mode columns are written: as data, the
// same in every language (`tavrin list`), or shown to the user in theirs
// (the windows, the report).
enum ItemTextForm {
    ITEMTEXT_DATA,
    ITEMTEXT_SHOWN,
};

// The mode's word as data; TranslateText() of it is the shown word.
const char* GetExecModeListText(int nMode);
// nMaxContentBytes cuts a longer content at a character boundary, ending it
// in "…" within the limit (a list cell shows one line; the rest is never seen).
ItemTexts GetItemTexts(const Record& rec, const CRegisterTable* pTable,
                       size_t nMaxContentBytes = static_cast<size_t>(-1), ItemTextForm form = ITEMTEXT_DATA);
