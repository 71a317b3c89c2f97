// What is set up around a program stays with it (程序.tavrin), driven like a
// user: the simulator opens with the file's watches and breakpoint, hands
// back what it was left with, the save writes it, a damaged file is said
// once and the program opens anyway.

#include <QElapsedTimer>

#include "../link/client_test_support.h"
#include "files/ProgramSettings.h"
#include "files/Recovery.h"
#include "files/UserFiles.h"
#include "main_window_test_support.h"
#include "online/OnlineSession.h"
#include "toolkit_test_support.h"
#include "ui/ConnectDlg.h"
#include "ui/OnlineDlg.h"
#include "ui/ScenarioDlg.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"

namespace {

// Drives the real main window on a copy of demo.prg kept in the temp folder, with a settings file
// of the same base name beside it. Only the program's path is ever given to Run, so the window has
// to find the settings by itself. Each test writes or leaves out that file, works the windows
// through Simulate or a queued modal hook, and then reads the file back with ReadSettings. Hooks
// and scripted dialogs must be queued before the call that opens the window they answer, since
// that call returns only once the window has closed.
class ProgramSettingsWindows : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_strProgram = Put("程序.prg", Bytes(Example("demo.prg")));
        // Only the path is formed here. No settings file exists until a test calls WriteSettings
        // or the program saves one.
        m_strSettings = TempPath("程序.tavrin");
    }
    void WriteSettings(const std::string& text) const
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(WriteFileAtomic(m_strSettings, text.data(), text.size(), nullptr));
    }
    ProgramSettings ReadSettings() const
    {
        ProgramSettings settings;
        std::string text, error;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form. After a failure the caller still gets whatever was parsed so far.
        EXPECT_TRUE(ReadFileBytes(m_strSettings, text, &error)) << error;
        EXPECT_TRUE(ParseProgramSettings(text, settings, &error)) << error;
        return settings;
    }
    // The simulator of the main window's program; body sees it open and
    // changes it, then it is closed.
    static void Simulate(CMainDlg& main, const std::function<void(CSimulatorDlg&)>& body)
    {
        // Queued before OnSimulate, which blocks while the simulator is open. The hook holds body
        // by reference, so it has to run before Simulate returns.
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CSimulatorDlg&>(d);
            body(dlg);
            // Closing with cancel is enough: the tests below expect the watches and the breakpoint
            // to be handed back all the same.
            dlg.EndDialog(IDCANCEL);
        });
        main.OnSimulate();
    }
    // "TYPE:0x0100" per row, as the table shows them.
    static std::vector<std::string> Rows(CSimulatorDlg& dlg)
    {
        std::vector<std::string> rows;
        // Column 3 is the type and column 0 the address. Joined this way a row has the form of a
        // "watch =" value in the file, so rows and saved lists can be compared with the same
        // strings.
        for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
            rows.push_back(dlg.m_registers.GetItemText(i, 3) + ":" + dlg.m_registers.GetItemText(i, 0));
        return rows;
    }
    static std::string Text(CSimulatorDlg& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }
    static bool WaitFor(const std::function<bool()>& condition, int nMs = 5000)
    {
        // Events are handled in slices of up to 5 ms so that the windows keep working during the
        // wait. The condition is called many times and once more at the end, so it must be free of
        // side effects; one that comes true on the last pass still counts.
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    std::string m_strProgram, m_strSettings;
};

// What the simulator lists for demo.prg when no settings name any watches. Tests use lists that
// differ from this one, so that defaults cannot pass for settings.
const std::vector<std::string> kProgramsRegisters = {"U16:0x0010", "U16:0x0020", "S16:0x0041", "S32:0x0100"};

