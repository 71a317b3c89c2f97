#pragma once

// Recovery files: while a window has unsaved changes its program is written
// now and then into the user's state folder, so that a crash or a kill does
// not take the work with it. Each running window has its own pair of files,
// named by its process ID:
//   recovery-PID.prg   the program, as a program file
//   recovery-PID.info  "file=" the program file it came from (may be empty),
//                      "time=" seconds since 1970 of the write
// A clean exit removes them; the files of a process that no longer runs are
// what the next start offers to restore.

#include <ctime>
#include <string>
#include <vector>

class CProgramStore;

class CRecoveryFile {
public:
    CRecoveryFile(std::string strStateDir, long nPid);

    // Writes both files (each atomically, the program first). False with a
    // reason when the folder or a file cannot be written.
    bool Write(const CProgramStore& store, const std::string& strOriginalFile, std::time_t now,
               std::string* pError);
    // Removes both files, if there are any.
    void Remove();
    // When Write last succeeded; 0 before that.
    std::time_t GetLastWrite() const { return m_tLastWrite; }

    const std::string& GetProgramPath() const { return m_strProgramPath; }

private:
    std::string m_strStateDir;
    std::string m_strProgramPath;
    std::string m_strInfoPath;
    std::time_t m_tLastWrite = 0;
};

struct RecoveryCandidate {
    long nPid = 0;
    std::string strProgramPath;
    std::string strInfoPath;
    std::string strOriginalFile;  // "" for a program never saved
    std::time_t tWritten = 0;
};

// The recovery files of processes that are no longer running, newest first.
std::vector<RecoveryCandidate> FindStaleRecoveries(const std::string& strStateDir);
// Removes a candidate's files.
void RemoveRecovery(const RecoveryCandidate& candidate);
// "2026-12-30 07:30:12", local time.
std::string FormatLocalTime(std::time_t t);
