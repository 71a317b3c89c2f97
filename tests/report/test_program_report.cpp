// The report's content: every item, its text, the registers with their
// uses and the findings, whatever the program holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ProgramCheck.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "report/ProgramReport.h"
#include "report/ReportRun.h"
#include "text/ProgramText.h"

namespace {

// Checks the content of the program report as data, before any page is drawn. A store and a
// register table, loaded from the example files or from short program text, go into
// BuildProgramReport; the tests then look up sections by title and compare blocks and table rows.
// Further tests follow progress: the callback that can cancel a build, the text and bar shown for
// each step, and CReportRun, which links the window's view with the worker's callback. The table
// may be null, and the report still has its five sections.
struct Example {
    CProgramStore store;
    CRegisterTable table;
};

// Fills an argument instead of returning the example because gtest's ASSERT macros need a function
// that returns void. A failed one leaves only this function; the calling test goes on with
// whatever was loaded.
void LoadExample(Example& example)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", bytes, nullptr));
    ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, example.store));
    ASSERT_GT(
        ReadRegisterFile(std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini", example.table).nValues,
        0);
}

ReportInfo SomeInfo()
{
    ReportInfo info;
    // A SHA-256 in hex has 64 digits. The two files use different letters, so a cover line that
    // took the wrong file's hash would show.
    info.program = {"demo.prg", 96, std::string(64, 'a')};
    info.registers = {"registers.ini", 120, std::string(64, 'b')};
    info.strDate = "2026-12-30 10:00";
    info.strVersion = "1.0";
    return info;
}

// Matches the end of the title, so callers need not know the section's number. The reference
// points into the report, which must outlive it.
const ReportSection& SectionEndingIn(const ProgramReport& report, const std::string& title)
{
    for (const ReportSection& section : report.sections) {
        // The length is compared first, as the subtraction on the next line would wrap around for
        // a title shorter than the one sought.
        if (section.strTitle.size() >= title.size() &&
            section.strTitle.compare(section.strTitle.size() - title.size(), title.size(), title) == 0)
            return section;
    }
    // Static, so the reference returned after a failed search stays valid. ADD_FAILURE does not
    // stop the test, which carries on with an empty section.
    static const ReportSection none;
    ADD_FAILURE() << "no section " << title;
    return none;
}

std::string CoverValue(const ProgramReport& report, const std::string& label)
{
    for (const auto& field : report.cover) {
        if (field.first == label)
            return field.second;
    }
    // Differs from an empty string, so a missing label is not mistaken for an empty value.
    return "<none>";
}

TEST(ProgramReport, ExampleHasEverySectionInOrder)
{
    Example example;
    LoadExample(example);
    const ProgramReport report = BuildProgramReport(example.store, &example.table, SomeInfo());
    const std::vector<std::string> titles = {"1 程序条目列表", "2 条目文本", "3 程序流程图", "4 寄存器与引用",
                                             "5 检查结果"};
    // Has to stop the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(titles.size(), report.sections.size());
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(titles[i], report.sections[i].strTitle);

    EXPECT_EQ("demo.prg", CoverValue(report, "程序文件"));
    EXPECT_EQ(std::string(64, 'a'), CoverValue(report, "SHA-256"));
    EXPECT_EQ(std::string(64, 'b'), CoverValue(report, "寄存器文件 SHA-256"));
    EXPECT_EQ("4 个过程，3 个条件", CoverValue(report, "条目"));
    EXPECT_EQ("demo.prg", report.strHeader);
}

TEST(ProgramReport, ItemsAppearInListAndAsTheirTextInProgramOrder)
{
    Example example;
    LoadExample(example);
    const ProgramReport report = BuildProgramReport(example.store, &example.table, SomeInfo());
    const ReportSection& list = SectionEndingIn(report, "程序条目列表");
    ASSERT_EQ(1u, list.blocks.size());
    ASSERT_EQ(example.store.GetCount(), list.blocks[0].table.rows.size());
    // The four procedures fill rows 0 to 3, so row 4 is the first condition.
    EXPECT_EQ("128", list.blocks[0].table.rows[4][0]);

    const ReportSection& texts = SectionEndingIn(report, "条目文本");
    ASSERT_EQ(example.store.GetCount(), texts.blocks.size());
    for (size_t i = 0; i < example.store.GetCount(); ++i) {
        std::string expected = WriteItemText(*example.store.GetAt(i), &example.table);
        // The block holds the item's text without its final character, so that is taken off before
        // comparing.
        expected.pop_back();
        EXPECT_EQ(BLOCK_CODE, texts.blocks[i].kind);
        EXPECT_EQ(expected, texts.blocks[i].strText);
    }
}

