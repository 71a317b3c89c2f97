/*
 * Finds per-user folders from environment variables, creates folder chains, and keeps a short list
 * of recent paths stored as plain text, one per line. An empty folder string means nothing usable
 * was found, and MakeFolders answers it with an error text. Load and Add admit paths to m_files
 * through the same filter, which lets Save write them without escaping.
 */
#include "files/UserFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/FileIO.h"
#include "model/Translate.h"

namespace {

std::string BaseDir(const char* pszVariable, const char* pszUnderHome)
{
    // A relative value counts as unset and falls through to HOME.
    const char* pszValue = std::getenv(pszVariable);
    if (pszValue && pszValue[0] == '/')
        return std::string(pszValue) + "/tavrin";
    const char* pszHome = std::getenv("HOME");
    if (pszHome && pszHome[0] == '/')
        return std::string(pszHome) + "/" + pszUnderHome + "/tavrin";
    return std::string();
}

// A path worth offering: absolute, one line, of a sane length.
bool IsListablePath(const std::string& strPath)
{
    // A line break inside a path would turn one entry into two at the next Load.
    return !strPath.empty() && strPath[0] == '/' && strPath.size() < 4096 &&
           strPath.find('\n') == std::string::npos && strPath.find('\r') == std::string::npos &&
           strPath.find('\0') == std::string::npos;
}

}  // namespace

std::string GetUserConfigDir() { return BaseDir("XDG_CONFIG_HOME", ".config"); }

std::string GetUserStateDir() { return BaseDir("XDG_STATE_HOME", ".local/state"); }

bool MakeFolders(const std::string& strPath, std::string* pError)
{
    if (strPath.empty()) {
        if (pError)
            *pError = TR("没有可用的用户文件夹");
        return false;
    }
    // Each prefix that ends before a slash or at the end is created in turn: "/a/b" makes "/a",
    // then "/a/b". Starting at 1 skips the leading slash.
    for (size_t i = 1; i <= strPath.size(); ++i) {
        if (i < strPath.size() && strPath[i] != '/')
            continue;
        const std::string strPart = strPath.substr(0, i);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) {
            if (pError)
                *pError = FormatText(TR("无法创建文件夹“%1”"), {strPart});
            return false;
        }
    }
    // mkdir also gives EEXIST for a plain file, so what stands there is checked last.
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (pError)
            *pError = NotAFolderText(strPath);
        return false;
    }
    return true;
}

void CRecentFiles::Load(const std::string& strListPath)
{
    m_files.clear();
    std::string text;
    if (!ReadFileBytes(strListPath, text, nullptr))
        return;
    size_t nStart = 0;
    while (nStart < text.size() && m_files.size() < kMaxFiles) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string strLine = text.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (IsListablePath(strLine) && std::find(m_files.begin(), m_files.end(), strLine) == m_files.end())
            m_files.push_back(strLine);
    }
}

bool CRecentFiles::Save(const std::string& strListPath, std::string* pError) const
{
    std::string text;
    for (const std::string& strFile : m_files) text += strFile + "\n";
    // A convenience: not worth a wait for the disk at every open and save.
    return WriteFileAtomic(strListPath, text.data(), text.size(), pError, FILE_NO_SYNC);
}

bool CRecentFiles::Add(const std::string& strPath)
{
    if (!IsListablePath(strPath))
        return false;
    if (!m_files.empty() && m_files.front() == strPath)
        return false;
    // Removing first makes a known path move to the front instead of appearing twice; the resize
    // then drops the oldest entry.
    Remove(strPath);
    m_files.insert(m_files.begin(), strPath);
    if (m_files.size() > kMaxFiles)
        m_files.resize(kMaxFiles);
    return true;
}

void CRecentFiles::Remove(const std::string& strPath)
{
    m_files.erase(std::remove(m_files.begin(), m_files.end(), strPath), m_files.end());
}
