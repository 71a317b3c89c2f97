#pragma once

#include <cstdio>

// The command-line face of tavrin: translate and list a procedure file
// without the window.

// True when the first argument is a command, help, version, any other
// option, or a name that is neither a command nor an existing file (a
// usage error); existing files open the window.
bool IsCommandLineCall(int argc, char** argv);

// Runs the command; the result is the exit code: 0 done, 1 a file could not
// be read or written, 2 the command line was wrong.
int RunCommandLine(int argc, char** argv);

void PrintUsage(std::FILE* stream);
