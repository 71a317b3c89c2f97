// Renders Tavrin's windows into PNG files, without a display: the main
// window with a program and its register description, the about box, the C
// preview, the state diagram, both editors in add and edit mode, the
// where-used windows, the check window, Qt's own dialogs as the window
// shows them (a question box and the save dialog with its overwrite
// question), and the simulator window running the program. The windows
// show on one 1024×768 screen, and the run fails when one of them, as it
// first shows, does not fit it.
//   tavrin_screenshots OUT_DIR PROGRAM.prg REGISTERS.ini
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "files/Recovery.h"
#include "files/WriteLog.h"
#include "link/ModbusClient.h"
#include "link/ModbusServer.h"
#include "model/Expression.h"
#include "model/Record.h"
#include "model/Translate.h"
#include "online/OnlineSession.h"
#include "ui/ConnectDlg.h"
#include "ui/GraphDlg.h"
#include "ui/MainDlg.h"
#include "ui/OnlineDlg.h"
#include "ui/RecoveryDlg.h"
#include "ui/ScenarioDlg.h"
#include "ui/SimulatorDlg.h"
#include "ui/SnapshotDlg.h"
#include "ui/WriteLogDlg.h"
#include "ui/res/Resource.h"
#include "ui/testing/ModalHooks.h"
#include "ui/testing/ScriptedResponders.h"
#include "ui/testing/UserActions.h"
#include "ui/toolkit/App.h"
#include "ui/widgets/GraphView.h"

namespace {

QString g_outDir;
int g_nFailures = 0;

// The screen the windows are shown on: the smallest one they must fit.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Every window, as it first shows, with its frame within the screen: a
// window that would put its title bar's buttons off a small screen fails
// the run, whether or not it is shot.
class CScreenFitCheck : public QObject {
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        if (pEvent->type() != QEvent::Show || !pWidget || !pWidget->isWindow() ||
            (pWidget->windowType() != Qt::Window && pWidget->windowType() != Qt::Dialog) ||
            !m_seen.insert(pWidget).second)
            return false;
        const QRect frame = pWidget->frameGeometry();
        if (frame.width() > kScreenWidth || frame.height() > kScreenHeight) {
            std::fprintf(stderr, "tavrin_screenshots: “%s” shows at %d×%d, more than a %d×%d screen\n",
                         pWidget->windowTitle().toUtf8().constData(), frame.width(), frame.height(),
                         kScreenWidth, kScreenHeight);
            ++g_nFailures;
        } else if (const QRect inside = pWidget->geometry();
                   !QRect(0, 0, kScreenWidth, kScreenHeight).contains(inside)) {
            // The platform here draws no title bar, so the window inside
            // its frame is what must be on the screen.
            std::fprintf(stderr, "tavrin_screenshots: “%s” shows at %d,%d %d×%d, partly off the screen\n",
                         pWidget->windowTitle().toUtf8().constData(), inside.x(), inside.y(), inside.width(),
                         inside.height());
            ++g_nFailures;
        }
        return false;
    }

private:
    std::set<const QWidget*> m_seen;
};

// The offscreen platform with one screen of that size, unless another
// platform was asked for.
void UseSmallScreen()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (pszPlatform && *pszPlatform && std::string(pszPlatform) != "offscreen")
        return;
    char szPath[] = "/tmp/tavrin-screen-XXXXXX.json";
    const int fd = ::mkstemps(szPath, 5);
    if (fd < 0)
        return;
    const std::string strConfig = "{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": " +
                                  std::to_string(kScreenWidth) +
                                  ", \"height\": " + std::to_string(kScreenHeight) +
                                  ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    const bool bWritten =
        ::write(fd, strConfig.data(), strConfig.size()) == static_cast<ssize_t>(strConfig.size());
    ::close(fd);
    if (bWritten)
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + std::string(szPath)).c_str(), 1);
    static std::string s_strConfigPath = szPath;  // removed at exit
    std::atexit([] { std::remove(s_strConfigPath.c_str()); });
}

