#pragma once

// Lays a program report out on A4 pages and paints it: cover, contents, the
// sections, a running header (file name, date) and page numbers. The same
// code paints into a PDF, a printer and the command line's output; it may
// run on a worker thread (QPainter on a printer or a PDF writer is allowed
// off the GUI thread), with a progress call per page that can cancel.

#include <functional>
#include <string>

#include <QByteArray>

#include "report/ProgramReport.h"

class QPagedPaintDevice;

// Called before each page is painted with (page, pages), both from 1, and
// while the pages are laid out with (0, pages so far); false cancels.
using ReportProgress = std::function<bool(int nPage, int nPages)>;

// Paints onto a device whose page layout is set (A4 and margins are set
// here when bSetLayout). Gives the page count in *pPages; false when
// cancelled or the device could not be painted on (*pError says which).
bool PaintReport(const ProgramReport& report, QPagedPaintDevice& device, const ReportProgress& fnProgress,
                 int* pPages, std::string* pError);

// The report as a PDF document (A4, fonts embedded).
bool MakeReportPdf(const ProgramReport& report, QByteArray* pPdf, const ReportProgress& fnProgress,
                   int* pPages, std::string* pError);

// The facts of the cover for files on disk: base name, size and SHA-256;
// an empty path gives an empty entry.
ReportFile DescribeReportFile(const std::string& strPath);
// "2026-12-30 10:42", local time.
std::string GetReportDate();
