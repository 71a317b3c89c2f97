// The online window's watch list kept with the program (程序.tavrin): set in
// the session, saved, read back into another session, and used by
// `tavrin monitor 程序.prg` against `tavrin serve` on loopback.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "client_test_support.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/ProgramSettings.h"
#include "link_test_support.h"
#include "model/ProgramStore.h"
#include "online/OnlineSession.h"

namespace {

// Checks the watch list kept beside a program file from both ends: through COnlineSession and the
// settings functions in this process, and through the `tavrin` command's CSV header, messages and
// exit code. The fixture gives each test its own copy of demo.prg, so settings can be written
// beside it without touching the examples. Each test starts a server on the original demo.prg and
// runs monitor with the copy. The first test gets its settings by editing a session and saving;
// the second writes the settings text itself, to reach contents a save would not produce.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

using linktest::CommandRun;
using linktest::Tavrin;

// Text without a newline comes back whole, so the empty output of a failed run gives "", which the
// failing case expects.
std::string Header(const std::string& csv) { return csv.substr(0, csv.find('\n')); }

std::vector<RegisterView> Views(const COnlineSession& session)
{
    std::vector<RegisterView> views;
    for (const WatchedRegister& reg : session.GetWatched()) views.push_back(reg.view);
    return views;
}

// The copy is named 程序.prg, so that a non-ASCII path goes through loading, saving and the command
// line as well.
class ProgramWatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp puts the chosen name in place of the X's.
        char dir[] = "/tmp/tavrin-watches-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_strDir = dir;
        m_strProgram = m_strDir + "/程序.prg";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(kExamples + "demo.prg", bytes, nullptr));
        ASSERT_TRUE(WriteFileAtomic(m_strProgram, bytes.data(), bytes.size(), nullptr));
        ASSERT_EQ(ReadProgramFile(bytes, m_store), PRG_LOADED);
    }
    void TearDown() override
    {
        // rmdir takes only an empty directory, so both files go first. Where no settings were
        // written, this remove just fails.
        std::remove(GetProgramSettingsPath(m_strProgram).c_str());
        std::remove(m_strProgram.c_str());
        rmdir(m_strDir.c_str());
    }
    void WriteSettings(const std::string& text)
    {
        ASSERT_TRUE(WriteFileAtomic(GetProgramSettingsPath(m_strProgram), text.data(), text.size(), nullptr));
    }

    std::string m_strDir, m_strProgram;
    CProgramStore m_store;
    // Nothing fills this table here, so the sessions get no register names from it.
    CRegisterTable m_table;
};

