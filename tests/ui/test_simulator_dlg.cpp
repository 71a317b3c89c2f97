// The simulator window, driven like a user: opened from the main window
// on the example program, stepped, run, edited, reset, exported.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include "../translate/translate_test_support.h"
#include "main_window_test_support.h"
#include "toolkit_test_support.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/ListView.h"
#include "ui/widgets/PlotView.h"

namespace {

// Drives the simulator window by buttons, keys and cell edits, on the example program and on small
// programs built in memory. What the window shows is compared with its session, its plot and, for
// the export, the CSV of the command line. Simulate() opens the window, hands it to the test's
// body and then checks that the program is unchanged. The body runs inside the modal window, so it
// has to close it, and a timed run advances only while the body lets events be handled.
constexpr int kColValue = 4;

// Simulate() fills both members before the body runs. m_pMain points to the main window that Run
// passes to its callback, so it is for use inside a body and not after Simulate() has returned.
class SimulatorWindowTest : public MainWindowTest {
protected:
    // Opens the simulator from the main window with the files; body drives it.
    void Simulate(const std::vector<std::string>& files, const std::function<void(CSimulatorDlg&)>& body)
    {
        Run(files, [&](CMainDlg& main) {
            m_pMain = &main;
            m_storeBefore = StoreBytes(main);
            // Has to be queued before OnSimulate, which returns only when the window is closed.
            QueueModalHook([&](CDialog& d) { body(static_cast<CSimulatorDlg&>(d)); });
            main.OnSimulate();
            // Simulating never changes the program.
            EXPECT_FALSE(main.m_bModified);
            // Compares the serialized program as well, because a change that did not set
            // m_bModified would pass the check above.
            EXPECT_EQ(StoreBytes(main), m_storeBefore);
        });
    }
    void SimulateExample(const std::function<void(CSimulatorDlg&)>& body)
    {
        Simulate({Example("demo.prg"), Example("registers.ini")}, body);
    }

    static std::string Text(CSimulatorDlg& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }
    // Address and type together identify a row, as one address may be listed under two types, such
    // as 0x0100 as S32 and as FP32. The address must be spelled as the table shows it, "0x0010"
    // and not "0x10". Returns -1 when there is no such row.
    static int RowOf(CSimulatorDlg& dlg, const std::string& strAddress, const std::string& strType)
    {
        for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
            if (dlg.m_registers.GetItemText(i, 0) == strAddress &&
                dlg.m_registers.GetItemText(i, 3) == strType)
                return i;
        return -1;
    }
    // The register must be in the table, since a -1 from RowOf is passed straight on.
    static std::string Value(CSimulatorDlg& dlg, const std::string& strAddress, const std::string& strType)
    {
        return dlg.m_registers.GetItemText(RowOf(dlg, strAddress, strType), kColValue);
    }
    // Types a new value into a register's value cell and presses Enter.
    static void EditValue(CSimulatorDlg& dlg, int nRow, const std::string& strText)
    {
        // Catches the -1 that RowOf gives for a register not in the table.
        ASSERT_GE(nRow, 0);
        ASSERT_TRUE(dlg.m_registers.EditCell(nRow, kColValue));
        QWidget* pEditor = dlg.m_registers.GetCellEditor();
        ASSERT_NE(pEditor, nullptr);
        // Selects the old text so that typing replaces it; otherwise a 0 typed into a cell holding
        // 1 would be added to it.
        QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pEditor, QString::fromStdString(strText));
        QTest::keyClick(pEditor, Qt::Key_Return);
        // Lets whatever the Enter key has queued run before the caller reads the table.
        QApplication::processEvents();
    }
    // Goes to the widget that has the focus, as a real key would, so the outcome depends on where
    // the test last left the focus.
    static void PressKey(Qt::Key nKey)
    {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, nKey);
    }
    // Handles events between checks, because a run advances on this thread. The last check
    // decides, so a condition met just at the limit still counts.
    static bool WaitFor(const std::function<bool()>& condition, int nMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }
    // Skips the cell editor and so leaves focus and selection alone. A row of the table is also
    // the index of the watched register in the session.
    static void WriteMode(CSimulatorDlg& dlg, const char* pszValue)
    {
        ASSERT_TRUE(dlg.GetSession().WriteValue(RowOf(dlg, "0x0010", "U16"), pszValue, nullptr));
    }
    std::string WriteProgram(const std::string& strName, const CProgramStore& store)
    {
        std::vector<uint8_t> bytes;
        WriteProgramFile(store, bytes);
        return Put(strName, bytes);
    }

    CMainDlg* m_pMain = nullptr;
    std::vector<uint8_t> m_storeBefore;
};

}  // namespace

