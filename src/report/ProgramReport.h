#pragma once

// The printable report of a program: what a reviewer signs before the
// program goes to a drive. This builds the content only (sections of
// paragraphs, tables, item texts and the diagram); laying it out on pages is
// the painter's job in the window layer, so the same content serves the PDF
// export, the printer and the command line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"

class CProgramStore;
class CRegisterTable;

// A file the report names on its cover. The hash is computed by the caller,
// which has the file's bytes.
struct ReportFile {
    std::string strName;    // as the user knows it (base name)
    uint64_t nSize = 0;     // bytes
    std::string strSha256;  // lower-case hex; empty when there is no file
};

struct ReportInfo {
    ReportFile program;
    ReportFile registers;  // strName empty: no register file loaded
    std::string strDate;   // "2026-12-30 10:42"
    std::string strVersion;
};

enum ReportBlockKind : int {
    BLOCK_PARAGRAPH,  // wrapped text
    BLOCK_CODE,       // lines in a fixed-width font; long lines wrap with an indent
    BLOCK_TABLE,      // rows of wrapped cells under a header repeated on each page
    BLOCK_DIAGRAM,    // the laid-out state diagram, fitted to the page or tiled over pages
};

struct ReportTable {
    std::vector<std::string> headers;
    std::vector<double> widths;  // fractions of the text width, one per column
    std::vector<std::vector<std::string>> rows;
};

// The diagram as data: its nodes and arrows with their texts and looks, and
// where Graphviz put them. The painter draws it as shapes, lines and text,
// so its labels stay text (searchable) and a page draws only what it shows.
struct ReportDiagram {
    StateGraph graph;
    GraphDrawing drawing;
};

struct ReportBlock {
    ReportBlockKind kind = BLOCK_PARAGRAPH;
    std::string strText;         // paragraph text, or code lines separated by LF
    ReportTable table;           // BLOCK_TABLE
    ReportDiagram diagram;       // BLOCK_DIAGRAM
    bool bKeepTogether = false;  // code: start on a new page rather than split a short block
};

struct ReportSection {
    std::string strTitle;  // "3 条目文本"
    std::vector<ReportBlock> blocks;
};

struct ProgramReport {
    std::string strTitle;                                    // the cover's title
    std::vector<std::pair<std::string, std::string>> cover;  // label, value
    std::vector<std::string> signatureFields;                // "审核人", ...
    std::string strHeader;                                   // running header: file name
    std::string strDate;                                     // running header: date
    std::vector<ReportSection> sections;
};

// What a report is busy with, for a progress display: its content (the
// sections, one step each), the layout of its pages and their painting.
enum ReportStage : int {
    RSTAGE_CONTENT = 0,  // nDone of nTotal sections made
    RSTAGE_LAYOUT = 1,   // nDone pages laid out so far; nTotal not known yet (0)
    RSTAGE_PAINT = 2,    // page nDone of nTotal being painted
    RSTAGE_FINISH = 3,   // the document being completed (fonts, file)
};
// Called before each step; false cancels the report.
using ReportProgress = std::function<bool(ReportStage stage, int nDone, int nTotal)>;

// What a progress display says for a step: a line of text, and a value of a
// maximum (maximum 0: a busy bar, the total is not known yet).
struct ReportProgressView {
    std::string strText;
    int nValue = 0;
    int nMaximum = 0;
};
ReportProgressView DescribeReportProgress(ReportStage stage, int nDone, int nTotal);

// The whole content. The table may be null. Never fails: a diagram that
// Graphviz cannot lay out becomes a paragraph that says so.
ProgramReport BuildProgramReport(const CProgramStore& store, const CRegisterTable* pTable,
                                 const ReportInfo& info);
// The same, asking fnProgress before each section; false when cancelled.
bool BuildProgramReport(const CProgramStore& store, const CRegisterTable* pTable, const ReportInfo& info,
                        const ReportProgress& fnProgress, ProgramReport* pReport);

// "1.2 KB (1234 字节)"
std::string FormatFileSize(uint64_t nBytes);
