#pragma once

// The commands of the command line, one Cli<Name>.cpp each. Every command
// gets the whole argv; its own arguments start at argv[2].

#include "app/CliSupport.h"

namespace cli {

Outcome RunTranslate(int argc, char** argv);
Outcome RunList(int argc, char** argv);
Outcome RunSimulate(int argc, char** argv);
Outcome RunCheck(int argc, char** argv);
Outcome RunXref(int argc, char** argv);
Outcome RunText(int argc, char** argv);
Outcome RunBuild(int argc, char** argv);
Outcome RunDiff(int argc, char** argv);
Outcome RunGraph(int argc, char** argv);
Outcome RunTest(int argc, char** argv);

}  // namespace cli
