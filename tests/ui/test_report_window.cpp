// 文件 → 导出PDF… and 打印… from the main window: the report made on a
// worker thread, written whole, and a cancelled run that writes nothing.

#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <filesystem>

#include "../translate/translate_test_support.h"
#include "main_window_test_support.h"
#include "ui/ReportPainter.h"

namespace {

std::string Head(const std::vector<uint8_t>& bytes, size_t n)
{
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

TEST_F(MainWindowTest, ExportsTheReportAsPdf)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        const std::string target = TempPath("demo.pdf");
        files.QueuePath(target);
        main.OnExportPdf();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
        EXPECT_EQ(files.Last().strFileName, "demo.pdf");
        const std::vector<uint8_t> pdf = Bytes(target);
        EXPECT_EQ(Head(pdf, 5), "%PDF-");
        // Says where the file went, by its whole path, and how long it is.
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strCaption, "导出PDF");
        EXPECT_NE(boxes.Last().strText.find(std::filesystem::absolute(target).string()), std::string::npos)
            << boxes.Last().strText;
        EXPECT_NE(boxes.Last().strText.find(" 页"), std::string::npos) << boxes.Last().strText;

        // The cover describes the saved file; once changed, it says unsaved.
        EXPECT_EQ(main.MakeReportInfo().program.strSha256.size(), 64u);
        EXPECT_EQ(main.MakeReportInfo().registers.strName, "registers.ini");
        main.m_bModified = true;
        EXPECT_TRUE(main.MakeReportInfo().program.strSha256.empty());
        EXPECT_EQ(main.MakeReportInfo().program.strName, "demo.prg");

        // A folder that does not exist: a message, nothing written.
        files.QueuePath(TempPath("none/x.pdf"));
        main.OnExportPdf();
        ASSERT_EQ(boxes.GetCount(), 2u);
        EXPECT_EQ(boxes.Last().strCaption, "错误");
        EXPECT_NE(boxes.Last().strText.find("x.pdf"), std::string::npos) << boxes.Last().strText;
    });
}

// 取消 in the progress dialog of a long export: the export ends without a
// message and leaves no file, and the window goes on answering.
TEST_F(MainWindowTest, CancellingAnExportLeavesNoFileAndTheWindowAnswering)
{
    Run({}, [&](CMainDlg& main) {
        using tavrin_test::T;
        // Every procedure full of statements: hundreds of pages to lay out.
        const std::vector<Token> statement = {T(TK_REG_S16, 1), T(TK_EQ),  T(TK_REG_S16, 2), T(TK_ADD),
                                              T(TK_REG_S16, 3), T(TK_MUL), T(TK_S16, 7)};
        for (int id = 0; id < 127; ++id)
            tavrin_test::AddProcedure(main.m_store, id, EXEC_ALWAYS,
                                      std::vector<std::vector<Token>>(600, statement));
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        const std::string target = TempPath("large.pdf");
        files.QueuePath(target);
        // The dialog is pressed as soon as it is there, shown or not yet.
        bool bPressed = false;
        QTimer press;
        press.setInterval(5);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (auto* pProgress = main.GetWidget()->findChild<QProgressDialog*>()) {
                pProgress->cancel();
                bPressed = true;
                press.stop();
            }
        });
        press.start();
        main.OnExportPdf();
        press.stop();
        EXPECT_TRUE(bPressed);
        EXPECT_EQ(boxes.GetCount(), 0u) << (boxes.GetCount() ? boxes.Last().strText : std::string());
        EXPECT_FALSE(std::filesystem::exists(target));
        for (const auto& entry : std::filesystem::directory_iterator(TempPath("")))
            EXPECT_EQ(entry.path().string().find("large"), std::string::npos) << entry.path();
        EXPECT_EQ(main.GetWidget()->findChild<QProgressDialog*>(), nullptr);

        // The window answers: a small program is exported whole.
        main.m_store.RemoveAll();
        tavrin_test::AddProcedure(main.m_store, 0, EXEC_ALWAYS, {statement});
        const std::string small = TempPath("small.pdf");
        files.QueuePath(small);
        main.OnExportPdf();
        EXPECT_EQ(Head(Bytes(small), 5), "%PDF-");
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strCaption, "导出PDF");
    });
}

TEST_F(MainWindowTest, PrintsTheReportOntoAPrinter)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const std::string target = TempPath("printed.pdf");
        printer.setOutputFileName(QString::fromStdString(target));
        EXPECT_TRUE(main.PrintReport(printer));
        EXPECT_EQ(Head(Bytes(target), 5), "%PDF-");
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strCaption, "打印报告");
        EXPECT_NE(boxes.Last().strText.find("已打印到文件"), std::string::npos) << boxes.Last().strText;
        EXPECT_NE(boxes.Last().strText.find(std::filesystem::absolute(target).string()), std::string::npos)
            << boxes.Last().strText;
    });
}

