#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Cli.h"

#include "ui/Application.h"
#include "ui/toolkit/App.h"

int main(int argc, char** argv)
{
    if (IsCommandLineCall(argc, argv)) {
        // What a command uses of Qt speaks Chinese and has its application.
        QCoreApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        InstallQtChineseTranslation();
        return RunCommandLine(argc, argv);
    }
    // The window takes file names only; an option here is a typing error.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            PrintUsageHint(std::string("未知的选项“") + argv[i] + "”");
            return 2;
        }
    }
    const std::vector<std::string> files(argv + 1, argv + argc);
    return RunTavrinWindow(argc, argv, files);
}
