#pragma once

// The language of every text a user reads, as the environment asks for it:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// decides, as POSIX orders them. A value beginning with "en" gives English;
// anything else, or nothing, gives Chinese (C, C.UTF-8 and POSIX included:
// a bare system still speaks the drives' own language).

enum LanguageKind {
    LANGUAGE_CHINESE,
    LANGUAGE_ENGLISH,
};

// The rule itself, on the three values (null: not set).
LanguageKind LanguageOfLocale(const char* pszLcAll, const char* pszLcMessages, const char* pszLang);
// The rule on this process's environment.
LanguageKind ProcessLanguage();
