#pragma once

// Which reads fetch a set of words: each run of consecutive addresses in as
// few requests as the word limit allows. Words between runs are not asked
// for: a drive may refuse an address it does not have, and it would refuse
// the whole request.

#include <cstddef>
#include <cstdint>
#include <vector>

struct WordSpan {
    uint16_t wStart = 0;
    int nCount = 0;

    bool operator==(const WordSpan& o) const { return wStart == o.wStart && nCount == o.nCount; }
};

// The words in any order, repeats allowed; nMaxWords 1..125.
std::vector<WordSpan> PlanReads(std::vector<uint16_t> words, int nMaxWords);

// One request of a poll that reads several runs at once, across the words
// between them (gap words, asked for but never used): the runs
// plan[nFirst .. nFirst + nRuns) of an address-ordered plan.
struct MergedRead {
    WordSpan span;
    size_t nFirst = 0;
    size_t nRuns = 1;

    bool operator==(const MergedRead& o) const
    {
        return span == o.span && nFirst == o.nFirst && nRuns == o.nRuns;
    }
};

// The plan's runs (by address) joined while at most nMaxGap words lie
// between one and the next and the request keeps within nMaxWords; nMaxGap
// 0 joins nothing (one read per run).
std::vector<MergedRead> MergeReads(const std::vector<WordSpan>& plan, int nMaxGap, int nMaxWords);

// Where each planned word sits in the answers of one poll: the spans' words
// back to back, in plan order.
class CWordLayout {
public:
    CWordLayout() = default;
    explicit CWordLayout(std::vector<WordSpan> plan);

    const std::vector<WordSpan>& GetPlan() const { return m_plan; }
    int GetWordCount() const { return m_nWords; }
    // Index of the address among the answer words and of its span; -1 when
    // the plan does not read it.
    int FindWord(uint16_t wAddress, int* pSpan = nullptr) const;

private:
    std::vector<WordSpan> m_plan;  // by address
    std::vector<int> m_offsets;    // per span, its first word's index
    int m_nWords = 0;
};