TEST_F(ProgramSettingsWindows, SimulatorOpensWithTheFilesWatchesAndTheSaveKeepsWhatItWasLeftWith)
{
    // The watches stand in the opposite order to the defaults, S32 before U16, so the row check
    // also proves that the file's order is kept. The [plot] section is one the program does not
    // know.
    WriteSettings("# tavrin program settings 1\n[simulator]\nwatch = S32:0x0100\nwatch = U16:0x0010\n"
                  "breakpoint = REG[U16,0x0010] == 7\n[online]\nconnection = tcp://127.0.0.1:1502\n"
                  "[plot]\ncolour = red\n");
    Run({m_strProgram}, [&](CMainDlg& main) {
        ASSERT_EQ(main.m_strCurrentFile, m_strProgram);
        Simulate(main, [&](CSimulatorDlg& dlg) {
            EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"S32:0x0100", "U16:0x0010"}));
            EXPECT_EQ(Text(dlg, IDC_SIM_BREAK), "REG[U16,0x0010] == 7");
            // The box showing the text and the condition being armed are checked apart: opening
            // the simulator must do both without a click.
            EXPECT_EQ(dlg.GetArmedBreakpoint(), "REG[U16,0x0010] == 7");
            // The user adds a register and types another condition.
            dlg.GetDlgItem(IDC_SIM_ADD_ADDRESS)->SetWindowText("0x0300");
            // The type is left as the dialog offers it, which is why the new watch is expected as
            // S16:0x0300, at the end of the list.
            dlg.OnAddRegister();
            dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("当前过程 == 2");
        });
        // Handed back when it closed, written by the save; the program is
        // as it was.
        EXPECT_FALSE(main.m_bModified);
        // The program itself is unmodified, so this save has to write the settings on their own
        // account.
        main.OnQuickSave();
        const ProgramSettings saved = ReadSettings();
        EXPECT_EQ(saved.listSimWatches, (std::vector<std::string>{"S32:0x0100", "U16:0x0010", "S16:0x0300"}));
        EXPECT_EQ(saved.strBreakpoint, "当前过程 == 2");
        // What the windows did not touch, and what a later version wrote, stay.
        EXPECT_EQ(saved.strConnection, "tcp://127.0.0.1:1502");
        // Stops before the index below if the unknown entry was lost.
        ASSERT_EQ(saved.listOther.size(), 1u);
        EXPECT_EQ(saved.listOther[0].strValue, "red");
    });
    // Opened again, it shows the same.
    Run({m_strProgram}, [&](CMainDlg& main) {
        Simulate(main, [&](CSimulatorDlg& dlg) {
            EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"S32:0x0100", "U16:0x0010", "S16:0x0300"}));
            EXPECT_EQ(dlg.GetArmedBreakpoint(), "当前过程 == 2");
        });
    });
}

TEST_F(ProgramSettingsWindows, ADamagedFileIsSaidOnceAndTheProgramOpensWithDefaults)
{
    const std::string damaged = "# tavrin program settings 1\n[simulator\nwatch = U16:0x0010\n";
    WriteSettings(damaged);
    // Set up before Run, because the message appears while the program is being opened.
    CScriptedMessageBoxes boxes;
    Run({m_strProgram}, [&](CMainDlg& main) {
        EXPECT_EQ(main.m_strCurrentFile, m_strProgram);
        EXPECT_GT(main.m_store.GetCount(), 0u);
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strText,
                  "程序设置“程序.tavrin”已损坏（第 2 行：节名应写作 [名称]）；使用默认设置");
        Simulate(main, [&](CSimulatorDlg& dlg) {
            EXPECT_EQ(Rows(dlg), kProgramsRegisters);
            EXPECT_EQ(Text(dlg, IDC_SIM_BREAK), "");
        });
        // Saving with nothing set up leaves the file for the user to mend.
        main.OnQuickSave();
        // Compared byte for byte, since the file cannot be parsed. The simulator was opened and
        // closed before the save, which must not count as something set up.
        EXPECT_EQ(Bytes(m_strSettings), std::vector<uint8_t>(damaged.begin(), damaged.end()));
        // Back to it by undo after another program: said once already.
        ASSERT_TRUE(main.OpenFile(Put("other.prg", Bytes(Example("demo.prg")))));
        main.OnUndo();
        ASSERT_EQ(main.m_strCurrentFile, m_strProgram);
        EXPECT_EQ(boxes.GetCount(), 1u);
        // Something set up replaces it.
        Simulate(main,
                 [&](CSimulatorDlg& dlg) { dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("当前过程 == 1"); });
        main.OnQuickSave();
        // Parsing succeeds now, so the damaged text was replaced as a whole and not added to.
        EXPECT_EQ(ReadSettings().strBreakpoint, "当前过程 == 1");
        EXPECT_EQ(boxes.GetCount(), 1u);
    });
}