TEST_F(SimulatorWindowTest, SteppingTheExampleShowsTheRegistersAndMarksTheCurrentProcedure)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "模拟运行");
        // The columns are address, name, comment, type and value. 0x0020 has no name in the
        // example's register file, so two of its cells are empty.
        const std::vector<std::vector<std::string>> want = {
            {"0x0010", "MODE", "运行模式", "U16", "0"},
            {"0x0020", "", "", "U16", "0"},
            {"0x0041", "SPD+1", "速度", "S16", "0"},
            {"0x0100", "TARGET_POSITION", "目标位置", "S32", "0"},
        };
        // Stops here if the counts differ, because the loop uses r as an index into want.
        ASSERT_EQ(dlg.m_registers.GetItemCount(), static_cast<int>(want.size()));
        for (int r = 0; r < dlg.m_registers.GetItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 5; ++c) row.push_back(dlg.m_registers.GetItemText(r, c));
            EXPECT_EQ(row, want[static_cast<size_t>(r)]);
            EXPECT_TRUE(dlg.m_registers.GetCheck(r));
        }
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 未开始");
        EXPECT_EQ(dlg.GetMarkedItemRow(), -1);
        EXPECT_EQ(dlg.m_items.GetItemCount(), static_cast<int>(m_pMain->m_store.GetCount()));

        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));  // pass 0, the once procedure, and pass 1
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 1");
        // MODE stood at 0 in the table above; the step has made it 1.
        EXPECT_EQ(Value(dlg, "0x0010", "U16"), "1");
        PressKey(Qt::Key_F10);
        PressKey(Qt::Key_F10);
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 3");
        // Three passes give 0.003 s, so a pass counts as one millisecond.
        EXPECT_EQ(Text(dlg, IDC_SIM_TIME), "时间: 0.003 s");
        EXPECT_EQ(Text(dlg, IDC_SIM_CURRENT), "本遍运行: 无");
        EXPECT_EQ(Text(dlg, IDC_SIM_PREVIOUS), "遍末 g_nCurProcID: -1");
        EXPECT_EQ(dlg.GetMarkedItemRow(), -1);

        // The engineer switches the mode to 0: the next pass reads it. The
        // global condition makes 1 current, 1 runs and condition 128 moves
        // on to 2, which never runs: what ran is shown, and where
        // g_nCurProcID ended apart from it.
        EditValue(dlg, RowOf(dlg, "0x0010", "U16"), "0");
        EXPECT_EQ(Value(dlg, "0x0010", "U16"), "0");
        // An edit writes the value but runs no pass.
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 3");
        // The second round starts with g_nCurProcID at 2 and must still end the same way, so the
        // display is steady from pass to pass.
        for (int i = 0; i < 2; ++i) {
            PressKey(Qt::Key_F10);
            EXPECT_EQ(Text(dlg, IDC_SIM_CURRENT), "本遍运行: 过程 1");
            EXPECT_EQ(Text(dlg, IDC_SIM_PREVIOUS), "遍末 g_nCurProcID: 2");
            // The mark follows the procedure that ran, 1, and not the 2 shown as the pass's end
            // value.
            const int nMarked = dlg.GetMarkedItemRow();
            ASSERT_GE(nMarked, 0);
            EXPECT_EQ(dlg.m_items.GetItemText(nMarked, 0), "▶");
            EXPECT_EQ(dlg.m_items.GetItemText(nMarked, 1), "1");
            EXPECT_EQ(dlg.m_items.GetItemText(nMarked, 2), "过程");
        }
        EXPECT_EQ(Value(dlg, "0x0100", "S32"), "20000");
        // The strip draws what ran: nothing before the edit, then 1.
        const CMinMaxSeries& ran = dlg.GetSession().GetHistory().GetProcIds();
        // The index is the pass number. The edit came after pass 3, so 4 is the first pass in
        // which procedure 1 runs.
        EXPECT_EQ(ran.GetAt(3), -1);
        EXPECT_EQ(ran.GetAt(4), 1);
        EXPECT_EQ(ran.GetAt(5), 1);

        // Back to 1: procedure 2 now counts the speed up, pass by pass.
        EditValue(dlg, RowOf(dlg, "0x0010", "U16"), "1");
        for (int i = 0; i < 3; ++i) PressKey(Qt::Key_F10);
        // The speed was 0 and three passes each added one.
        EXPECT_EQ(Value(dlg, "0x0041", "S16"), "3");
        EXPECT_EQ(Text(dlg, IDC_SIM_CURRENT), "本遍运行: 过程 2");
        EXPECT_EQ(Text(dlg, IDC_SIM_PREVIOUS), "遍末 g_nCurProcID: 2");

        // A value that does not fit is refused with one message, nothing
        // written; the box takes the focus from the cell, as a real one does.
        CScriptedMessageBoxes boxes;
        // Moving the focus while the box is up makes the cell's editor lose it in the middle of
        // the refusal. That must not commit the value again and bring up a second box.
        boxes.m_fnOnShow = [&](const MessageBoxRequest&) { SetFocusTo(dlg, IDC_SIM_ADD_ADDRESS); };
        // S16 ends at 32767, so 40000 does not fit.
        EditValue(dlg, RowOf(dlg, "0x0041", "S16"), "40000");
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_NE(boxes.Last().strText.find("S16"), std::string::npos) << boxes.Last().strText;
        EXPECT_EQ(Value(dlg, "0x0041", "S16"), "3");

        // Esc closes the window.
        PressKey(Qt::Key_Escape);
        // The key itself has to end the window, so this body makes no EndDialog call.
        EXPECT_TRUE(dlg.IsEnded());
    });
}

