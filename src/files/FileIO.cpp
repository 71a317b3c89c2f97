/*
 * Reads whole regular files into memory and writes files so that a failure mostly leaves the old
 * content in place. A write first follows links to its target, then takes one of three ways:
 * devices and pipes are written directly, files with several hard links are overwritten in place,
 * and other files are replaced by renaming a temporary file from the same folder. WriteFileAtomic
 * does this in one call; CStreamFileWriter spreads it over Open, Write and Commit. Both draw
 * temporary names from one counter and clear leftovers of dead processes. Failures return false
 * with a text in pError.
 */
#include "files/FileIO.h"
#include "model/Translate.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string ErrnoText(int err) { return SystemErrorText(err); }

std::string MissingFolderText(const std::string& dir) { return FormatText(TR("文件夹“%1”不存在"), {dir}); }

// Why the folder a file is written into does not open.
std::string FolderOpenFailedText(const std::string& dir, int err)
{
    if (err == ENOENT)
        return MissingFolderText(dir);
    if (err == ENOTDIR)
        return NotAFolderText(dir);
    return ErrnoText(err);
}

// The folder exists, so ENOENT means it takes no new files (/proc).
std::string CreateFailedText(const std::string& dir, int err)
{
    return err == ENOENT ? FormatText(TR("文件夹“%1”中不能新建文件"), {dir}) : ErrnoText(err);
}

// pError may be null, for a caller that wants only the result.
void SetError(std::string* pError, const std::string& text)
{
    if (pError)
        *pError = text;
}

// Gives a folder that can be opened in every case: "a.txt" gives ".", "/a" gives "/", "/x/a" gives
// "/x".
std::string DirName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Follows symbolic links, so a link to a folder counts; a path that cannot be examined does not.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT says "no such file" also when a folder on the way is missing; the
// user is told which one.
std::string MissingPathText(const std::string& path, int err)
{
    if (err != ENOENT)
        return ErrnoText(err);
    const std::string dir = DirName(path);
    if (!IsFolder(dir))
        return MissingFolderText(dir);
    return ErrnoText(ENOENT);
}

// Buffer is a byte vector or a string. The content is collected in a local buffer and swapped into
// out at the very end, so a failed read leaves out as it was.
template <typename Buffer>
bool ReadInto(const std::string& path, Buffer& out, std::string* pError)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(pError, MissingPathText(path, errno));
        return false;
    }
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read even if the name is given to another one meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetError(pError, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        SetError(pError, ErrnoText(EISDIR));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(pError, TR("不是普通文件"));
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > MAX_INPUT_FILE_BYTES) {
        SetError(pError, TR("文件过大"));
        ::close(fd);
        return false;
    }
    Buffer data;
    // The reported size is only a hint for the allocation; the loop reads to the end of the file,
    // since files in /proc report 0 and others may grow.
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(pError, ErrnoText(errno));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Checked again for each chunk, because the file can yield more than fstat reported.
        if (data.size() + static_cast<size_t>(n) > MAX_INPUT_FILE_BYTES) {
            SetError(pError, TR("文件过大"));
            ::close(fd);
            return false;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    out.swap(data);
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* pError)
{
    return ReadInto(path, out, pError);
}

bool ReadFileBytes(const std::string& path, std::string& out, std::string* pError)
{
    return ReadInto(path, out, pError);
}

namespace {

// Shared by WriteFileAtomic and CStreamFileWriter, so that two temporary files of this process get
// different names.
unsigned long s_nTempCounter = 0;

const char kTempPrefix[] = ".tavrin-";

// Loops because write may take only a part: if 4 of 10 bytes are accepted, p moves on by 4 and 6
// are left. On false, errno still holds the reason for the caller. A size of 0 succeeds without
// writing.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    size_t nLeft = size;
    while (nLeft > 0) {
        const ssize_t n = ::write(fd, p, nLeft);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    return true;
}

// Writes to an open descriptor: blocking, since a descriptor that came with
// O_NONBLOCK (a pipe, a terminal) would stop a long write half-way.
bool WriteAllBlocking(int fd, const void* data, size_t size)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return WriteAll(fd, data, size);
}

