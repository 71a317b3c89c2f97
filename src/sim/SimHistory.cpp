/*
 * Records one double per pass in chunked series and finds the lowest and highest value of a pass
 * range from summaries of 8, 64 and up to 4096 values. Appending widens these summaries, and
 * trimming drops chunks from the front. A range query is cut up by chunk, then by block. The
 * procedure ID series grows on every pass, so its end is the pass at which new, restarted or
 * paused series are placed.
 */
#include "sim/SimHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

void CMinMaxSeries::Widen(double& dMin, double& dMax, double dValue)
{
    // NaN and the infinities have no place on a scale.
    if (!std::isfinite(dValue))
        return;
    if (dValue < dMin)
        dMin = dValue;
    // Not an else: the first finite value after the +inf/-inf start has to set both ends.
    if (dValue > dMax)
        dMax = dValue;
}

void CMinMaxSeries::Append(double dValue)
{
    // A chunk is opened only once the last is full, so all but the last hold exactly kChunk
    // values; GetAt's division relies on that.
    if (m_chunks.empty() || static_cast<int64_t>(m_chunks.back()->values.size()) == kChunk) {
        auto pChunk = std::make_unique<Chunk>();
        pChunk->values.reserve(kChunk);
        std::fill(std::begin(pChunk->blockMin), std::end(pChunk->blockMin), kInf);
        std::fill(std::begin(pChunk->blockMax), std::end(pChunk->blockMax), -kInf);
        std::fill(std::begin(pChunk->smallMin), std::end(pChunk->smallMin), kInf);
        std::fill(std::begin(pChunk->smallMax), std::end(pChunk->smallMax), -kInf);
        pChunk->dMin = kInf;
        pChunk->dMax = -kInf;
        m_chunks.push_back(std::move(pChunk));
    }
    Chunk& chunk = *m_chunks.back();
    // Taken before the push, so the size is the new value's offset: at size 64 it goes to block 1
    // and small block 8.
    const size_t nBlock = chunk.values.size() / kBlock;
    const size_t nSmall = chunk.values.size() / kSmallBlock;
    chunk.values.push_back(dValue);
    Widen(chunk.blockMin[nBlock], chunk.blockMax[nBlock], dValue);
    Widen(chunk.smallMin[nSmall], chunk.smallMax[nSmall], dValue);
    Widen(chunk.dMin, chunk.dMax, dValue);
    ++m_nEnd;
}

// With nKeep 600000 the front chunk goes when the count reaches 604096, which leaves exactly
// 600000.
void CMinMaxSeries::TrimTo(int64_t nKeep)
{
    while (!m_chunks.empty() && GetCount() - static_cast<int64_t>(m_chunks.front()->values.size()) >= nKeep) {
        m_nBegin += static_cast<int64_t>(m_chunks.front()->values.size());
        m_chunks.erase(m_chunks.begin());
    }
}

double CMinMaxSeries::GetAt(int64_t n) const
{
    if (n < m_nBegin || n >= m_nEnd)
        return std::numeric_limits<double>::quiet_NaN();
    const int64_t nOffset = n - m_nBegin;
    // With m_nBegin 4096, pass 10000 has offset 5904: chunk 1, value 1808.
    return m_chunks[static_cast<size_t>(nOffset / kChunk)]->values[static_cast<size_t>(nOffset % kChunk)];
}

