// What a user set up around a program, in the text file beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "ProgramRun.h"
#include "files/ProgramSettings.h"

namespace {

// Holds two-entry lists as well as single values, so that order and repeated keys get tested. The
// round-trip test spells the result out as text, so a change here must be made there too.
ProgramSettings Sample()
{
    ProgramSettings s;
    s.listSimWatches = {"S32:TARGET_POSITION", "U16:MODE"};
    s.strBreakpoint = "REG[U16,MODE] == 7";
    s.strConnection = "tcp://127.0.0.1:1502";
    s.strUnit = "3";
    s.listOnlineWatches = {"U16:MODE"};
    s.strTrigger = "REG[U16,MODE] != 0";
    s.strPre = "10";
    s.listScenarios = {"demo.scn", "/abs/other.scn"};
    return s;
}

TEST(ProgramSettings, TextRoundTripsAndKeepsWhatALaterVersionWrote)
{
    const std::string text = FormatProgramSettings(Sample());
    // A list becomes one line per entry under a repeated key. Both [simulator] and [online] use
    // watch, so the section decides which list a line belongs to.
    EXPECT_EQ(text,
              "# tavrin program settings 1\n[simulator]\nwatch = S32:TARGET_POSITION\nwatch = U16:MODE\n"
              "breakpoint = REG[U16,MODE] == 7\n[online]\nconnection = tcp://127.0.0.1:1502\nunit = 3\n"
              "watch = U16:MODE\ntrigger = REG[U16,MODE] != 0\npre = 10\n[scenarios]\nfile = demo.scn\n"
              "file = /abs/other.scn\n");
    ProgramSettings back;
    std::string error;
    // The added tail has an unknown section and an unknown key in a second [online]. Neither fails
    // the parse, and both come out again after the known values, unmerged.
    ASSERT_TRUE(ParseProgramSettings(text + "[plot]\ncolour = red\n[online]\nfuture = 1\n", back, &error))
        << error;
    EXPECT_EQ(back.listSimWatches, Sample().listSimWatches);
    EXPECT_EQ(back.listScenarios, Sample().listScenarios);
    EXPECT_EQ(back.strBreakpoint, Sample().strBreakpoint);
    EXPECT_EQ(FormatProgramSettings(back), text + "[plot]\ncolour = red\n[online]\nfuture = 1\n");
    // A value never breaks its line.
    ProgramSettings odd;
    // Each line break becomes one space; left in, it would make the rest of the value read as
    // lines of its own. Sections without values are left out, hence the lone [simulator].
    odd.strBreakpoint = "a\nb\rc";
    EXPECT_EQ(FormatProgramSettings(odd), "# tavrin program settings 1\n[simulator]\nbreakpoint = a b c\n");
    EXPECT_TRUE(ProgramSettings().IsEmpty());
}

TEST(ProgramSettings, DamagedTextNamesTheLine)
{
    const std::string head = "# tavrin program settings 1\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"watch = U16:MODE\n", "第 1 行：这不是"},
        {"", "第 1 行：这不是"},
        {head + "watch = U16:MODE\n", "第 2 行：设置不在任何节中"},
        {head + "[simulator\n", "第 2 行：节名"},
        {head + "[simulator]\nwatch U16:MODE\n", "第 3 行：应写作 键 = 值"},
    };
    for (const Case& k : cases) {
        // Starts from filled settings, so the IsEmpty check shows that a failed parse clears old
        // values.
        ProgramSettings s = Sample();
        std::string error;
        EXPECT_FALSE(ParseProgramSettings(k.text, s, &error)) << k.text;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
        EXPECT_TRUE(s.IsEmpty());
    }
}

class ProgramSettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names are joined to this path without a slash, so it has to end in one. XDG_STATE_HOME
        // points inside it to keep fallback files within the scratch folder.
        m_strDir = tavrin_test::MakeScratchFolder("progset");
        setenv("XDG_STATE_HOME", (m_strDir + "state").c_str(), 1);
    }
    void TearDown() override
    {
        ::chmod((m_strDir + "ro").c_str(), 0755);
        tavrin_test::RemoveScratchFolder(m_strDir);
    }
    std::string m_strDir;
};

