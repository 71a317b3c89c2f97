#pragma once

// What a simulator run has recorded, pass by pass: the current procedure ID
// and the value of each watched register. A plot asks for the lowest and
// highest value over a stretch of passes once per pixel column, so every
// series keeps its minimum and maximum per block: a stretch of any length
// costs a few dozen looks, not one per pass.

#include <cstdint>
#include <memory>
#include <vector>

// The values of one series over a stretch of passes.
struct ValueSpan {
    double dMin = 0;    // lowest and highest finite value; dMin > dMax when
    double dMax = -1;   // the stretch holds none (all NaN or infinite)
    double dFirst = 0;  // the stretch's first and last value, as recorded
    double dLast = 0;
    bool bAny = false;  // false when the stretch holds no recorded pass

    bool HasFiniteValues() const { return bAny && dMin <= dMax; }
};

// One value per pass, from a first pass on; the oldest passes can be
// dropped in whole chunks.
class CMinMaxSeries {
public:
    static constexpr int64_t kChunk = 4096;    // passes per chunk
    static constexpr int64_t kBlock = 64;      // passes per summary block
    static constexpr int64_t kSmallBlock = 8;  // passes per finer summary block

    explicit CMinMaxSeries(int64_t nFirst = 0) : m_nBegin(nFirst), m_nEnd(nFirst) {}

    void Append(double dValue);
    // Drops the oldest whole chunks while more than nKeep passes would
    // remain; never drops below nKeep.
    void TrimTo(int64_t nKeep);

    int64_t GetBegin() const { return m_nBegin; }  // first kept pass
    int64_t GetEnd() const { return m_nEnd; }      // one past the last
    int64_t GetCount() const { return m_nEnd - m_nBegin; }
    // The value at pass n; NaN outside the kept passes.
    double GetAt(int64_t n) const;
    // Passes [nBegin, nEnd) clipped to the kept ones.
    ValueSpan GetSpan(int64_t nBegin, int64_t nEnd) const;

private:
    struct Chunk {
        std::vector<double> values;
        double blockMin[kChunk / kBlock];
        double blockMax[kChunk / kBlock];
        double smallMin[kChunk / kSmallBlock];
        double smallMax[kChunk / kSmallBlock];
        double dMin;
        double dMax;
    };
    static void Widen(double& dMin, double& dMax, double dValue);
    void AddChunkSpan(const Chunk& chunk, int64_t nFrom, int64_t nTo, ValueSpan& span) const;

    std::vector<std::unique_ptr<Chunk>> m_chunks;  // a few hundred at most
    int64_t m_nBegin;                              // pass of the first value of m_chunks.front()
    int64_t m_nEnd;
};

class CSimHistory {
public:
    // Ten minutes of passes at one pass per millisecond.
    static constexpr int64_t kDefaultKeep = 600000;

    explicit CSimHistory(int64_t nKeep = kDefaultKeep) : m_nKeep(nKeep) {}

    // Forgets every pass; the series stay, empty, recording from nFirstPass.
    void Clear(int64_t nFirstPass = 0);

    // A new series at the end, recorded from the next pass on.
    int AddSeries();
    void RemoveSeries(int nIndex);
    // A series that is not recorded holds no passes and costs no memory;
    // recorded again, it starts afresh at the next pass.
    void SetRecording(int nIndex, bool bRecording);
    bool IsRecording(int nIndex) const { return m_recording[static_cast<size_t>(nIndex)]; }
    int GetSeriesCount() const { return static_cast<int>(m_series.size()); }
    const CMinMaxSeries& GetSeries(int nIndex) const { return m_series[static_cast<size_t>(nIndex)]; }

    // The state after a pass: the current procedure ID and one value per
    // series, in series order (missing values are NaN).
    void AppendPass(int nProcId, const std::vector<double>& values);

    int64_t GetBeginPass() const { return m_procIds.GetBegin(); }
    int64_t GetEndPass() const { return m_procIds.GetEnd(); }
    int64_t GetKeep() const { return m_nKeep; }
    const CMinMaxSeries& GetProcIds() const { return m_procIds; }

private:
    int64_t m_nKeep;
    CMinMaxSeries m_procIds;
    std::vector<CMinMaxSeries> m_series;
    std::vector<bool> m_recording;  // per series
};