TEST_F(SimulatorWindowTest, AFaultShowsTheCoresMessageStopsTheRunAndResetStartsAgain)
{
    CProgramStore store;
    // Divides by register 0x0020 every pass; it is 0 until the user writes it.
    tavrin_test::AddProcedure(
        store, 0, EXEC_ALWAYS,
        {{tavrin_test::T(TK_REG_S16, 0x0010), tavrin_test::T(TK_EQ), tavrin_test::T(TK_S16, 100),
          tavrin_test::T(TK_DIV), tavrin_test::T(TK_REG_S16, 0x0020)}});
    const std::string path = WriteProgram("divide.prg", store);
    // Only the program is opened here, without a register file, so the rows come from the
    // registers it uses.
    Simulate({path}, [&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        CScriptedMessageBoxes boxes;
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_FASTEST));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        ASSERT_TRUE(WaitFor([&] { return boxes.GetCount() > 0; }));
        ASSERT_EQ(boxes.GetCount(), 1u);
        const std::string& message = boxes.Last().strText;
        // The box must carry the session's own fault text and, checked below, the pass and the
        // procedure.
        EXPECT_NE(message.find(dlg.GetSession().GetFaultMessage()), std::string::npos) << message;
        EXPECT_NE(message.find("第 1 遍"), std::string::npos) << message;
        EXPECT_NE(message.find("过程 0"), std::string::npos) << message;
        EXPECT_FALSE(dlg.GetSession().IsRunning());
        EXPECT_FALSE(dlg.IsEnded());
        // The fault came in pass 1, which was not completed, so the last pass shown stays 0.
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 0");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_SIM_STEP)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_SIM_RUN)->IsWindowEnabled());
        // The keys are a second way to the commands whose buttons are disabled, so they have to be
        // refused as well.
        PressKey(Qt::Key_F10);  // nothing more runs
        PressKey(Qt::Key_F5);
        // Gives a run started by mistake time to fault again and show a second box.
        QTest::qWait(30);
        EXPECT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 0");

        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RESET));
        EXPECT_TRUE(dlg.GetDlgItem(IDC_SIM_STEP)->IsWindowEnabled());
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 未开始");
        EditValue(dlg, RowOf(dlg, "0x0020", "S16"), "4");
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        // 100 divided by the 4 written after the reset is 25.
        EXPECT_EQ(Value(dlg, "0x0010", "S16"), "25");
        EXPECT_EQ(boxes.GetCount(), 1u);
        dlg.EndDialog(IDCANCEL);
    });
}

// One rule for the window and --set: a value written after N single steps
// is @N, and the window shows pass N then.
TEST_F(SimulatorWindowTest, ExportEqualsTheCommandLineWithAnEditAfterNStepsAsAtN)
{
    // Carries the last pass out of the body, because the command is run after the window has
    // closed.
    std::string strPasses;
    const std::string csvPath = TempPath("run.csv");
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        EditValue(dlg, RowOf(dlg, "0x0041", "S16"), "7");  // before any step: @0
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        EditValue(dlg, RowOf(dlg, "0x0100", "S32"), "5");  // after the first step: @1
        const std::pair<int, std::string> edits[] = {{5, "0"}, {10, "1"}, {15, "0"}};
        int nSteps = 1;
        for (const auto& [nAfter, strMode] : edits) {
            // nSteps goes on across the edits, so 5, 10 and 15 are totals since the start. It
            // begins at 1 for the step made above, and the first edit therefore needs four more
            // clicks.
            for (; nSteps < nAfter; ++nSteps) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
            EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: " + std::to_string(nAfter));
            EditValue(dlg, RowOf(dlg, "0x0010", "U16"), strMode);
        }
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_TIMES_10));
        // Adds a timed run after the single steps, so the export covers passes made both ways.
        PressKey(Qt::Key_F5);
        ASSERT_TRUE(WaitFor([&] { return dlg.GetSession().GetNextPass() > 300; }));
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(dlg.GetSession().IsRunning());
        // Where the pause lands depends on timing, so the command is later told to run exactly as
        // many passes as the window did.
        strPasses = std::to_string(dlg.GetSession().GetNextPass() - 1);

        CScriptedFileDialogs files;
        // The answer must be queued before the click, which asks for the path at once.
        files.QueuePath(csvPath);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_EXPORT));
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
        // The dialog's folder comes without a final slash and Example("") with one, hence the
        // slash added here.
        EXPECT_EQ(files.Last().strInitialDir + "/", Example(""));  // the program's folder
        dlg.EndDialog(IDCANCEL);
    });
    const std::vector<uint8_t> exported = Bytes(csvPath);
    // With nothing exported, the byte comparisons below would have no meaning.
    ASSERT_FALSE(exported.empty());

    const std::string cliPath = TempPath("cli.csv");
    QProcess cli;
    // The --set options repeat the edits above one by one: the number after @ is the count of
    // steps before the edit, and without it the value is set before the first pass.
    cli.start(QString(TAVRIN_BINARY_DIR) + "/tavrin",
              {"simulate", QString::fromStdString(Example("demo.prg")), "--registers",
               QString::fromStdString(Example("registers.ini")), "--passes",
               QString::fromStdString(strPasses), "--set", "S16:SPD+1=7", "--set", "S32:TARGET_POSITION=5@1",
               "--set", "U16:MODE=0@5", "--set", "U16:MODE=1@10", "--set", "U16:MODE=0@15", "-o",
               QString::fromStdString(cliPath)});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // The command's CSV after a UTF-8 byte-order mark, which spreadsheet programs want.
    ASSERT_GE(exported.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(exported.begin(), exported.begin() + 3),
              (std::vector<uint8_t>{0xEF, 0xBB, 0xBF}));
    // After the mark, the two files must agree byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(exported.begin() + 3, exported.end()), Bytes(cliPath));
    // Row N shows the registers before the edit made after N steps.
    const std::string csv(exported.begin(), exported.end());
    // A row holds the pass, the procedure and the four registers by address. The 5 written to the
    // target after step 1 is missing from row 1 and appears in row 2, while the 7 set before any
    // step is there from row 1.
    EXPECT_NE(csv.find("\n1,-1,1,0,7,0\n2,-1,1,0,7,5\n"), std::string::npos) << csv.substr(0, 200);
    // MODE was set to 0 after step 5, yet row 5 still shows 1: a row is what the pass left, not
    // what was written later.
    EXPECT_NE(csv.find("\n5,-1,1,0,7,5\n6,"), std::string::npos) << csv.substr(0, 300);
}

