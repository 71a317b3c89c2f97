// 文件 → 打印… and 导出PDF…: the program report, laid out and painted on a
// worker thread while a progress dialog shows the pages and can cancel.

#include <QEventLoop>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include "files/FileIO.h"
#include "report/ProgramReport.h"
#include "ui/MainDlg.h"
#include "ui/ReportPainter.h"
#include "ui/toolkit/FileDialog.h"

namespace {

const char kPdfFilter[] = "PDF 文件(*.pdf)|*.pdf|";

// The worker reads a copy: the window's program stays the window's.
std::shared_ptr<CProgramStore> CopyStore(const CProgramStore& store)
{
    auto pCopy = std::make_shared<CProgramStore>();
    for (size_t i = 0; i < store.GetCount(); ++i) pCopy->Append(std::make_unique<Record>(*store.GetAt(i)));
    return pCopy;
}

// Runs the work on a worker thread; the event loop goes on meanwhile, so the
// window repaints and the progress dialog's 取消 is heard.
bool RunWithProgress(QWidget* pParent, const QString& strTitle,
                     const std::function<bool(const ReportProgress&, std::string*)>& fnWork,
                     std::string* pError)
{
    std::atomic<int> nPage{0};
    std::atomic<int> nPages{0};
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bDone{false};
    bool bOk = false;
    std::string strError;
    QProgressDialog progress(strTitle, "取消", 0, 0, pParent);
    progress.setWindowTitle("Tavrin");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    std::thread worker([&] {
        bOk = fnWork(
            [&](int nNow, int nTotal) {
                nPage = nNow;
                nPages = nTotal;
                return !bCancel.load();
            },
            &strError);
        bDone = true;
    });
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (progress.wasCanceled())
            bCancel = true;
        if (nPages > 0) {
            progress.setMaximum(nPages);
            progress.setValue(nPage);
            progress.setLabelText(
                QString("%1：第 %2 页，共 %3 页").arg(strTitle).arg(nPage.load()).arg(nPages.load()));
        }
        if (bDone)
            loop.quit();
    });
    timer.start();
    if (!bDone)
        loop.exec();
    worker.join();
    progress.close();
    if (bCancel)
        strError.clear();  // the user knows; no message
    if (pError)
        *pError = strError;
    return bOk && !bCancel;
}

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
    QByteArray pdf;
    std::string strError;
    const bool bOk = RunWithProgress(
        GetWidget(), "正在生成PDF",
        [&](const ReportProgress& fnProgress, std::string* pError) {
            const ProgramReport report = BuildProgramReport(*pStore, pTable.get(), info);
            return MakeReportPdf(report, &pdf, fnProgress, nullptr, pError);
        },
        &strError);
    if (!bOk) {
        if (!strError.empty())
            MessageBox("导出PDF失败\n" + strError, "错误", MB_ICONWARNING);
        return false;
    }
    if (!WriteFileAtomic(strPath, pdf.constData(), static_cast<size_t>(pdf.size()), &strError)) {
        MessageBox("保存文件“" + GetFileName(strPath) + "”失败\n" + strError, "错误", MB_ICONWARNING);
        return false;
    }
    m_strLastFolder = FolderOf(strPath);
    return true;
}

void CMainDlg::OnExportPdf()
{
    std::string strName = m_strCurrentFile.empty() ? std::string("未命名") : GetFileName(m_strCurrentFile);
    if (const size_t nDot = strName.rfind('.'); nDot != std::string::npos && nDot > 0)
        strName.resize(nDot);
    strName += ".pdf";
    CFileDialog dlgFile(FALSE, "*.pdf", strName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPdfFilter,
                        this);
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
    const bool bOk = RunWithProgress(
        GetWidget(), "正在打印",
        [&](const ReportProgress& fnProgress, std::string* pError) {
            const ProgramReport report = BuildProgramReport(*pStore, pTable.get(), info);
            return PaintReport(report, printer, fnProgress, nullptr, pError);
        },
        &strError);
    if (!bOk && !strError.empty())
        MessageBox("打印失败\n" + strError, "错误", MB_ICONWARNING);
    return bOk;
}

void CMainDlg::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
    printer.setDocName(
        QString::fromStdString(m_strCurrentFile.empty() ? "未命名" : GetFileName(m_strCurrentFile)));
    QPrintDialog dialog(&printer, GetWidget());
    dialog.setWindowTitle("打印程序报告");
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintReport(printer);
}
