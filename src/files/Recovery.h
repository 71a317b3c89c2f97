#pragma once

// Recovery files: while a window has unsaved changes its program is written
// now and then into the user's state folder, so that a crash or a kill does
// not take the work with it. Each window session has its own pair of files,
// named by its process ID, the process's start and a random part, so that a
// later session that gets the same process ID (a PID namespace, a reboot)
// never takes them for its own:
//   recovery-PID-START-RANDOM.prg   the program, as a program file
//   recovery-PID-START-RANDOM.info  "key=value" lines: "file=" the program
//       file it came from and "registers=" the register file loaded, as
//       absolute paths (either may be empty; older records hold them as
//       given, relative to a working folder they do not name), "time=" seconds since 1970 of the write, "pid=",
//       "start=" (the process's start in clock ticks since boot) and
//       "boot=" (the boot's ID) of the session that wrote them
// A clean exit removes them; the files of a session whose process no longer
// runs (gone, a zombie, or the PID now another process's) are what the next
// start offers to restore. Files of the older "recovery-PID" form count as
// another session's.
//
// The state folder is made 0700. A folder that another user owns or others
// can write is refused for writing and reading: anyone could plant files
// there. Files are never written or read through a symbolic link.

#include <ctime>
#include <string>
#include <vector>

class CProgramStore;

// Which window session wrote a recovery file.
struct RecoverySession {
    long nPid = 0;
    unsigned long long nStartTicks = 0;  // 0: unknown
    std::string strBootId;               // "": unknown
};

// This process.
RecoverySession GetCurrentRecoverySession();
// A process's start and the boot ID, as the current session would record
// them; nStartTicks 0 when the process does not run.
RecoverySession GetRecoverySessionOf(long nPid);
// Whether the session's process still runs: it exists, is no zombie and,
// where recorded, started when the session did, in this boot.
bool IsRecoverySessionRunning(const RecoverySession& session);

class CRecoveryFile {
public:
    CRecoveryFile(std::string strStateDir, const RecoverySession& session);
    // The session of the process nPid as it runs now.
    CRecoveryFile(std::string strStateDir, long nPid);

    // Writes both files (each atomically, the program first). False with a
    // reason when the folder or a file cannot be written; IsFolderRefused()
    // then tells whether the folder was refused as unsafe.
    bool Write(const CProgramStore& store, const std::string& strOriginalFile, std::time_t now,
               std::string* pError);
    bool Write(const CProgramStore& store, const std::string& strOriginalFile,
               const std::string& strRegisterFile, std::time_t now, std::string* pError);
    // Removes both files, if there are any.
    void Remove();
    // When Write last succeeded; 0 before that.
    std::time_t GetLastWrite() const { return m_tLastWrite; }
    bool IsFolderRefused() const { return m_bFolderRefused; }

    const std::string& GetProgramPath() const { return m_strProgramPath; }

private:
    std::string m_strStateDir;
    RecoverySession m_session;
    std::string m_strProgramPath;
    std::string m_strInfoPath;
    std::time_t m_tLastWrite = 0;
    bool m_bFolderRefused = false;
};

struct RecoveryCandidate {
    long nPid = 0;
    std::string strProgramPath;
    std::string strInfoPath;
    std::string strOriginalFile;  // "" for a program never saved
    std::string strRegisterFile;  // "" when none was loaded
    std::time_t tWritten = 0;
};

// The recovery files of sessions that no longer run, newest first; none
// when the folder is not safe.
std::vector<RecoveryCandidate> FindStaleRecoveries(const std::string& strStateDir);
// An older record's relative path is resolved against the folder that
// the other, absolute one names (the program's folder for the register
// file and the other way round); one that stays relative cannot be placed
// and is for the user to find.
void ResolveRecordedPaths(RecoveryCandidate& candidate);
bool IsAbsolutePath(const std::string& strPath);
// Reads a candidate's program file (a regular file of this user, at most
// the size a program file has). False when it cannot be read.
bool ReadRecoveryProgram(const RecoveryCandidate& candidate, std::vector<unsigned char>& bytes);
// Reads a .info text into the candidate (file, registers, time) and the
// session that wrote it (pid, start, boot); unknown keys, malformed lines
// and values out of range are skipped.
void ParseRecoveryInfo(const std::string& text, RecoveryCandidate& candidate, RecoverySession& session);
// Removes a candidate's files.
void RemoveRecovery(const RecoveryCandidate& candidate);
// "2026-12-30 07:30:12", local time.
std::string FormatLocalTime(std::time_t t);
// Whether the folder may hold recovery files: a real folder (no symbolic
// link) of this user that nobody else can write. pError says why not.
bool IsSafeStateFolder(const std::string& strStateDir, std::string* pError);