TEST_F(ProgramSettingsWindows, LeavingAnUnchangedProgramKeepsWhatWasSetUpForIt)
{
    // The same content under another name, so both programs have the same default registers and a
    // different list can only come from settings.
    const std::string other = Put("other.prg", Bytes(Example("demo.prg")));
    Run({m_strProgram}, [&](CMainDlg& main) {
        // Looking only makes no file.
        Simulate(main, [&](CSimulatorDlg& dlg) { EXPECT_EQ(Rows(dlg), kProgramsRegisters); });
        main.OnQuickSave();
        EXPECT_TRUE(Bytes(m_strSettings).empty());
        Simulate(main, [&](CSimulatorDlg& dlg) {
            // Row 0 is U16:0x0010, so the other three rows remain, in their order.
            dlg.m_registers.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            dlg.OnRemoveRegisters();
        });
        // Watches are not part of the program, so removing one must not mark it as changed.
        // Leaving it therefore cannot count on a save of the program to keep the list.
        EXPECT_FALSE(main.m_bModified);
        // Another program opened: the list stays with the one left.
        ASSERT_TRUE(main.OpenFile(other));
        // No save was asked for since the row was removed; opening the other program must have
        // written the file.
        EXPECT_EQ(ReadSettings().listSimWatches,
                  (std::vector<std::string>{"U16:0x0020", "S16:0x0041", "S32:0x0100"}));
        // The shortened list must not carry over to a program that has no settings of its own.
        Simulate(main, [&](CSimulatorDlg& dlg) { EXPECT_EQ(Rows(dlg), kProgramsRegisters); });
        // Undo goes back to the first program, and to its list.
        main.OnUndo();
        ASSERT_EQ(main.m_strCurrentFile, m_strProgram);
        Simulate(main, [&](CSimulatorDlg& dlg) {
            EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"U16:0x0020", "S16:0x0041", "S32:0x0100"}));
        });
    });
}

TEST_F(ProgramSettingsWindows, RecoveredWorkComesBackWithItsProgramsSettingsAndTakesThemToItsNewFile)
{
    // One watch instead of the default four shows whether the settings were found.
    WriteSettings("# tavrin program settings 1\n[simulator]\nwatch = U16:0x0020\n");
    CProgramStore store;
    ReadProgramFile(Bytes(m_strProgram), store);
    // The recovery file records the path of the program the work came from, and that is the link
    // to its settings.
    ASSERT_TRUE(
        CRecoveryFile(GetUserStateDir(), 99999999).Write(store, m_strProgram, "", 1767080000, nullptr));
    // Queued before Run because the offer to recover comes up as the window opens.
    QueueModalHook([&](CDialog& dlg) { ASSERT_TRUE(ClickButton(dlg, IDOK)); });
    Run({}, [&](CMainDlg& main) {
        // Recovered work has no current file, so the save below asks for a path and takes the one
        // queued.
        ASSERT_TRUE(main.m_strCurrentFile.empty());
        Simulate(main,
                 [&](CSimulatorDlg& dlg) { EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"U16:0x0020"})); });
        CScriptedFileDialogs files;
        files.QueuePath(TempPath("恢复.prg"));
        main.OnSave();
        ProgramSettings saved;
        // LoadProgramSettings is given the program's path, not that of the settings file. The
        // result must be PROGSET_LOADED, so the settings were written beside the new file.
        ASSERT_EQ(LoadProgramSettings(TempPath("恢复.prg"), saved, nullptr), PROGSET_LOADED);
        EXPECT_EQ(saved.listSimWatches, (std::vector<std::string>{"U16:0x0020"}));
    });
}

TEST_F(ProgramSettingsWindows, TheLastScenarioFileIsKeptBesideTheProgramAndOfferedFirst)
{
    const std::string text = "场景 启动\n@1 期望 REG[U16,0x0010] == 1\n";
    // Put in the same folder as the program, which is why the saved entry is the bare name and not
    // a full path.
    const std::string scenario = Put("步进.scn", std::vector<uint8_t>(text.begin(), text.end()));
    Run({m_strProgram}, [&](CMainDlg& main) {
        {
            CScriptedFileDialogs files;
            files.QueuePath(scenario);
            QueueModalHook([](CDialog& d) {
                CModalWatchdog watchdog;
                auto& dlg = static_cast<CScenarioDlg&>(d);
                // Waits only for the run to finish. Whether the expectation in the scenario held
                // does not matter here.
                EXPECT_TRUE(WaitFor([&] { return dlg.IsRunFinished(); }));
                dlg.EndDialog(IDCANCEL);
            });
            main.OnRunScenarios();
        }
        main.OnQuickSave();
        EXPECT_EQ(ReadSettings().listScenarios, (std::vector<std::string>{"步进.scn"}));
    });
    Run({m_strProgram}, [&](CMainDlg& main) {
        CScriptedFileDialogs files;
        // Cancelling ends the command at the file dialog, so no hook is needed; what the dialog
        // was offered can still be read afterwards.
        files.QueueCancel();
        main.OnRunScenarios();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_EQ(files.Last().strInitialDir, m_tmp.path().toStdString());
        EXPECT_EQ(files.Last().strFileName, "步进.scn");
    });
}

