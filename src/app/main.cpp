#include <cstdio>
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
    // The window takes file names only; an option here is a typing error.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "tavrin: unknown option '%s'\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        }
    }
#ifdef TAVRIN_HAVE_UI
    const std::vector<std::string> files(argv + 1, argv + argc);
    return RunTavrinWindow(argc, argv, files);
#else
    PrintUsage(stderr);
    return 2;
#endif
}