// A device or pipe cannot be replaced by renaming; it is written in place.
// The open does not block (a pipe without a reader fails at once), the
// writing does.
bool WriteInPlace(const std::string& path, const void* data, size_t size, std::string* pError)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    if (!WriteAllBlocking(fd, data, size)) {
        SetError(pError, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    return true;
}

// A file with several hard links keeps them: the complete new content goes
// into the file itself. The space is claimed first, so a full disk fails
// before the old content is touched.
bool WriteLinkedFile(const std::string& path, const void* data, size_t size, std::string* pError,
                     FileSync nSync)
{
    // Opened without O_TRUNC, so the old content is still there if claiming the space fails.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    // errno is passed in as a value, taken before close can change it.
    auto fail = [&](int err) {
        ::close(fd);
        SetError(pError, ErrnoText(err));
        return false;
    };
    // posix_fallocate rejects a length of 0, and it returns its error instead of setting errno.
    // EOPNOTSUPP and EINVAL mean that the space cannot be claimed in advance here; the write then
    // goes ahead without it.
    if (size > 0) {
        const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL)
            return fail(err);
    }
    if (!WriteAll(fd, data, size))
        return fail(errno);
    // Cuts off the rest of a longer old file: with 100 bytes before and 60 now, bytes 60 to 99 go.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return fail(errno);
    if (nSync == FILE_SYNC && ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    return true;
}

// ".tavrin-PID-N" of a process that is gone: what a killed save left behind.
bool IsStaleTempName(const char* name)
{
    // sizeof counts the closing zero byte, hence the minus 1.
    if (std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
        return false;
    const char* p = name + sizeof kTempPrefix - 1;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(p, &end, 10);
    // Needs a positive number followed by '-'. errno catches a number too large for long, and 0 or
    // less is refused because kill would take it as a process group. Files of this very process
    // may still be in use.
    if (end == p || *end != '-' || errno != 0 || pid <= 0 || pid == ::getpid())
        return false;
    const char* q = end + 1;
    if (*q == '\0')
        return false;
    for (; *q; ++q)
        if (*q < '0' || *q > '9')
            return false;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
    // gone; EPERM means it runs under another user, so its file stays.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Best effort: whatever fails here is passed over, and the save goes on.
void RemoveStaleTempFiles(int dirFd)
{
    // closedir also closes the descriptor it was given, so the listing gets a copy and dirFd stays
    // usable. The copy shares its read position with dirFd, which is why the listing is rewound
    // first.
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return;
    DIR* pDir = ::fdopendir(fd);
    if (!pDir) {
        ::close(fd);
        return;
    }
    ::rewinddir(pDir);
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!IsStaleTempName(pEntry->d_name))
            continue;
        struct stat st;
        if (::fstatat(dirFd, pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Only our own leftovers: regular files of this user.
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        ::unlinkat(dirFd, pEntry->d_name, 0);
    }
    ::closedir(pDir);
}

// Leftovers of killed saves are looked for once per folder and process: the
// listing of a large folder would cost every save of a file in it. A folder
// is known by its device, inode and birth time, since a removed folder's
// inode is given to new ones; without a birth time it is always listed.
bool IsFirstWriteInFolder(int dirFd)
{
    // With an empty path and AT_EMPTY_PATH, statx describes the open folder itself.
    struct statx stx;
    if (::statx(dirFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &stx) != 0 ||
        !(stx.stx_mask & STATX_BTIME))
        return true;
    struct Folder {
        uint32_t nDevMajor, nDevMinor;
        uint64_t nInode;
        int64_t nBirthSec;
        uint32_t nBirthNsec;
        bool operator==(const Folder& o) const
        {
            return nDevMajor == o.nDevMajor && nDevMinor == o.nDevMinor && nInode == o.nInode &&
                   nBirthSec == o.nBirthSec && nBirthNsec == o.nBirthNsec;
        }
    };
    const Folder folder{stx.stx_dev_major, stx.stx_dev_minor, stx.stx_ino, stx.stx_btime.tv_sec,
                        stx.stx_btime.tv_nsec};
    // Shared by all threads; looking up and adding happen under one lock, so only one of two
    // simultaneous saves gets true for a folder.
    static std::mutex s_mutex;
    static std::vector<Folder> s_listCleaned;
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (std::find(s_listCleaned.begin(), s_listCleaned.end(), folder) != s_listCleaned.end())
        return false;
    // Keeps the list short. Forgetting the folders costs no more than one further listing of each.
    if (s_listCleaned.size() >= 256)
        s_listCleaned.clear();
    s_listCleaned.push_back(folder);
    return true;
}

// Where a write to path lands. A symbolic link is followed to the file it
// names, also when that file does not exist yet.
bool ResolveTarget(const std::string& requested, std::string& path, struct stat& st, bool& bExists,
                   std::string* pError)
{
    path = requested;
    if (::stat(requested.c_str(), &st) == 0) {
        bExists = true;
        if (S_ISREG(st.st_mode)) {
            // The rename has to replace the file itself; with the link's own name it would replace
            // the link and leave the file behind it unchanged.
            if (char* pReal = ::realpath(requested.c_str(), nullptr)) {
                path = pReal;
                std::free(pReal);
            }
        }
        return true;
    }
    bExists = false;
    const int err = errno;
    if (err != ENOENT) {
        SetError(pError, err == ELOOP ? TR("符号链接构成循环") : MissingPathText(requested, err));
        return false;
    }
    // A dangling link: follow it by hand to the name that is to be created.
    for (int nDepth = 0; nDepth < 40; ++nDepth) {
        // Each round follows one link. The loop ends well at the first name that is missing or no
        // link, which is the one to create; 40 rounds without reaching it count as a circle.
        struct stat lst;
        if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode))
            return true;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), &target[0], target.size());
        // readlink cuts a long target without an error, so a completely filled buffer is treated
        // as too long.
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            SetError(pError, ErrnoText(n < 0 ? errno : ENAMETOOLONG));
            return false;
        }
        target.resize(static_cast<size_t>(n));
        // A relative target counts from the link's folder: "/a/link" pointing to "c.txt" gives
        // "/a/c.txt".
        path = target[0] == '/' ? target : DirName(path) + "/" + target;
    }
    SetError(pError, TR("符号链接构成循环"));
    return false;
}

}  // namespace

