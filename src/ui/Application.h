#pragma once

#include <string>
#include <vector>

// Starts the window and opens each .prg or .ini given, as the open command
// would; returns the process exit code.
int RunTavrinWindow(int argc, char** argv, const std::vector<std::string>& files);

// True when the process can show windows (a display, or a Qt platform
// chosen by the environment).
bool HasDisplay();
