#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The command-line face of tavrin: every command that works on a program
// without the window.

// True when the first argument is a command, help, version, any other
// option, or a name that is neither a command nor an existing file (a
// usage error); existing files open the window.
bool IsCommandLineCall(int argc, char** argv);

// Runs the command; the result is the exit code: 0 done, 1 a file could not
// be read or written, 2 the command line was wrong, 3 a simulated fault.
int RunCommandLine(int argc, char** argv);

// The whole usage text, as --help prints it.
void PrintUsage(std::FILE* stream);
// A usage error on stderr: the reason, then where the usage is.
void PrintUsageHint(const std::string& reason);
// The form of every way to call tavrin, one line each, in the usage's
// order: the window, each command, --help and --version.
std::vector<std::string> GetSynopses();
