// The CSV of a run, as `tavrin simulate` writes it.
#include "sim/SimCsv.h"

// Runs a simulation and turns the watched registers into CSV text. The writer keeps the views, and
// the header and the rows walk them in the same order, so the columns line up. StreamRunToCsv
// resets the simulator, steps it and hands the text to a sink in pieces; RunToCsv is the same run
// with a sink that joins them.
CSimCsvWriter::CSimCsvWriter(std::vector<RegisterView> views) : m_listViews(std::move(views)) {}

std::string CSimCsvWriter::GetHeader() const
{
    std::string text = "pass,cur";
    for (const RegisterView& view : m_listViews) text += "," + FormatRegisterView(view);
    return text + "\n";
}

std::string CSimCsvWriter::GetRow(const CSimulator& sim) const
{
    std::string text = std::to_string(sim.GetNextPass() - 1);
    text += ',';
    text += std::to_string(sim.GetCurrentProcId());
    for (const RegisterView& view : m_listViews) {
        text += ',';
        text += sim.FormatValue(view);
    }
    text += '\n';
    return text;
}

bool StreamRunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                    const std::vector<PlannedWrite>& writes,
                    const std::function<bool(const std::string&)>& sink, bool* pFaulted)
{
    CWritePlan plan(writes);
    auto apply = [&](long long nPass) {
        while (const PlannedWrite* pWrite = plan.TakeDue(nPass)) sim.WriteBits(pWrite->view, pWrite->nBits);
    };
    // Rows go out in pieces of about this size: memory stays the same
    // whatever the number of passes.
    constexpr size_t kPieceBytes = 64 * 1024;
    const CSimCsvWriter writer(views);
    std::string csv = writer.GetHeader();
    csv.reserve(kPieceBytes * 2);
    bool bSunk = true;
    sim.Reset();
    apply(0);
    // This first pass gets no row. A fault in it skips the loop, and the header is then sent
    // alone.
    bool bFaulted = !sim.Step();
    for (long long pass = 1; pass <= nPasses && !bFaulted; ++pass) {
        if (!sim.Step()) {
            bFaulted = true;
            break;
        }
        csv += writer.GetRow(sim);
        // Writes planned for a pass go in after its row, so they first show in the pass after it.
        apply(pass);
        if (csv.size() >= kPieceBytes) {
            bSunk = sink(csv);
            csv.clear();
            if (!bSunk)
                break;
        }
    }
    // The rest goes out after a fault too, so the rows before it are kept.
    if (bSunk && !csv.empty())
        bSunk = sink(csv);
    if (pFaulted)
        *pFaulted = bFaulted;
    return bSunk;
}

std::string RunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                     const std::vector<PlannedWrite>& writes, bool* pFaulted)
{
    std::string csv;
    StreamRunToCsv(
        sim, views, nPasses, writes,
        [&csv](const std::string& piece) {
            csv += piece;
            return true;
        },
        pFaulted);
    return csv;
}
