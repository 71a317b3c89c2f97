// Breakpoints in the simulator window and the test scenarios window,
// driven like a user on the example program.

#include <QApplication>
#include <QElapsedTimer>

#include "files/ProgramFile.h"
#include "main_window_test_support.h"
#include "text/ProgramText.h"
#include "toolkit_test_support.h"
#include "ui/ScenarioDlg.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/ListView.h"
#include "ui/widgets/PlotView.h"

namespace {

// Runs breakpoints and scenario files through the real main window and reads the results back from
// the dialogs and their sessions. A test queues a modal hook first and then calls the main
// window's handler; the handler opens the dialog, the hook drives it and ends it, and only then
// does the handler return. Simulated passes advance while events are processed, so tests wait by
// polling through WaitFor. A pass number is read as GetNextPass() - 1, the last pass completed.
// Scenario tests nest a second hook inside the first for the simulator that a double click opens.
class ScenarioWindowTest : public MainWindowTest {
protected:
    void SimulateExample(const std::function<void(CSimulatorDlg&)>& body)
    {
        Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
            // The hook must be queued before OnSimulate, which blocks in the modal window until
            // the body has ended it. The cast is unchecked, so the next modal dialog to open has
            // to be the simulator.
            QueueModalHook([&](CDialog& d) { body(static_cast<CSimulatorDlg&>(d)); });
            main.OnSimulate();
        });
    }
    // Handles events between checks, since the run under test advances on this same thread. The
    // condition is asked once more at the end, so one that comes true just as the time runs out
    // still counts.
    static bool WaitFor(const std::function<bool()>& condition, int nMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }
    static std::string Text(CDialog& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }
    // Writes through the session, not the table's cell, so no focus or editor is involved. The
    // index in GetWatched() is the one WriteValue takes; 0x0010 is MODE in the example and has to
    // be among the watched registers.
    static void WriteMode(CSimulatorDlg& dlg, const char* pszValue)
    {
        CSimSession& session = dlg.GetSession();
        for (size_t i = 0; i < session.GetWatched().size(); ++i)
            if (session.GetWatched()[i].view.wAddress == 0x0010) {
                ASSERT_TRUE(session.WriteValue(static_cast<int>(i), pszValue, nullptr));
            }
    }
    // Runs at the fastest speed until the run stops by itself.
    static void RunToStop(CSimulatorDlg& dlg)
    {
        // The speed is whatever the combo box holds, so callers select SIM_SPEED_FASTEST
        // beforehand. A failing ASSERT here leaves this helper and not the test body that called
        // it.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        ASSERT_TRUE(WaitFor([&] { return !dlg.GetSession().IsRunning(); }));
    }
    // Copies the bytes unchanged and adds no line end, so the line and column numbers the tests
    // expect follow directly from the literals. A second call with the same name replaces the
    // file's content.
    std::string WriteText(const std::string& strName, const std::string& text) const
    {
        return Put(strName, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

}  // namespace

TEST_F(ScenarioWindowTest, RunStopsAtTheFirstPassWhoseRowSatisfiesTheBreakpointAndThePlotMarksIt)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        CSimSession& session = dlg.GetSession();
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_FASTEST));
        while (session.GetNextPass() < 50) ASSERT_TRUE(session.Step());
        WriteMode(dlg, "0");  // pass 50 sees MODE 0: procedure 1 sets the target, 2 becomes current
        // The condition is tested on the state at the end of a pass. With MODE 1 the current
        // procedure ends at -1 and the target is still 0, so neither half holds before pass 50.
        dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("当前过程 == 2 AND REG[S32,TARGET_POSITION] == 20000l");
        RunToStop(dlg);
        // The session already stands at 51 when it stops, and 51 - 1 gives the pass that met the
        // condition.
        EXPECT_EQ(session.GetNextPass() - 1, 50);
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: 50（断点）");
        ASSERT_NE(dlg.m_plot.GetView(), nullptr);
        EXPECT_EQ(dlg.m_plot.GetView()->GetMarkedSample(), 50);

        // Still true: the next 运行 stops after one more pass.
        RunToStop(dlg);
        // The test comes after a pass and not before it. Otherwise the run would stand still at
        // 50, whose row still satisfies the condition.
        EXPECT_EQ(session.GetNextPass() - 1, 51);
        EXPECT_EQ(dlg.m_plot.GetView()->GetMarkedSample(), 51);

        // A single step passes a breakpoint by; without one 运行 goes on.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_STEP));
        EXPECT_EQ(session.GetNextPass() - 1, 52);
        // Blank text means no breakpoint; it is not reported as an incomplete expression.
        dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("  ");
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        // MODE is still 0, so the old condition would hold on each of these passes. Getting beyond
        // 2000 shows that it is no longer armed.
        ASSERT_TRUE(WaitFor([&] { return session.GetNextPass() > 2000; }));
        EXPECT_TRUE(session.IsRunning());
        // The same button pauses a run that is going on.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        EXPECT_FALSE(session.IsRunning());

        // 复位 forgets the mark.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RESET));
        EXPECT_EQ(dlg.m_plot.GetView()->GetMarkedSample(), -1);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(ScenarioWindowTest, ABreakpointThatDoesNotReadOrCannotBeComputedSaysWhy)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        CSimSession& session = dlg.GetSession();
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_FASTEST));
        {
            // Lives for this block, so the count of boxes starts at zero again in the next one.
            CScriptedMessageBoxes boxes;
            dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("cur ==");
            ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
            ASSERT_EQ(boxes.GetCount(), 1u);
            // Positions count from 1. "cur ==" has six characters, so the missing operand is
            // reported at 7, just past the end.
            EXPECT_EQ(boxes.Last().strText, "断点条件第 7 个字符处：表达式不完整，末尾缺少数值或寄存器");
            EXPECT_FALSE(session.IsRunning());
            // The text is read before the run starts, so not even pass 0 has been run.
            EXPECT_EQ(session.GetNextPass(), 0);
        }
        {
            CScriptedMessageBoxes boxes;
            // This text reads well, and 0x0020 holds 0 in the example. The error can therefore
            // appear only when the condition is computed on a row.
            dlg.GetDlgItem(IDC_SIM_BREAK)->SetWindowText("10 / REG[U16,0x0020] == 1");
            RunToStop(dlg);
            ASSERT_EQ(boxes.GetCount(), 1u);
            EXPECT_EQ(boxes.Last().strText, "断点条件无法计算：整数除以零\n\n运行已停止。");
            EXPECT_EQ(session.GetNextPass() - 1, 1);  // the first row: pass 0 has none
        }
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(ScenarioWindowTest, TheScenarioWindowListsResultsAndOpensAFailureAtItsPass)
{
    // A write at @2 is made after pass 2, so pass 3 is the first to see it. In 太早 the target
    // therefore becomes 20000 in pass 3, inside @1..9, and the run fails before the write at 4. 故障
    // divides by a register holding 0 and fails on its first row, pass 1.
    const std::string path =
        WriteText("mine.scn", "场景 启动\n@2 设置 REG[U16,MODE] = 0\n@3 期望 当前过程 == 2\n"
                              "场景 太早\n@2 设置 REG[U16,MODE] = 0\n@4 设置 S16:SPD+1 = 7\n"
                              "@1..9 期望 REG[S32,TARGET_POSITION] == 0l\n"
                              "场景 故障\n@1..9 期望 1 / REG[U16,0x0020] == 1\n");
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            CModalWatchdog watchdog;
            auto& dlg = static_cast<CScenarioDlg&>(d);
            EXPECT_EQ(dlg.GetWindowText(), "测试场景 - mine.scn");
            // The scenarios run while events are handled, so the list may be read only after this.
            ASSERT_TRUE(WaitFor([&] { return dlg.IsRunFinished(); }));
            const std::vector<std::vector<std::string>> want = {
                {"通过", "启动", "", ""},
                {"失败", "太早", "7", "3"},
                {"失败", "故障", "9", "1"},
            };
            ASSERT_EQ(dlg.m_list.GetItemCount(), 3);
            for (int r = 0; r < 3; ++r) {
                std::vector<std::string> row;
                for (int c = 0; c < 4; ++c) row.push_back(dlg.m_list.GetItemText(r, c));
                EXPECT_EQ(row, want[static_cast<size_t>(r)]);
            }
            // Column 4 gives the verdict, the value seen and then the expectation as written in
            // the file.
            EXPECT_EQ(
                dlg.m_list.GetItemText(1, 4),
                "不成立；REG[S32,TARGET_POSITION] = 20000（@1..9 期望 REG[S32,TARGET_POSITION] == 0l）");
            // No failure's text is cut, the value seen least of all.
            auto* pTree = dynamic_cast<CListViewWidget*>(dlg.m_list.GetWidget());
            ASSERT_NE(pTree, nullptr);
            for (int r = 1; r < 3; ++r)
                EXPECT_FALSE(pTree->IsCellTextCut(pTree->model()->index(r, 4)))
                    << dlg.m_list.GetItemText(r, 4);
            EXPECT_EQ(Text(dlg, IDC_SCN_STATUS),
                      "共 3 个场景：1 个通过，2 个失败。双击失败的一行，在模拟窗口中查看该遍。");

            // The simulator at pass 3 of 太早, with the write at 2 made and the one at 4 not yet.
            bool bOpened = false;
            // Queued from inside the first hook, it is taken by the simulator window that the
            // double click opens on top of this one.
            QueueModalHook([&](CDialog& s) {
                auto& sim = static_cast<CSimulatorDlg&>(s);
                bOpened = true;
                EXPECT_EQ(sim.GetSession().GetNextPass() - 1, 3);
                EXPECT_EQ(sim.GetSession().GetCurrentProcId(), 2);
                const CSimulator& core = sim.GetSession().GetSimulator();
                EXPECT_EQ(core.ReadWord(0x0010), 0);
                EXPECT_EQ(core.ReadLong(0x0100), 20000u);
                // The write at 4 would have put 7 here, so 0 shows that the replay stopped in
                // time.
                EXPECT_EQ(core.ReadWord(0x0041), 0);
                EXPECT_EQ(sim.m_plot.GetView()->GetMarkedSample(), 3);
                sim.EndDialog(IDCANCEL);
            });
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_SCN_LIST, 1));
            // If no window opened, the checks inside the hook would simply not run; the flag turns
            // that into a failure.
            EXPECT_TRUE(bOpened);

            // A passed row opens nothing.
            bOpened = false;
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_SCN_LIST, 0));
            EXPECT_FALSE(bOpened);
            // Drops whatever hook is still queued, so a later dialog does not pick it up.
            ClearModalHooks();
            dlg.EndDialog(IDCANCEL);
        });
        main.RunScenarioFile(path);

        // A file that does not read says where, and opens no window.
        CScriptedMessageBoxes boxes;
        main.RunScenarioFile(WriteText("bad.scn", "场景 甲\n@0 期望 cur == 1\n"));
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strText, "bad.scn 第 2 行第 2 列：第 0 遍没有行：期望从第 1 遍起");
    });
}