TEST_F(ProgramSettingsWindows, OnlineWindowConnectsAsTheProgramKeepsAndItsListIsSaved)
{
    linktest::CPyServer server;
    // Register 0x20 holds 4, the value looked for in the table further down.
    ASSERT_GT(server.Start({"--set", "0x20=4"}), 0);
    const std::string port = std::to_string(server.GetPort());
    // The trigger has "pre" but no "post", so one count comes from the file and the other from the
    // box's own default.
    WriteSettings("# tavrin program settings 1\n[online]\nconnection = tcp://127.0.0.1:" + port +
                  "\ntimeout = 5000\ninterval = 20\nwatch = U16:0x0020\nwatch = S32:0x0100\n"
                  "trigger = REG[U16,0x0020] == 5\npre = 7\n");
    Run({m_strProgram}, [&](CMainDlg& main) {
        // Longer than the 20000 ms the hook waits for the connection.
        CModalWatchdog watchdog(30000);
        std::string shownPort;
        QueueModalHook([&](CDialog& d) {
            // The program's connection is offered, not the last one used.
            shownPort = d.GetDlgItem(IDC_CON_PORT)->GetWindowText();
            // The attempt goes on after the click, so the hook waits until the dialog has ended or
            // the attempt has stopped. A failed attempt thus ends the wait too.
            ASSERT_TRUE(ClickButton(d, IDOK));
            ASSERT_TRUE(
                WaitFor([&] { return d.IsEnded() || !static_cast<CConnectDlg&>(d).IsTrying(); }, 20000));
        });
        main.OnOnlineConnect();
        EXPECT_EQ(shownPort, port);
        ASSERT_TRUE(main.m_pOnlineDlg);
        // This reference is used again after the disconnect, so the test relies on the window
        // outliving its connection.
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        ASSERT_EQ(dlg.m_registers.GetItemCount(), 2);
        EXPECT_EQ(dlg.m_registers.GetItemText(0, 0), "0x0020");
        EXPECT_EQ(dlg.m_registers.GetItemText(1, 0), "0x0100");
        // Column 4 is the value. It arrives only after a poll of the server, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(0, 4) == "4"; }, 20000));
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_ONL_ADD_TYPE, SCALAR_U16));
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_ADD_ADDRESS, "0x0010"));
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_ADD));
        ASSERT_EQ(dlg.m_registers.GetItemCount(), 3);
        // The trigger box starts from the file; its counts not given there
        // are the box's own.
        std::string strTrigger, strPre, strPost;
        dlg.GetTriggerTexts(&strTrigger, &strPre, &strPost);
        EXPECT_EQ(strTrigger, "REG[U16,0x0020] == 5");
        EXPECT_EQ(strPre, "7");
        EXPECT_EQ(strPost, "100");
        dlg.SetTriggerTexts("REG[U16,0x0020] == 6", "3", "4");
        // Saved while the online window is still open and connected, so the list and the trigger
        // must be taken from the window as it stands.
        main.OnQuickSave();
        const ProgramSettings saved = ReadSettings();
        EXPECT_EQ(saved.strTrigger, "REG[U16,0x0020] == 6");
        EXPECT_EQ(saved.strPre, "3");
        EXPECT_EQ(saved.strPost, "4");
        EXPECT_EQ(saved.listOnlineWatches,
                  (std::vector<std::string>{"U16:0x0020", "S32:0x0100", "U16:0x0010"}));
        EXPECT_EQ(saved.strConnection, "tcp://127.0.0.1:" + port);
        EXPECT_EQ(saved.strInterval, "20");
        main.OnOnlineDisconnect();
        // Connected again, the list goes on as it was left.
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_ADD_ADDRESS, "0x0030"));
        // Added while disconnected and not saved: the file still has three watches, the window
        // four. Finding four after the second connection shows that the window's list was kept and
        // not read again from the file.
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_ADD));
        QueueModalHook([&](CDialog& d) {
            ASSERT_TRUE(ClickButton(d, IDOK));
            ASSERT_TRUE(
                WaitFor([&] { return d.IsEnded() || !static_cast<CConnectDlg&>(d).IsTrying(); }, 20000));
        });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        EXPECT_EQ(main.m_pOnlineDlg->m_registers.GetItemCount(), 4);
        main.OnOnlineDisconnect();
    });
}

}  // namespace
