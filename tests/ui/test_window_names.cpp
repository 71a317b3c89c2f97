// Register names with right-to-left controls in the windows: the simulator
// window's table, the main window's item list, the check window and the
// completion lists show them without the controls, and a right-to-left name
// isolated, so no cell turns around.

#include "main_window_test_support.h"
#include "model/Composing.h"
#include "ui/CheckDlg.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"

namespace {

const std::string kFsi = "\xE2\x81\xA8";
const std::string kPdi = "\xE2\x81\xA9";
const std::string kHebrew = "\xD7\xA9\xD7\x9D";

class WindowNamesTest : public MainWindowTest {
protected:
    std::string HostileRegisters() const
    {
        const std::string ini = "\xEF\xBB\xBF[REGLIST]\n"
                                "0=10,1,M\xE2\x80\xAEODE,LTR\xE2\x80\xAE\n"
                                "1=40,4," +
                                kHebrew + ",\xE2\x80\xAB速度\n" + "2=100,1,TARGET_POSITION,目标位置\n";
        return Put("hostile.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    }
};

TEST_F(WindowNamesTest, TheSimulatorTableAndTheItemListHoldNoBidiControl)
{
    Run({Example("demo.prg"), HostileRegisters()}, [&](CMainDlg& main) {
        // The item list: procedure 0 writes MODE, whose comment had an override.
        bool bSawComment = false;
        for (int i = 0; i < main.m_list.GetItemCount(); ++i)
            for (int nCol = 0; nCol < 4; ++nCol) {
                const std::string text = main.m_list.GetItemText(i, nCol);
                EXPECT_EQ(std::string::npos, text.find("\xE2\x80\xAE")) << text;
                EXPECT_EQ(std::string::npos, text.find("\xE2\x80\xAB")) << text;
                bSawComment = bSawComment || text.find("0x0010 LTR]") != std::string::npos;
            }
        EXPECT_TRUE(bSawComment);

        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CSimulatorDlg&>(d);
            std::map<std::string, std::pair<std::string, std::string>> cells;  // address: name, comment
            for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
                cells[dlg.m_registers.GetItemText(i, 0)] = {dlg.m_registers.GetItemText(i, 1),
                                                            dlg.m_registers.GetItemText(i, 2)};
            EXPECT_EQ(std::make_pair(std::string("MODE"), std::string("LTR")), cells["0x0010"]);
            EXPECT_EQ(std::make_pair(kFsi + kHebrew + "+1" + kPdi, std::string("速度")), cells["0x0041"]);
            EXPECT_EQ(std::make_pair(std::string("TARGET_POSITION"), std::string("目标位置")),
                      cells["0x0100"]);
            dlg.EndDialog(IDCANCEL);
        });
        main.OnSimulate();

        // The check window: MODE is no C name, and the finding says so in order.
        bool bSawFinding = false;
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CCheckDlg&>(d);
            for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) {
                const std::string text = dlg.m_list.GetItemText(i, 4);
                EXPECT_EQ(std::string::npos, text.find("\xE2\x80\xAE")) << text;
                bSawFinding = bSawFinding || text.find("“MODE”") != std::string::npos;
            }
            d.EndDialog(IDCANCEL);
        });
        main.OnCheck();
        EXPECT_TRUE(bSawFinding);
    });
}

TEST_F(WindowNamesTest, TheCompletionListHoldsNoOverride)
{
    CRegisterTable table;
    table.Append(RegisterEntry{0x0010, 1, "M\xE2\x80\xAEODE", "LTR\xE2\x80\xAE"});
    table.Append(RegisterEntry{0x0040, 4, kHebrew, "速度"});
    const std::vector<CompletionItem> items = MatchRegisters(table, "00");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("0010 MODE LTR", items[0].strText);
    EXPECT_EQ("0040 " + kFsi + kHebrew + kPdi + " 速度", items[1].strText);
    EXPECT_EQ(1u, MatchRegisters(table, kHebrew).size());
}

}  // namespace