// The once procedure runs in pass 0 and divides by 0x0041, which is 0. The fault comes before the
// first row exists and long before the expectation at pass 5.
TEST_F(ScenarioWindowTest, AFaultInPassZeroOpensTheSimulatorWithThatFault)
{
    CProgramStore store;
    TextError error;
    ASSERT_TRUE(ReadProgramText("过程 0 单次执行\n    REG[S16,0x0040] = 1 / REG[S16,0x0041]\n", nullptr,
                                store, error))
        << error.Format();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteProgramFile(store, bytes));
    const std::string program = Put("divide.prg", bytes);
    // There is no 场景 line, yet the file still yields one scenario and so one row.
    const std::string path = WriteText("divide.scn", "@5 期望 cur == -1\n");
    Run({program}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            CModalWatchdog watchdog;
            auto& dlg = static_cast<CScenarioDlg&>(d);
            ASSERT_TRUE(WaitFor([&] { return dlg.IsRunFinished(); }));
            ASSERT_EQ(dlg.m_list.GetItemCount(), 1);
            EXPECT_EQ(dlg.m_list.GetItemText(0, 0), "失败");
            // The pass shown is where the fault happened, not the 5 that the expectation names.
            EXPECT_EQ(dlg.m_list.GetItemText(0, 3), "0");
            bool bFault = false;
            QueueModalHook([&](CDialog& s) {
                bFault = static_cast<CSimulatorDlg&>(s).GetSession().HasFault();
                s.EndDialog(IDCANCEL);
            });
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_SCN_LIST, 0));
            // Opening the row repeats pass 0, so the window must come up with the fault already in
            // its session.
            EXPECT_TRUE(bFault);
            dlg.EndDialog(IDCANCEL);
        });
        main.RunScenarioFile(path);
    });
}

