/*
 * Looks up a string by resource ID and translates it at each call; an ID not in the table gives an
 * empty string.
 */
#include "model/Translate.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"

namespace {

struct StringEntry {
    UINT nId;
    const char* pszText;
};

const StringEntry kStrings[] = {
    {IDS_ABOUTBOX, N_("关于 Tavrin(&A)...")},
};

}  // namespace

std::string AfxLoadString(UINT nID)
{
    for (const StringEntry& entry : kStrings)
        if (entry.nId == nID)
            return TranslateText(entry.pszText);
    return std::string();
}