TEST_F(SimulatorWindowTest, FastestRunsInBatchesThatLeaveTheWindowResponsive)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_FASTEST));
        PressKey(Qt::Key_F5);
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN), "暂停(F5)");
        // While it runs, other events still get their turn.
        for (int i = 0; i < 5; ++i) {
            // A zero timer fires as soon as the event loop gets a turn. If a batch kept the loop
            // to itself, this wait would run out; five rounds show that it gets its turn
            // repeatedly.
            bool bFired = false;
            QTimer::singleShot(0, [&] { bFired = true; });
            ASSERT_TRUE(WaitFor([&] { return bFired; }));
            EXPECT_TRUE(dlg.GetSession().IsRunning());
        }
        ASSERT_TRUE(WaitFor([&] { return dlg.GetSession().GetNextPass() > 2000; }));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        EXPECT_FALSE(dlg.GetSession().IsRunning());
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN), "运行(F5)");
        // The pass count must stand still for the 30 ms that follow, which shows that no batch was
        // left queued by the pause.
        const int nPass = dlg.GetSession().GetNextPass();
        QTest::qWait(30);
        EXPECT_EQ(dlg.GetSession().GetNextPass(), nPass);
        // The plot holds every recorded pass.
        const CPlotSource* pSource = dlg.m_plot.GetView()->GetSource();
        ASSERT_NE(pSource, nullptr);
        // The end is exclusive: with nPass passes recorded, numbered 0 to nPass - 1, the end
        // sample is nPass.
        EXPECT_EQ(pSource->GetEndSample(), nPass);
        EXPECT_EQ(pSource->GetSeriesCount(), 4);
        dlg.EndDialog(IDCANCEL);
    });
}