// A breakpoint typed, changed or cleared while the run goes on counts from
// the next pass; the line under the box says which condition is armed, and
// a text that does not read (yet) leaves the armed one as it was.
TEST_F(ScenarioWindowTest, ABreakpointChangedDuringARunCountsFromTheNextPass)
{
    SimulateExample([&](CSimulatorDlg& dlg) {
        CModalWatchdog watchdog;
        CSimSession& session = dlg.GetSession();
        CWnd* pBox = dlg.GetDlgItem(IDC_SIM_BREAK);
        QWidget* pState = dlg.GetDlgItem(IDC_SIM_BREAK_STATE)->GetWidget();
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SIM_SPEED, SIM_SPEED_FASTEST));
        EXPECT_EQ(Text(dlg, IDC_SIM_BREAK_STATE), "未设断点");
        // Waits for at least nPasses more, as a batch may overshoot, then insists that the run is
        // still going. This proves that the condition armed at that moment has not stopped it.
        const auto runFor = [&](int nPasses) {
            const int nUntil = session.GetNextPass() + nPasses;
            ASSERT_TRUE(WaitFor([&] { return session.GetNextPass() >= nUntil; }));
            ASSERT_TRUE(session.IsRunning());
        };

        // Typed during the run: the pass after it stops. MODE 1 leaves
        // g_nCurProcID at -1 at the end of every pass.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        runFor(100);
        pBox->SetWindowText("当前过程 == -1");
        // No events are handled between setting the text and this read, so nNext is the first pass
        // to be tested against the new condition.
        const int nNext = session.GetNextPass();
        EXPECT_EQ(Text(dlg, IDC_SIM_BREAK_STATE), "已设断点：当前过程 == -1");
        ASSERT_TRUE(WaitFor([&] { return !session.IsRunning(); }));
        // If nNext is 120, pass 120 runs, meets the condition and leaves the session at 121.
        EXPECT_EQ(session.GetNextPass() - 1, nNext);
        EXPECT_EQ(Text(dlg, IDC_SIM_PASS), "当前遍: " + std::to_string(nNext) + "（断点）");
        EXPECT_EQ(Text(dlg, IDC_SIM_BREAK_STATE), "已设断点：当前过程 == -1");

        // Cleared during the run: the condition coming true stops nothing.
        pBox->SetWindowText("REG[U16,MODE] == 0");
        // MODE is 1 here, so the condition is armed but false and the run can get going.
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        runFor(50);
        pBox->SetWindowText("");
        EXPECT_EQ(Text(dlg, IDC_SIM_BREAK_STATE), "未设断点");
        // Makes the cleared condition true; the 200 passes that follow would not happen if it were
        // still armed.
        WriteMode(dlg, "0");
        runFor(200);
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        EXPECT_FALSE(session.IsRunning());
        // Puts MODE back, or the condition armed next would stop the run on its first pass.
        WriteMode(dlg, "1");

        // Half typed: the armed condition stays and still stops the run.
        pBox->SetWindowText("REG[U16,MODE] == 0");
        ASSERT_TRUE(ClickButton(dlg, IDC_SIM_RUN));
        runFor(50);
        // The text is 16 characters long, so the tooltip below places the missing operand at 17.
        pBox->SetWindowText("REG[U16,MODE] ==");
        EXPECT_EQ(dlg.GetArmedBreakpoint(), "REG[U16,MODE] == 0");
        EXPECT_EQ(Text(dlg, IDC_SIM_BREAK_STATE), "新条件有误，仍用：REG[U16,MODE] == 0");
        EXPECT_EQ(
            pState->toolTip().toStdString(),
            "框中条件第 17 个字符处有误（表达式不完整，末尾缺少数值或寄存器），仍用：REG[U16,MODE] == 0");
        runFor(50);
        WriteMode(dlg, "0");
        // As with nNext above, no pass can run between the write and this read, so the stop must
        // fall exactly on nWritten.
        const int nWritten = session.GetNextPass();
        ASSERT_TRUE(WaitFor([&] { return !session.IsRunning(); }));
        EXPECT_EQ(session.GetNextPass() - 1, nWritten);
        dlg.EndDialog(IDCANCEL);
    });
}

