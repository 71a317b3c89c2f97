/*
 * Packs the members into one request for the file dialog responder and keeps the path it answers
 * with. The name, extension and title are cut from that path on each call, so they stay empty
 * until a run has ended in IDOK. For the filter, SplitFilter makes the pairs and ToQtFilter joins
 * them again in Qt's form, while DefaultSuffixOf reads a bare pattern list.
 */
#include "ui/toolkit/FileDialog.h"

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/Responders.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFileName(lpszFileName ? lpszFileName : ""),
      m_dwFlags(dwFlags),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd)
{
}

INT_PTR CFileDialog::DoModal()
{
    // With no parent given, the innermost running modal dialog becomes the owner; that may be
    // nullptr too.
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : CDialog::GetActiveModal();
    const FileDialogRequest request{
        m_bOpenFileDialog,       m_strDefExt, m_strFileName,   m_dwFlags, m_strFilter,
        ToQtFilter(m_strFilter), pOwner,      m_strInitialDir, m_strTitle};
    const FileDialogAnswer answer = RunFileDialog(request);
    // Any answer but IDOK leaves m_strPathName as an earlier run set it.
    if (answer.nResult != IDOK)
        return IDCANCEL;
    m_strPathName = answer.strPathName;
    return IDOK;
}

std::string CFileDialog::GetFileName() const
{
    const size_t nSlash = m_strPathName.find_last_of("/\\");
    return nSlash == std::string::npos ? m_strPathName : m_strPathName.substr(nSlash + 1);
}

std::string CFileDialog::GetFileExt() const
{
    const std::string strName = GetFileName();
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos ? std::string() : strName.substr(nDot + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    const std::string strName = GetFileName();
    // Only the last dot cuts: "a.b.prg" has the title "a.b" and the extension "prg", while ".prg"
    // has an empty title.
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos ? strName : strName.substr(0, nDot);
}

std::vector<std::pair<std::string, std::string>> CFileDialog::SplitFilter(const std::string& strFilter)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    // A bar at the very end adds no empty part: "A|*.a|" gives just "A" and "*.a".
    while (nStart < strFilter.size()) {
        const size_t nBar = strFilter.find('|', nStart);
        const size_t nEnd = nBar == std::string::npos ? strFilter.size() : nBar;
        parts.push_back(strFilter.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // A last name without patterns has no partner and is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;  // "||" ends the filter
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

std::string CFileDialog::ToQtFilter(const std::string& strFilter)
{
    std::string out;
    for (const auto& [strName, strPatterns] : SplitFilter(strFilter)) {
        // Qt reads the patterns from the parentheses at the end of the name.
        std::string strQtPatterns = strPatterns;
        for (char& ch : strQtPatterns)
            if (ch == ';')
                ch = ' ';
        const std::string strTail = "(" + strQtPatterns + ")";
        std::string strEntry = strName;
        // The length test comes first, since the subtraction would wrap for a shorter name. With
        // "*.a", "Text" becomes "Text (*.a)" and "Text(*.a)" stays.
        if (strEntry.size() < strTail.size() ||
            strEntry.compare(strEntry.size() - strTail.size(), strTail.size(), strTail) != 0)
            strEntry += " " + strTail;
        if (!out.empty())
            out += ";;";
        out += strEntry;
    }
    return out;
}

std::string CFileDialog::DefaultSuffixOf(const std::string& strPatterns)
{
    // The first pattern of the form "*.ext" names the extension.
    size_t nStart = 0;
    while (nStart <= strPatterns.size()) {
        size_t nEnd = strPatterns.find_first_of(";| ", nStart);
        if (nEnd == std::string::npos)
            nEnd = strPatterns.size();
        const std::string strPattern = strPatterns.substr(nStart, nEnd - nStart);
        // Passes over "*.*" and "*.c?", so "*.c?;*.h" gives "h".
        if (strPattern.size() > 2 && strPattern.compare(0, 2, "*.") == 0 &&
            strPattern.find_first_of("*?", 2) == std::string::npos)
            return strPattern.substr(2);
        nStart = nEnd + 1;
    }
    return std::string();
}