// g_nCurProcID goes 2 -> 1 -> 2 within every pass with MODE 0, so only
// what the switch runs tells one pass from the next.
TEST_F(SimulatorWindowTest, RunToProcedureChangeStopsWhenTheProcedureThatRunsChanges)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN_TO_CHANGE));
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN_TO_CHANGE), "运行到过程改变(&G)");
        EXPECT_EQ(dlg.GetSession().GetRunSpeed(), SIM_SPEED_FASTEST);  // whatever the speed box says
        // The run takes its own speed and must leave the user's choice in the box alone.
        EXPECT_EQ(dlg.m_speed.GetCurSel(), SIM_SPEED_REALTIME);
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN), "暂停(F5)");
        QTest::qWait(30);
        EXPECT_TRUE(dlg.GetSession().IsRunning());  // MODE 1: nothing runs, pass after pass
        // F5 pauses this kind of run too, not just one started with 运行.
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(dlg.GetSession().IsRunning());
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN_TO_CHANGE), "运行到过程改变(&G)");

        // MODE 0: procedure 1 runs from the next pass on; the run stops there.
        EditValue(dlg, RowOf(dlg, "0x0010", "U16"), "0");
        const int nEdited = dlg.GetSession().GetNextPass();
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN_TO_CHANGE));
        ASSERT_TRUE(WaitFor([&] { return !dlg.GetSession().IsRunning(); }));
        // Exactly one pass is run. If the next pass was 80 at the edit, the session stands at 81
        // after the stop.
        EXPECT_EQ(dlg.GetSession().GetNextPass(), nEdited + 1);
        EXPECT_EQ(Text(dlg, IDC_SIM_CURRENT), "本遍运行: 过程 1");

        // It stays 1 with MODE 0, though g_nCurProcID ends each pass at 2:
        // back to MODE 1, procedure 2 runs in the pass after.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN_TO_CHANGE));
        // Procedure 1 runs pass after pass here, so the wait gives a wrong stop time to show
        // itself.
        QTest::qWait(30);
        EXPECT_TRUE(dlg.GetSession().IsRunning());
        // The edit is made while the run goes on, and the run picks it up without being paused.
        EditValue(dlg, RowOf(dlg, "0x0010", "U16"), "1");
        ASSERT_TRUE(WaitFor([&] { return !dlg.GetSession().IsRunning(); }));
        EXPECT_EQ(Text(dlg, IDC_SIM_CURRENT), "本遍运行: 过程 2");
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN), "运行(F5)");
        EXPECT_EQ(Text(dlg, IDC_SIM_RUN_TO_CHANGE), "运行到过程改变(&G)");
        const CMinMaxSeries& ran = dlg.GetSession().GetHistory().GetProcIds();
        const int nLast = dlg.GetSession().GetNextPass() - 1;
        EXPECT_EQ(ran.GetAt(nLast), 2);
        // The pass just before the stop still ran procedure 1, so the run ended on the first pass
        // that differed.
        EXPECT_EQ(ran.GetAt(nLast - 1), 1);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(SimulatorWindowTest, RegistersAreAddedRemovedAndCheckedForThePlot)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CScriptedMessageBoxes boxes;
        // The pointer is fetched once and used through every change below, so the plot must keep
        // the same source as registers come and go.
        const CPlotSource* pSource = dlg.m_plot.GetView()->GetSource();
        // Entries of the type box stand in the order of the ScalarType values, so a value serves
        // as the entry's index.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_ADD_TYPE, SCALAR_FP32));
        ASSERT_TRUE(TypeText(dlg, IDC_SIM_ADD_ADDRESS, "SPD+2"));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_ADD));
        EXPECT_EQ(boxes.GetCount(), 0u);
        const int nRow = RowOf(dlg, "0x0042", "FP32");
        // Row 4 comes after 0x0100, so a new register is appended and not sorted in by address.
        ASSERT_EQ(nRow, 4);
        EXPECT_EQ(dlg.m_registers.GetItemText(nRow, 1), "SPD+2");
        EXPECT_EQ(dlg.m_registers.GetItemText(nRow, 2), "速度");
        // A register starts out checked, so the plot gains a series at once.
        EXPECT_EQ(pSource->GetSeriesCount(), 5);

        // An unknown name and a register already listed are refused.
        for (const char* pszText : {"NOSUCH", "SPD+2"}) {
            dlg.GetDlgItem(IDC_SIM_ADD_ADDRESS)->SetWindowText(pszText);
            ASSERT_TRUE(ClickButton(dlg, IDC_SIM_ADD));
        }
        ASSERT_EQ(boxes.GetCount(), 2u);
        EXPECT_NE(boxes.m_calls[0].strText.find("NOSUCH"), std::string::npos);
        EXPECT_NE(boxes.m_calls[1].strText.find("已在表中"), std::string::npos);
        EXPECT_EQ(dlg.m_registers.GetItemCount(), 5);

        // The check box decides what is drawn.
        auto* pTree = static_cast<QTreeWidget*>(dlg.m_registers.GetWidget());
        // Clicking the check box is reproduced on the tree item itself, and both the plot and the
        // session's bPlotted flag have to follow.
        pTree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(pSource->GetSeriesCount(), 4);
        EXPECT_FALSE(dlg.GetSession().GetWatched()[1].bPlotted);

        // Clears any selection left by the steps above, so that the click on 删除 finds nothing to
        // delete.
        for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
            dlg.m_registers.SetItemState(i, 0, LVIS_SELECTED);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_REMOVE));
        EXPECT_EQ(boxes.GetCount(), 3u);  // nothing selected
        dlg.m_registers.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        // Rows 4 and 0 go in one click, from 5 rows to 3. Deleting one shifts the rows after it,
        // which must not make the other deletion hit the wrong register.
        dlg.m_registers.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_REMOVE));
        EXPECT_EQ(dlg.m_registers.GetItemCount(), 3);
        EXPECT_EQ(RowOf(dlg, "0x0042", "FP32"), -1);
        EXPECT_EQ(RowOf(dlg, "0x0010", "U16"), -1);
        // The recorded history loses the two series as well, and the step below must still record
        // into the three left.
        EXPECT_EQ(dlg.GetSession().GetHistory().GetSeriesCount(), 3);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(SimulatorWindowTest, TheAddRowCompletesTakesTheProgramsTypeAndAddsOnEnter)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        CScriptedMessageBoxes boxes;
        ASSERT_TRUE(TypeText(dlg, IDC_SIM_ADD_ADDRESS, "TARG"));
        // Checked first because the next line reads entry 0.
        ASSERT_GE(dlg.m_editAddAddress.GetCompletionCount(), 1);
        EXPECT_EQ(dlg.m_editAddAddress.GetCompletionText(0), "0100 TARGET_POSITION 目标位置");
        EXPECT_TRUE(dlg.m_editAddAddress.IsCompletionShown());
        // The program uses the register as S32, so the type follows.
        dlg.m_editAddAddress.SetWindowText("TARGET_POSITION");
        // The box's entry number is compared with the ScalarType value directly, as the two run in
        // the same order.
        EXPECT_EQ(dlg.m_addType.GetCurSel(), SCALAR_S32);
        dlg.m_editAddAddress.SetWindowText("SPD+1");
        EXPECT_EQ(dlg.m_addType.GetCurSel(), SCALAR_S16);

        // Enter in the box adds; a type chosen by hand is kept.
        dlg.m_editAddAddress.SetWindowText("TARGET_POSITION");
        // The type has to be chosen after the name, because setting the name switches it to S32.
        // FP32 then adds a second view of 0x0100 beside the S32 one.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_ADD_TYPE, SCALAR_FP32));
        ASSERT_TRUE(SetFocusTo(dlg, IDC_SIM_ADD_ADDRESS));
        QTest::keyClick(dlg.m_editAddAddress.GetWidget(), Qt::Key_Return);
        // Enter in this box must add the register and not press a default button that closes the
        // window.
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_GE(RowOf(dlg, "0x0100", "FP32"), 0);
        EXPECT_EQ(Text(dlg, IDC_SIM_ADD_ADDRESS), "");
        EXPECT_EQ(boxes.GetCount(), 0u);

        // SPD has four addresses: SPD+7 is added by its address, with a note.
        dlg.m_editAddAddress.SetWindowText("SPD+7");
        ASSERT_TRUE(SetFocusTo(dlg, IDC_SIM_ADD_ADDRESS));
        QTest::keyClick(dlg.m_editAddAddress.GetWidget(), Qt::Key_Return);
        // The test does not fix the type of this register; it reads from the box whichever one was
        // used.
        const int nRow =
            RowOf(dlg, "0x0047", GetScalarTypeName(static_cast<ScalarType>(dlg.m_addType.GetCurSel())));
        ASSERT_GE(nRow, 0);
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_NE(boxes.Last().strText.find("SPD+7 超出 SPD 的 4 个地址"), std::string::npos)
            << boxes.Last().strText;
        EXPECT_NE(dlg.m_registers.GetItemText(nRow, 2).find("超出"), std::string::npos);
        dlg.EndDialog(IDCANCEL);
    });
}

