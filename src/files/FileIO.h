#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/SystemErrorText.h"

// Larger than any program or register description a user makes; keeps a
// stray huge file from eating the memory.
constexpr size_t MAX_INPUT_FILE_BYTES = 64u * 1024u * 1024u;

// Reads a whole regular file. On failure returns false with a short reason
// (UTF-8) and leaves out untouched.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* pError);
bool ReadFileBytes(const std::string& path, std::string& out, std::string* pError);

// Writes to a temporary file in the same folder and renames it over path,
// so a failed write never harms an existing file. A symbolic link is
// followed (also a dangling one); a file with several hard links is written
// in place once the content is complete; a device or pipe is written as it
// is; a read-only file is refused. Stale temporary files of killed saves in
// the folder are removed.
//
// FILE_SYNC waits until the content is on the disk before the rename (a
// program the user saved); FILE_NO_SYNC leaves that to the system, for a
// file whose loss in a crash costs nothing (the recent-files list), since
// each flush waits for the disk for milliseconds.
enum FileSync { FILE_SYNC, FILE_NO_SYNC };
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* pError,
                     FileSync nSync = FILE_SYNC);

// The file's name and extension without its folder.
std::string GetFileName(const std::string& path);
// The absolute folder the file is in; "" when it cannot be told.
std::string FolderOf(const std::string& path);
// The path against the working folder when it is relative, without "."
// steps ("" stays ""): a name kept for a later start, which may run in
// another folder. ".." steps are kept, as a link may stand before them.
std::string AbsolutePath(const std::string& path);
// The extension without its dot, lower-cased ("" when there is none).
std::string GetFileExtLower(const std::string& path);
// "“path”不是文件夹", for a path the user named as a folder.
std::string NotAFolderText(const std::string& path);

// A file written piece by piece with WriteFileAtomic's rules, for output
// too large to hold whole: the pieces go into a temporary file beside the
// target, renamed over it by Commit; a device or pipe is written as the
// pieces come; a file with several hard links gets the complete content at
// Commit. Without Commit (a failure, an early end) an existing target keeps
// its content and the temporary file is removed.
class CStreamFileWriter {
public:
    CStreamFileWriter() = default;
    ~CStreamFileWriter();
    CStreamFileWriter(const CStreamFileWriter&) = delete;
    CStreamFileWriter& operator=(const CStreamFileWriter&) = delete;

    bool Open(const std::string& path, std::string* pError);
    bool Write(const void* data, size_t size, std::string* pError);
    bool Commit(std::string* pError);

private:
    void Abandon();

    int m_fd = -1;
    int m_dirFd = -1;
    bool m_bInPlace = false;      // a device or pipe
    std::string m_strTempName;    // in m_dirFd
    std::string m_strName;        // the target's name in m_dirFd
    std::string m_strLinkedPath;  // a file with several links: copied into at Commit
    unsigned m_nMode = 0;         // the replaced file's permissions
    bool m_bExists = false;
    unsigned long long m_nWritten = 0;
};
