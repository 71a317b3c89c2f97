#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tavrin_test {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string MakeScratchFolder(const std::string& strPrefix)
{
    std::string pattern = ::testing::TempDir() + strPrefix + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder from " << pattern;
        return std::string();
    }
    return pattern + "/";
}

void RemoveScratchFolder(const std::string& strDir)
{
    if (strDir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(strDir, ec);
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& strDir, const RunOutput& output)
{
    const std::string outPath = output.strPath.empty() ? strDir + ".stdout" : output.strPath;
    const std::string errPath = strDir + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output.nFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, output.nFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return -1;
    }
    return pid;
}

RunResult FinishProgram(pid_t pid, const std::string& strDir, bool bReadStdout)
{
    RunResult result;
    if (pid < 0)
        return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (bReadStdout)
        result.strOut = ReadWhole(strDir + ".stdout");
    result.strErr = ReadWhole(strDir + ".stderr");
    return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& strDir)
{
    return FinishProgram(StartProgram(program, args, strDir), strDir);
}

}  // namespace tavrin_test
