// The CSV of a run, as `tavrin simulate` writes it.
#include <algorithm>

#include "sim/Simulator.h"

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

std::string RunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                     const std::vector<SimWrite>& writes, bool* pFaulted)
{
    std::vector<SimWrite> ordered(writes);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SimWrite& a, const SimWrite& b) { return a.nAfterPass < b.nAfterPass; });
    size_t next = 0;
    auto apply = [&](long long nPass) {
        while (next < ordered.size() && ordered[next].nAfterPass < nPass)
            ++next;  // only ever for negative ones
        while (next < ordered.size() && ordered[next].nAfterPass == nPass) {
            sim.WriteBits(ordered[next].view, ordered[next].nBits);
            ++next;
        }
    };
    const CSimCsvWriter writer(views);
    std::string csv = writer.GetHeader();
    sim.Reset();
    apply(0);
    bool bFaulted = !sim.Step();
    for (long long pass = 1; pass <= nPasses && !bFaulted; ++pass) {
        if (!sim.Step()) {
            bFaulted = true;
            break;
        }
        csv += writer.GetRow(sim);
        apply(pass);
    }
    if (pFaulted)
        *pFaulted = bFaulted;
    return csv;
}
