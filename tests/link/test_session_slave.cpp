// The simulator window's Modbus slave without the window: libmodbus as the
// master on loopback, the session stepped as the window steps it.

#include <gtest/gtest.h>
#include <modbus.h>

#include <fstream>
#include <iterator>

#include "files/ProgramFile.h"
#include "model/ProgramStore.h"
#include "sim/SimSession.h"
#include "vdrive/SessionSlave.h"

namespace {

// Runs a real TCP exchange between a libmodbus client and the slave, with the client and the
// simulator in one process. SetUp loads a program into the session, starts the slave on it and
// connects; from then on masters see the slave's own copy, not the session. A master's write waits
// in the slave until TakeWrites hands it to the session, and a pass reaches masters through
// Publish. The settings tests at the end do without the fixture.
class SessionSlave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        CProgramStore store;
        ReadProgramFile(bytes, store);
        std::string message;
        ASSERT_TRUE(m_session.Load(store, CRegisterTable(), SimSettings(), &message)) << message;
        SlaveSettings settings;
        // Port 0 lets the system pick a free port; GetPort tells which one.
        settings.nPort = 0;
        std::string error;
        ASSERT_TRUE(m_slave.Start(settings, m_session, &error)) << error;
        m_ctx = modbus_new_tcp("127.0.0.1", m_slave.GetPort());
        ASSERT_NE(nullptr, m_ctx);
        ASSERT_EQ(0, modbus_connect(m_ctx));
        // libmodbus sends unit 255 over TCP unless told otherwise.
        modbus_set_slave(m_ctx, 1);
    }
    void TearDown() override
    {
        // Still null when an ASSERT in SetUp failed early, as TearDown runs even then.
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        m_slave.Stop();
    }
    // -1 lies outside 0..65535, so a failed read cannot pass for a register value.
    int Read(int nAddress)
    {
        uint16_t w = 0;
        return modbus_read_registers(m_ctx, nAddress, 1, &w) == 1 ? w : -1;
    }
    // A pass as the window runs one: outside writes first, then the pass, then the copy.
    void StepAsTheWindowDoes()
    {
        // Taken after Step, a write would miss this pass and wait for the next one.
        m_slave.TakeWrites(m_session);
        m_session.Step();
        m_slave.Publish(m_session);
    }

    CSimSession m_session;
    CSessionSlave m_slave;
    modbus_t* m_ctx = nullptr;
};

TEST_F(SessionSlave, MastersReadThePublishedPassAndTheirWritesReachTheRun)
{
    EXPECT_EQ(0, Read(0x10));  // before pass 0
    StepAsTheWindowDoes();
    EXPECT_EQ(1, Read(0x10));
    StepAsTheWindowDoes();

    // The write shows at once to masters, and in the run after the next pass.
    ASSERT_EQ(1, modbus_write_register(m_ctx, 0x10, 0));
    EXPECT_EQ(0, Read(0x10));
    // The session still holds 1: the write has reached the slave's copy but no TakeWrites has run
    // since.
    EXPECT_EQ(1, m_session.GetSimulator().ReadWord(0x10));
    StepAsTheWindowDoes();
    EXPECT_EQ(0, m_session.GetSimulator().ReadWord(0x10));
    EXPECT_EQ(20000, m_session.GetSimulator().ReadLong(0x100));
    uint16_t words[2] = {};
    ASSERT_EQ(2, modbus_read_registers(m_ctx, 0x100, 2, words));
    // The low word comes first, and 20000 fits in 16 bits, so words[0] holds the whole value.
    EXPECT_EQ(20000, words[0]);

    // The export replays the outside write where it came: after two steps
    // it is --set U16:MODE=0@2, whose effect shows in the row of pass 3.
    const std::string csv = m_session.ExportCsv();
    EXPECT_NE(std::string::npos, csv.find("\n3,2,0,0,0,20000\n")) << csv;
}

TEST_F(SessionSlave, ATwoWordWriteLandsWholeBetweenPasses)
{
    StepAsTheWindowDoes();
    const uint16_t words[2] = {0x5678, 0x1234};
    ASSERT_EQ(2, modbus_write_registers(m_ctx, 0x200, 2, words));
    // The count is in words, not requests: one request of two words gives 2. The second call gives
    // 0 because the first emptied the queue.
    EXPECT_EQ(2, m_slave.TakeWrites(m_session));
    EXPECT_EQ(0x12345678u, m_session.GetSimulator().ReadLong(0x200));
    EXPECT_EQ(0, m_slave.TakeWrites(m_session));
}

TEST(SessionSlaveSettings, DialogTexts)
{
    struct Case {
        const char* pszHost;
        const char* pszPort;
        const char* pszUnit;
        bool bOk;
    } const cases[] = {
        {"127.0.0.1", "1502", "1", true},
        {"0.0.0.0", "0", "247", true},
        {"", "1502", "1", false},
        {"127.0.0.1", "65536", "1", false},
        {"127.0.0.1", "-1", "1", false},
        {"127.0.0.1", "1502", "0", false},
        {"127.0.0.1", "1502", "248", false},
        {"127.0.0.1", "15x", "1", false},
        {"a b", "1502", "1", false},
    };
    for (const Case& c : cases) {
        SlaveSettings settings;
        std::string error;
        EXPECT_EQ(c.bOk, CSessionSlave::ReadSettings(c.pszHost, c.pszPort, c.pszUnit, &settings, &error))
            << c.pszHost << " " << c.pszPort << " " << c.pszUnit;
        // An error text is set exactly when the settings are refused.
        EXPECT_EQ(c.bOk, error.empty()) << error;
    }
}

TEST(SessionSlaveSettings, StatusSaysWhereItListens)
{
    CSessionSlave slave;
    EXPECT_EQ("未启用", slave.GetStatus());
    CSimSession session;
    SlaveSettings settings;
    settings.nPort = 0;
    std::string error;
    ASSERT_TRUE(slave.Start(settings, session, &error)) << error;
    // The status shows the port really bound, not the 0 asked for.
    EXPECT_EQ("127.0.0.1:" + std::to_string(slave.GetPort()) + "\n0 个连接", slave.GetStatus());
    slave.Stop();
    EXPECT_EQ("未启用", slave.GetStatus());
}

}  // namespace