// After 复位 a double click shows the passes run since, however few.
TEST_F(SimulatorWindowTest, ADoubleClickAfterResetFitsTheRunToThePlot)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        CPlotView* pView = dlg.m_plot.GetView();
        // Leaves the plot zoomed before the reset, so the double click below has an old view to
        // replace.
        pView->ZoomTime(4, 25);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RESET));
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        // The centre of the lanes is sure to be plot area and not an axis or a margin.
        const QPoint middle = pView->GetLanesRect().center();
        QTest::mouseDClick(pView, Qt::LeftButton, Qt::NoModifier, middle);
        EXPECT_TRUE(pView->IsFollowing());
        // The view begins at 1, as pass 0 has no row, and a span of 20 covers passes 1 to 20.
        EXPECT_DOUBLE_EQ(pView->GetViewBegin(), 1);
        EXPECT_DOUBLE_EQ(pView->GetViewSpan(), 20);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(SimulatorWindowTest, AProgramThatCRefusesIsNamedAndNoWindowOpens)
{
    CProgramStore store;
    // The AND has a floating-point operand, which C does not accept for its bitwise operator, so
    // the program can be stored but its C text cannot be compiled.
    tavrin_test::AddProcedure(
        store, 4, EXEC_ALWAYS,
        {{tavrin_test::T(TK_REG_S16, 0x0010), tavrin_test::T(TK_EQ), tavrin_test::T(TK_S16, 5),
          tavrin_test::T(TK_AND), tavrin_test::T(TK_FP32, 0x3FC00000)}});
    const std::string path = WriteProgram("float-and.prg", store);
    // Calls Run directly, because Simulate would queue a hook for a window that must not open
    // here.
    Run({path}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        main.OnSimulate();
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_NE(boxes.Last().strText.find("C 文本无法编译"), std::string::npos) << boxes.Last().strText;
        EXPECT_NE(boxes.Last().strText.find("过程 4"), std::string::npos) << boxes.Last().strText;
    });
}

TEST_F(SimulatorWindowTest, TheMenusF5OpensTheWindowAndTheHookHearsEveryBatch)
{
    // Declared outside Run, as it is filled by the window's hook and compared after the main
    // window is done.
    std::vector<int> heard;
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        main.m_fnOnSimulatedProcedure = [&](int nId) { heard.push_back(nId); };
        bool bOpened = false;
        QueueModalHook([&](CDialog& d) {
            bOpened = true;
            auto& dlg = static_cast<CSimulatorDlg&>(d);
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
            // Row 0 is MODE; with 0 in it the fourth step runs procedure 1.
            dlg.GetSession().WriteValue(0, "0", nullptr);
            ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
            dlg.EndDialog(IDCANCEL);
        });
        // The key goes to the focused widget, so the focus is put into the main window's list
        // first.
        SetFocusTo(main, IDC_LIST);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        // The hook fills this flag; without it, a key that opened nothing would be noticed only by
        // the empty list of ids.
        EXPECT_TRUE(bOpened);
    });
    // What ran, not where g_nCurProcID ended (2): the diagram marks 1.
    EXPECT_EQ(heard, (std::vector<int>{-1, -1, -1, 1}));
}

