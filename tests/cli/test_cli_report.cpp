// tavrin report, read back with tools nobody here wrote: poppler's pdftotext
// and pdffonts, and qpdf.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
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

// A word pdftotext finds, with its page and box (points, y downwards).
struct PdfWord {
    int nPage = 0;
    double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;
    std::string strText;
};

std::vector<PdfWord> Words(const std::string& pdf)
{
    std::string boxes;
    EXPECT_EQ(0, Shell("pdftotext -bbox " + pdf + " -", &boxes));
    std::vector<PdfWord> words;
    int nPage = 0;
    for (const std::string& line : Lines(boxes)) {
        if (line.find("<page ") != std::string::npos)
            ++nPage;
        const size_t x = line.find("<word xMin=\"");
        if (x == std::string::npos)
            continue;
        PdfWord word;
        word.nPage = nPage;
        auto number = [&](const char* pszName) {
            return std::stod(line.substr(line.find(pszName) + std::strlen(pszName)));
        };
        word.dLeft = number("xMin=\"");
        word.dTop = number("yMin=\"");
        word.dRight = number("xMax=\"");
        word.dBottom = number("yMax=\"");
        const size_t from = line.find('>', x) + 1;
        word.strText = line.substr(from, line.find("</word>") - from);
        words.push_back(word);
    }
    return words;
}

// A program whose diagram is larger than a page: 40 procedures that call
// function conditions, 40 function conditions that switch among them.
std::string LargeDiagramProgram()
{
    std::string text;
    const int n = 40;
    for (int p = 0; p < n; ++p) {
        text +=
            "过程 " + std::to_string(p) + " 条件常态\n    REG[U16,0x" + std::to_string(1000 + p) + "] = 1u\n";
        for (int k = 0; k < 3; ++k) text += "    CALL " + std::to_string(128 + (p * 3 + k) % n) + "\n";
    }
    for (int c = 0; c < n; ++c) {
        text += "条件 " + std::to_string(128 + c) + " 源 函数 TRUE " + std::to_string((c + 1) % n) +
                " FALSE " + std::to_string((c + 5) % n) + "\n    REG[U16,0x" + std::to_string(1000 + c) +
                "] > " + std::to_string(c) + "u\n";
    }
    return text;
}

// The words of the report on that program, written in dir as pdf; none
// when it could not be built.
std::vector<PdfWord> LargeDiagramReportWords(const std::filesystem::path& dir, const std::string& pdf)
{
    const std::string text = (dir / "large.txt").string();
    const std::string prg = (dir / "large.prg").string();
    std::FILE* pFile = std::fopen(text.c_str(), "w");
    if (!pFile)
        return {};
    std::fputs(LargeDiagramProgram().c_str(), pFile);
    std::fclose(pFile);
    const std::string exe = TAVRIN_EXE;
    if (Shell(exe + " build " + text + " -o " + prg) != 0 ||
        Shell(exe + " report " + prg + " -o " + pdf) != 0)
        return {};
    return Words(pdf);
}

// The diagram's labels are text (found, searchable) on every page of the
// split, and none of them is set below 6 pt. pdftotext's box of a word is
// about 1.15 times its size.
TEST_F(CliReport, LargeDiagramIsSplitOverPagesWithItsLabelsAsReadableText)
{
    const std::vector<PdfWord> words = LargeDiagramReportWords(m_dir, Pdf());
    ASSERT_FALSE(words.empty());
    std::set<int> tilePages;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].strText == "流程图" && i + 1 < words.size() &&
            words[i + 1].strText.find('/') != std::string::npos)
            tilePages.insert(words[i].nPage);
    }
    ASSERT_GT(tilePages.size(), 1u) << "split over pages";
    ASSERT_LE(tilePages.size(), 48u);
    std::set<std::string> labels;
    for (const PdfWord& word : words) {
        if (!tilePages.count(word.nPage))
            continue;
        EXPECT_GE(word.dBottom - word.dTop, 6.0 * 1.1) << word.strText << " on page " << word.nPage;
        labels.insert(word.strText);
    }
    for (const char* label : {"过程", "函数", "CALL", "128:", "167:"})
        EXPECT_TRUE(labels.count(label)) << label;
}

