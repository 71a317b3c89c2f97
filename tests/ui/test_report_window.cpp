// 文件 → 导出PDF… and 打印… from the main window: the report made on a
// worker thread, written whole, and a cancelled run that writes nothing.

#include <QPrinter>

#include <atomic>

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
        EXPECT_EQ(boxes.GetCount(), 0u);
        const std::vector<uint8_t> pdf = Bytes(target);
        EXPECT_EQ(Head(pdf, 5), "%PDF-");

        // The cover describes the saved file; once changed, it says unsaved.
        EXPECT_EQ(main.MakeReportInfo().program.strSha256.size(), 64u);
        EXPECT_EQ(main.MakeReportInfo().registers.strName, "registers.ini");
        main.m_bModified = true;
        EXPECT_TRUE(main.MakeReportInfo().program.strSha256.empty());
        EXPECT_EQ(main.MakeReportInfo().program.strName, "demo.prg");

        // A folder that does not exist: a message, nothing written.
        files.QueuePath(TempPath("none/x.pdf"));
        main.OnExportPdf();
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strCaption, "错误");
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
        EXPECT_EQ(boxes.GetCount(), 0u);
        EXPECT_EQ(Head(Bytes(target), 5), "%PDF-");
    });
}

TEST(ReportPainter, CancelStopsAtTheNextPageAndGivesNothing)
{
    EnsureApplication();
    CProgramStore store;
    ReportInfo info;
    info.strDate = "2026-12-30 10:00";
    const ProgramReport report = BuildProgramReport(store, nullptr, info);
    QByteArray pdf;
    int nPages = 0;
    std::atomic<int> nAsked{0};
    std::string error;
    EXPECT_FALSE(MakeReportPdf(
        report, &pdf, [&](ReportStage stage, int nPage, int) { return stage != RSTAGE_PAINT || (++nAsked, nPage < 2); }, &nPages, &error));
    EXPECT_EQ(nAsked, 2);
    EXPECT_GT(nPages, 2);
    EXPECT_TRUE(pdf.isEmpty());
    EXPECT_EQ(error, "已取消");

    // Cancelled while the pages are laid out: nothing painted at all.
    int nLaidOut = 0;
    EXPECT_FALSE(MakeReportPdf(
        report, &pdf, [&](ReportStage stage, int nSoFar, int) { return stage == RSTAGE_LAYOUT && (nLaidOut = nSoFar) < 3; }, &nPages,
        &error));
    EXPECT_EQ(nLaidOut, 3);
    EXPECT_TRUE(pdf.isEmpty());

    ASSERT_TRUE(MakeReportPdf(report, &pdf, ReportProgress(), &nPages, &error));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Cover, contents and one page per section.
    EXPECT_EQ(nPages, 2 + static_cast<int>(report.sections.size()));
}

}  // namespace
