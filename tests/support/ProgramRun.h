#pragma once

// Running a program (above all the tavrin executable) as a user runs it, and
// whole files read and written: shared by every test that does.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tavrin_test {

struct RunResult {
    int nExit = -1;  // 128 + the signal when a signal ended it
    std::string strOut;
    std::string strErr;
};

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);

// A new folder under the test framework's temporary folder ("…/" at the end),
// and its removal with everything in it.
std::string MakeScratchFolder(const std::string& strPrefix);
void RemoveScratchFolder(const std::string& strDir);

// Where a run's standard output goes: by default a file of the run's folder
// that is read back into strOut; else the given file, or a descriptor the
// caller reads.
struct RunOutput {
    std::string strPath;
    int nFd = -1;
};

// Starts the program (looked up on PATH when the name has no '/'), standard
// input from /dev/null, standard error into a file of strDir. Returns -1
// (and the test fails) when it cannot start.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& strDir, const RunOutput& output = RunOutput());
// Waits for the run; strOut is read only when output went to the folder.
RunResult FinishProgram(pid_t pid, const std::string& strDir, bool bReadStdout = true);
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& strDir);

#ifdef TAVRIN_EXE
// The tavrin executable this build made.
inline RunResult RunTavrin(const std::vector<std::string>& args, const std::string& strDir)
{
    return RunProgram(TAVRIN_EXE, args, strDir);
}
#endif

}  // namespace tavrin_test