TEST(ProgramReport, RegistersListNamesTypesReadsAndWrites)
{
    Example example;
    LoadExample(example);
    const ProgramReport report = BuildProgramReport(example.store, &example.table, SomeInfo());
    // Every register the program uses gets a row, in address order. 0x0020 is missing from the
    // register table and still appears, with a placeholder name, and a dash stands for no use of
    // that kind. SPD+1 is both read and written in one statement, so the same place shows in both
    // columns.
    const ReportTable& table = SectionEndingIn(report, "寄存器与引用").blocks.at(0).table;
    // address, name, comment, types, reads, writes
    const std::vector<std::vector<std::string>> expected = {
        {"0x0010", "MODE", "运行模式", "U16", "条件 129", "过程 0, 语句 1"},
        {"0x0020", "（未描述）", "", "U16", "条件 130", "—"},
        {"0x0041", "SPD+1", "速度", "S16", "过程 2, 语句 1", "过程 2, 语句 1"},
        {"0x0100", "TARGET_POSITION", "目标位置", "S32", "条件 128", "过程 1, 语句 1"},
    };
    EXPECT_EQ(expected, table.rows);
}

TEST(ProgramReport, FindingsOrNoneFound)
{
    Example example;
    LoadExample(example);
    const ProgramReport report = BuildProgramReport(example.store, &example.table, SomeInfo());
    const ReportSection& findings = SectionEndingIn(report, "检查结果");
    const std::vector<Finding> expected = CheckProgram(example.store, &example.table);
    // Also guards the use of expected[0] below.
    ASSERT_FALSE(expected.empty());  // the example has notes
    // When there are findings the table is the second block; its columns 2 and 3 hold the rule's
    // code and the message.
    ASSERT_EQ(2u, findings.blocks.size());
    ASSERT_EQ(expected.size(), findings.blocks[1].table.rows.size());
    EXPECT_EQ(GetRuleCode(expected[0].rule), findings.blocks[1].table.rows[0][2]);
    EXPECT_EQ(expected[0].strMessage, findings.blocks[1].table.rows[0][3]);

    // Without a register file nothing is judged against one: no finding.
    const ProgramReport bare = BuildProgramReport(example.store, nullptr, ReportInfo());
    // The same program had findings with its table, so those all depend on the table being there.
    const ReportSection& none = SectionEndingIn(bare, "检查结果");
    ASSERT_EQ(1u, none.blocks.size());
    EXPECT_EQ("无发现。", none.blocks[0].strText);
    // An empty ReportInfo gives fixed words on the cover in place of file names.
    EXPECT_EQ("未加载", CoverValue(bare, "寄存器文件"));
    EXPECT_EQ("未命名", CoverValue(bare, "程序文件"));
}

TEST(ProgramReport, EmptyProgramStillGivesEverySection)
{
    CProgramStore store;
    const ProgramReport report = BuildProgramReport(store, nullptr, ReportInfo());
    ASSERT_EQ(5u, report.sections.size());
    // An empty section would leave a heading with nothing under it, so each one has to say
    // something even for no items.
    for (const ReportSection& section : report.sections)
        EXPECT_FALSE(section.blocks.empty()) << section.strTitle;
    EXPECT_EQ("程序中没有条目。", report.sections[0].blocks[0].strText);
}

// A program from its text form, for fixtures smaller than the example's files.
void ReadText(const std::string& text, CProgramStore& store)
{
    TextError error;
    ASSERT_TRUE(ReadProgramText(text, nullptr, store, error)) << error.strMessage;
}

TEST(ProgramReport, RegisterPlacesAreGroupedByItemAndSecondWordsMarked)
{
    CProgramStore store;
    ReadText("过程 0 常态执行\n"
             "    REG[U16,0x0010] = REG[U16,0x0011] + REG[U16,0x0011]\n"
             "    REG[U16,0x0012] = 1u\n"
             "    REG[U16,0x0013] = REG[U16,0x0011]\n"
             "过程 1 常态执行\n"
             "    REG[U16,0x0011] = REG[U32,0x0010]\n",
             store);
    CRegisterTable table;
    // Covers 0x0010 to 0x0013, so all four registers used below get a name from this one entry.
    table.Append({0x10, 4, "SPD", "速度"});
    const ProgramReport report = BuildProgramReport(store, &table, ReportInfo());
    const ReportSection& section = SectionEndingIn(report, "寄存器与引用");
    ASSERT_EQ(2u, section.blocks.size());
    // The U32 read at 0x0010 takes two words, so it counts as a use of 0x0011 as well: both rows
    // list U32, and the star marks the place where a register is reached only as the second word.
    // Statements of one item are joined under its name, as in statements 1 and 3 of procedure 0.
    const ReportTable& registers = section.blocks[0].table;
    ASSERT_EQ(4u, registers.rows.size());
    // address, name, comment, types, reads, writes
    EXPECT_EQ(
        (std::vector<std::string>{"0x0010", "SPD", "速度", "U16 U32", "过程 1, 语句 1", "过程 0, 语句 1"}),
        registers.rows[0]);
    // Read twice in statement 1: once; the 32-bit read of 0x0010 reaches it (*).
    EXPECT_EQ((std::vector<std::string>{"0x0011", "SPD+1", "速度", "U16 U32",
                                        "过程 0, 语句 1、3；过程 1, 语句 1*", "过程 1, 语句 1"}),
              registers.rows[1]);
    // 0x0012 is written but never read.
    EXPECT_EQ("—", registers.rows[2][4]);
    EXPECT_NE(std::string::npos, section.blocks[1].strText.find("*")) << "the mark is explained";
}

