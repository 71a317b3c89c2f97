/*
 * Keeps a copy of an unsaved program, with a small text record, in the state folder, and later
 * finds the pairs whose writing process has ended. Writing goes through a folder descriptor that
 * has passed the owner and mode checks, so file names resolve in exactly the folder that was
 * checked. A process is identified by its ID, its start ticks and the boot ID, taken from /proc at
 * construction and compared again during the scan. The scan goes by the .prg names; a missing or
 * unreadable .info only leaves the candidate with fewer details.
 */
#include "files/Recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/UserFiles.h"
#include "model/Translate.h"

namespace {

constexpr const char* kPrefix = "recovery-";
// A larger .info is not read at all, and its candidate then keeps only what the file name tells.
constexpr size_t kMaxInfoBytes = 65536;

// Reads a small file of /proc; "" when there is none.
std::string ReadProcFile(const std::string& strPath)
{
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text;
    // Files in /proc report a size of 0, so the text is read in pieces until the end instead of
    // being sized first.
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is tested before the append, so the text can reach 16384 + 1024 = 17408 bytes.
        // A read error ends the loop like the end of the file, and what was read so far is
        // returned.
        if (n <= 0 || text.size() > 16384)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// The trailing newline has to go: the recorded ID is compared as a whole string with a value that
// ParseRecoveryInfo cut at the line end. The result is empty when the file cannot be read.
std::string CurrentBootId()
{
    std::string text = ReadProcFile("/proc/sys/kernel/random/boot_id");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The state letter and start ticks of /proc/PID/stat; false when the
// process is not there.
bool ReadProcessStat(long nPid, char& cState, unsigned long long& nStart)
{
    const std::string text = ReadProcFile("/proc/" + std::to_string(nPid) + "/stat");
    // "PID (COMM) STATE PPID ...": COMM may hold anything, so fields count
    // from the last ')'. The start is the 22nd field, the 20th after it.
    const size_t nClose = text.rfind(')');
    // The state letter stands two places after the parenthesis: in "7 (a b) S 1" the last ')' is
    // at 6 and the 'S' at 8. Text that ends before it is refused, which also covers an empty read.
    if (nClose == std::string::npos || nClose + 2 >= text.size())
        return false;
    cState = text[nClose + 2];
    size_t nAt = nClose + 2;
    // The state is the 3rd field, so 19 steps past a space lead to the 22nd.
    for (int nField = 0; nField < 19; ++nField) {
        nAt = text.find(' ', nAt);
        if (nAt == std::string::npos)
            return false;
        ++nAt;
    }
    nStart = std::strtoull(text.c_str() + nAt, nullptr, 10);
    return true;
}

// Two 32-bit draws give 16 lower-case hex digits, and the buffer's 17th byte takes the terminator.
// The digits must stay within the characters that FindStaleRecoveries accepts in a name.
std::string RandomPart()
{
    std::random_device device;
    char szText[17];
    std::snprintf(szText, sizeof szText, "%08x%08x", static_cast<unsigned>(device()),
                  static_cast<unsigned>(device()));
    return szText;
}

// The state folder, opened without following a link, when it is this
// user's and nobody else can write it; -1 otherwise (*pUnsafe tells
// whether it was refused for that).
int OpenStateFolder(const std::string& strStateDir, std::string* pError, bool* pUnsafe)
{
    if (pUnsafe)
        *pUnsafe = false;
    const int fd = ::open(strStateDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // Saved before the close, which may change errno.
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        // With O_DIRECTORY and O_NOFOLLOW together, a link can be reported as ENOTDIR instead of
        // ELOOP, so both count as a refusal.
        const bool bLink = err == ELOOP || err == ENOTDIR;
        if (pUnsafe)
            *pUnsafe = bLink;
        if (pError)
            *pError = bLink
                          ? FormatText(TR("恢复文件夹“%1”是符号链接，不在其中自动保存"), {strStateDir})
                          : FormatText(TR("无法打开恢复文件夹“%1”：%2"), {strStateDir, SystemErrorText(err)});
        return -1;
    }
    // The mask 022 holds the write bits of group and others: 0755 passes, 0775 leaves 020 and is
    // refused. The test uses the open descriptor, so the folder cannot be exchanged between the
    // check and its use.
    if (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        ::close(fd);
        if (pUnsafe)
            *pUnsafe = true;
        if (pError)
            *pError = FormatText(TR("恢复文件夹“%1”属于其他用户或其他用户可以写入，不在其中自动保存"),
                                 {strStateDir});
        return -1;
    }
    // The caller owns the descriptor and must close it.
    return fd;
}

// Writes the file beside its name and renames it there: a link planted in
// its place is replaced, never written through.
bool WriteInFolder(int dirFd, const std::string& strName, const void* data, size_t size, std::string* pError)
{
    // The leading dot keeps a leftover temporary file out of the scan, which wants names that
    // begin with the prefix. It lies in the same folder because a rename replaces a file
    // atomically only within one file system.
    const std::string strTemp = "." + strName + "." + RandomPart();
    const int fd =
        ::openat(dirFd, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (pError)
            *pError = SystemErrorText(errno);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t nLeft = size;
    bool bOk = true;
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty
    // data skips the loop and gives an empty file.
    while (nLeft > 0 && bOk) {
        const ssize_t n = ::write(fd, p, nLeft);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bOk = false;
            break;
        }
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    // Taken before fsync and close can overwrite it. A write that returned 0 may have set no
    // errno, hence the EIO fallback below.
    int err = bOk ? 0 : errno;
    // The data must be on disk before the rename; otherwise a system crash could leave the final
    // name on a file with missing content.
    if (bOk && ::fsync(fd) != 0) {
        bOk = false;
        err = errno;
    }
    // The close comes first in the condition, so it also runs after an earlier failure. Its own
    // error counts too, because some file systems report a failed write only here.
    if (::close(fd) != 0 && bOk) {
        bOk = false;
        err = errno;
    }
    if (bOk && ::renameat(dirFd, strTemp.c_str(), dirFd, strName.c_str()) != 0) {
        bOk = false;
        err = errno;
    }
    // Until the rename succeeds, the file under the final name is untouched, so a failure costs
    // only the temporary file and the previous copy remains.
    if (!bOk) {
        ::unlinkat(dirFd, strTemp.c_str(), 0);
        if (pError)
            *pError = SystemErrorText(err ? err : EIO);
    }
    return bOk;
}

// A regular file of this user, not through a link, of at most nMax bytes.
template <typename Buffer>
bool ReadOwnFile(const std::string& strPath, Buffer& out, size_t nMax)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; this way the open returns and
    // the regular-file test below refuses it.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The size is checked before the buffer is allocated, so nMax also bounds the memory used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        static_cast<unsigned long long>(st.st_size) > nMax) {
        ::close(fd);
        return false;
    }
    Buffer bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[nDone], bytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read counts as a failure. The caller's buffer changes only in
    // the swap, so it keeps its old content on every false return.
    if (nDone != bytes.size())
        return false;
    out.swap(bytes);
    return true;
}

// A path as the .info holds it: one line of a sane length.
bool IsInfoPath(const std::string& strPath) { return strPath.size() < 4096; }

}  // namespace

// Sets only the fields whose keys carry an acceptable value; the others keep what the caller put
// there, and for a repeated key the last acceptable value wins.
void ParseRecoveryInfo(const std::string& text, RecoveryCandidate& candidate, RecoverySession& session)
{
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string strLine = text.substr(nStart, nEnd - nStart);
        // After a last line without a newline this lies past the end of the text and ends the
        // loop.
        nStart = nEnd + 1;
        const size_t nEq = strLine.find('=');
        if (nEq == std::string::npos)
            continue;
        // The split is at the first '=', so a path may contain more of them: "file=/p/a=b.prg"
        // gives "/p/a=b.prg".
        const std::string strKey = strLine.substr(0, nEq);
        const std::string strValue = strLine.substr(nEq + 1);
        char* pEnd = nullptr;
        if (strKey == "file" && IsInfoPath(strValue)) {
            candidate.strOriginalFile = strValue;
        } else if (strKey == "registers" && IsInfoPath(strValue)) {
            candidate.strRegisterFile = strValue;
        } else if (strKey == "time") {
            const long long nTime = std::strtoll(strValue.c_str(), &pEnd, 10);
            // The number must fill the whole value: "12x" stops at the 'x' and is skipped. The
            // test for empty is needed because an empty value also ends at the terminator.
            if (!strValue.empty() && pEnd && *pEnd == '\0' && nTime > 0)
                candidate.tWritten = static_cast<std::time_t>(nTime);
        } else if (strKey == "pid") {
            const long nPid = std::strtol(strValue.c_str(), &pEnd, 10);
            // Replaces the process ID that the scan took from the file name; the candidate's own
            // nPid stays as it was.
            if (!strValue.empty() && pEnd && *pEnd == '\0' && nPid > 0)
                session.nPid = nPid;
        } else if (strKey == "start") {
            const unsigned long long nTicks = std::strtoull(strValue.c_str(), &pEnd, 10);
            if (!strValue.empty() && pEnd && *pEnd == '\0')
                session.nStartTicks = nTicks;
        } else if (strKey == "boot" && strValue.size() < 64) {
            session.strBootId = strValue;
        }
    }
}

