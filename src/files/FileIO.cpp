#include "files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string ErrnoText(int err)
{
    switch (err) {
    case ENOENT: return "文件不存在";
    case EACCES: case EPERM: return "没有访问权限";
    case EISDIR: return "这是一个文件夹";
    case ENOSPC: return "磁盘空间不足";
    case EROFS: return "文件系统只读";
    default: return std::strerror(err);
    }
}

void SetError(std::string* pError, const std::string& text)
{
    if (pError) *pError = text;
}

template <typename Buffer>
bool ReadInto(const std::string& path, Buffer& out, std::string* pError)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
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
        SetError(pError, "不是普通文件");
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > MAX_INPUT_FILE_BYTES) {
        SetError(pError, "文件过大");
        ::close(fd);
        return false;
    }
    Buffer data;
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(pError, ErrnoText(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > MAX_INPUT_FILE_BYTES) {
            SetError(pError, "文件过大");
            ::close(fd);
            return false;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    out.swap(data);
    return true;
}

unsigned long s_nTempCounter = 0;

std::string DirName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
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

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    size_t nLeft = size;
    while (nLeft > 0) {
        const ssize_t n = ::write(fd, p, nLeft);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    return true;
}

// A device or pipe cannot be replaced by renaming; it is written in place.
bool WriteInPlace(const std::string& path, const void* data, size_t size, std::string* pError)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    if (!WriteAll(fd, data, size)) {
        SetError(pError, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& requestedPath, const void* data, size_t size, std::string* pError)
{
    std::string path = requestedPath;
    struct stat st;
    const bool bExists = ::stat(path.c_str(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode)) {
        SetError(pError, ErrnoText(EISDIR));
        return false;
    }
    if (bExists && !S_ISREG(st.st_mode)) return WriteInPlace(path, data, size, pError);
    if (bExists) {
        // Through a symbolic link the file it points to is replaced, not the link.
        if (char* pReal = ::realpath(path.c_str(), nullptr)) {
            path = pReal;
            std::free(pReal);
        }
    }

    // The temporary file gets 0666 less the umask, like a plainly created one.
    std::string tmpPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpPath = DirName(path) + "/.tavrin-" + std::to_string(::getpid()) + "-" +
                  std::to_string(s_nTempCounter++);
        fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(pError, ErrnoText(errno));
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpPath.c_str());
        SetError(pError, ErrnoText(err));
        return false;
    };
    if (!WriteAll(fd, data, size)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    // Keep the permissions of the file being replaced.
    if (bExists) ::fchmod(fd, st.st_mode & 07777);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpPath.c_str());
        SetError(pError, ErrnoText(err));
        return false;
    }
    if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpPath.c_str());
        SetError(pError, ErrnoText(err));
        return false;
    }
    return true;
}

std::string GetFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileExtLower(const std::string& path)
{
    const std::string name = GetFileName(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}
