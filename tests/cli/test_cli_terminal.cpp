// What the commands print to a terminal: names from a register file and
// texts from the command line that hold ESC sequences and other controls
// reach standard output and standard error as spaces, in every command; a
// file written with -o keeps its text as it is.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

using namespace tavrin_test;

namespace {

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";
const std::string kDemo = kExamples + "demo.prg";

// The demo's registers, their names and comments holding what a terminal
// acts on: an ESC sequence, U+0001, DEL and the C1 CSI.
const std::string kHostileIni = "\xEF\xBB\xBF[REGLIST]\n"
                                "0=10,1,M\x1B[31mODE\x01,\x1B]0;title\x07\n"
                                "1=40,4,S\x7FPD,\xC2\x9B"
                                "2J\n"
                                "2=100,1,TARGET_POSITION,ok\n";

// The first byte a terminal would act on, or npos: C0 controls but tab and
// LF (and CR before LF), DEL, and the C1 controls in UTF-8.
size_t FirstControl(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            return i;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return i;
    }
    return std::string::npos;
}

class TerminalOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_terminal");
        ASSERT_FALSE(m_strDir.empty());
        std::ofstream(m_strDir + "r.ini", std::ios::binary) << kHostileIni;
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    std::string m_strDir;
};

TEST_F(TerminalOutput, NoCommandPrintsAControlCharacter)
{
    const std::string ini = m_strDir + "r.ini";
    {
        std::ofstream(m_strDir + "t.scn", std::ios::binary)
            << "场景 甲\xC2\x9B\n@1 期望 REG[U16,0x0010] == 5u\n";
    }
    const struct {
        const char* pszWhat;
        std::vector<std::string> args;
        const char* pszSeen;  // the hostile text as it must show, in stdout or stderr
    } cases[] = {
        {"test's failure", {"test", kDemo, m_strDir + "t.scn", "--registers", ini}, "REG[U16,M [31mODE ]"},
        {"test's scenario name", {"test", kDemo, m_strDir + "t.scn", "--registers", ini}, "甲 \n"},
        {"check's findings", {"check", kDemo, "--registers", ini}, "M [31mODE "},
        {"list", {"list", kDemo, "--registers", ini}, " ]0;title "},
        {"xref", {"xref", kDemo, "--registers", ini}, "S PD"},
        {"xref in GBK", {"xref", kDemo, "--registers", ini, "--encoding", "gbk"}, "S PD"},
        {"text", {"text", kDemo, "--registers", ini}, " 2J"},
        {"a register the table lacks",
         {"simulate", kDemo, "--registers", ini, "--watch", "U16:\x1B[2J"},
         "' [2J'"},
        {"read's register",
         {"read", "U16:\x1B[2J", "--connect", "tcp://127.0.0.1:1", "--registers", ini},
         "' [2J'"},
        {"a missing file's name", {"list", m_strDir + "a\x1B[2J\x01.prg"}, "a [2J .prg"},
        {"an unknown command", {"frob\x1B[2J"}, "frob [2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const RunResult r = RunTavrin(c.args, m_strDir);
        EXPECT_EQ(std::string::npos, FirstControl(r.strOut)) << r.strOut;
        EXPECT_EQ(std::string::npos, FirstControl(r.strErr)) << r.strErr;
        EXPECT_NE(std::string::npos, (r.strOut + r.strErr).find(c.pszSeen)) << r.strOut << r.strErr;
    }
}

TEST_F(TerminalOutput, AFileWrittenWithOutputKeepsTheText)
{
    const std::string out = m_strDir + "x.txt";
    const RunResult r = RunTavrin({"xref", kDemo, "--registers", m_strDir + "r.ini", "-o", out}, m_strDir);
    ASSERT_EQ(0, r.nExit) << r.strErr;
    EXPECT_NE(std::string::npos, ReadWhole(out).find("M\x1B[31mODE\x01"));
}

}  // namespace