// Inside the box of an arrow's label there is only the label: its colour
// blended with the white under it, no line. The force-directed layout of a
// large diagram puts labels on their arrows. The page is rendered by
// poppler and read back as a PPM image.
TEST_F(CliReport, NoArrowRunsThroughALabel)
{
    const std::vector<PdfWord> words = LargeDiagramReportWords(m_dir, Pdf());
    ASSERT_FALSE(words.empty());
    const auto found =
        std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.strText == "128:"; });
    ASSERT_NE(found, words.end());
    const int nDpi = 200;
    const std::string ppm = (m_dir / "page").string();
    ASSERT_EQ(0, Shell("pdftoppm -r " + std::to_string(nDpi) + " -f " + std::to_string(found->nPage) +
                       " -l " + std::to_string(found->nPage) + " -singlefile " + Pdf() + " " + ppm));
    std::FILE* pImage = std::fopen((ppm + ".ppm").c_str(), "rb");
    ASSERT_NE(nullptr, pImage);
    int nWidth = 0, nHeight = 0, nMax = 0;
    ASSERT_EQ(3, std::fscanf(pImage, "P6 %d %d %d", &nWidth, &nHeight, &nMax));
    std::fgetc(pImage);
    std::vector<unsigned char> pixels(static_cast<size_t>(nWidth) * nHeight * 3);
    ASSERT_EQ(pixels.size(), std::fread(pixels.data(), 1, pixels.size(), pImage));
    std::fclose(pImage);
    // The condition's TRUE arrow and its label are green (0x2E7D32).
    const double kLabel[3] = {0x2E, 0x7D, 0x32};
    const double dScale = nDpi / 72.0;
    int nPixels = 0;
    for (int y = static_cast<int>(found->dTop * dScale) + 1;
         y < static_cast<int>(found->dBottom * dScale) - 1; ++y) {
        for (int x = static_cast<int>(found->dLeft * dScale) + 1;
             x < static_cast<int>(found->dRight * dScale) - 1; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * nWidth + x) * 3];
            // The share of the label's colour that the green channel says, then how far
            // the pixel is from that blend.
            const double t = (255.0 - p[1]) / (255.0 - kLabel[1]);
            double dWorst = 0;
            for (int c = 0; c < 3; ++c)
                dWorst = std::max(dWorst, std::abs(p[c] - (255.0 - t * (255.0 - kLabel[c]))));
            EXPECT_LT(dWorst, 48) << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1])
                                  << "," << int(p[2]);
            ++nPixels;
        }
    }
    EXPECT_GT(nPixels, 100);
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

// A column sized for two Chinese characters holds English "Procedure" and a
// long register name whole: a word is broken only when it is wider than a
// quarter of the page. A broken word shows as a piece of it.
TEST_F(CliReport, NarrowColumnsWidenForTheirLongestWord)
{
    const std::string inputs = kExamples + "demo.prg --registers " + kExamples + "registers.ini";
    for (const char* pszLang : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        ASSERT_EQ(0, Shell(std::string("env -u LC_ALL -u LC_MESSAGES LANG=") + pszLang + " " + TAVRIN_EXE +
                           " report " + inputs + " -o " + Pdf()));
        std::string text;
        ASSERT_EQ(0, Shell("pdftotext -enc UTF-8 -layout " + Pdf() + " -", &text));
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            for (const std::string whole : {"TARGET_POSITION", "Procedure", "Condition"}) {
                const bool bPiece =
                    word.size() >= 5 && word.size() < whole.size() && whole.rfind(word, 0) == 0;
                EXPECT_FALSE(bPiece) << pszLang << ": '" << word << "' of " << whole;
            }
        }
    }
}

}  // namespace
