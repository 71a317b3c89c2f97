// tavrin report, read back with tools nobody here wrote: poppler's pdftotext
// and pdffonts, and qpdf.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

// Runs a shell command; its standard output in *pOut, the exit status back.
int Shell(const std::string& command, std::string* pOut = nullptr)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    if (pOut)
        *pOut = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasTool(const char* name) { return Shell(std::string("command -v ") + name + " >/dev/null") == 0; }

std::string WithoutSpace(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            out += c;
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return lines;
}

class CliReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTool("pdftotext") || !HasTool("pdffonts") || !HasTool("qpdf"))
            GTEST_SKIP() << "poppler-utils and qpdf are needed";
        m_dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "test-report" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    std::string Pdf() const { return (m_dir / "report.pdf").string(); }
    std::filesystem::path m_dir;
};

TEST_F(CliReport, ExampleReportHoldsEveryItemTheHashesAndTheFindings)
{
    const std::string exe = TAVRIN_EXE;
    const std::string inputs = kExamples + "demo.prg --registers " + kExamples + "registers.ini";
    ASSERT_EQ(0, Shell(exe + " report " + inputs + " -o " + Pdf()));
    std::string text;
    ASSERT_EQ(0, Shell("pdftotext -enc UTF-8 " + Pdf() + " -", &text));
    const std::string flat = WithoutSpace(text);

    std::string items;
    ASSERT_EQ(0, Shell(exe + " text " + inputs, &items));
    for (const std::string& line : Lines(items)) {
        if (!WithoutSpace(line).empty()) {
            EXPECT_NE(std::string::npos, flat.find(WithoutSpace(line))) << line;
        }
    }
    for (const char* file : {"demo.prg", "registers.ini"}) {
        std::string sum;
        ASSERT_EQ(0, Shell("sha256sum " + kExamples + file, &sum));
        EXPECT_NE(std::string::npos, flat.find(sum.substr(0, 64))) << file;
    }
    std::string findings;
    EXPECT_EQ(0, Shell(exe + " check " + inputs, &findings));
    for (const std::string& line : Lines(findings)) {
        // "examples/demo.prg: 条件 130: 提示 [TV016]: message": code and message appear.
        const size_t code = line.find("[TV");
        if (code == std::string::npos)
            continue;
        EXPECT_NE(std::string::npos, flat.find(line.substr(code + 1, 5))) << line;
        EXPECT_NE(std::string::npos, flat.find(WithoutSpace(line.substr(line.find("]: ") + 3)))) << line;
    }
    for (const char* heading :
         {"目录", "程序条目列表", "条目文本", "程序流程图", "寄存器与引用", "检查结果", "审核人"})
        EXPECT_NE(std::string::npos, flat.find(heading)) << heading;
}

TEST_F(CliReport, FontsEmbeddedAndFileWellFormed)
{
    ASSERT_EQ(0, Shell(std::string(TAVRIN_EXE) + " report " + kExamples + "demo.prg --registers " +
                       kExamples + "registers.ini -o " + Pdf()));
    std::string fonts;
    ASSERT_EQ(0, Shell("pdffonts " + Pdf(), &fonts));
    const std::vector<std::string> lines = Lines(fonts);
    ASSERT_GT(lines.size(), 2u) << fonts;
    const size_t emb = lines[0].find("emb");
    ASSERT_NE(std::string::npos, emb);
    for (size_t i = 2; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            EXPECT_EQ("yes", lines[i].substr(emb, 3)) << lines[i];
        }
    }
    EXPECT_EQ(0, Shell("qpdf --check " + Pdf()));
    std::string info;
    ASSERT_EQ(0, Shell("pdfinfo " + Pdf(), &info));
    EXPECT_NE(std::string::npos, info.find("A4")) << info;
}

// Long statements wrap: every word pdftotext finds lies inside the page.
TEST_F(CliReport, LongStatementsStayInsideThePage)
{
    std::string statement = "    REG[U16,0x0010] = 1u";
    for (int i = 0; i < 18; ++i) statement += " + REG[U16,0x" + std::to_string(2000 + i) + "] * 3u";
    std::FILE* pFile = std::fopen((m_dir / "long.txt").c_str(), "w");
    ASSERT_NE(nullptr, pFile);
    std::fprintf(pFile, "过程 0 常态执行\n%s\n%s\n", statement.c_str(), statement.c_str());
    std::fclose(pFile);
    const std::string exe = TAVRIN_EXE;
    const std::string prg = (m_dir / "long.prg").string();
    ASSERT_EQ(0, Shell(exe + " build " + (m_dir / "long.txt").string() + " -o " + prg));
    ASSERT_EQ(0, Shell(exe + " report " + prg + " -o " + Pdf()));
    std::string boxes;
    ASSERT_EQ(0, Shell("pdftotext -bbox " + Pdf() + " -", &boxes));
    // <page width="595.276000" height="841.890000"> ... <word xMin=".." yMin=".." xMax=".." yMax="..">
    double dWidth = 0;
    int nWords = 0;
    for (const std::string& line : Lines(boxes)) {
        if (line.find("<page ") != std::string::npos)
            dWidth = std::stod(line.substr(line.find("width=\"") + 7));
        const size_t x = line.find("xMax=\"");
        if (x == std::string::npos)
            continue;
        ++nWords;
        EXPECT_LE(std::stod(line.substr(x + 6)), dWidth - 30) << line;
    }
    EXPECT_GT(nWords, 100);
    std::string text;
    ASSERT_EQ(0, Shell("pdftotext " + Pdf() + " -", &text));
    EXPECT_NE(std::string::npos, WithoutSpace(text).find(WithoutSpace(statement)))
        << "a wrapped line loses nothing";
}

TEST_F(CliReport, RefusesMissingOutputAndOverwritingItsInput)
{
    const std::string exe = TAVRIN_EXE;
    EXPECT_EQ(2, Shell(exe + " report " + kExamples + "demo.prg"));
    const std::string copy = (m_dir / "demo.prg").string();
    std::filesystem::copy_file(kExamples + "demo.prg", copy);
    EXPECT_EQ(1, Shell(exe + " report " + copy + " -o " + copy));
    std::string bytes;
    ASSERT_EQ(0, Shell("cmp " + copy + " " + kExamples + "demo.prg"));
    EXPECT_EQ(1, Shell(exe + " report " + (m_dir / "missing.prg").string() + " -o " + Pdf()));
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

}  // namespace