void ShootWidget(QWidget* pWidget, const char* pszName)
{
    const QString path = g_outDir + "/" + pszName + ".png";
    if (!pWidget || !pWidget->grab().save(path)) {
        std::fprintf(stderr, "tavrin_screenshots: could not write %s\n", path.toLocal8Bit().constData());
        ++g_nFailures;
        return;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
}

void Shoot(CDialog& dlg, const char* pszName) { ShootWidget(dlg.GetWidget(), pszName); }

// Runs fn on the modal window (a Qt dialog, not one of ours) once it shows.
void WhenModal(std::function<void(QWidget*)> fn)
{
    QTimer::singleShot(50, qApp, [fn] { fn(QApplication::activeModalWidget()); });
}

// The discard question, then the save dialog over a file that exists and
// its overwrite question; each is answered so that nothing changes.
void ShootQtDialogs(CMainDlg& main)
{
    main.m_bModified = true;
    WhenModal([](QWidget* pModal) {
        ShootWidget(pModal, "question");
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal))
            pBox->button(QMessageBox::No)->click();
    });
    // Opening another program asks first; 否 keeps this one.
    const QString existing = g_outDir + "/program.prg";
    main.OpenFile(existing.toStdString());

    QFile file(existing);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    // The save dialog starts in the current file's folder: for these shots
    // the program belongs to no file, so it starts in the output folder
    // and nothing lands beside the example.
    const std::string strCurrentFile = main.m_strCurrentFile;
    main.m_strCurrentFile.clear();
    main.m_strLastFolder = g_outDir.toStdString();
    WhenModal([existing](QWidget* pModal) {
        ShootWidget(pModal, "save");
        auto* pName = pModal ? pModal->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        auto* pButtons = pModal ? pModal->findChild<QDialogButtonBox*>() : nullptr;
        if (!pName || !pButtons) {
            if (pModal)
                pModal->close();
            return;
        }
        pName->setText("program.prg");
        WhenModal([pModal](QWidget* pQuestion) {
            ShootWidget(pQuestion, "save-overwrite");
            if (auto* pBox = qobject_cast<QMessageBox*>(pQuestion))
                pBox->button(QMessageBox::No)->click();
            QTimer::singleShot(0, qApp, [pModal] { pModal->close(); });
        });
        pButtons->button(QDialogButtonBox::Save)->click();
    });
    main.OnSave();
    QFile::remove(existing);
    main.m_strCurrentFile = strCurrentFile;
    main.m_bModified = false;
}

// 文件 → 导出PDF…: the progress dialog while the report is made (grabbed
// though the export may end before it would show), then the box that says
// where the file went, answered 确定.
void ShootExport(CMainDlg& main)
{
    auto* pPoll = new QTimer(qApp);
    bool bProgressShot = false;
    QObject::connect(pPoll, &QTimer::timeout, [&main, pPoll, &bProgressShot] {
        if (!bProgressShot) {
            if (auto* pProgress = main.GetWidget()->findChild<QProgressDialog*>()) {
                bProgressShot = true;
                ShootWidget(pProgress, "export-progress");
            }
        }
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ShootWidget(pBox, "export-done");
            pPoll->stop();
            pPoll->deleteLater();
            pBox->button(QMessageBox::Ok)->click();
        }
    });
    pPoll->start(5);
    const QPointer<QTimer> poll(pPoll);
    const QString path = g_outDir + "/report.pdf";
    main.ExportReportPdf(path.toStdString());
    if (poll) {
        poll->stop();
        poll->deleteLater();
    }
    QFile::remove(path);
}

int RowOf(CMainDlg& main, int nKindBit)
{
    for (size_t i = 0; i < main.m_store.GetCount(); ++i) {
        if (((*main.m_store.GetAt(i))[0] & 1) == nKindBit)
            return static_cast<int>(i);
    }
    return -1;
}

// Opens an editor from the main window, shoots it and cancels it.
void ShootEditor(const char* pszName, const std::function<void()>& open)
{
    QueueModalHook([pszName](CDialog& dlg) {
        Shoot(dlg, pszName);
        dlg.EndDialog(IDCANCEL);
    });
    open();
}

// The dialog with a completion list that shows below one of its boxes (a
// window of its own), painted where it stands.
void ShootWithPopup(QWidget* pDialog, QWidget* pPopup, const char* pszName)
{
    if (!pDialog || !pPopup || !pPopup->isVisible()) {
        std::fprintf(stderr, "tavrin_screenshots: no completion list for %s\n", pszName);
        ++g_nFailures;
        return;
    }
    const QPoint at = pPopup->mapToGlobal(QPoint(0, 0)) - pDialog->mapToGlobal(QPoint(0, 0));
    const QPixmap dialog = pDialog->grab();
    const QPixmap popup = pPopup->grab();
    QPixmap canvas(std::max(dialog.width(), at.x() + popup.width()),
                   std::max(dialog.height(), at.y() + popup.height()));
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, dialog);
    painter.drawPixmap(at, popup);
    painter.end();
    const QString path = g_outDir + "/" + pszName + ".png";
    if (!canvas.save(path)) {
        ++g_nFailures;
        return;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
}

// Types into a box of the open editor as a user would.
void TypeInto(CDialog& dlg, int nId, const char* pszText)
{
    QWidget* pBox = dlg.GetDlgItem(nId) ? dlg.GetDlgItem(nId)->GetWidget() : nullptr;
    if (!pBox)
        return;
    dlg.GetWidget()->activateWindow();
    pBox->setFocus(Qt::TabFocusReason);
    if (auto* pLine = qobject_cast<QLineEdit*>(pBox))
        pLine->clear();
    QTest::keyClicks(pBox, QString::fromUtf8(pszText));
}