// 重新运行 runs the file as it is now, as `tavrin test` would: an edit
// counts, the status says the file changed, and a file that no longer
// reads shows its line and column instead of results.
TEST_F(ScenarioWindowTest, RerunReadsTheFileAgain)
{
    const std::string strPassing = "场景 启动\n@2 设置 REG[U16,MODE] = 0\n@3 期望 当前过程 == 2\n";
    const std::string path = WriteText("edited.scn", strPassing);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            CModalWatchdog watchdog;
            auto& dlg = static_cast<CScenarioDlg&>(d);
            const auto rerun = [&] {
                ASSERT_TRUE(ClickButton(dlg, IDC_SCN_RERUN));
                ASSERT_TRUE(WaitFor([&] { return dlg.IsRunFinished(); }));
            };
            // Flattens each row to name:result, so a step's whole outcome is compared at once.
            const auto results = [&] {
                std::vector<std::string> cells;
                for (int r = 0; r < dlg.m_list.GetItemCount(); ++r)
                    cells.push_back(dlg.m_list.GetItemText(r, 1) + ":" + dlg.m_list.GetItemText(r, 0));
                return cells;
            };
            ASSERT_TRUE(WaitFor([&] { return dlg.IsRunFinished(); }));
            EXPECT_EQ(results(), (std::vector<std::string>{"启动:通过"}));

            const struct {
                const char* pszName;
                std::string strText;
                std::vector<std::string> want;
                std::string strStatus;
            } steps[] = {
                {"unchanged", strPassing, {"启动:通过"}, "共 1 个场景：1 个通过，0 个失败。"},
                {"edited to fail",
                 strPassing +
                     "场景 太早\n@2 设置 REG[U16,MODE] = 0\n@1..9 期望 REG[S32,TARGET_POSITION] == 0l\n",
                 {"启动:通过", "太早:失败"},
                 "文件已更改，按新内容运行。共 2 个场景：1 个通过，1 个失败。双击失败的一行，在模拟窗口中查看该遍。"},
                {"no longer reads",
                 strPassing + "@0 期望 cur == 1\n",
                 {},
                 "文件无法使用：edited.scn 第 4 行第 2 列：第 0 遍没有行：期望从第 1 遍起"},
                {"mended",
                 strPassing,
                 {"启动:通过"},
                 "文件已更改，按新内容运行。共 1 个场景：1 个通过，0 个失败。"},
            };
            for (const auto& step : steps) {
                SCOPED_TRACE(step.pszName);
                WriteText("edited.scn", step.strText);
                rerun();
                // For the file that no longer reads, this list is empty: rows of the earlier run
                // must not stay behind.
                EXPECT_EQ(results(), step.want);
                EXPECT_EQ(Text(dlg, IDC_SCN_STATUS), step.strStatus);
                // The button has to stay usable after a failed read too, since the next step
                // presses it again.
                EXPECT_TRUE(dlg.GetDlgItem(IDC_SCN_RERUN)->IsWindowEnabled());
            }
            dlg.EndDialog(IDCANCEL);
        });
        main.RunScenarioFile(path);
    });
}