// Apart from targets written in place, the old file stays complete under its name until the rename
// puts the new one there. Every failure before that removes the temporary file.
bool WriteFileAtomic(const std::string& requestedPath, const void* data, size_t size, std::string* pError,
                     FileSync nSync)
{
    std::string path;
    struct stat st;
    bool bExists = false;
    if (!ResolveTarget(requestedPath, path, st, bExists, pError))
        return false;
    if (bExists && S_ISDIR(st.st_mode)) {
        SetError(pError, ErrnoText(EISDIR));
        return false;
    }
    if (bExists && !S_ISREG(st.st_mode))
        return WriteInPlace(requestedPath, data, size, pError);
    // Renaming needs only a writable folder; a file the user made read-only
    // is refused as an in-place write would be.
    if (bExists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        SetError(pError, errno == EROFS ? ErrnoText(EROFS) : TR("文件是只读的"));
        return false;
    }
    // Renaming would give this name a new inode and leave the other links with the old content.
    if (bExists && st.st_nlink > 1)
        return WriteLinkedFile(path, data, size, pError, nSync);

    const std::string dir = DirName(path);
    const std::string name = GetFileName(path);
    // A path ending in '/' names no file, for instance "new/" when nothing of that name exists.
    if (name.empty()) {
        SetError(pError, ErrnoText(EISDIR));
        return false;
    }
    // Names relative to the folder keep the temporary name within the
    // length limit whenever the target's own path is.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        const int err = errno;
        SetError(pError, FolderOpenFailedText(dir, err));
        return false;
    }
    if (IsFirstWriteInFolder(dirFd))
        RemoveStaleTempFiles(dirFd);

    // The temporary file has the target's permissions from the start, so a
    // private file is never readable by others while it is written; a new
    // file gets 0666 less the umask, like a plainly created one.
    const mode_t mode = bExists ? (st.st_mode & 0777) : 0666;
    std::string tmpName;
    int fd = -1;
    // O_EXCL refuses a name already taken, even by a link. Only that case is tried again, with the
    // next counter value; another error would come back each time.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpName = kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(s_nTempCounter++);
        fd = ::openat(dirFd, tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        ::close(dirFd);
        SetError(pError, CreateFailedText(dir, err));
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlinkat(dirFd, tmpName.c_str(), 0);
        ::close(dirFd);
        SetError(pError, ErrnoText(err));
        return false;
    };
    if (!WriteAll(fd, data, size))
        return fail(errno);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (nSync == FILE_SYNC && ::fsync(fd) != 0)
        return fail(errno);
    // Exactly the replaced file's permissions, whatever the umask took away.
    if (bExists)
        ::fchmod(fd, st.st_mode & 07777);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlinkat(dirFd, tmpName.c_str(), 0);
        ::close(dirFd);
        SetError(pError, ErrnoText(err));
        return false;
    }
    if (::renameat(dirFd, tmpName.c_str(), dirFd, name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(dirFd, tmpName.c_str(), 0);
        ::close(dirFd);
        SetError(pError, ErrnoText(err));
        return false;
    }
    // The rename is a change to the folder, so the folder is synced too.
    if (nSync == FILE_SYNC)
        ::fsync(dirFd);
    ::close(dirFd);
    return true;
}

