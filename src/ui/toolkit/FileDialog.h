#pragma once

// Open and save file dialogs. The filter is given in the "|" form
// ("Name(*.a)|*.a|Other(*.b)|*.b|"); the dialog runs through the file
// dialog responder (Responders.h).

#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/WinTypes.h"

class CWnd;

class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr,
                         const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    virtual INT_PTR DoModal();  // IDOK or IDCANCEL

    std::string GetPathName() const { return m_strPathName; }
    std::string GetFileName() const;   // name and extension, no folder
    std::string GetFileExt() const;    // extension without the dot, "" when none
    std::string GetFileTitle() const;  // name without folder and extension

    // (name, patterns) pairs of a "|" filter.
    static std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& strFilter);
    // The same filter as Qt's "Name (patterns);;..." string; a name that
    // already ends in its patterns in parentheses is kept as it is.
    static std::string ToQtFilter(const std::string& strFilter);
    // The extension a typed name without one gets with that filter
    // ("prg" for "*.prg"), or "" for wildcard patterns.
    static std::string DefaultSuffixOf(const std::string& strPatterns);

    BOOL m_bOpenFileDialog;
    std::string m_strDefExt;
    std::string m_strFileName;
    DWORD m_dwFlags;
    std::string m_strFilter;
    CWnd* m_pParentWnd;
    std::string m_strInitialDir;  // "" for the current folder
    std::string m_strTitle;       // says what is opened or saved; "" for the default

private:
    std::string m_strPathName;
};