TEST_F(ProgramSettingsFiles, SavedBesideTheProgramAndReadBackOrDefaults)
{
    const std::string program = m_strDir + "demo.prg";
    EXPECT_EQ(GetProgramSettingsPath(program), m_strDir + "demo.tavrin");
    // The dot in the folder name must not pass for an extension: with none in the file name,
    // .tavrin is added instead of replacing an ending.
    EXPECT_EQ(GetProgramSettingsPath("/a.b/noext"), "/a.b/noext.tavrin");
    ProgramSettings s;
    std::string warning, where, error;
    EXPECT_EQ(LoadProgramSettings(program, s, &warning), PROGSET_MISSING);
    EXPECT_EQ(warning, "");
    // Nothing set up: no file is made.
    ASSERT_TRUE(SaveProgramSettings(program, ProgramSettings(), &where, &error)) << error;
    EXPECT_EQ(::access((m_strDir + "demo.tavrin").c_str(), F_OK), -1);

    ASSERT_TRUE(SaveProgramSettings(program, Sample(), &where, &error)) << error;
    EXPECT_EQ(where, m_strDir + "demo.tavrin");
    ASSERT_EQ(LoadProgramSettings(program, s, &warning), PROGSET_LOADED);
    EXPECT_EQ(FormatProgramSettings(s), FormatProgramSettings(Sample()));

    // Damaged: one warning, then defaults.
    tavrin_test::WriteWhole(m_strDir + "demo.tavrin", "# tavrin program settings 1\n[online]\n\x01garbage\n");
    EXPECT_EQ(LoadProgramSettings(program, s, &warning), PROGSET_DAMAGED);
    EXPECT_NE(warning.find("demo.tavrin"), std::string::npos) << warning;
    EXPECT_NE(warning.find("第 3 行"), std::string::npos) << warning;
    EXPECT_TRUE(s.IsEmpty());

    // Scenario files inside the program's folder are kept relative to it.
    EXPECT_EQ(ScenarioPathForSettings(program, m_strDir + "tests/a.scn"), "tests/a.scn");
    EXPECT_EQ(ScenarioPathForSettings(program, "/elsewhere/b.scn"), "/elsewhere/b.scn");
    EXPECT_EQ(ScenarioPathFromSettings(program, "tests/a.scn"), m_strDir + "tests/a.scn");
    EXPECT_EQ(ScenarioPathFromSettings(program, "/elsewhere/b.scn"), "/elsewhere/b.scn");
}

}  // namespace

// Permissions do not bind root: CI runs this one again as an unprivileged user.
TEST(FileSafetySettings, AFolderThatCannotBeWrittenKeepsThemInTheStateFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const std::string dir = tavrin_test::MakeScratchFolder("progset-ro");
    setenv("XDG_STATE_HOME", (dir + "state").c_str(), 1);
    ::mkdir((dir + "ro").c_str(), 0755);
    const std::string program = dir + "ro/demo.prg";
    // Written before the folder loses its write permission, since no file can be created there
    // afterwards.
    tavrin_test::WriteWhole(program, "x");
    ::chmod((dir + "ro").c_str(), 0555);
    std::string where, error, warning;
    ASSERT_TRUE(SaveProgramSettings(program, Sample(), &where, &error)) << error;
    EXPECT_EQ(where, GetFallbackSettingsPath(program));
    // Finding the prefix at position 0 means that the path starts with it.
    EXPECT_EQ(where.rfind(dir + "state/tavrin/programs/", 0), 0u) << where;
    ProgramSettings s;
    // Loading gets just the program's path and must find the fallback file by itself.
    ASSERT_EQ(LoadProgramSettings(program, s, &warning), PROGSET_LOADED) << warning;
    EXPECT_EQ(s.strBreakpoint, Sample().strBreakpoint);
    ::chmod((dir + "ro").c_str(), 0755);
    tavrin_test::RemoveScratchFolder(dir);
}
