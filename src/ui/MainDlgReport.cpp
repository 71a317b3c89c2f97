// 文件 → 打印… and 导出PDF…: the program report, laid out and painted on a
// worker thread while a progress dialog shows the pages and can cancel.

#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "files/FileIO.h"
#include "model/Translate.h"
#include "report/ProgramReport.h"
#include "report/ReportRun.h"
#include "ui/MainDlg.h"
#include "ui/ReportPainter.h"
#include "ui/toolkit/FileDialog.h"

namespace {

const char kPdfFilter[] = N_("PDF 文件(*.pdf)|*.pdf|");

// The worker reads a copy: the window's program stays the window's.
std::shared_ptr<CProgramStore> CopyStore(const CProgramStore& store)
{
    auto pCopy = std::make_shared<CProgramStore>();
    for (size_t i = 0; i < store.GetCount(); ++i) pCopy->Append(std::make_unique<Record>(*store.GetAt(i)));
    return pCopy;
}

// Runs the work on a worker thread; the event loop goes on meanwhile, so the
// window repaints and the progress dialog's 取消 is heard. The dialog shows
// the step the worker last announced; the worker announces every section,
// every page laid out and every page painted.
bool RunWithProgress(QWidget* pParent, const QString& strTitle,
                     const std::function<bool(const ReportProgress&, std::string*)>& fnWork,
                     std::string* pError)
{
    CReportRun run;
    std::atomic<bool> bDone{false};
    bool bOk = false;
    std::string strError;
    QProgressDialog progress(QString::fromStdString(run.GetView().strText), TR("取消"), 0, 0, pParent);
    progress.setWindowTitle(strTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumWidth(360);
    const ReportProgress fnProgress = run.GetProgress();
    std::thread worker([&] {
        bOk = fnWork(fnProgress, &strError);
        bDone = true;
    });
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (progress.wasCanceled())
            run.Cancel();
        const ReportProgressView view = run.GetView();
        if (progress.maximum() != view.nMaximum)
            progress.setMaximum(view.nMaximum);
        progress.setValue(std::min(view.nValue, view.nMaximum));
        progress.setLabelText(QString::fromStdString(view.strText));
        if (bDone)
            loop.quit();
    });
    timer.start();
    if (!bDone)
        loop.exec();
    worker.join();
    progress.close();
    // A 取消 that came after the last step finished nothing off: the work is done.
    if (!bOk && run.IsCancelled())
        strError.clear();  // the user knows; no message
    if (pError)
        *pError = strError;
    return bOk;
}

std::string PagesText(int nPages) { return FormatText(TRN("共 %1 页", nPages), {std::to_string(nPages)}); }

}  // namespace

ReportInfo CMainDlg::MakeReportInfo() const
{
    ReportInfo info;
    // A file on disk is described only when it is what the window shows.
    if (!m_strCurrentFile.empty() && !m_bModified)
        info.program = DescribeReportFile(m_strCurrentFile);
    else
        info.program.strName = m_strCurrentFile.empty() ? std::string() : GetFileName(m_strCurrentFile);
    info.registers = DescribeReportFile(m_strRegisterFile);
    info.strDate = GetReportDate();
    info.strVersion = TAVRIN_VERSION_TEXT;
    return info;
}

bool CMainDlg::ExportReportPdf(const std::string& strPath)
{
    std::shared_ptr<CProgramStore> pStore = CopyStore(m_store);
    auto pTable = std::make_shared<CRegisterTable>(m_regTable);
    const ReportInfo info = MakeReportInfo();
    std::string strError;
    int nPages = 0;
    const bool bOk = RunWithProgress(
        GetWidget(), TR("导出PDF"),
        [&](const ReportProgress& fnProgress, std::string* pError) {
            ProgramReport report;
            return BuildProgramReport(*pStore, pTable.get(), info, fnProgress, &report) &&
                   WriteReportPdf(report, strPath, fnProgress, &nPages, pError);
        },
        &strError);
    if (!bOk) {
        if (!strError.empty())
            MessageBox(FormatText(TR("导出PDF失败：“%1”\n%2"), {GetFileName(strPath), strError}), TR("错误"),
                       MB_ICONWARNING);
        return false;
    }
    m_strLastFolder = FolderOf(strPath);
    const std::string strWhere = QFileInfo(QString::fromStdString(strPath)).absoluteFilePath().toStdString();
    MessageBox(FormatText(TR("报告已导出到\n%1\n%2。"), {strWhere, PagesText(nPages)}), TR("导出PDF"),
               MB_ICONINFORMATION);
    return true;
}

void CMainDlg::OnExportPdf()
{
    std::string strName =
        m_strCurrentFile.empty() ? std::string(TR("未命名")) : GetFileName(m_strCurrentFile);
    if (const size_t nDot = strName.rfind('.'); nDot != std::string::npos && nDot > 0)
        strName.resize(nDot);
    strName += ".pdf";
    CFileDialog dlgFile(FALSE, "*.pdf", strName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        TranslateText(kPdfFilter), this);
    dlgFile.m_strInitialDir = m_strCurrentFile.empty() ? m_strLastFolder : FolderOf(m_strCurrentFile);
    if (dlgFile.DoModal() != IDOK)
        return;
    ExportReportPdf(dlgFile.GetPathName());
}

bool CMainDlg::PrintReport(QPrinter& printer)
{
    std::shared_ptr<CProgramStore> pStore = CopyStore(m_store);
    auto pTable = std::make_shared<CRegisterTable>(m_regTable);
    const ReportInfo info = MakeReportInfo();
    std::string strError;
    int nPages = 0;
    const bool bOk = RunWithProgress(
        GetWidget(), TR("打印报告"),
        [&](const ReportProgress& fnProgress, std::string* pError) {
            ProgramReport report;
            return BuildProgramReport(*pStore, pTable.get(), info, fnProgress, &report) &&
                   PaintReport(report, printer, fnProgress, &nPages, pError);
        },
        &strError);
    if (!bOk) {
        if (!strError.empty())
            MessageBox(TR("打印失败\n") + strError, TR("错误"), MB_ICONWARNING);
        return false;
    }
    // A printer that writes a file names it; otherwise the queue it went to.
    const std::string strDone =
        !printer.outputFileName().isEmpty()
            ? FormatText(
                  TR("报告已打印到文件\n%1\n%2。"),
                  {QFileInfo(printer.outputFileName()).absoluteFilePath().toStdString(), PagesText(nPages)})
            : FormatText(TR("报告已发送到打印机“%1”\n%2。"),
                         {printer.printerName().toStdString(), PagesText(nPages)});
    MessageBox(strDone, TR("打印报告"), MB_ICONINFORMATION);
    return true;
}

void CMainDlg::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
    printer.setDocName(
        QString::fromStdString(m_strCurrentFile.empty() ? TR("未命名") : GetFileName(m_strCurrentFile)));
    QPrintDialog dialog(&printer, GetWidget());
    dialog.setWindowTitle(TR("打印程序报告"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintReport(printer);
}
