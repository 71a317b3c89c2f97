// The English face of the command line: what a user reads under an English
// locale holds no Chinese, and data is the same in both languages.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../link/hostile_peer_test_support.h"
#include "../link/link_test_support.h"
#include "../translate/translate_test_support.h"
#include "ProgramRun.h"
#include "app/CliCommands.h"
#include "files/ProgramFile.h"

using namespace tavrin_test;

namespace {

const std::string kDemo = std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg";
const std::string kRegisters = std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini";

// The first Chinese character (CJK ideographs and punctuation, full-width
// forms) of the UTF-8 text, or "".
std::string FirstChinese(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp == 0x201C || cp == 0x201D)
            return text.substr(i, len);
        i += len;
    }
    return "";
}

class EnglishFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_english");
        ASSERT_FALSE(m_strDir.empty());
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    std::string Path(const std::string& name) const { return m_strDir + name; }

    // tavrin under the given locale variables ("LANG=en_US.UTF-8", ...).
    RunResult RunIn(const std::vector<std::string>& locale, const std::vector<std::string>& args) const
    {
        std::vector<std::string> all = {"-u", "LC_ALL", "-u", "LC_MESSAGES"};
        all.insert(all.end(), locale.begin(), locale.end());
        all.push_back(TAVRIN_EXE);
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("env", all, m_strDir);
    }
    RunResult RunEnglish(const std::vector<std::string>& args) const
    {
        return RunIn({"LANG=en_US.UTF-8"}, args);
    }

    std::string Save(const CProgramStore& store, const std::string& name) const
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(WriteProgramFile(store, bytes));
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    std::string m_strDir;
};

TEST_F(EnglishFace, WhatTheUserReadsHoldsNoChinese)
{
    // A program with findings of every severity: a call of nothing (an
    // error), an empty procedure (a warning), registers outside the table.
    CProgramStore findings;
    AddProcedure(findings, 4, EXEC_ALWAYS, {{T(TK_CALL, 9)}, {T(TK_REG_U16, 0x30), T(TK_EQ), T(TK_U16, 1)}});
    AddProcedure(findings, 0, EXEC_ALWAYS, {});
    AddProcedure(findings, 5, EXEC_ONCE, {{T(TK_GOTO, 0)}});
    const std::string findingsPath = Save(findings, "findings.prg");
    // A division by a register that holds 0: the simulator's fault line.
    CProgramStore faulting;
    AddProcedure(faulting, 0, EXEC_ALWAYS,
                 {{T(TK_REG_U16, 0x30), T(TK_EQ), T(TK_U16, 1), T(TK_DIV), T(TK_REG_U16, 0x31)}});
    const std::string faultingPath = Save(faulting, "faulting.prg");
    // A statement without its expression: C cannot compile it.
    CProgramStore incomplete;
    AddProcedure(incomplete, 0, EXEC_ALWAYS, {{T(TK_REG_U16, 0x30), T(TK_EQ)}});
    const std::string incompletePath = Save(incomplete, "incomplete.prg");
    // A text form whose second line is wrong: the reader's message.
    WriteWhole(Path("bad.txt"), "过程 0 常态执行\nREG[U16,0x10] = = 1\n");

    struct Case {
        std::vector<std::string> args;
        int nExit;
    };
    const Case kCases[] = {
        {{"--help"}, 0},
        {{"frob"}, 2},
        {{"--bogus"}, 2},
        {{"check", "--bogus", kDemo}, 2},
        {{"check"}, 2},
        {{"check", kDemo, kDemo}, 2},
        {{"check", kDemo, "--output"}, 2},
        {{"simulate", kDemo, "--passes", "x"}, 2},
        {{"check", Path("missing.prg")}, 1},
        {{"translate", Path("missing.prg")}, 1},
        {{"check", kDemo, "--registers", Path("missing.ini")}, 1},
        {{"check", kDemo, "--registers", kRegisters}, 0},
        {{"check", findingsPath, "--registers", kRegisters}, 1},
        {{"build", Path("bad.txt"), "-o", Path("bad.prg")}, 1},
        {{"simulate", faultingPath, "--passes", "3"}, 3},
        {{"simulate", incompletePath}, 1},
        {{"read", "--connect", "tcp://:x", "U16:0x10"}, 2},
        {{"read", "--connect", "rtu:/dev/null,300", "U16:0x10"}, 2},
        {{"monitor", "--connect", "tcp://127.0.0.1:1", "--watch", "U16:0x10", "--publish", "mqtt:///x"}, 2},
        // Nothing listens on port 1 of the loopback: the link's own error.
        {{"read", "--connect", "tcp://127.0.0.1:1", "--timeout", "200", "U16:0x10"}, 1},
        // A poll that fails is a line on standard error beside the empty row.
        {{"monitor", "--connect", "tcp://127.0.0.1:1", "--watch", "U16:0x10", "--samples", "1", "--interval",
          "100", "--timeout", "200"},
         0},
    };
    for (const Case& c : kCases) {
        const RunResult r = RunEnglish(c.args);
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        EXPECT_EQ(r.nExit, c.nExit) << shown << r.strErr;
        EXPECT_EQ(FirstChinese(r.strOut), "") << shown << "\n" << r.strOut;
        EXPECT_EQ(FirstChinese(r.strErr), "") << shown << "\n" << r.strErr;
        EXPECT_FALSE(r.strOut.empty() && r.strErr.empty()) << shown;
    }
    // Every command's own usage.
    for (const cli::CliCommand* pCommand : cli::GetCommands()) {
        const RunResult r = RunEnglish({pCommand->def.pszName, "--help"});
        EXPECT_EQ(r.nExit, 0) << pCommand->def.pszName;
        EXPECT_EQ(FirstChinese(r.strOut), "") << r.strOut;
    }
}