QWidget* CompletionPopup(CDialog& dlg, int nId)
{
    auto* pLine = dlg.GetDlgItem(nId) ? qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId)->GetWidget()) : nullptr;
    return pLine && pLine->completer() ? pLine->completer()->popup() : nullptr;
}

// The procedure editor: a register picked by name, a statement with the
// caret in it, the call target's list.
void ShootComposing(CMainDlg& main)
{
    QueueModalHook([](CDialog& dlg) {
        TypeInto(dlg, IDC_REG_ADDR, "S");
        ShootWithPopup(dlg.GetWidget(), CompletionPopup(dlg, IDC_REG_ADDR), "procedure-register-completion");
        if (QWidget* pPopup = CompletionPopup(dlg, IDC_REG_ADDR))
            pPopup->hide();
        TypeInto(dlg, IDC_REG_ADDR, "40");
        QTest::keyClick(dlg.GetDlgItem(IDC_REG_ADDR)->GetWidget(), Qt::Key_Return, Qt::ControlModifier);
        TypeInto(dlg, IDC_VALUE, "5");
        QTest::keyClick(dlg.GetDlgItem(IDC_VALUE)->GetWidget(), Qt::Key_Return, Qt::ControlModifier);
        QWidget* pDisplay = dlg.GetDlgItem(IDC_DISPLAY)->GetWidget();
        QTest::keyClicks(pDisplay, "+");
        TypeInto(dlg, IDC_VALUE, "1");
        QTest::keyClick(dlg.GetDlgItem(IDC_VALUE)->GetWidget(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(pDisplay, Qt::Key_Left);
        QTest::keyClick(pDisplay, Qt::Key_Left);
        Shoot(dlg, "procedure-caret");
        TypeInto(dlg, IDC_PROC_NUMBER, "");
        QTest::keyClicks(dlg.GetDlgItem(IDC_PROC_NUMBER)->GetWidget(), "1");
        ShootWithPopup(dlg.GetWidget(), CompletionPopup(dlg, IDC_PROC_NUMBER), "procedure-target-completion");
        if (QWidget* pPopup = CompletionPopup(dlg, IDC_PROC_NUMBER))
            pPopup->hide();
        dlg.EndDialog(IDCANCEL);
    });
    main.OnAddProcedure();
    QueueModalHook([](CDialog& dlg) {
        TypeInto(dlg, IDC_REG_ADDR, "");  // the focus; the text as an input method puts it
        // untranslated: a register name as typed
        dlg.GetDlgItem(IDC_REG_ADDR)->SetWindowText("速");
        ShootWithPopup(dlg.GetWidget(), CompletionPopup(dlg, IDC_REG_ADDR), "condition-register-completion");
        if (QWidget* pPopup = CompletionPopup(dlg, IDC_REG_ADDR))
            pPopup->hide();
        dlg.EndDialog(IDCANCEL);
    });
    main.OnAddCondition();
}

// Processes events until the test holds, for at most a few seconds.
bool WaitUntil(const std::function<bool()>& test)
{
    QElapsedTimer clock;
    clock.start();
    while (!test() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return test();
}

// The breakpoint: MODE back to 0 at pass 100, 运行 stops once procedure 2
// is current, and the plot marks the pass.
void ShootBreakpoint(CMainDlg& main)
{
    QueueModalHook([](CDialog& dlg) {
        auto& sim = static_cast<CSimulatorDlg&>(dlg);
        CSimSession& session = sim.GetSession();
        while (session.GetNextPass() < 100 && session.Step()) {
        }
        for (size_t i = 0; i < session.GetWatched().size(); ++i)
            if (session.GetWatched()[i].view.wAddress == 0x0010)
                session.WriteValue(static_cast<int>(i), "0", nullptr);
        // untranslated: a condition as typed
        sim.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("当前过程 == 2 AND REG[S32,TARGET_POSITION] >= 20000l");
        sim.OnRunPause();
        if (!WaitUntil([&] { return !session.IsRunning(); }))
            ++g_nFailures;
        QApplication::processEvents();
        Shoot(sim, "simulator-breakpoint");
        // Half retyped: the armed condition stays, and the line says so.
        // untranslated: a condition as typed
        sim.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("当前过程 == 2 AND REG[S32,TARGET_POSITION] >=");
        QApplication::processEvents();
        Shoot(sim, "simulator-breakpoint-retyped");
        sim.EndDialog(IDCANCEL);
    });
    main.OnSimulate();
}

// The simulator opened for a program whose settings keep a watch list of
// three registers and a breakpoint.
void ShootProgramSettings(CMainDlg& main)
{
    const ProgramSettings saved = main.m_settings;
    main.m_settings.listSimWatches = {"S32:0x0100", "U16:0x0010", "S16:0x0041"};
    main.m_settings.strBreakpoint = "REG[U16,MODE] == 0";
    QueueModalHook([](CDialog& dlg) {
        auto& sim = static_cast<CSimulatorDlg&>(dlg);
        for (int i = 0; i < 20; ++i) sim.OnStep();
        QApplication::processEvents();
        Shoot(sim, "simulator-program-settings");
        sim.EndDialog(IDCANCEL);
    });
    main.OnSimulate();
    main.m_settings = saved;
}

// The scenarios window on the example's scenarios and two that fail, then
// the simulator window a double-click on the first failure opens.
void ShootScenarios(CMainDlg& main)
{
    const QString path = g_outDir + "/scenarios.scn";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ++g_nFailures;
        return;
    }
    // untranslated: a scenario file's own words
    file.write("场景 启动\n@2 设置 REG[U16,MODE] = 0\n@3 期望 当前过程 == 2\n"
               "@3..10 期望 REG[S32,TARGET_POSITION] == 20000l\n@5 设置 REG[U16,MODE] = 1\n"
               "@5..200 最终 REG[S16,SPD+1] >= 100\n\n"
               "场景 不改 MODE 时不动\n@1..50 期望 REG[S32,TARGET_POSITION] == 0l\n\n"
               "场景 计数太慢\n@2 设置 REG[U16,MODE] = 0\n@5 设置 REG[U16,MODE] = 1\n"
               "@5..60 最终 REG[S16,SPD+1] >= 100\n\n"
               "场景 目标位置过早\n@2 设置 REG[U16,MODE] = 0\n@1..9 期望 REG[S32,TARGET_POSITION] == 0l\n");
    file.close();
    QueueModalHook([](CDialog& dlg) {
        auto& scenarios = static_cast<CScenarioDlg&>(dlg);
        scenarios.GetWidget()->resize(900, 420);
        if (!WaitUntil([&] { return scenarios.IsRunFinished(); }))
            ++g_nFailures;
        QApplication::processEvents();
        Shoot(scenarios, "scenarios");
        QueueModalHook([](CDialog& simDlg) {
            QApplication::processEvents();
            Shoot(simDlg, "simulator-scenario-failure");
            simDlg.EndDialog(IDCANCEL);
        });
        scenarios.OpenFailure(2);
        // Edited meanwhile so that it no longer reads: 重新运行 says where.
        QFile edited(g_outDir + "/scenarios.scn");
        if (edited.open(QIODevice::Append)) {
            // untranslated: a scenario file's own words
            edited.write("场景 改坏了\n@0 期望 当前过程 == 1\n");
            edited.close();
        }
        ClickButton(scenarios, IDC_SCN_RERUN);
        QApplication::processEvents();
        Shoot(scenarios, "scenarios-unreadable");
        scenarios.EndDialog(IDCANCEL);
    });
    main.RunScenarioFile(path.toStdString());
}

// The simulator running the program: the mode register switched to 0 and
// back, as an engineer would, so that the procedure changes on the plot.
void ShootSimulator(CMainDlg& main)
{
    QueueModalHook([](CDialog& dlg) {
        auto& sim = static_cast<CSimulatorDlg&>(dlg);
        CSimSession& session = sim.GetSession();
        int nMode = -1;
        for (size_t i = 0; i < session.GetWatched().size(); ++i)
            if (session.GetWatched()[i].view.wAddress == 0x0010)
                nMode = static_cast<int>(i);
        auto stepTo = [&](int nPass) {
            while (session.GetNextPass() < nPass && session.Step()) {
            }
        };
        stepTo(1200);
        if (nMode >= 0)
            session.WriteValue(nMode, "0", nullptr);
        stepTo(1500);
        if (nMode >= 0)
            session.WriteValue(nMode, "1", nullptr);
        stepTo(2999);
        sim.OnStep();
        sim.OnRunPause();
        QApplication::processEvents();
        Shoot(sim, "simulator");
        sim.OnRunPause();
        sim.EndDialog(IDCANCEL);
    });
    main.OnSimulate();
}

// The Modbus slave's dialog, and the window serving its run on a free port.
void ShootSimulatorSlave(CMainDlg& main)
{
    QueueModalHook([](CDialog& dlg) {
        auto& sim = static_cast<CSimulatorDlg&>(dlg);
        sim.OnStep();
        QueueModalHook([](CDialog& slave) {
            Shoot(slave, "simulator-slave-dialog");
            slave.GetDlgItem(IDC_SLAVE_PORT)->SetWindowText("0");
            ClickButton(slave, IDOK);
        });
        sim.OnSlave();
        QApplication::processEvents();
        Shoot(sim, "simulator-slave");
        sim.OnSlave();
        sim.EndDialog(IDCANCEL);
    });
    main.OnSimulate();
}

// An environment variable set for a shot, and put back as it was after it.
class CScopedEnvironment {
public:
    CScopedEnvironment(const char* pszName, const std::string& strValue) : m_pszName(pszName)
    {
        const char* pszOld = std::getenv(pszName);
        m_bWasSet = pszOld != nullptr;
        m_strOld = pszOld ? pszOld : "";
        setenv(pszName, strValue.c_str(), 1);
    }
    ~CScopedEnvironment()
    {
        if (m_bWasSet)
            setenv(m_pszName, m_strOld.c_str(), 1);
        else
            unsetenv(m_pszName);
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const char* m_pszName;
    std::string m_strOld;
    bool m_bWasSet = false;
};

// The connect window as it first shows and with a refused address, then
// the online window beside the main one, on a drive of plain words on a
// loopback port that a client moves meanwhile: the mode steps, the target
// position ramps, the speed swings; a write and its read-back on its line.
// Then the window narrowed as far as it goes.
void ShootOnline(CMainDlg& main)
{
    // A connection that connects is remembered in the output folder, not in
    // the user's settings; its write goes into a record of the shots' writes.
    const CScopedEnvironment config("XDG_CONFIG_HOME",
                                    QDir(g_outDir).absolutePath().toLocal8Bit().toStdString() + "/config");
    const CScopedEnvironment state("XDG_STATE_HOME",
                                   QDir(g_outDir).absolutePath().toLocal8Bit().toStdString() + "/state");
    auto pBank = std::make_unique<CPlainRegisterBank>();
    CModbusServer server;
    ModbusServerSettings serverSettings;
    serverSettings.nPort = 0;
    std::string strError;
    if (!server.Start(serverSettings, *pBank, nullptr, &strError)) {
        std::fprintf(stderr, "tavrin_screenshots: no drive to show online: %s\n", strError.c_str());
        ++g_nFailures;
        return;
    }
    // A port nobody listens on: one taken from the system and given back.
    int nRefused = 1;
    if (const int fd = ::socket(AF_INET, SOCK_STREAM, 0); fd >= 0) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            nRefused = ntohs(addr.sin_port);
        ::close(fd);
    }
    auto tryPort = [](CDialog& dlg, int nPort) {
        dlg.GetDlgItem(IDC_CON_PORT)->SetWindowText(std::to_string(nPort));
        dlg.GetDlgItem(IDC_CON_INTERVAL)->SetWindowText("20");
        ClickButton(dlg, IDOK);
        QElapsedTimer clock;
        clock.start();
        while (!dlg.IsEnded() && static_cast<CConnectDlg&>(dlg).IsTrying() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    QueueModalHook([&](CDialog& dlg) {
        Shoot(dlg, "online-connect");
        tryPort(dlg, nRefused);
        Shoot(dlg, "online-connect-refused");
        tryPort(dlg, server.GetPort());
    });
    main.OnOnlineConnect();
    if (!main.m_pOnlineDlg || !main.m_pOnlineDlg->GetWidget()) {
        std::fprintf(stderr, "tavrin_screenshots: the online window did not open\n");
        ++g_nFailures;
        return;
    }
    COnlineDlg& online = *main.m_pOnlineDlg;
    CModbusClient client;
    LinkError error;
    client.Connect(main.m_pOnline->GetSettings().link, error);
    for (int i = 0; i < 150; ++i) {
        const int32_t nPosition = 400 * i;
        const uint16_t position[2] = {static_cast<uint16_t>(nPosition),
                                      static_cast<uint16_t>(nPosition >> 16)};
        client.WriteWord(0x0010, static_cast<uint16_t>((i / 40) % 2), error);
        client.WriteWords(0x0100, position, 2, error);
        client.WriteWord(0x0041, static_cast<uint16_t>(static_cast<int16_t>(1500 * std::sin(i / 12.0))),
                         error);
        if (i == 100)
            main.m_pOnline->WriteValue(1, "7", nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        online.Refresh();
        QApplication::processEvents();
    }
    Shoot(online, "online");
    // The trigger: armed for MODE's return to 0, then the trace frozen
    // around it with its line.
    online.SetTriggerTexts("REG[U16,MODE] == 0", "25", "25");
    ClickButton(online, IDC_ONL_TRIG_ARM);
    for (int i = 150; i < 200 && main.m_pOnline->GetTriggerState() != ONLTRIG_FROZEN; ++i) {
        const int32_t nPosition = 400 * i;
        const uint16_t position[2] = {static_cast<uint16_t>(nPosition),
                                      static_cast<uint16_t>(nPosition >> 16)};
        client.WriteWord(0x0010, static_cast<uint16_t>((i / 40) % 2), error);
        client.WriteWords(0x0100, position, 2, error);
        client.WriteWord(0x0041, static_cast<uint16_t>(static_cast<int16_t>(1500 * std::sin(i / 12.0))),
                         error);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        online.Refresh();
        QApplication::processEvents();
    }
    online.Refresh();
    Shoot(online, "online-trigger");
    const QSize size = online.GetWidget()->size();
    online.GetWidget()->resize(1, 1);
    QApplication::processEvents();
    online.Refresh();
    Shoot(online, "online-narrow");
    // The drive gone: the state and the reason under it.
    online.GetWidget()->resize(size);
    server.Stop();
    QElapsedTimer clock;
    clock.start();
    while (main.m_pOnline->GetStats().nState != POLL_DOWN && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        online.Refresh();
    }
    Shoot(online, "online-down");
    online.EndDialog(IDCANCEL);
    main.OnOnlineDisconnect();
    main.m_pOnlineDlg.reset();
}

// The backup window done, the comparison of a drive with a snapshot before
// and after a restore of the checked rows, and the record of writes; on a
// drive of plain words on a loopback port. Nothing goes into the user's
// record of writes.
void ShootSnapshots(CMainDlg& main)
{
    auto pBank = std::make_unique<CPlainRegisterBank>();
    pBank->m_aWords[0x10] = 1;
    pBank->m_aWords[0x40] = 1500;
    pBank->m_aWords[0x41] = 20;
    CModbusServer server;
    ModbusServerSettings serverSettings;
    serverSettings.nPort = 0;
    std::string strError;
    if (!server.Start(serverSettings, *pBank, nullptr, &strError)) {
        std::fprintf(stderr, "tavrin_screenshots: no drive for the snapshots: %s\n", strError.c_str());
        ++g_nFailures;
        return;
    }
    OnlineSettings settings;
    settings.link.address.strHost = "127.0.0.1";
    settings.link.address.nPort = server.GetPort();
    const auto waitUntil = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const std::string folder = QDir(g_outDir).absolutePath().toStdString();
    Snapshot snapshot;
    snapshot.entries = PlanSnapshot(main.m_regTable, {});
    snapshot.info.strRegisterFile = "registers.ini";
    QueueModalHook([&](CDialog& dlg) {
        waitUntil([&] { return !dlg.GetDlgItem(IDC_SNAP_STOP)->IsWindowEnabled(); });
        Shoot(dlg, "snapshot-backup");
        dlg.EndDialog(IDCANCEL);
    });
    CBackupDlg backup(settings, snapshot, folder + "/snapshot-shot.txt", &main);
    backup.DoModal();
    QFile::remove(QString::fromStdString(folder + "/snapshot-shot.txt"));

    // The snapshot wants other values than the drive holds; one word it
    // keeps as refused.
    Snapshot wanted = snapshot;
    for (SnapshotEntry& entry : wanted.entries) {
        if (entry.view.wAddress == 0x10)
            entry.nBits = 3;
        else if (entry.view.wAddress == 0x40)
            entry.nBits = 1200;
        else if (entry.view.wAddress == 0x43)
            entry.bRefused = true;
        else if (entry.view.wAddress == 0x100)
            entry.nBits = 5000;
    }
    CScriptedMessageBoxes boxes;
    boxes.QueueAnswer(IDYES);
    QueueModalHook([&](CDialog& dlg) {
        auto& compare = static_cast<CSnapshotCompareDlg&>(dlg);
        waitUntil([&] { return !compare.IsWorking(); });
        Shoot(dlg, "snapshot-compare");
        ClickButton(dlg, IDC_SNAP_RESTORE);
        waitUntil([&] { return !compare.IsWorking(); });
        Shoot(dlg, "snapshot-restored");
        dlg.EndDialog(IDCANCEL);
    });
    // untranslated: a sample file name
    CSnapshotCompareDlg compare(settings, wanted, "demo-参数快照.txt", true, SnapshotRecordSink(), &main);
    compare.DoModal();
    server.Stop();

    const std::string logPath = folder + "/writes-shot.log";
    QFile::remove(QString::fromStdString(logPath));
    const char* const records[][6] = {
        {"2027-01-03T09:12:40.118Z", "U16:MODE", "1", "3", "3", "ok"},
        {"2027-01-03T09:12:40.131Z", "U16:SPD", "1500", "1200", "1200", "ok"},
        {"2027-01-03T09:30:02.904Z", "S32:TARGET_POSITION", "0", "5000", "0", "not-stuck"},
        {"2027-01-03T10:05:17.560Z", "U16:0x0300", "", "5", "", "refused"},
    };
    const char* const sources[] = {"restore", "restore", "online", "write"};
    for (size_t i = 0; i < 4; ++i) {
        WriteRecord record;
        record.strTime = records[i][0];
        record.strUser = "engineer";
        record.strHost = "commissioning-01";
        record.strConnection = "tcp://192.168.1.20:502";
        record.strRegister = records[i][1];
        record.strBefore = records[i][2];
        record.strWritten = records[i][3];
        record.strReadBack = records[i][4];
        record.strResult = records[i][5];
        record.strSource = sources[i];
        AppendWriteRecord(logPath, record, nullptr);
    }
    QueueModalHook([&](CDialog& dlg) {
        Shoot(dlg, "write-log");
        dlg.EndDialog(IDCANCEL);
    });
    CWriteLogDlg log(logPath, &main);
    log.DoModal();
    QFile::remove(QString::fromStdString(logPath));
}

// The simulator at its default size with eight registers plotted: every
// lane has its name and type, the values column holds S32 and FP32 values.
void ShootSimulatorEight(CMainDlg& main)
{
    QueueModalHook([](CDialog& dlg) {
        auto& sim = static_cast<CSimulatorDlg&>(dlg);
        CSimSession& session = sim.GetSession();
        // Added as the user adds them: type, address or name, Enter.
        for (const auto& [type, pszAddress] : {std::pair<ScalarType, const char*>{SCALAR_S16, "SPD"},
                                               {SCALAR_FP32, "SPD+2"},
                                               {SCALAR_U32, "0x0200"},
                                               {SCALAR_S32, "0x0300"}}) {
            sim.m_editAddAddress.SetWindowText(pszAddress);
            sim.m_addType.SetCurSel(type);
            sim.OnAddRegister();
        }
        for (int i = 0; i < static_cast<int>(session.GetWatched().size()); ++i) {
            const RegisterView view = session.GetWatched()[static_cast<size_t>(i)].view;
            if (view.wAddress == 0x0042)
                session.WriteValue(i, "-3.40282347e+38", nullptr);
            if (view.wAddress == 0x0300)
                session.WriteValue(i, "-2147483648", nullptr);
        }
        for (int i = 0; i < 40; ++i) session.Step();
        session.WriteValue(0, "0", nullptr);
        for (int i = 0; i < 20; ++i) session.Step();
        session.WriteValue(0, "1", nullptr);
        for (int i = 0; i < 39; ++i) session.Step();
        sim.OnStep();
        QApplication::processEvents();
        Shoot(sim, "simulator-eight");
        sim.EndDialog(IDCANCEL);
    });
    main.OnSimulate();
}

// The diagram with the simulator opened from it, as they stand on a
// 1920×1080 screen: side by side, the node of the procedure that ran marked.
void ShootGraphWithSimulator(CMainDlg& main)
{
    QueueModalHook([&main](CDialog& dlg) {
        auto& graph = static_cast<CGraphDlg&>(dlg);
        graph.GetWidget()->resize(820, 640);
        graph.GetWidget()->move(20, 40);
        QCoreApplication::processEvents();
        graph.GetView()->WaitForLayout();
        graph.GetView()->FitToWindow();
        QueueModalHook([&graph](CDialog& simDlg) {
            auto& sim = static_cast<CSimulatorDlg&>(simDlg);
            CSimSession& session = sim.GetSession();
            sim.OnStep();
            session.WriteValue(0, "0", nullptr);
            sim.OnStep();
            QApplication::processEvents();
            const QRect screen(0, 0, 1920, 1080);
            QWidget* pGraph = graph.GetWidget();
            QWidget* pSim = sim.GetWidget();
            const QRect place = CSimulatorDlg::PlaceBeside(pGraph->geometry(), pSim->size(), screen, nullptr);
            QImage image(screen.size(), QImage::Format_RGB32);
            image.fill(QColor(90, 110, 130));
            QPainter painter(&image);
            painter.drawPixmap(pGraph->geometry().topLeft(), pGraph->grab());
            painter.drawPixmap(place.topLeft(), pSim->grab());
            painter.end();
            const QString path = g_outDir + "/graph-simulator.png";
            if (!image.save(path)) {
                std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
                ++g_nFailures;
            }
            sim.EndDialog(IDCANCEL);
        });
        ClickButton(graph, IDC_GRAPH_SIMULATE);
        graph.EndDialog(IDCANCEL);
    });
    main.OnGraph();
}

// The recovery box as the next start shows it.
void ShootRecovery(CMainDlg& main)
{
    CRecoveryDlg dlg(&main);
    dlg.m_strText = FormatText(TR("上次运行时有未保存的修改（%1），保存于 %2。\n要恢复这些修改吗？"),
                               // untranslated: a sample file name
                               {"驱动器调试程序-第二版.prg", FormatLocalTime(std::time(nullptr))});
    QueueModalHook([](CDialog& box) {
        Shoot(box, "recovery");
        box.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

// A few faults, as a foreign file could bring them, for the check window.
void AddFaults(CMainDlg& main)
{
    CExpression call(1), division(1);
    call.AddToken(TK_CALL, 9);
    division.AddToken(TK_REG_S16, 0x41);
    division.AddToken(TK_EQ, 0);
    division.AddToken(TK_REG_S16, 0x41);
    division.AddToken(TK_DIV, 0);
    division.AddToken(TK_S16, 0);
    main.m_store.Append(BuildProcedureRecord(5, EXEC_ALWAYS, {&call, &division}));
    main.m_store.Append(BuildProcedureRecord(6, EXEC_COND_ONCE, {}));
    CExpression test(0);
    test.AddToken(TK_REG_U16, 0x10);
    test.AddToken(TK_GT, 0);
    test.AddToken(TK_U16, 2);
    main.m_store.Append(BuildConditionRecord(140, 3, 2, TARGET_NONE, test));
    main.RefreshList();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tavrin_screenshots OUT_DIR PROGRAM.prg REGISTERS.ini\n");
        return 2;
    }
    UseSmallScreen();
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);
    EnsureApplication();
    CScreenFitCheck fitCheck;
    qApp->installEventFilter(&fitCheck);
    if (QScreen* pScreen = QGuiApplication::primaryScreen();
        pScreen && pScreen->size() != QSize(kScreenWidth, kScreenHeight)) {
        std::fprintf(stderr, "tavrin_screenshots: the screen is %d×%d, not %d×%d\n", pScreen->size().width(),
                     pScreen->size().height(), kScreenWidth, kScreenHeight);
        ++g_nFailures;
    }
    std::setlocale(LC_NUMERIC, "C");

    CMainDlg main;
    main.m_initialFiles = {argv[2], argv[3]};
    QueueModalHook([](CDialog& dlg) {
        auto& main = static_cast<CMainDlg&>(dlg);
        Shoot(main, "main");

        QueueModalHook([](CDialog& about) {
            Shoot(about, "about");
            about.EndDialog(IDOK);
        });
        main.OnAbout();

        QueueModalHook([](CDialog& preview) {
            Shoot(preview, "preview");
            preview.EndDialog(IDCANCEL);
        });
        main.OnTranslate();

        QueueModalHook([&main](CDialog& dlg) {
            auto& graph = static_cast<CGraphDlg&>(dlg);
            graph.GetWidget()->resize(1000, 640);
            QCoreApplication::processEvents();
            graph.GetView()->WaitForLayout();
            graph.GetView()->FitToWindow();
            Shoot(graph, "graph");
            graph.SetHighlightedProcedure(1);
            graph.GetView()->ZoomBy(1.6);
            Shoot(graph, "graph-highlight");
            // Procedure 1 run always: condition 128 on it is never evaluated (grey).
            if (Record* pProc = main.m_store.Find(ITEM_PROCEDURE, 1); pProc && pProc->size() > PROC_MODE) {
                const uint8_t nMode = (*pProc)[PROC_MODE];
                (*pProc)[PROC_MODE] = EXEC_ALWAYS;
                graph.SetHighlightedProcedure(-1);
                graph.Rebuild();
                graph.GetView()->WaitForLayout();
                graph.GetView()->FitToWindow();
                QCoreApplication::processEvents();  // the scroll bars follow the zoom
                Shoot(graph, "graph-greyed");
                (*pProc)[PROC_MODE] = nMode;
            }
            graph.EndDialog(IDCANCEL);
        });
        main.OnGraph();

        ShootEditor("condition-add", [&] { main.OnAddCondition(); });
        ShootEditor("procedure-add", [&] { main.OnAddProcedure(); });
        ShootComposing(main);
        for (auto [nKind, pszName] :
             {std::pair<int, const char*>{1, "condition-edit"}, {0, "procedure-edit"}}) {
            const int nRow = RowOf(main, nKind);
            if (nRow < 0)
                continue;
            SelectListEntry(main, IDC_LIST, nRow);
            ShootEditor(pszName, [&] { main.OnEditItem(nullptr, nullptr); });
        }
        ShootQtDialogs(main);
        ShootExport(main);
        ShootSimulator(main);
        ShootSimulatorEight(main);
        ShootGraphWithSimulator(main);
        ShootRecovery(main);
        ShootBreakpoint(main);
        ShootProgramSettings(main);
        ShootScenarios(main);
        ShootSimulatorSlave(main);
        ShootOnline(main);
        ShootSnapshots(main);
        ShootEditor("xref-register", [&] { main.ShowRegisterReferences(0x0041); });
        ShootEditor("xref-item", [&] { main.ShowItemReferences(1); });
        ShootEditor("check", [&] { main.OnCheck(); });
        AddFaults(main);
        ShootEditor("check-findings", [&] { main.OnCheck(); });
        main.m_bModified = false;
        main.EndDialog(IDCANCEL);
    });
    main.DoModal();
    return g_nFailures == 0 ? 0 : 1;
}
