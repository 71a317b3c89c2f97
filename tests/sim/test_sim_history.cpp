/*
 * Checks that min/max summaries of a value series agree with a plain scan, and that the pass
 * history built from such series keeps, drops and renumbers passes correctly. BruteSpan computes
 * the expected span from a vector, ExpectSameSpan compares it with GetSpan, and the first test
 * appends the same values to both sides so that they can differ only in how they summarise. Ranges
 * are half open and count in pass numbers, not in indexes, so a series may begin at a pass other
 * than 0. The history tests append passes and then read begin, end and single values back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "sim/SimHistory.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ValueSpan BruteSpan(const std::vector<double>& values, int64_t nFirst, int64_t nBegin, int64_t nEnd)
{
    ValueSpan span;
    // A request is clipped to the recorded passes first. With nFirst 17, the range [0, 17) becomes
    // [17, 17) and returns with bAny still false.
    nBegin = std::max(nBegin, nFirst);
    nEnd = std::min(nEnd, nFirst + static_cast<int64_t>(values.size()));
    if (nBegin >= nEnd)
        return span;
    span.bAny = true;
    // Starting from crossed infinities leaves dMin above dMax when no finite value follows.
    span.dMin = kInf;
    span.dMax = -kInf;
    // The end values are taken raw, so they may be NaN or infinite; only the minimum and maximum
    // skip such values.
    span.dFirst = values[static_cast<size_t>(nBegin - nFirst)];
    span.dLast = values[static_cast<size_t>(nEnd - 1 - nFirst)];
    for (int64_t n = nBegin; n < nEnd; ++n) {
        const double d = values[static_cast<size_t>(n - nFirst)];
        if (!std::isfinite(d))
            continue;
        span.dMin = std::min(span.dMin, d);
        span.dMax = std::max(span.dMax, d);
    }
    return span;
}

void ExpectSameSpan(const ValueSpan& got, const ValueSpan& want, int64_t nBegin, int64_t nEnd)
{
    SCOPED_TRACE(testing::Message() << "[" << nBegin << ", " << nEnd << ")");
    // A failed ASSERT leaves only this helper, so the caller goes on to its next range.
    ASSERT_EQ(got.bAny, want.bAny);
    if (!want.bAny)
        return;
    EXPECT_EQ(got.HasFiniteValues(), want.HasFiniteValues());
    if (want.HasFiniteValues()) {
        EXPECT_EQ(got.dMin, want.dMin);
        EXPECT_EQ(got.dMax, want.dMax);
    }
    // NaN never equals itself, so two NaN ends have to be accepted explicitly.
    EXPECT_TRUE(got.dFirst == want.dFirst || (std::isnan(got.dFirst) && std::isnan(want.dFirst)));
    EXPECT_TRUE(got.dLast == want.dLast || (std::isnan(got.dLast) && std::isnan(want.dLast)));
}

// The summaries must give what a scan of every pass gives, for stretches
// that start and end inside blocks, on block and chunk edges, and across
// many chunks, including the partly filled last chunk.
TEST(MinMaxSeries, SpansEqualAScanOfEveryPass)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1000, 1000);
    // A start other than 0 makes any mix-up of pass number and index show.
    const int64_t nFirst = 17;
    const int64_t nCount = 3 * CMinMaxSeries::kChunk + 1234;
    std::vector<double> values;
    CMinMaxSeries series(nFirst);
    for (int64_t i = 0; i < nCount; ++i) {
        double d = value(rng);
        // NaN falls on i = 5, 1002, 1999 and so on, minus infinity on 3, 1502 and so on, so both
        // land at changing places within blocks.
        if (i % 997 == 5)
            d = kNaN;
        if (i % 1499 == 3)
            d = -kInf;
        values.push_back(d);
        series.Append(d);
    }
    const int64_t C = CMinMaxSeries::kChunk, B = CMinMaxSeries::kBlock;
    const int64_t cases[][2] = {
        {nFirst, nFirst + 1},
        {nFirst, nFirst + nCount},
        {0, nFirst + nCount + 100},              // clipped at both ends
        {nFirst + 3, nFirst + 5},                // inside one block
        {nFirst + B - 1, nFirst + B + 1},        // across a block edge
        {nFirst + B, nFirst + 2 * B},            // exactly one block
        {nFirst + 5, nFirst + C - 7},            // inside one chunk, many blocks
        {nFirst + C - 1, nFirst + C + 1},        // across a chunk edge
        {nFirst + C, nFirst + 2 * C},            // exactly one chunk
        {nFirst + 100, nFirst + 3 * C + 50},     // into the last, partial chunk
        {nFirst + nCount - 1, nFirst + nCount},  // the last pass
        {nFirst + 50, nFirst + 50},              // empty
        {nFirst + nCount, nFirst + nCount + 9},  // after the end
        {0, nFirst},                             // before the start
    };
    for (const auto& c : cases)
        ExpectSameSpan(series.GetSpan(c[0], c[1]), BruteSpan(values, nFirst, c[0], c[1]), c[0], c[1]);
    for (int i = 0; i < 300; ++i) {
        // Positions reach before the first pass and past the last one, so clipped ranges are drawn
        // too.
        std::uniform_int_distribution<int64_t> pos(0, nFirst + nCount + 10);
        int64_t a = pos(rng), b = pos(rng);
        if (a > b)
            std::swap(a, b);
        ExpectSameSpan(series.GetSpan(a, b), BruteSpan(values, nFirst, a, b), a, b);
    }
}

TEST(MinMaxSeries, AStretchOfOnlyNonFiniteValuesHasPassesButNoScale)
{
    CMinMaxSeries series;
    series.Append(kNaN);
    series.Append(kInf);
    const ValueSpan span = series.GetSpan(0, 2);
    EXPECT_TRUE(span.bAny);
    EXPECT_FALSE(span.HasFiniteValues());
    EXPECT_TRUE(std::isnan(series.GetAt(0)));
    // Pass 5 was never appended: reading outside the series gives NaN instead of failing.
    EXPECT_TRUE(std::isnan(series.GetAt(5)));
}

TEST(SimHistory, KeepsAtLeastTheLastPassesAndDropsOnlyOlderOnes)
{
    const int64_t nKeep = 10000;
    CSimHistory history(nKeep);
    history.AddSeries();
    // Each value equals its pass number, so a shift caused by dropping old passes would be visible
    // in GetAt.
    for (int64_t n = 0; n < 50000; ++n) history.AppendPass(static_cast<int>(n % 7), {static_cast<double>(n)});
    EXPECT_EQ(history.GetEndPass(), 50000);
    EXPECT_GE(history.GetEndPass() - history.GetBeginPass(), nKeep);
    // The surplus over nKeep stays below one chunk.
    EXPECT_LT(history.GetEndPass() - history.GetBeginPass(), nKeep + CMinMaxSeries::kChunk);
    const CMinMaxSeries& series = history.GetSeries(0);
    EXPECT_EQ(series.GetBegin(), history.GetBeginPass());
    EXPECT_EQ(series.GetAt(49999), 49999.0);
    EXPECT_EQ(series.GetAt(series.GetBegin()), static_cast<double>(series.GetBegin()));
    EXPECT_EQ(history.GetProcIds().GetAt(49999), 49999 % 7);
}

TEST(SimHistory, ASeriesAddedLaterStartsAtTheNextPassAndRemovalKeepsTheOthers)
{
    CSimHistory history;
    const int nA = history.AddSeries();
    history.AppendPass(-1, {1.0});
    history.AppendPass(3, {2.0});
    // Two passes exist by now, so this series begins at pass 2 and reads NaN before it.
    const int nB = history.AddSeries();
    history.AppendPass(4, {3.0, 30.0});
    history.AppendPass(4, {4.0});  // a missing value is recorded as NaN
    EXPECT_EQ(history.GetSeries(nB).GetBegin(), 2);
    EXPECT_TRUE(std::isnan(history.GetSeries(nB).GetAt(1)));
    EXPECT_EQ(history.GetSeries(nB).GetAt(2), 30.0);
    EXPECT_TRUE(std::isnan(history.GetSeries(nB).GetAt(3)));

    // Removal moves later series down: the one at nB is now at index 0.
    history.RemoveSeries(nA);
    ASSERT_EQ(history.GetSeriesCount(), 1);
    EXPECT_EQ(history.GetSeries(0).GetAt(2), 30.0);

    // Clearing restarts the pass numbers at 0 but keeps the series themselves.
    history.Clear();
    EXPECT_EQ(history.GetEndPass(), 0);
    EXPECT_EQ(history.GetSeriesCount(), 1);
    EXPECT_EQ(history.GetSeries(0).GetCount(), 0);
}

}  // namespace

TEST(SimHistory, ASeriesNotRecordedHoldsNothingAndStartsAfreshWhenRecordedAgain)
{
    CSimHistory history;
    history.AddSeries();
    history.AddSeries();
    history.AppendPass(0, {1.0, 10.0});
    history.SetRecording(1, false);
    history.AppendPass(0, {2.0, 20.0});
    EXPECT_FALSE(history.IsRecording(1));
    // Switching recording off also discards the value 10.0 held from pass 0.
    EXPECT_EQ(history.GetSeries(1).GetCount(), 0);
    EXPECT_EQ(history.GetSeries(0).GetCount(), 2);
    history.SetRecording(1, true);
    history.AppendPass(0, {3.0, 30.0});
    EXPECT_EQ(history.GetSeries(1).GetBegin(), 2);
    EXPECT_EQ(history.GetSeries(1).GetAt(2), 30.0);
    EXPECT_TRUE(std::isnan(history.GetSeries(1).GetAt(0)));
}
