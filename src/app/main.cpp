#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "model/SafeText.h"
#include "model/Translate.h"

#include "ui/Application.h"
#include "ui/toolkit/App.h"

int main(int argc, char** argv)
{
    if (IsCommandLineCall(argc, argv)) {
        // The report lays text out with Qt's fonts, which need a GUI
        // application; it shows no window, so no display is needed.
        const bool bNeedsFonts = std::string(argv[1]) == "report";
        if (bNeedsFonts)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own warnings (a missing runtime folder of the offscreen
        // platform, say) are not the command's output.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", TerminalSafeText(text.toLocal8Bit().toStdString()).c_str());
        });
        // What a command uses of Qt speaks the user's language and has its
        // application.
        std::unique_ptr<QCoreApplication> pApp(bNeedsFonts ? new QGuiApplication(argc, argv)
                                                           : new QCoreApplication(argc, argv));
        std::setlocale(LC_NUMERIC, "C");
        InstallUserLanguage(ProcessLanguage());
        return RunCommandLine(argc, argv);
    }
    // The window takes file names only; an option here is a typing error.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            PrintUsageHint(FormatText(TR("未知的选项“%1”"), {argv[i]}));
            return 2;
        }
    }
    const std::vector<std::string> files(argv + 1, argv + argc);
    return RunTavrinWindow(argc, argv, files);
}
