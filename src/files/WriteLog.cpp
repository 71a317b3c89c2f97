/*
 * Appends drive writes to a text log and reads them back. One table, kFields, ties the keys in the
 * file to the members of WriteRecord, and both directions go through it; the unit number is a
 * special case in each. AppendWriteRecord fills in missing time, user and host, makes the folder,
 * then writes and syncs one line. ReadWriteRecords parses the tail of the file and turns the order
 * round.
 */
#include "files/WriteLog.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/FileIO.h"
#include "files/UserFiles.h"
#include "model/Translate.h"
#include "model/UtcTime.h"

namespace {

// A field never holds the separators of the line.
std::string Clean(const std::string& text)
{
    // Separators become spaces one for one, since the reader splits on tabs and newlines and knows
    // no escapes.
    std::string out = text;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

// Takes the account name of the effective user, then USER, then the numeric id, so the result is
// not empty.
std::string UserName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        if (pw->pw_name && *pw->pw_name)
            return pw->pw_name;
    const char* env = std::getenv("USER");
    return env && *env ? env : std::to_string(geteuid());
}

std::string HostName()
{
    // One byte less than the zeroed buffer is offered, so a name cut to fit still ends in a zero.
    char buf[256] = {};
    if (gethostname(buf, sizeof(buf) - 1) != 0)
        return "?";
    return buf;
}

struct Field {
    const char* key;
    std::string WriteRecord::*member;
};
// The order here is the order in a line. A renamed key would leave that field empty when lines
// already in the file are read. nUnit is not listed because it is an int, not a string.
const Field kFields[] = {
    {"time", &WriteRecord::strTime},         {"user", &WriteRecord::strUser},
    {"host", &WriteRecord::strHost},         {"connection", &WriteRecord::strConnection},
    {"register", &WriteRecord::strRegister}, {"before", &WriteRecord::strBefore},
    {"written", &WriteRecord::strWritten},   {"read-back", &WriteRecord::strReadBack},
    {"result", &WriteRecord::strResult},     {"by", &WriteRecord::strSource},
};

std::string OpenLogFailedText(const std::string& strPath, int err)
{
    return FormatText(TR("无法打开写入记录“%1”：%2"), {strPath, SystemErrorText(err)});
}

}  // namespace

std::string GetWriteLogPath()
{
    const std::string dir = GetUserStateDir();
    return dir.empty() ? std::string() : dir + "/writes.log";
}

std::string FormatUtcNow() { return FormatUtcMillis(GetUtcMillisNow()); }

std::string FormatWriteRecord(const WriteRecord& record)
{
    std::string line;
    for (const Field& field : kFields) {
        if (!line.empty())
            line += '\t';
        line += field.key;
        line += '=';
        line += Clean(record.*field.member);
        // The unit follows the connection it belongs to: "connection=X", tab, "unit=1", tab,
        // "register=...".
        if (std::strcmp(field.key, "connection") == 0)
            line += "\tunit=" + std::to_string(record.nUnit);
    }
    return line + "\n";
}

bool AppendWriteRecord(const std::string& strPath, WriteRecord record, std::string* pError)
{
    if (record.strTime.empty())
        record.strTime = FormatUtcNow();
    if (record.strUser.empty())
        record.strUser = UserName();
    if (record.strHost.empty())
        record.strHost = HostName();
    if (strPath.empty()) {
        if (pError)
            *pError = TR("没有可写的状态文件夹（HOME 与 XDG_STATE_HOME 都未给出）");
        return false;
    }
    // A bare file name, or a file directly under the root, has no folder to create.
    const size_t slash = strPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(strPath.substr(0, slash), pError))
        return false;
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (pError)
            *pError = OpenLogFailedText(strPath, errno);
        return false;
    }
    const std::string line = FormatWriteRecord(record);
    // One write() so that records of processes writing at once never mix.
    const ssize_t n = ::write(fd, line.data(), line.size());
    // Kept at once, because fsync and close may overwrite errno.
    const int nWriteErrno = errno;
    const bool bSynced = ::fsync(fd) == 0;
    ::close(fd);
    if (n != static_cast<ssize_t>(line.size()) || !bSynced) {
        if (pError)
            *pError = FormatText(TR("无法写入写入记录“%1”：%2"),
                                 {strPath, SystemErrorText(n < 0 ? nWriteErrno : ENOSPC)});
        return false;
    }
    return true;
}

bool ReadWriteRecords(const std::string& strPath, std::vector<WriteRecord>& records, std::string* pError,
                      size_t nMaxBytes)
{
    records.clear();
    // O_NONBLOCK keeps the open from waiting if the path is a FIFO; the fstat check then turns
    // away what is not a regular file.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;  // nothing written yet
        if (pError)
            *pError = OpenLogFailedText(strPath, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (pError)
            *pError = FormatText(TR("写入记录“%1”不是普通文件"), {strPath});
        return false;
    }
    const off_t size = st.st_size;
    // A 20 MiB file with the default 16 MiB limit is read from offset 4 MiB; a smaller one from 0.
    const off_t start = size > static_cast<off_t>(nMaxBytes) ? size - static_cast<off_t>(nMaxBytes) : 0;
    std::string text(static_cast<size_t>(size - start), '\0');
    size_t got = 0;
    // pread may give less than asked for, so reading goes on from where it stopped. A result of 0
    // means the file became shorter meanwhile, and the resize below drops the unread part.
    while (got < text.size()) {
        const ssize_t n = ::pread(fd, &text[got], text.size() - got, start + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    size_t pos = 0;
    if (start > 0) {
        // The first line read may be cut: it begins before the window.
        const size_t nl = text.find('\n');
        // Without a newline the window lies inside a single line, and no record is taken from it.
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        WriteRecord record;
        bool bAny = false;
        size_t at = 0;
        // at moves past the line's end after the last field, which ends the loop. A trailing tab
        // gives one more empty field, skipped for want of '='.
        while (at <= line.size()) {
            size_t tab = line.find('\t', at);
            if (tab == std::string::npos)
                tab = line.size();
            const std::string field = line.substr(at, tab - at);
            at = tab + 1;
            // Splitting at the first '=' leaves later ones in the value: "before=a=b" reads as
            // "a=b".
            const size_t eq = field.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
            if (key == "unit") {
                record.nUnit = std::atoi(value.c_str());
                bAny = true;
                continue;
            }
            for (const Field& f : kFields) {
                if (key == f.key) {
                    record.*f.member = value;
                    bAny = true;
                }
            }
        }
        if (!bAny)
            record.strRegister = line;
        records.push_back(record);
    }
    // Appending puts the oldest record first in the file; callers get the newest first.
    std::reverse(records.begin(), records.end());
    return true;
}