// Returns an empty string for a path ending in '/'; the writers rely on this to refuse such a
// target.
std::string GetFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty result means that the absolute path could not be formed.
std::string FolderOf(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? std::string() : absolute.parent_path().string();
}

// Drops "." parts but keeps ".." ones, since after a symbolic link ".." can lead elsewhere than
// the text suggests. In "/home/u", "./x.txt" becomes "/home/u/x.txt". On an error the path comes
// back unchanged.
std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    std::filesystem::path out;
    for (const std::filesystem::path& part : absolute)
        if (part != ".")
            out /= part;
    return out.string();
}

// The folder is cut off first, so a dot in its name does not count. "a.tar.GZ" gives "gz", ".rc"
// gives "rc", and a name without a dot gives an empty string.
std::string GetFileExtLower(const std::string& path)
{
    const std::string name = GetFileName(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return "";
    std::string ext = name.substr(dot + 1);
    // Changes only ASCII letters, independent of the locale; UTF-8 bytes of other letters stay as
    // they are.
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

std::string NotAFolderText(const std::string& path) { return FormatText(TR("“%1”不是文件夹"), {path}); }

CStreamFileWriter::~CStreamFileWriter() { Abandon(); }

// Can be called in any state and more than once, as each member is reset. The temporary file is
// deleted through m_dirFd, so that must happen before the folder is closed.
void CStreamFileWriter::Abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_dirFd >= 0) {
        if (!m_strTempName.empty())
            ::unlinkat(m_dirFd, m_strTempName.c_str(), 0);
        ::close(m_dirFd);
    }
    m_dirFd = -1;
    m_strTempName.clear();
}

// Prepares the target and leaves m_fd open for Write: on the device or pipe itself, or else on a
// new temporary file. The real file is not touched before Commit in the second case.
bool CStreamFileWriter::Open(const std::string& requestedPath, std::string* pError)
{
    // A writer can be used again; a previous write that was not committed is dropped here.
    Abandon();
    std::string path;
    struct stat st;
    bool bExists = false;
    if (!ResolveTarget(requestedPath, path, st, bExists, pError))
        return false;
    if (bExists && S_ISDIR(st.st_mode)) {
        SetError(pError, ErrnoText(EISDIR));
        return false;
    }
    if (bExists && !S_ISREG(st.st_mode)) {
        m_fd = ::open(requestedPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            SetError(pError, ErrnoText(errno));
            return false;
        }
        // Only the open must not wait, for example for a pipe's reader. The writes should wait, or
        // a full pipe would make them fail with EAGAIN.
        const int flags = ::fcntl(m_fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
        m_bInPlace = true;
        return true;
    }
    if (bExists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        SetError(pError, errno == EROFS ? ErrnoText(EROFS) : TR("文件是只读的"));
        return false;
    }
    m_bInPlace = false;
    m_bExists = bExists;
    m_nMode = bExists ? static_cast<unsigned>(st.st_mode & 07777) : 0;
    // A path here makes Commit copy into the file instead of renaming; empty means that there are
    // no other links to keep.
    m_strLinkedPath = bExists && st.st_nlink > 1 ? path : std::string();
    const std::string dir = DirName(path);
    m_strName = GetFileName(path);
    if (m_strName.empty()) {
        SetError(pError, ErrnoText(EISDIR));
        return false;
    }
    m_dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        const int err = errno;
        SetError(pError, FolderOpenFailedText(dir, err));
        return false;
    }
    RemoveStaleTempFiles(m_dirFd);
    const mode_t mode = bExists ? (st.st_mode & 0777) : 0666;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_strTempName = kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(s_nTempCounter++);
        // Opened for reading too, because Commit reads the content back when it has to copy it
        // into a linked file.
        m_fd = ::openat(m_dirFd, m_strTempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int err = errno;
        // The last name tried was not created by this writer and may belong to another file, so it
        // is cleared before Abandon can delete it.
        m_strTempName.clear();
        Abandon();
        SetError(pError, CreateFailedText(dir, err));
        return false;
    }
    m_nWritten = 0;
    return true;
}