TEST_F(ProgramWatches, SavedReopenedAndUsedByMonitor)
{
    // The program's own registers are nothing to keep.
    COnlineSession chosen;
    chosen.Load(m_store, m_table);
    EXPECT_TRUE(chosen.GetWatchTexts().empty());
    std::string error;
    // Counted from 0: of 0x0010, 0x0020, 0x0041 and 0x0100 this drops 0x0020. After an edit the
    // whole list is to be kept, not just the difference from the program's registers.
    chosen.RemoveWatch(1);
    ASSERT_TRUE(chosen.AddWatch(SCALAR_S32, "0x0300", &error)) << error;
    const std::vector<std::string> texts = chosen.GetWatchTexts();
    ASSERT_EQ(texts, (std::vector<std::string>{"U16:0x0010", "S16:0x0041", "S32:0x0100", "S32:0x0300"}));

    ProgramSettings settings;
    settings.listOnlineWatches = texts;
    std::string where;
    ASSERT_TRUE(SaveProgramSettings(m_strProgram, settings, &where, &error)) << error;
    EXPECT_EQ(where, m_strDir + "/程序.tavrin");

    ProgramSettings reopened;
    ASSERT_EQ(LoadProgramSettings(m_strProgram, reopened, &error), PROGSET_LOADED) << error;
    COnlineSession again;
    again.Load(m_store, m_table);
    // The session already holds the program's four registers from Load; the kept list must replace
    // them, not add to them.
    again.SetWatchTexts(reopened.listOnlineWatches);
    EXPECT_EQ(Views(again), Views(chosen));
    EXPECT_EQ(again.GetWatchTexts(), texts);

    link_test::CServe serve;
    const int nPort = serve.Start({kExamples + "demo.prg", "--listen", "127.0.0.1:0"});
    ASSERT_GT(nPort, 0) << serve.Err();
    const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
    // -70000 does not fit 16 bits: it is 0xFFFEEE90, so both words must arrive and be joined in
    // the right order.
    CommandRun run = Tavrin({"write", "--connect", c, "S32:0x0300=-70000"});
    ASSERT_EQ(run.nExit, 0) << run.err;

    run = Tavrin({"monitor", "--connect", c, m_strProgram, "--samples", "2", "--interval", "20"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(Header(run.out), "time_ms,time_utc,U16:0x0010,S16:0x0041,S32:0x0100,S32:0x0300");
    // The search starts at the last character before the closing newline, so the cut is the last
    // row's last cell with its comma.
    const std::string last = run.out.substr(run.out.rfind(',', run.out.size() - 2));
    EXPECT_EQ(last, ",-70000\n") << run.out;
    EXPECT_EQ(run.err, "");

    // --watch says what is watched, whatever the program keeps.
    run = Tavrin({"monitor", "--connect", c, m_strProgram, "--watch", "U16:0x0020", "--samples", "1"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(Header(run.out), "time_ms,time_utc,U16:0x0020");
    EXPECT_EQ(0, serve.Stop());
}

TEST_F(ProgramWatches, MonitorWithoutAUsableListSaysWhy)
{
    link_test::CServe serve;
    const int nPort = serve.Start({kExamples + "demo.prg", "--listen", "127.0.0.1:0"});
    ASSERT_GT(nPort, 0) << serve.Err();
    const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
    const std::string ini = kExamples + "registers.ini";
    const std::string programs = "time_ms,time_utc,U16:0x0010,U16:0x0020,S16:0x0041,S32:0x0100";
    struct Case {
        const char* what;
        std::string text;  // of 程序.tavrin; "" for none
        bool bRegisters;   // --registers given
        int nExit;
        // On exit 0 err must be the whole of the error output, so an unexpected notice fails too;
        // otherwise it need only occur in it.
        std::string header, err;
    };
    const Case cases[] = {
        {"no file: the program's registers", "", false, 0, programs, ""},
        {"a damaged file is said, then the program's registers", "no settings here\n", false, 0, programs,
         "注意：程序设置“程序.tavrin”已损坏（第 1 行：这不是 Tavrin 程序设置文件）；使用默认设置\n"},
        {"a list of the simulator alone", "# tavrin program settings 1\n[simulator]\nwatch = U16:0x0020\n",
         false, 0, programs, ""},
        {"a name the register file gives", "# tavrin program settings 1\n[online]\nwatch = U16:MODE\n", true,
         0, "time_ms,time_utc,U16:0x0010", ""},
        {"a name without the register file", "# tavrin program settings 1\n[online]\nwatch = U16:MODE\n",
         false, 1, "", "程序设置“程序.tavrin”中的监视寄存器"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one directory, and an empty text must mean no file, not the last case's.
        std::remove(GetProgramSettingsPath(m_strProgram).c_str());
        if (!k.text.empty())
            WriteSettings(k.text);
        std::vector<std::string> args = {"monitor", "--connect", c, m_strProgram, "--samples", "1"};
        if (k.bRegisters)
            args.insert(args.end(), {"--registers", ini});
        const CommandRun run = Tavrin(args);
        EXPECT_EQ(run.nExit, k.nExit) << run.err;
        EXPECT_EQ(Header(run.out), k.header);
        if (k.nExit == 0)
            EXPECT_EQ(run.err, k.err);
        else
            EXPECT_NE(run.err.find(k.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(0, serve.Stop());
}

}  // namespace
