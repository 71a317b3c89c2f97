#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/Recovery.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"

namespace {

// Above any pid_max: never a running process.
constexpr long kDeadPid = 99999999;

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/tavrin-recovery-XXXXXX";
        m_strDir = ::mkdtemp(szTemplate);
        m_strState = m_strDir + "/state/tavrin";
        CExpression e(1);
        e.AddToken(TK_CALL, 130);
        m_store.Append(BuildProcedureRecord(3, EXEC_ALWAYS, {&e}));
    }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    std::string m_strDir;
    std::string m_strState;
    CProgramStore m_store;
};

TEST_F(RecoveryTest, WrittenByADeadProcessItIsFoundWithItsFileAndTime)
{
    CRecoveryFile dead(m_strState, kDeadPid);
    ASSERT_TRUE(dead.Write(m_store, "/work/demo.prg", 1767080000, nullptr));
    EXPECT_EQ(dead.GetLastWrite(), 1767080000);
    // Our own file is not stale: this process runs.
    CRecoveryFile own(m_strState, ::getpid());
    ASSERT_TRUE(own.Write(m_store, "", 1767080100, nullptr));

    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].nPid, kDeadPid);
    EXPECT_EQ(found[0].strOriginalFile, "/work/demo.prg");
    EXPECT_EQ(found[0].tWritten, 1767080000);
    std::vector<uint8_t> bytes, expected;
    ASSERT_TRUE(ReadFileBytes(found[0].strProgramPath, bytes, nullptr));
    ASSERT_TRUE(WriteProgramFile(m_store, expected));
    EXPECT_EQ(bytes, expected);

    RemoveRecovery(found[0]);
    EXPECT_TRUE(FindStaleRecoveries(m_strState).empty());
    own.Remove();
    EXPECT_FALSE(ReadFileBytes(own.GetProgramPath(), bytes, nullptr));
}

TEST_F(RecoveryTest, StrangeNamesAndInfoAreIgnoredOrSurvived)
{
    ASSERT_TRUE(CRecoveryFile(m_strState, kDeadPid).Write(m_store, "", 5, nullptr));
    const struct {
        const char* pszName;
        std::string strBytes;
    } files[] = {
        {"recovery-.prg", "x"},
        {"recovery-12ab.prg", "x"},
        {"recovery-1234567890123.prg", "x"},
        {"other.prg", "x"},
        {"recovery-99999999.info", "time=notanumber\nfile=" + std::string(10000, 'a') + "\n\n=\n"},
    };
    for (const auto& f : files)
        ASSERT_TRUE(
            WriteFileAtomic(m_strState + "/" + f.pszName, f.strBytes.data(), f.strBytes.size(), nullptr));
    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tWritten, 0);
    EXPECT_EQ(found[0].strOriginalFile, "");
    EXPECT_TRUE(FindStaleRecoveries(m_strDir + "/missing").empty());
    EXPECT_TRUE(FindStaleRecoveries("").empty());
}

TEST_F(RecoveryTest, AFileWhereTheFolderShouldBeIsAnError)
{
    ASSERT_TRUE(WriteFileAtomic(m_strDir + "/state", "x", 1, nullptr));
    std::string strError;
    EXPECT_FALSE(CRecoveryFile(m_strState, kDeadPid).Write(m_store, "", 5, &strError));
    EXPECT_FALSE(strError.empty());
}

TEST(RecoveryTime, FormatsLocalTime)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(FormatLocalTime(1767080000), "2025-12-30 07:33:20");
}

}  // namespace