RecoverySession GetRecoverySessionOf(long nPid)
{
    RecoverySession session;
    session.nPid = nPid;
    char cState = 0;
    // A start of 0 means unknown, and IsRecoverySessionRunning then goes by the process ID alone.
    if (nPid > 0 && !ReadProcessStat(nPid, cState, session.nStartTicks))
        session.nStartTicks = 0;
    session.strBootId = CurrentBootId();
    return session;
}

RecoverySession GetCurrentRecoverySession() { return GetRecoverySessionOf(static_cast<long>(::getpid())); }

bool IsRecoverySessionRunning(const RecoverySession& session)
{
    // This must come before the kill call below, where 0 and negative numbers address process
    // groups.
    if (session.nPid <= 0)
        return false;
    // Process IDs and start ticks begin anew with each boot, so a different boot ID settles the
    // question without looking at the process.
    if (!session.strBootId.empty() && session.strBootId != CurrentBootId())
        return false;
    char cState = 0;
    unsigned long long nStart = 0;
    if (!ReadProcessStat(session.nPid, cState, nStart)) {
        // Without /proc: whether the process ID is taken at all (EPERM: it
        // runs, as another user).
        if (::access("/proc/self/stat", R_OK) == 0)
            return false;
        // Signal 0 delivers nothing and only checks that the process exists and may be signalled.
        return ::kill(static_cast<pid_t>(session.nPid), 0) == 0 || errno == EPERM;
    }
    // A zombie was killed and is only not yet reaped.
    if (cState == 'Z' || cState == 'X')
        return false;
    // A process that took over the ID has another start: with 5000 recorded and 9000 found, the
    // session is over. With no start recorded, a live process of that ID counts as the session, so
    // its files are held back.
    return session.nStartTicks == 0 || session.nStartTicks == nStart;
}

