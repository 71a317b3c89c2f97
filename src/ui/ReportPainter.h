#pragma once

// Lays a program report out on A4 pages and paints it: cover, contents, the
// sections, a running header (file name, date) and page numbers. The same
// code paints into a PDF, a printer and the command line's output; it may
// run on a worker thread (QPainter on a printer or a PDF writer is allowed
// off the GUI thread), with a progress call per page laid out and per page
// painted that can cancel.

#include <functional>
#include <string>

#include <QByteArray>

#include "report/ProgramReport.h"

class QPagedPaintDevice;

// Paints onto a device whose page layout is set (A4 and margins are set
// here when bSetLayout). Gives the page count in *pPages; false when
// cancelled or the device could not be painted on (*pError says which).
bool PaintReport(const ProgramReport& report, QPagedPaintDevice& device, const ReportProgress& fnProgress,
                 int* pPages, std::string* pError);

// The report as a PDF document (A4, fonts embedded).
bool MakeReportPdf(const ProgramReport& report, QByteArray* pPdf, const ReportProgress& fnProgress,
                   int* pPages, std::string* pError);
// The same written into a file as it is made (WriteFileAtomic's rules: an
// existing file is replaced only once the document is complete), so a large
// report is never held whole in memory.
bool WriteReportPdf(const ProgramReport& report, const std::string& strPath, const ReportProgress& fnProgress,
                    int* pPages, std::string* pError);

// A diagram taller or wider than a page is split over pages at a scale
// that keeps its labels at least this large (points) on paper, up to this
// many pages; a larger one is shrunk onto that many.
constexpr double kDiagramMinLabelPoints = 6.0;
constexpr int kDiagramMaxPages = 48;

// The facts of the cover for files on disk: base name, size and SHA-256;
// an empty path gives an empty entry.
ReportFile DescribeReportFile(const std::string& strPath);
// "2026-12-30 10:42", local time.
std::string GetReportDate();