TEST(ProgramReport, ProgressNamesEachSectionBeforeItIsMadeAndCanCancel)
{
    Example example;
    LoadExample(example);
    std::vector<int> announced;
    ProgramReport report;
    // The callback looks into the report while it is being built, so sections have to be added to
    // the caller's object as they are made, not handed over at the end.
    ASSERT_TRUE(BuildProgramReport(
        example.store, &example.table, SomeInfo(),
        [&](ReportStage stage, int nDone, int nTotal) {
            EXPECT_EQ(RSTAGE_CONTENT, stage);
            EXPECT_EQ(5, nTotal);
            EXPECT_EQ(static_cast<int>(report.sections.size()), nDone) << "asked before the section is made";
            announced.push_back(nDone);
            return true;
        },
        &report));
    // Asked once before each section and not again after the last.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), announced);
    EXPECT_EQ(5u, report.sections.size());

    // Cancels at each step in turn. With nCancelAt 2 the callback agrees at 0 and 1 and refuses at
    // 2, which makes three calls. The report still holds five sections from the full build when
    // the first round starts, so finding it empty shows that a cancelled build clears old content
    // too.
    for (int nCancelAt = 0; nCancelAt < 5; ++nCancelAt) {
        int nAsked = 0;
        EXPECT_FALSE(BuildProgramReport(
            example.store, &example.table, SomeInfo(),
            [&](ReportStage, int nDone, int) { return ++nAsked, nDone < nCancelAt; }, &report));
        EXPECT_EQ(nCancelAt + 1, nAsked) << "nothing is asked after the refusal";
        EXPECT_TRUE(report.sections.empty());
    }
}

TEST(ReportProgressView, SaysWhatTheStepIsAndHowFarItGot)
{
    // In the content stage the text counts the section being made, nDone + 1, while the bar shows
    // those finished: 2 done reads as 3/5 with the bar at 2. Painting uses the page number as
    // given for both. Finishing gets a total but still has a maximum of 0.
    const struct {
        ReportStage stage;
        int nDone;
        int nTotal;
        const char* pszText;
        int nValue;
        int nMaximum;
    } cases[] = {
        {RSTAGE_CONTENT, 0, 5, "正在准备内容：条目列表（1/5）", 0, 5},
        {RSTAGE_CONTENT, 2, 5, "正在准备内容：流程图布局（3/5）", 2, 5},
        {RSTAGE_CONTENT, 4, 5, "正在准备内容：程序检查（5/5）", 4, 5},
        {RSTAGE_LAYOUT, 37, 0, "正在排版：已排 37 页", 0, 0},  // the total is not known yet: a busy bar
        {RSTAGE_PAINT, 237, 818, "正在绘制：第 237 页，共 818 页", 237, 818},
        {RSTAGE_FINISH, 818, 818, "正在完成文件（818 页）", 0, 0},
    };
    for (const auto& c : cases) {
        const ReportProgressView view = DescribeReportProgress(c.stage, c.nDone, c.nTotal);
        EXPECT_EQ(c.pszText, view.strText);
        EXPECT_EQ(c.nValue, view.nValue) << c.pszText;
        EXPECT_EQ(c.nMaximum, view.nMaximum) << c.pszText;
    }
}

// The window's side of a run: it shows the last step the worker announced,
// and a cancel is answered at the worker's next step.
TEST(ReportRun, ShowsTheLastStepAndRefusesTheNextOnceCancelled)
{
    CReportRun run;
    EXPECT_EQ("正在准备内容：条目列表（1/5）", run.GetView().strText) << "before the worker's first step";
    // The worker's end of the run, called here from the test's own thread so that the order of
    // steps is fixed.
    const ReportProgress fnProgress = run.GetProgress();
    EXPECT_TRUE(fnProgress(RSTAGE_LAYOUT, 3, 0));
    EXPECT_TRUE(fnProgress(RSTAGE_PAINT, 2, 9));
    EXPECT_EQ("正在绘制：第 2 页，共 9 页", run.GetView().strText);
    EXPECT_EQ(2, run.GetView().nValue);
    // Counts the steps announced, not pages: two calls so far.
    EXPECT_EQ(2, run.GetSteps());

    run.Cancel();
    EXPECT_TRUE(run.IsCancelled());
    // The view changes at once, though the worker learns of the cancel only from the false its
    // next call returns.
    EXPECT_EQ("正在取消…", run.GetView().strText);
    EXPECT_FALSE(fnProgress(RSTAGE_PAINT, 3, 9));
}

TEST(ProgramReport, FileSizes)
{
    // Below 1024 only the byte count is shown. From there on a rounded size comes first and the
    // exact count follows: 1536 / 1024 = 1.5 KB.
    const struct {
        uint64_t nBytes;
        const char* pszText;
    } cases[] = {
        {0, "0 字节"},
        {1023, "1023 字节"},
        {1536, "1.5 KB（1536 字节）"},
        {3 * 1024 * 1024, "3.0 MB（3145728 字节）"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pszText, FormatFileSize(c.nBytes)) << c.nBytes;
}

}  // namespace
