// tavrin graph, run as a user runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "graph_test_support.h"

using namespace tavrin_test;

namespace {

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

// Each test works in its own scratch folder, which is also handed to RunTavrin with every run.
class GraphCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_graph");
        ASSERT_FALSE(m_strDir.empty());
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    // Joins without a separator, so m_strDir has to end in one.
    std::string Path(const std::string& name) const { return m_strDir + name; }

    RunResult Run(std::vector<std::string> args) const
    {
        // The subcommand goes first. The list was taken by value, so the caller's copy stays as it
        // was.
        args.insert(args.begin(), "graph");
        return RunTavrin(args, m_strDir);
    }

    std::string m_strDir;
};

TEST_F(GraphCli, SvgOnStandardOutputByDefault)
{
    const RunResult r = Run({kExamples + "demo.prg", "--registers", kExamples + "registers.ini"});
    ASSERT_EQ(0, r.nExit) << r.strErr;
    const SvgContent svg = ReadSvg(r.strOut);
    ASSERT_TRUE(svg.bWellFormed) << svg.strError;
    // The seven are start, global, procedures 0 to 3 and function 130.
    EXPECT_EQ(7u, svg.nodeIds.size());
    EXPECT_TRUE(Contains(svg.texts, "129: REG[U16,0x0010 运行模式]＝0"));
}

TEST_F(GraphCli, OutputFormatFollowsTheFileName)
{
    const std::string prg = kExamples + "demo.prg";
    ASSERT_EQ(0, Run({prg, "-o", Path("a.dot")}).nExit);
    const DotGraph dot = ReadDot(ReadWhole(Path("a.dot")));
    ASSERT_TRUE(dot.bParsed);
    EXPECT_EQ(7u, dot.nodes.size());
    EXPECT_EQ(5u, dot.edges.size());
    // Without the register table the texts show bare addresses.
    EXPECT_EQ(1u, dot.EdgesBetween("global", "p1").size());
    EXPECT_EQ("129: REG[U16,0x0010]＝0", dot.EdgesBetween("global", "p1").front().attrs.at("label"));

    ASSERT_EQ(0, Run({prg, "-o", Path("a.svg")}).nExit);
    EXPECT_TRUE(ReadSvg(ReadWhole(Path("a.svg"))).bWellFormed);

    // The upper-case extension must select PNG just as the lower-case one does.
    const RunResult png = Run({prg, "--output", Path("a.PNG")});
    ASSERT_EQ(0, png.nExit) << png.strErr;
    EXPECT_EQ("", png.strOut);
    const std::string bytes = ReadWhole(Path("a.PNG"));
    // The image as Graphviz wrote it: a conversion of its bytes breaks the chunk chain.
    ASSERT_GT(bytes.size(), 64u);
    // The signature holds a CR LF pair and a lone LF, so a newline conversion in either direction
    // would show here.
    EXPECT_EQ(0, bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8));
    // A PNG ends with a 12-byte chunk: length, type and checksum of four bytes each. The type
    // therefore starts eight bytes before the end.
    EXPECT_EQ(0, bytes.compare(bytes.size() - 8, 4, "IEND"));
}

TEST_F(GraphCli, ErrorsAndUsage)
{
    const std::string prg = kExamples + "demo.prg";
    // Exit code 2 stands for a wrong command line, 1 for a file that cannot be read, understood or
    // written. In both cases the message goes to standard error and standard output stays empty.
    struct Case {
        std::vector<std::string> args;
        int nExit;
        const char* pszErr;  // part of the message
    } cases[] = {
        {{prg, "-o", "out.jpg"}, 2, "扩展名"},
        {{}, 2, "没有给出程序文件"},
        {{prg, prg}, 2, "只能给出一个"},
        {{Path("none.prg")}, 1, "none.prg"},
        {{prg, "--registers", Path("none.ini")}, 1, "none.ini"},
        {{kExamples + "registers.ini"}, 1, "registers.ini"},  // not a program
        {{prg, "-o", Path("no/such/dir/x.svg")}, 1, "x.svg"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(c.nExit, r.nExit) << r.strErr;
        EXPECT_NE(std::string::npos, r.strErr.find(c.pszErr)) << r.strErr;
        EXPECT_EQ("", r.strOut);
    }
    EXPECT_FALSE(std::filesystem::exists("out.jpg"));
}

// Register names and comments come from a file; whatever they hold, the SVG
// is XML that a parser nobody here wrote accepts.
TEST_F(GraphCli, SvgIsWellFormedWhateverTheRegisterTextsHold)
{
    // Literals are split where the next character would otherwise join the escape: \xBF followed
    // by b would be read as one longer hex escape, and \0 followed by 1 as one octal escape. The
    // UTF-16 text needs its length of 46 bytes, as a plain C string would end at the first zero
    // byte. Its bytes 00 D8 are U+D800, followed by an x instead of the second half of a pair.
    struct Case {
        const char* pszName;
        std::string strIni;
    } cases[] = {
        {"U+FFFF in a comment", "\xEF\xBB\xBF[REGLIST]\n0=10,1,MODE,a\xEF\xBF\xBF"
                                "b\n"},
        {"U+FFFE in a name", "\xEF\xBB\xBF[REGLIST]\n0=10,1,M\xEF\xBF\xBE"
                             "DE,c\n"},
        {"non-characters of other planes",
         "\xEF\xBB\xBF[REGLIST]\n0=10,1,MODE,\xF0\x9F\xBF\xBF\xEF\xB7\x90\n"},
        {"controls", "\xEF\xBB\xBF[REGLIST]\n0=10,1,MODE,\x01\x1B\x7F\xC2\x85\n"},
        {"markup", "\xEF\xBB\xBF[REGLIST]\n0=10,1,MODE,]]><!--&amp;<x y='\"'>\n"},
        // UTF-16 with a lone surrogate, as a damaged file holds one.
        {"lone surrogate", std::string("\xFF\xFE[\0R\0E\0G\0L\0I\0S\0T\0]\0\n\0"
                                       "0\0=\0"
                                       "1\0"
                                       "0\0,\0"
                                       "1\0,\0M\0,\0"
                                       "\x00\xD8x\0\n\0",
                                       46)},
    };
    const std::string prg = kExamples + "demo.prg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string ini = Path("r.ini");
        {
            // Binary mode keeps the bytes as given, and the inner scope closes the file so that
            // its content is on disk before the program reads it.
            std::ofstream out(ini, std::ios::binary);
            out << c.strIni;
        }
        const std::string svgPath = Path("r.svg");
        const RunResult r = Run({prg, "--registers", ini, "-o", svgPath});
        ASSERT_EQ(0, r.nExit) << r.strErr;
        const SvgContent svg = ReadSvg(ReadWhole(svgPath));
        EXPECT_TRUE(svg.bWellFormed) << svg.strError;
        // A second parser besides Qt's. xmllint has to be installed: without it the shell returns
        // a non-zero status and the test fails.
        const std::string command = "xmllint --noout '" + svgPath + "' 2>/dev/null";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
}

}  // namespace