// Procedures 0..125 always run and call the next one twice: 2^126 calls in
// pass 1. Stepped, the pass runs in slices: the window answers, Esc closes
// it, 暂停 holds the pass, and left alone it ends in the pass budget's fault.
TEST_F(SimulatorWindowTest, AnEndlessPassLeavesTheWindowAnsweringUntilItsFault)
{
    using tavrin_test::T;
    CProgramStore store;
    // Each level doubles the calls below it: 125 calls 126 twice, 124 leads to four such calls,
    // and so on up to 0. The program is finite but cannot be finished in practice.
    for (int id = 0; id <= 125; ++id)
        tavrin_test::AddProcedure(store, id, EXEC_ALWAYS, {{T(TK_CALL, id + 1)}, {T(TK_CALL, id + 1)}});
    // Ends the chain: it calls nothing and only writes a register.
    tavrin_test::AddProcedure(store, 126, EXEC_ALWAYS, {{T(TK_REG_S16, 0x10), T(TK_EQ), T(TK_S16, 1)}});
    const std::string path = WriteProgram("endless.prg", store);
    enum Then { CLOSE, PAUSE_THEN_STEP, WAIT };
    // Each way of leaving the pass gets a window and a session of its own.
    for (Then then : {CLOSE, PAUSE_THEN_STEP, WAIT}) {
        Simulate({path}, [&](CSimulatorDlg& dlg) {
            // Beyond the longest wait below: a loaded machine may take its
            // time over the ten million statements, and is let.
            CModalWatchdog watchdog(90000);
            CScriptedMessageBoxes boxes;
            ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));  // pass 0
            ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));  // pass 1 begins
            // A single step normally is done when the click returns. Here the pass is still under
            // way, and the session counts as running until it ends.
            EXPECT_TRUE(dlg.GetSession().IsRunning()) << then;
            bool bFired = false;
            QTimer::singleShot(0, [&] { bFired = true; });
            // The timer fires only if the pass gives way to the event loop between slices.
            ASSERT_TRUE(WaitFor([&] { return bFired; }, 20000)) << then;
            if (then == CLOSE) {
                PressKey(Qt::Key_Escape);
                EXPECT_TRUE(dlg.IsEnded());
                // Closing in the middle of a pass is not a fault, so no box may appear.
                EXPECT_EQ(boxes.GetCount(), 0u);
                return;
            }
            if (then == PAUSE_THEN_STEP) {
                PressKey(Qt::Key_F5);
                EXPECT_FALSE(dlg.GetSession().IsRunning());
                // Pass 0 is done and pass 1 is held unfinished, so the next pass is still 1.
                EXPECT_EQ(dlg.GetSession().GetNextPass(), 1) << "the pass begun is not done";
                EXPECT_EQ(boxes.GetCount(), 0u);
                ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));  // goes on with it
            }
            // Both remaining cases end here, the step that goes on with the held pass and the one
            // left alone, and both must run into the same budget.
            ASSERT_TRUE(WaitFor([&] { return boxes.GetCount() > 0; }, 60000)) << then;
            const std::string& message = boxes.Last().strText;
            EXPECT_NE(message.find("第 1 遍"), std::string::npos) << message;
            EXPECT_NE(message.find("单遍运行超过 10000000 条语句"), std::string::npos) << message;
            EXPECT_FALSE(dlg.GetSession().IsRunning());
            dlg.EndDialog(IDCANCEL);
        });
    }
}

namespace {

// GetItemState may be asked for several bits, so the result is masked again before it is compared
// with zero.
bool IsSelected(CListCtrl& list, int nRow)
{
    return (list.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

}  // namespace

// The window's default size keeps its frame on a 1024×768 screen, and no
// register name of the example is cut.
TEST_F(SimulatorWindowTest, TheWindowFitsASmallScreenAndShowsWholeNames)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        QWidget* pSelf = dlg.GetWidget();
        ASSERT_NE(pSelf, nullptr);
        // The frame geometry includes the title bar and borders, which width() and height() leave
        // out; the window has to fit the screen with them.
        EXPECT_LE(pSelf->frameGeometry().width(), 1024);
        EXPECT_LE(pSelf->frameGeometry().height(), 768);
        EXPECT_LE(pSelf->minimumWidth(), pSelf->width());
        // The top row's last button stays inside the window.
        QWidget* pClose = dlg.GetDlgItem(IDCANCEL)->GetWidget();
        EXPECT_LE(pClose->geometry().right(), pSelf->width());
        auto* pTable = dynamic_cast<CListViewWidget*>(dlg.m_registers.GetWidget());
        ASSERT_NE(pTable, nullptr);
        for (int r = 0; r < dlg.m_registers.GetItemCount(); ++r) {
            // Column 1 holds the register's name.
            const QModelIndex index = pTable->model()->index(r, 1);
            EXPECT_FALSE(pTable->IsCellTextCut(index)) << index.data().toString().toStdString();
        }
        dlg.EndDialog(IDCANCEL);
    });
}