// Passes [nFrom, nTo) of one chunk, as offsets in it.
void CMinMaxSeries::AddChunkSpan(const Chunk& chunk, int64_t nFrom, int64_t nTo, ValueSpan& span) const
{
    if (nFrom == 0 && nTo == static_cast<int64_t>(chunk.values.size())) {
        span.dMin = std::min(span.dMin, chunk.dMin);
        span.dMax = std::max(span.dMax, chunk.dMax);
        return;
    }
    // For [5, 200): values 5 to 7, seven small blocks to 64, two large ones to 192, one small one
    // to 200; 13 looks for 195 passes.
    int64_t n = nFrom;
    auto small = [&] {
        span.dMin = std::min(span.dMin, chunk.smallMin[n / kSmallBlock]);
        span.dMax = std::max(span.dMax, chunk.smallMax[n / kSmallBlock]);
        n += kSmallBlock;
    };
    // Single values up to a small block's edge, small blocks up to a large
    // block's edge, large blocks, then the same down again.
    for (; n < nTo && n % kSmallBlock != 0; ++n)
        Widen(span.dMin, span.dMax, chunk.values[static_cast<size_t>(n)]);
    while (n % kBlock != 0 && n + kSmallBlock <= nTo) small();
    // If n is not on a large block's edge here, fewer than kSmallBlock values are left, so the
    // loop does not run.
    for (; n + kBlock <= nTo; n += kBlock) {
        span.dMin = std::min(span.dMin, chunk.blockMin[n / kBlock]);
        span.dMax = std::max(span.dMax, chunk.blockMax[n / kBlock]);
    }
    while (n + kSmallBlock <= nTo) small();
    for (; n < nTo; ++n) Widen(span.dMin, span.dMax, chunk.values[static_cast<size_t>(n)]);
}

ValueSpan CMinMaxSeries::GetSpan(int64_t nBegin, int64_t nEnd) const
{
    ValueSpan span;
    nBegin = std::max(nBegin, m_nBegin);
    nEnd = std::min(nEnd, m_nEnd);
    if (nBegin >= nEnd)
        return span;
    // Set even if every value is NaN; dMin then stays above dMax.
    span.bAny = true;
    span.dMin = kInf;
    span.dMax = -kInf;
    span.dFirst = GetAt(nBegin);
    span.dLast = GetAt(nEnd - 1);
    const int64_t nFirst = nBegin - m_nBegin;
    const int64_t nLast = nEnd - m_nBegin;  // exclusive
    // Offsets 4000 to 5000 become [4000, 4096) of chunk 0 and [0, 904) of chunk 1.
    for (int64_t nChunk = nFirst / kChunk; nChunk * kChunk < nLast; ++nChunk) {
        const int64_t nChunkStart = nChunk * kChunk;
        const int64_t nFrom = std::max(nFirst, nChunkStart) - nChunkStart;
        const int64_t nTo = std::min(nLast, nChunkStart + kChunk) - nChunkStart;
        AddChunkSpan(*m_chunks[static_cast<size_t>(nChunk)], nFrom, nTo, span);
    }
    return span;
}

void CSimHistory::Clear(int64_t nFirstPass)
{
    m_procIds = CMinMaxSeries(nFirstPass);
    for (CMinMaxSeries& series : m_series) series = CMinMaxSeries(nFirstPass);
}

int CSimHistory::AddSeries()
{
    m_series.emplace_back(m_procIds.GetEnd());
    m_recording.push_back(true);
    return GetSeriesCount() - 1;
}

// Later series move down one index, in both vectors alike.
void CSimHistory::RemoveSeries(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSeriesCount())
        return;
    m_series.erase(m_series.begin() + nIndex);
    m_recording.erase(m_recording.begin() + nIndex);
}

void CSimHistory::SetRecording(int nIndex, bool bRecording)
{
    // An unchanged state returns early, as going on would discard the recorded passes.
    if (nIndex < 0 || nIndex >= GetSeriesCount() || m_recording[static_cast<size_t>(nIndex)] == bRecording)
        return;
    m_recording[static_cast<size_t>(nIndex)] = bRecording;
    m_series[static_cast<size_t>(nIndex)] = CMinMaxSeries(m_procIds.GetEnd());
}

void CSimHistory::AppendPass(int nProcId, const std::vector<double>& values)
{
    m_procIds.Append(nProcId);
    m_procIds.TrimTo(m_nKeep);
    for (size_t i = 0; i < m_series.size(); ++i) {
        if (!m_recording[i])
            continue;
        // NaN holds the pass's place, so later values keep their pass numbers.
        m_series[i].Append(i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN());
        m_series[i].TrimTo(m_nKeep);
    }
}