CRecoveryFile::CRecoveryFile(std::string strStateDir, const RecoverySession& session)
    : m_strStateDir(std::move(strStateDir)), m_session(session)
{
    // Uses the member because the parameter has been moved from. The names are fixed here once, so
    // each later Write replaces the same pair, while the random part separates several objects of
    // one process.
    const std::string strBase = m_strStateDir + "/" + kPrefix + std::to_string(session.nPid) + "-" +
                                std::to_string(session.nStartTicks) + "-" + RandomPart();
    m_strProgramPath = strBase + ".prg";
    m_strInfoPath = strBase + ".info";
}

CRecoveryFile::CRecoveryFile(std::string strStateDir, long nPid)
    : CRecoveryFile(std::move(strStateDir), GetRecoverySessionOf(nPid))
{
}

bool CRecoveryFile::Write(const CProgramStore& store, const std::string& strOriginalFile, std::time_t now,
                          std::string* pError)
{
    return Write(store, strOriginalFile, std::string(), now, pError);
}

bool CRecoveryFile::Write(const CProgramStore& store, const std::string& strOriginalFile,
                          const std::string& strRegisterFile, std::time_t now, std::string* pError)
{
    // Reset so that the flag speaks only of this call; it stays false when the folder could not
    // even be made.
    m_bFolderRefused = false;
    if (!MakeFolders(m_strStateDir, pError))
        return false;
    const int dirFd = OpenStateFolder(m_strStateDir, pError, &m_bFolderRefused);
    if (dirFd < 0)
        return false;
    std::vector<uint8_t> bytes;
    // The whole program is formatted in memory before a file is touched, so a formatting error
    // leaves the previous pair in place. Only the bare file name is passed on, since it is opened
    // relative to dirFd.
    bool bOk = WriteProgramFile(store, bytes, pError) &&
               WriteInFolder(dirFd, GetFileName(m_strProgramPath), bytes.data(), bytes.size(), pError);
    if (bOk) {
        // A path with a line break cannot be told from the next key.
        auto oneLine = [](const std::string& s) {
            return s.find('\n') == std::string::npos ? s : std::string();
        };
        const std::string strInfo = "file=" + oneLine(AbsolutePath(strOriginalFile)) +
                                    "\nregisters=" + oneLine(AbsolutePath(strRegisterFile)) +
                                    "\ntime=" + std::to_string(static_cast<long long>(now)) +
                                    "\npid=" + std::to_string(m_session.nPid) +
                                    "\nstart=" + std::to_string(m_session.nStartTicks) +
                                    "\nboot=" + m_session.strBootId + "\n";
        bOk = WriteInFolder(dirFd, GetFileName(m_strInfoPath), strInfo.data(), strInfo.size(), pError);
    }
    ::close(dirFd);
    // The time moves on only when both files were written, so after a partial failure GetLastWrite
    // still names the last complete pair.
    if (bOk)
        m_tLastWrite = now;
    return bOk;
}