// The ▶ row is not the selection: the user's selection stays where it was
// put, and the ▶ row has a look of its own.
TEST_F(SimulatorWindowTest, TheRunningRowLooksApartFromTheSelection)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        auto* pTree = dynamic_cast<QTreeWidget*>(dlg.m_items.GetWidget());
        ASSERT_NE(pTree, nullptr);
        // Row 0 is selected before any pass runs, so it can be told whether the moving mark
        // disturbs the selection.
        ASSERT_TRUE(SelectListEntry(dlg, IDC_SIM_ITEMS, 0));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        WriteMode(dlg, "0");
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        const int nMarked = dlg.GetMarkedItemRow();
        // The marked row must differ from the selected row 0, or the comparisons below would
        // compare a row with itself.
        ASSERT_GT(nMarked, 0);
        EXPECT_EQ(dlg.m_items.GetItemText(nMarked, 0), "▶");
        EXPECT_TRUE(IsSelected(dlg.m_items, 0));
        EXPECT_FALSE(IsSelected(dlg.m_items, nMarked));
        const QTreeWidgetItem* pMarked = pTree->topLevelItem(nMarked);
        const QTreeWidgetItem* pSelected = pTree->topLevelItem(0);
        // Column 4 stands for the row here, as bold type and background are set on the item's
        // cells.
        EXPECT_TRUE(pMarked->font(4).bold());
        EXPECT_FALSE(pSelected->font(4).bold());
        EXPECT_NE(pMarked->background(4), pSelected->background(4));
        // The mark moves on, its look with it; the old row is plain again.
        WriteMode(dlg, "1");
        // With MODE back at 1 procedure 2 runs, so the mark has to move to another row.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        const int nNext = dlg.GetMarkedItemRow();
        ASSERT_NE(nNext, nMarked);
        EXPECT_FALSE(pTree->topLevelItem(nMarked)->font(4).bold());
        // An empty brush means the background was taken away, so the row shows the list's own
        // colour again and not one painted over it.
        EXPECT_EQ(pTree->topLevelItem(nMarked)->background(4), QBrush());
        EXPECT_TRUE(pTree->topLevelItem(nNext)->font(4).bold());
        EXPECT_TRUE(IsSelected(dlg.m_items, 0));
        dlg.EndDialog(IDCANCEL);
    });
}

// Alt and the marked letter: a button does its work, a label's key puts
// the focus into its box or list.
TEST_F(SimulatorWindowTest, AccessKeysReachTheButtonsBoxesAndLists)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        // Starts from the address box each time, so a key that does nothing leaves the focus there
        // and the check that follows fails.
        const auto alt = [&](Qt::Key key) {
            ASSERT_TRUE(SetFocusTo(dlg, IDC_SIM_ADD_ADDRESS));
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        };
        const struct {
            Qt::Key key;
            int nCtrlId;
        } focusKeys[] = {{Qt::Key_S, IDC_SIM_SPEED},
                         {Qt::Key_B, IDC_SIM_BREAK},
                         {Qt::Key_I, IDC_SIM_ITEMS},
                         {Qt::Key_T, IDC_SIM_REGISTERS}};
        for (const auto& c : focusKeys) {
            alt(c.key);
            EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(c.nCtrlId)->GetWidget()) << c.nCtrlId;
        }

        // A button's key presses it as a click would, shown pressed first.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        alt(Qt::Key_R);  // 复位
        // The button's work comes a moment after the key, since it is shown pressed first, so the
        // result is waited for.
        EXPECT_TRUE(WaitFor([&] { return Text(dlg, IDC_SIM_PASS) == "当前遍: 未开始"; }));
        alt(Qt::Key_G);  // 运行到过程改变
        EXPECT_TRUE(WaitFor([&] { return dlg.GetSession().IsRunning(); }));
        // Stops the run, so the keys that follow are tried on a window at rest.
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(dlg.GetSession().IsRunning());
        {
            CScriptedFileDialogs files;
            // The cancel answers the save dialog without writing a file; that the dialog was asked
            // for at all is the proof that the key worked.
            files.QueueCancel();
            alt(Qt::Key_E);  // 导出CSV
            EXPECT_TRUE(WaitFor([&] { return files.GetCount() == 1u; }));
        }
        {
            CScriptedMessageBoxes boxes;
            alt(Qt::Key_D);  // 删除, with no row selected
            ASSERT_TRUE(WaitFor([&] { return boxes.GetCount() == 1u; }));
            EXPECT_EQ(boxes.Last().strText, "请先在寄存器表中选择要删除的行。");
        }
        // Counted before the key, because the rows listed depend on the example and only the
        // increase by one matters.
        const int nRows = dlg.m_registers.GetItemCount();
        dlg.GetDlgItem(IDC_SIM_ADD_ADDRESS)->SetWindowText("0x0300");
        alt(Qt::Key_A);  // 添加
        EXPECT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemCount() == nRows + 1; }));
        bool bSlaveAsked = false;
        QueueModalHook([&](CDialog& slave) {
            // The template ID tells which dialog opened, so the wait below fails if the key
            // brought up a different one.
            bSlaveAsked = slave.GetTemplateId() == IDD_SIM_SLAVE;
            // Its boxes have keys of their own.
            for (const auto& [key, nId] : {std::pair<Qt::Key, int>{Qt::Key_P, IDC_SLAVE_PORT},
                                           {Qt::Key_U, IDC_SLAVE_UNIT},
                                           {Qt::Key_H, IDC_SLAVE_HOST}}) {
                // Each key is sent from the box the previous one reached, so the three keys are
                // also shown to work from one another.
                QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), slave.GetDlgItem(nId)->GetWidget()) << nId;
            }
            slave.EndDialog(IDCANCEL);
        });
        alt(Qt::Key_M);  // Modbus从站
        // The hook sets the flag once the delayed click has opened the dialog, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return bSlaveAsked; }));
        dlg.EndDialog(IDCANCEL);
    });
}