TEST_F(EnglishFace, ACountTakesItsNounsFormForOneAndForMore)
{
    CProgramStore one;
    AddProcedure(one, 0, EXEC_ONCE, {{T(TK_CALL, 9)}});
    const std::string onePath = Save(one, "one.prg");
    WriteWhole(Path("one.scn"), "scenario a\n@2 expect cur == 1\n");
    // MODE holds one address: the offset 1 is past it.
    WriteWhole(Path("past.txt"), "过程 0 单次执行\n    REG[U16,MODE+1] = 1u\n");
    struct Case {
        std::vector<std::string> args;
        const char* pszExpected;
    };
    const Case kCases[] = {
        {{"check", onePath}, ": 1 error, 0 warnings, "},
        {{"check", kDemo, "--registers", kRegisters}, ": 0 errors, 0 warnings, 2 notes\n"},
        {{"test", kDemo, Path("one.scn")}, "1 scenario: 0 passed, 1 failed"},
        // A failure names the current procedure by the condition's English word.
        {{"test", kDemo, Path("one.scn")}, "does not hold; cur = "},
        {{"test", kDemo, std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.scn", "--registers", kRegisters},
         "2 scenarios: 2 passed, 0 failed"},
        {{"build", Path("past.txt"), "--registers", kRegisters, "-o", Path("past.prg")},
         "outside the register 'MODE' (1 address)\n"},
    };
    for (const Case& c : kCases) {
        const RunResult r = RunEnglish(c.args);
        EXPECT_NE((r.strOut + r.strErr).find(c.pszExpected), std::string::npos) << c.args.front() << "\n"
                                                                                << r.strOut << r.strErr;
    }
}

TEST_F(EnglishFace, AnIncompleteAnswerSaysWhatCameInEnglishOrder)
{
    // A drive that sends the first bytes of its answer and then nothing:
    // one byte is "1 byte", and once the header tells the length, "9 of 11".
    struct Case {
        size_t nSent;
        const char* pszExpected;
    };
    const Case kCases[] = {
        {1, "answered incompletely (only 1 byte within 200 ms): reading 1 word from 0x0010"},
        {9, "answered incompletely (only 9 of 11 bytes within 200 ms): reading 1 word from 0x0010"},
    };
    for (const Case& c : kCases) {
        hostile::CTcpPeer peer([&](int fd) {
            const std::vector<uint8_t> request = hostile::ReadFor(fd, 12, 2000);
            if (request.size() != 12)
                return;
            std::vector<uint8_t> answer = hostile::TcpReadAnswer(request, {1});
            answer.resize(c.nSent);
            hostile::WriteAll(fd, answer);
            hostile::ReadFor(fd, 1, 2000);  // until the client gives up
        });
        const RunResult r =
            RunEnglish({"read", "--connect", peer.Connect(), "--timeout", "200", "U16:0x0010"});
        EXPECT_EQ(r.nExit, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszExpected), std::string::npos) << r.strErr;
    }
}

