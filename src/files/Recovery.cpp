#include "files/Recovery.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/UserFiles.h"

namespace {

constexpr const char* kPrefix = "recovery-";

bool IsProcessRunning(long nPid)
{
    if (nPid <= 0)
        return false;
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM;
}

// "key=value" lines; unknown keys and malformed lines are skipped.
void ParseInfo(const std::string& text, RecoveryCandidate& candidate)
{
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string strLine = text.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strLine.rfind("file=", 0) == 0 && strLine.size() < 4096 + 5)
            candidate.strOriginalFile = strLine.substr(5);
        else if (strLine.rfind("time=", 0) == 0) {
            char* pEnd = nullptr;
            const long long nTime = std::strtoll(strLine.c_str() + 5, &pEnd, 10);
            if (pEnd && *pEnd == '\0' && nTime > 0)
                candidate.tWritten = static_cast<std::time_t>(nTime);
        }
    }
}

}  // namespace

CRecoveryFile::CRecoveryFile(std::string strStateDir, long nPid) : m_strStateDir(std::move(strStateDir))
{
    const std::string strBase = m_strStateDir + "/" + kPrefix + std::to_string(nPid);
    m_strProgramPath = strBase + ".prg";
    m_strInfoPath = strBase + ".info";
}

bool CRecoveryFile::Write(const CProgramStore& store, const std::string& strOriginalFile, std::time_t now,
                          std::string* pError)
{
    if (!MakeFolders(m_strStateDir, pError))
        return false;
    std::vector<uint8_t> bytes;
    if (!WriteProgramFile(store, bytes, pError))
        return false;
    if (!WriteFileAtomic(m_strProgramPath, bytes.data(), bytes.size(), pError))
        return false;
    const std::string strInfo =
        "file=" + strOriginalFile + "\ntime=" + std::to_string(static_cast<long long>(now)) + "\n";
    if (!WriteFileAtomic(m_strInfoPath, strInfo.data(), strInfo.size(), pError))
        return false;
    m_tLastWrite = now;
    return true;
}

void CRecoveryFile::Remove()
{
    std::remove(m_strProgramPath.c_str());
    std::remove(m_strInfoPath.c_str());
    m_tLastWrite = 0;
}

std::vector<RecoveryCandidate> FindStaleRecoveries(const std::string& strStateDir)
{
    std::vector<RecoveryCandidate> found;
    if (strStateDir.empty())
        return found;
    DIR* pDir = ::opendir(strStateDir.c_str());
    if (!pDir)
        return found;
    const std::string strPrefix = kPrefix;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName.size() <= strPrefix.size() + 4 || strName.rfind(strPrefix, 0) != 0 ||
            strName.compare(strName.size() - 4, 4, ".prg") != 0)
            continue;
        const std::string strPid = strName.substr(strPrefix.size(), strName.size() - strPrefix.size() - 4);
        if (strPid.empty() || strPid.size() > 9 ||
            strPid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        RecoveryCandidate candidate;
        candidate.nPid = std::atol(strPid.c_str());
        if (candidate.nPid == static_cast<long>(::getpid()) || IsProcessRunning(candidate.nPid))
            continue;
        candidate.strProgramPath = strStateDir + "/" + strName;
        candidate.strInfoPath = strStateDir + "/" + strPrefix + strPid + ".info";
        std::string strInfo;
        if (ReadFileBytes(candidate.strInfoPath, strInfo, nullptr) && strInfo.size() < 65536)
            ParseInfo(strInfo, candidate);
        found.push_back(candidate);
    }
    ::closedir(pDir);
    std::sort(found.begin(), found.end(),
              [](const RecoveryCandidate& a, const RecoveryCandidate& b) { return a.tWritten > b.tWritten; });
    return found;
}

void RemoveRecovery(const RecoveryCandidate& candidate)
{
    std::remove(candidate.strProgramPath.c_str());
    std::remove(candidate.strInfoPath.c_str());
}

std::string FormatLocalTime(std::time_t t)
{
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return std::string();
    char szText[32];
    const size_t n = std::strftime(szText, sizeof szText, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(szText, n);
}
