#include <string>
#include <vector>

#include "app/Cli.h"

#ifdef TAVRIN_HAVE_UI
#include "ui/Application.h"
#endif

int main(int argc, char** argv)
{
    if (IsCommandLineCall(argc, argv))
        return RunCommandLine(argc, argv);
#ifdef TAVRIN_HAVE_UI
    const std::vector<std::string> files(argv + 1, argv + argc);
    return RunTavrinWindow(argc, argv, files);
#else
    PrintUsage(stderr);
    return 2;
#endif
}