TEST_F(EnglishFace, VirtualDriveLogsInEnglish)
{
    // The log of `serve` as a client comes and goes, and the client's own lines.
    link_test::CChild serve;
    ASSERT_TRUE(serve.Start({"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=en_US.UTF-8",
                             TAVRIN_EXE, "serve", kDemo, "--listen", "127.0.0.1:0"}));
    const std::string port =
        serve.WaitFor("virtual drive started: Modbus TCP 127\\.0\\.0\\.1:([0-9]+)", true);
    ASSERT_FALSE(port.empty()) << serve.Err();
    const std::string c = "tcp://127.0.0.1:" + port;
    const RunResult read = RunEnglish({"read", "--connect", c, "U16:0x0010"});
    EXPECT_EQ(read.nExit, 0) << read.strErr;
    EXPECT_EQ(read.strOut, "U16:0x0010=1\n");
    // Closed once the client has gone: the reason in words.
    EXPECT_NE(serve.WaitFor("connection closed: 127\\.0\\.0\\.1:[0-9]+ \\([^\n]+\\)\n", true, 10), "")
        << serve.Err();
    EXPECT_EQ(serve.Stop(SIGINT), 0);
    const std::string log = serve.Err();
    EXPECT_NE(log.find("connection opened: 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("virtual drive ended"), std::string::npos) << log;
    EXPECT_EQ(FirstChinese(log), "") << log;
}

TEST_F(EnglishFace, LanguageFollowsTheFirstLocaleVariableSet)
{
    struct Case {
        std::vector<std::string> locale;
        bool bEnglish;
    };
    const Case kCases[] = {
        {{"LANG=en_US.UTF-8"}, true},
        {{"LC_ALL=en_US.UTF-8", "LANG=zh_CN.UTF-8"}, true},
        {{"LC_MESSAGES=en_GB.UTF-8", "LANG=zh_CN.UTF-8"}, true},
        {{"LC_ALL=zh_CN.UTF-8", "LANG=en_US.UTF-8"}, false},
        {{"LANG=C.UTF-8"}, false},
        {{"LANG=POSIX"}, false},
        {{}, false},
    };
    for (const Case& c : kCases) {
        const RunResult r = RunIn(c.locale, {"--help"});
        ASSERT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut.rfind(c.bEnglish ? "Usage:" : "用法：", 0), 0u)
            << (c.locale.empty() ? "" : c.locale.front()) << "\n"
            << r.strOut;
    }
}

TEST_F(EnglishFace, DataIsTheSameInBothLanguages)
{
    // The C text, the text form, the item list and the simulator's CSV are
    // data: byte for byte the same whatever the language.
    const std::vector<std::vector<std::string>> kCommands = {
        {"translate", kDemo, "--registers", kRegisters},
        {"translate", kDemo, "--registers", kRegisters, "--encoding", "utf-8"},
        {"translate", kDemo},
        {"text", kDemo, "--registers", kRegisters},
        {"list", kDemo, "--registers", kRegisters},
        {"simulate", kDemo, "--registers", kRegisters, "--passes", "3"},
    };
    for (const std::vector<std::string>& args : kCommands) {
        const RunResult chinese = RunIn({"LANG=zh_CN.UTF-8"}, args);
        const RunResult english = RunEnglish(args);
        ASSERT_EQ(chinese.nExit, 0) << args.front() << chinese.strErr;
        ASSERT_EQ(english.nExit, 0) << args.front() << english.strErr;
        EXPECT_FALSE(chinese.strOut.empty()) << args.front();
        EXPECT_TRUE(chinese.strOut == english.strOut) << args.front();
    }
}

}  // namespace
