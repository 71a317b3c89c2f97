/*
 * Turns a set of word addresses into read requests and finds an address again among the answer
 * words. PlanReads builds the runs, MergeReads joins neighbouring runs of such a plan, and
 * CWordLayout indexes the words of the runs back to back, so gap words have no index there.
 */
#include "link/RequestPlan.h"

#include <algorithm>

std::vector<WordSpan> PlanReads(std::vector<uint16_t> words, int nMaxWords)
{
    nMaxWords = std::clamp(nMaxWords, 1, 125);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::vector<WordSpan> plan;
    for (uint16_t w : words) {
        if (!plan.empty()) {
            WordSpan& last = plan.back();
            // The sum is an int, so a run that ends at 0xFFFF gives 65536 and does not wrap to 0.
            // Words 5, 6, 7, 9 with a limit of 2 give {5,2}, {7,1}, {9,1}.
            if (last.wStart + last.nCount == w && last.nCount < nMaxWords) {
                ++last.nCount;
                continue;
            }
        }
        plan.push_back(WordSpan{w, 1});
    }
    return plan;
}

std::vector<MergedRead> MergeReads(const std::vector<WordSpan>& plan, int nMaxGap, int nMaxWords)
{
    nMaxWords = std::clamp(nMaxWords, 1, 125);
    nMaxGap = std::max(nMaxGap, 0);
    std::vector<MergedRead> reads;
    for (size_t i = 0; i < plan.size(); ++i) {
        const WordSpan& run = plan[i];
        if (!reads.empty()) {
            MergedRead& last = reads.back();
            const long nEnd = long{last.span.wStart} + last.span.nCount;
            const long nGap = long{run.wStart} - nEnd;
            const long nWords = long{run.wStart} + run.nCount - last.span.wStart;
            // Runs {10,2} and {15,3} leave a gap of 3 and span 8 words, so a nMaxGap of 3 makes
            // them {10,8}. A negative gap, from runs that overlap or are out of order, is never
            // joined.
            if (nMaxGap > 0 && nGap >= 0 && nGap <= nMaxGap && nWords <= nMaxWords) {
                last.span.nCount = static_cast<int>(nWords);
                ++last.nRuns;
                continue;
            }
        }
        reads.push_back(MergedRead{run, i, 1});
    }
    return reads;
}

CWordLayout::CWordLayout(std::vector<WordSpan> plan) : m_plan(std::move(plan))
{
    std::sort(m_plan.begin(), m_plan.end(),
              [](const WordSpan& a, const WordSpan& b) { return a.wStart < b.wStart; });
    for (const WordSpan& span : m_plan) {
        m_offsets.push_back(m_nWords);
        m_nWords += span.nCount;
    }
}

int CWordLayout::FindWord(uint16_t wAddress, int* pSpan) const
{
    // The last span starting at or below the address.
    const auto it = std::upper_bound(m_plan.begin(), m_plan.end(), wAddress,
                                     [](uint16_t w, const WordSpan& span) { return w < span.wStart; });
    if (it == m_plan.begin())
        return -1;
    const size_t i = static_cast<size_t>(it - m_plan.begin()) - 1;
    const WordSpan& span = m_plan[i];
    if (wAddress >= span.wStart + span.nCount)
        return -1;
    if (pSpan)
        *pSpan = static_cast<int>(i);
    return m_offsets[i] + (wAddress - span.wStart);
}