// Results are ignored because a missing file is no error here. The names stay valid, and a later
// Write creates the pair again.
void CRecoveryFile::Remove()
{
    ::unlink(m_strProgramPath.c_str());
    ::unlink(m_strInfoPath.c_str());
    m_tLastWrite = 0;
}

bool IsSafeStateFolder(const std::string& strStateDir, std::string* pError)
{
    const int fd = OpenStateFolder(strStateDir, pError, nullptr);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::vector<RecoveryCandidate> FindStaleRecoveries(const std::string& strStateDir)
{
    std::vector<RecoveryCandidate> found;
    // No reason is requested, so a refused folder looks to the caller like one with nothing to
    // restore.
    if (strStateDir.empty() || !IsSafeStateFolder(strStateDir, nullptr))
        return found;
    DIR* pDir = ::opendir(strStateDir.c_str());
    if (!pDir)
        return found;
    const std::string strPrefix = kPrefix;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        // At least one character must stand between the prefix and ".prg": 9 + 4 = 13, so the
        // shortest accepted name has 14. This also keeps the subtractions below from wrapping.
        if (strName.size() <= strPrefix.size() + 4 || strName.rfind(strPrefix, 0) != 0 ||
            strName.compare(strName.size() - 4, 4, ".prg") != 0)
            continue;
        // "PID" (the older form) or "PID-START-RANDOM".
        const std::string strSession =
            strName.substr(strPrefix.size(), strName.size() - strPrefix.size() - 4);
        const size_t nDash = strSession.find('-');
        // Without a dash nDash is npos, and substr then returns the whole text, which is the older
        // form.
        const std::string strPid = strSession.substr(0, nDash);
        // Nine digits at most keep the number within a 32-bit integer, so atol cannot overflow.
        if (strPid.empty() || strPid.size() > 9 ||
            strPid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The names built by CRecoveryFile fit: a nine-digit ID, a start of up to 20 digits and 16
        // hex digits make 9 + 1 + 20 + 1 + 16 = 47 characters.
        if (nDash != std::string::npos &&
            (strSession.size() > 64 ||
             strSession.find_first_not_of("0123456789abcdef-") != std::string::npos))
            continue;
        RecoveryCandidate candidate;
        candidate.nPid = std::atol(strPid.c_str());
        candidate.strProgramPath = strStateDir + "/" + strName;
        candidate.strInfoPath = strStateDir + "/" + strPrefix + strSession + ".info";
        RecoverySession session;
        session.nPid = candidate.nPid;
        std::string strInfo;
        // When this fails, the session has only the process ID from the name, and tWritten stays
        // 0.
        if (ReadOwnFile(candidate.strInfoPath, strInfo, kMaxInfoBytes))
            ParseRecoveryInfo(strInfo, candidate, session);
        ResolveRecordedPaths(candidate);
        // This process writes only the newer form: an older file of its
        // process ID was left by another session.
        const bool bOlderOfOurPid =
            nDash == std::string::npos && candidate.nPid == static_cast<long>(::getpid());
        if (!bOlderOfOurPid && IsRecoverySessionRunning(session))
            continue;
        found.push_back(candidate);
    }
    ::closedir(pDir);
    // Candidates without a recorded time hold 0 and so come last.
    std::sort(found.begin(), found.end(),
              [](const RecoveryCandidate& a, const RecoveryCandidate& b) { return a.tWritten > b.tWritten; });
    return found;
}

bool IsAbsolutePath(const std::string& strPath) { return !strPath.empty() && strPath[0] == '/'; }

void ResolveRecordedPaths(RecoveryCandidate& candidate)
{
    // Keeps the final slash so that a relative path can be appended directly: "/p/a.prg" gives
    // "/p/", "/a.prg" gives "/".
    const auto folderOf = [](const std::string& strPath) {
        return IsAbsolutePath(strPath) ? strPath.substr(0, strPath.rfind('/') + 1) : std::string();
    };
    // Both folders are taken before either path changes. Each step needs the other path to be
    // absolute, so at most one applies: with "/p/a.prg" and "regs/r.txt" the second becomes
    // "/p/regs/r.txt", and two relative paths stay as they are.
    const std::string strProgramFolder = folderOf(candidate.strOriginalFile);
    const std::string strRegisterFolder = folderOf(candidate.strRegisterFile);
    if (!candidate.strRegisterFile.empty() && !IsAbsolutePath(candidate.strRegisterFile) &&
        !strProgramFolder.empty())
        candidate.strRegisterFile = AbsolutePath(strProgramFolder + candidate.strRegisterFile);
    if (!candidate.strOriginalFile.empty() && !IsAbsolutePath(candidate.strOriginalFile) &&
        !strRegisterFolder.empty())
        candidate.strOriginalFile = AbsolutePath(strRegisterFolder + candidate.strOriginalFile);
}

// Owner, type and size are checked at this moment, because the file may have changed since the
// scan. On failure bytes is left as it was.
bool ReadRecoveryProgram(const RecoveryCandidate& candidate, std::vector<unsigned char>& bytes)
{
    return ReadOwnFile(candidate.strProgramPath, bytes, MAX_INPUT_FILE_BYTES);
}

// The program goes first: the scan looks for .prg names, so if only this step succeeds, the
// remaining .info is not offered again.
void RemoveRecovery(const RecoveryCandidate& candidate)
{
    ::unlink(candidate.strProgramPath.c_str());
    ::unlink(candidate.strInfoPath.c_str());
}

// Returns "" when the time cannot be broken down into a date or does not fit the buffer, for which
// strftime returns 0. A four-digit year takes 19 characters.
std::string FormatLocalTime(std::time_t t)
{
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return std::string();
    char szText[32];
    const size_t n = std::strftime(szText, sizeof szText, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(szText, n);
}