bool CStreamFileWriter::Write(const void* data, size_t size, std::string* pError)
{
    if (m_fd < 0) {
        SetError(pError, ErrnoText(EBADF));
        return false;
    }
    if (!WriteAll(m_fd, data, size)) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    // Commit takes this total as the length to copy into a linked file.
    m_nWritten += size;
    return true;
}

// Finishes the write and closes the writer, whether it succeeds or not; after that, Write fails
// with EBADF until the next Open.
bool CStreamFileWriter::Commit(std::string* pError)
{
    if (m_fd < 0) {
        SetError(pError, ErrnoText(EBADF));
        return false;
    }
    if (m_bInPlace) {
        // m_fd is reset before close, so that a later Abandon does not close the same number
        // again, which might by then belong to another file.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            SetError(pError, ErrnoText(errno));
            return false;
        }
        return true;
    }
    // The error text is set before Abandon runs, and err is a copy, so the clean-up cannot change
    // the reason reported.
    auto fail = [&](int err) {
        SetError(pError, ErrnoText(err));
        Abandon();
        return false;
    };
    // Done before both ways of finishing, so the complete content is on disk before the target is
    // changed.
    if (::fsync(m_fd) != 0)
        return fail(errno);
    if (!m_strLinkedPath.empty()) {
        // The links stay: the complete content is copied into the file.
        const int fd = ::open(m_strLinkedPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        const off_t nSize = static_cast<off_t>(m_nWritten);
        int err = nSize > 0 ? ::posix_fallocate(fd, 0, nSize) : 0;
        if (err == EOPNOTSUPP || err == EINVAL)
            err = 0;
        std::vector<char> buffer(1 << 16);
        off_t nAt = 0;
        while (err == 0 && nAt < nSize) {
            // pread takes its position as an argument; the descriptor's own position is at the end
            // after the writes.
            const ssize_t n = ::pread(m_fd, buffer.data(), buffer.size(), nAt);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The temporary file ending before nSize bytes were read sets no errno, so it is
                // reported as EIO.
                err = n < 0 ? errno : EIO;
                break;
            }
            if (!WriteAll(fd, buffer.data(), static_cast<size_t>(n)))
                err = errno;
            nAt += n;
        }
        if (err == 0 && ::ftruncate(fd, nSize) != 0)
            err = errno;
        if (err == 0 && ::fsync(fd) != 0)
            err = errno;
        // The file is closed in any case, but an earlier error is kept as the real cause.
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0)
            return fail(err);
        // The temporary file has served its purpose once copied; Abandon deletes it.
        Abandon();
        return true;
    }
    // Creation set only the basic permissions, less the umask; this restores all of them, with the
    // set-ID and sticky bits.
    if (m_bExists)
        ::fchmod(m_fd, static_cast<mode_t>(m_nMode));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (::renameat(m_dirFd, m_strTempName.c_str(), m_dirFd, m_strName.c_str()) != 0)
        return fail(errno);
    // The temporary name no longer exists after the rename; clearing it leaves Abandon only the
    // folder to close.
    m_strTempName.clear();
    ::fsync(m_dirFd);
    Abandon();
    return true;
}
