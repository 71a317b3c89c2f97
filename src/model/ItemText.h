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

// "过程 5" or "条件 130" in the user's language: an item named in a message
// (IDs from 128 on are conditions).
std::string ItemNameText(int nId);
// The same with a procedure's statement (from 0; -1: none): "过程 5, 语句 2".
std::string ItemPlaceText(int nId, int nStatement);

// The mode's word as data; TranslateText() of it is the shown word.
const char* GetExecModeListText(int nMode);
// nMaxContentBytes cuts a longer content at a character boundary, ending it
// in "…" within the limit (a list cell shows one line; the rest is never seen).
ItemTexts GetItemTexts(const Record& rec, const CRegisterTable* pTable,
                       size_t nMaxContentBytes = static_cast<size_t>(-1), ItemTextForm form = ITEMTEXT_DATA);