// Every step of the painter is announced: each page as it is laid out, each
// page before it is painted, the end of the document. A refusal at any of
// them stops there, asks nothing more and writes nothing.
TEST_F(MainWindowTest, ReportPainterAnnouncesEveryPageAndStopsAtTheStepThatCancels)
{
    CProgramStore store;
    ReportInfo info;
    info.strDate = "2026-12-30 10:00";
    const ProgramReport report = BuildProgramReport(store, nullptr, info);
    QByteArray pdf;
    int nPages = 0;
    std::string error;
    std::vector<std::pair<ReportStage, int>> steps;
    ASSERT_TRUE(MakeReportPdf(
        report, &pdf,
        [&](ReportStage stage, int nDone, int nTotal) {
            if (stage == RSTAGE_PAINT) {
                EXPECT_EQ(nTotal, 2 + static_cast<int>(report.sections.size()))
                    << "the count is known before the first page is painted";
            }
            steps.emplace_back(stage, nDone);
            return true;
        },
        &nPages, &error));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Cover, contents and one page per section.
    ASSERT_EQ(nPages, 2 + static_cast<int>(report.sections.size()));
    std::vector<std::pair<ReportStage, int>> expected;
    for (int i = 1; i <= nPages; ++i) expected.emplace_back(RSTAGE_LAYOUT, i);
    for (int i = 1; i <= nPages; ++i) expected.emplace_back(RSTAGE_PAINT, i);
    expected.emplace_back(RSTAGE_FINISH, nPages);
    EXPECT_EQ(expected, steps);

    const std::string strPath = TempPath("cancelled.pdf");
    for (const auto& cancelAt : expected) {
        SCOPED_TRACE(std::to_string(cancelAt.first) + "/" + std::to_string(cancelAt.second));
        size_t nAsked = 0;
        const ReportProgress fnProgress = [&](ReportStage stage, int nDone, int) {
            ++nAsked;
            return !(stage == cancelAt.first && nDone == cancelAt.second);
        };
        pdf = "old";
        EXPECT_FALSE(MakeReportPdf(report, &pdf, fnProgress, &nPages, &error));
        EXPECT_TRUE(pdf.isEmpty());
        EXPECT_EQ(error, "已取消");
        const size_t nExpected =
            static_cast<size_t>(std::find(expected.begin(), expected.end(), cancelAt) - expected.begin() + 1);
        EXPECT_EQ(nAsked, nExpected) << "nothing is asked after the refusal";

        // Into a file: the file there before stays as it was.
        Put("cancelled.pdf", {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
        nAsked = 0;
        EXPECT_FALSE(WriteReportPdf(report, strPath, fnProgress, &nPages, &error));
        EXPECT_EQ(nAsked, nExpected);
        EXPECT_EQ(Head(Bytes(strPath), 100), "earlier");
    }
    ASSERT_TRUE(WriteReportPdf(report, strPath, ReportProgress(), &nPages, &error)) << error;
    EXPECT_EQ(Head(Bytes(strPath), 5), "%PDF-");
}

// A diagram of a given size in points, with nothing drawn in it: how many
// pages it takes beyond its section's first.
int DiagramPages(double dWidth, double dHeight)
{
    ProgramReport report;
    ReportSection section;
    section.strTitle = "3 程序流程图";
    ReportBlock block;
    block.kind = BLOCK_DIAGRAM;
    block.diagram.drawing.dWidth = dWidth;
    block.diagram.drawing.dHeight = dHeight;
    section.blocks.push_back(block);
    report.sections.push_back(section);
    QByteArray pdf;
    int nPages = 0;
    std::string error;
    EXPECT_TRUE(MakeReportPdf(report, &pdf, ReportProgress(), &nPages, &error)) << error;
    return nPages - 3;  // cover, contents, the section's first page
}

// Fitted while its labels stay 6 pt or more; beyond, tiles of whole pages at
// a readable scale, at most the limit; a larger one is shrunk onto the limit.
TEST_F(MainWindowTest, DiagramIsFittedOrSplitOverPagesUpToTheLimit)
{
    const struct {
        double dWidth;
        double dHeight;
        int nTilePages;
    } cases[] = {
        {400, 300, 0},     // fits the page as it is
        {800, 600, 0},     // fits at about 60 %: labels 6 pt
        {1200, 600, 2},    // two pages side by side at 60 % or more
        {4300, 2330, 12},  // the full program's diagram: 6 × 2
        {40000, 40000, kDiagramMaxPages},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nTilePages, DiagramPages(c.dWidth, c.dHeight)) << c.dWidth << " × " << c.dHeight;
}

}  // namespace
