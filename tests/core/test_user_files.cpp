/*
 * Exercises per-user folder lookup, folder creation and the recent-files list against the real
 * file system. The fixture gives each test a fresh folder under /tmp before its body runs and
 * removes it afterwards, so lists and files written by one test are not seen by the next. The
 * first test also changes environment variables, which belong to the whole process, and leaves
 * HOME pointing at its own folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "files/FileIO.h"
#include "files/UserFiles.h"

namespace {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override { m_strDir = MakeTempDir(); }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    static std::string MakeTempDir()
    {
        // mkdtemp replaces the six X's in place, so this has to be a writable array. The result
        // points into it, and the returned std::string copies the text before the array goes out
        // of scope.
        char szTemplate[] = "/tmp/tavrin-user-files-XXXXXX";
        const char* pszDir = ::mkdtemp(szTemplate);
        return pszDir ? pszDir : "";
    }
    std::string m_strDir;
};

TEST_F(UserFilesTest, FoldersFollowTheXdgVariablesThenHome)
{
    const struct {
        const char* pszConfig;
        const char* pszState;
        const char* pszHome;
        std::string strConfigDir;
        std::string strStateDir;
    } cases[] = {
        {"/cfg", "/st", "/home/u", "/cfg/tavrin", "/st/tavrin"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/tavrin", "/home/u/.local/state/tavrin"},
        // Relative values are ignored, as the XDG rules say.
        {"cfg", "st", "/home/u", "/home/u/.config/tavrin", "/home/u/.local/state/tavrin"},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Null means the variable is unset, which is a different state from being set to an empty
        // text.
        auto set = [](const char* pszName, const char* pszValue) {
            if (pszValue)
                ::setenv(pszName, pszValue, 1);
            else
                ::unsetenv(pszName);
        };
        set("XDG_CONFIG_HOME", c.pszConfig);
        set("XDG_STATE_HOME", c.pszState);
        set("HOME", c.pszHome);
        EXPECT_EQ(GetUserConfigDir(), c.strConfigDir);
        EXPECT_EQ(GetUserStateDir(), c.strStateDir);
    }
    ::setenv("HOME", m_strDir.c_str(), 1);
}

TEST_F(UserFilesTest, MakeFoldersCreatesParentsAndRefusesAFile)
{
    const std::string strDeep = m_strDir + "/a/b/c";
    EXPECT_TRUE(MakeFolders(strDeep, nullptr));
    // The second call finds the whole path already there, which must count as success.
    EXPECT_TRUE(MakeFolders(strDeep, nullptr));
    const std::string strFile = m_strDir + "/file";
    ASSERT_TRUE(WriteFileAtomic(strFile, "x", 1, nullptr));
    std::string strError;
    EXPECT_FALSE(MakeFolders(strFile + "/sub", &strError));
    EXPECT_FALSE(strError.empty());
    EXPECT_FALSE(MakeFolders("", &strError));
}

TEST_F(UserFilesTest, RecentFilesKeepEightNewestFirstWithoutRepeats)
{
    CRecentFiles recent;
    // After 0 to 9 the limit of eight leaves 9 down to 2. Adding 5 again moves it to the front: 5,
    // 9, 8, 7, 6, 4, 3, 2.
    for (int i = 0; i < 10; ++i) recent.Add("/p/" + std::to_string(i) + ".prg");
    EXPECT_TRUE(recent.Add("/p/5.prg"));
    // Nothing changed, nothing to save.
    EXPECT_FALSE(recent.Add("/p/5.prg"));
    EXPECT_FALSE(recent.Add("relative.prg"));
    ASSERT_EQ(recent.GetFiles().size(), 8u);
    EXPECT_EQ(recent.GetFiles()[0], "/p/5.prg");
    EXPECT_EQ(recent.GetFiles()[1], "/p/9.prg");
    EXPECT_EQ(recent.GetFiles()[7], "/p/2.prg");

    const std::string strList = m_strDir + "/recent";
    ASSERT_TRUE(recent.Save(strList, nullptr));
    CRecentFiles loaded;
    loaded.Load(strList);
    EXPECT_EQ(loaded.GetFiles(), recent.GetFiles());
}

TEST_F(UserFilesTest, HostileListsLoadOnlyPlausiblePaths)
{
    const std::string strList = m_strDir + "/recent";
    // The second /ok/a.prg ends in \r\n and must still count as a repeat. The length 9 keeps the
    // NUL and what follows it in the text.
    const std::string text = std::string("/ok/a.prg\n\nrelative\n/ok/a.prg\r\n/ok/b.prg\n") +
                             std::string(5000, '/') + "\n" + std::string("/nul\0byte", 9) + "\n/ok/c.prg";
    ASSERT_TRUE(WriteFileAtomic(strList, text.data(), text.size(), nullptr));
    CRecentFiles recent;
    recent.Load(strList);
    EXPECT_EQ(recent.GetFiles(), (std::vector<std::string>{"/ok/a.prg", "/ok/b.prg", "/ok/c.prg"}));
    // A missing file must empty the list, not leave the three paths loaded before.
    recent.Load(m_strDir + "/missing");
    EXPECT_TRUE(recent.GetFiles().empty());
}

}  // namespace
