/*
 * Takes the user's language from the first non-empty locale value, whatever that value names:
 * LC_ALL=fr_FR with LANG=en_US gives Chinese, since the later value is not looked at.
 */
#include "model/Language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

LanguageKind LanguageOfLocale(const char* pszLcAll, const char* pszLcMessages, const char* pszLang)
{
    for (const char* psz : {pszLcAll, pszLcMessages, pszLang}) {
        if (psz == nullptr || *psz == '\0')
            continue;
        return std::strncmp(psz, "en", 2) == 0 ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
    }
    return LANGUAGE_CHINESE;
}

LanguageKind ProcessLanguage()
{
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
