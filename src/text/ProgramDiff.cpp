/*
 * Turns two programs, or two lists of lines, into unified diff text. DiffPrograms pairs the
 * records by ID and occurrence, skips pairs with the same bytes, and writes the others as text
 * lines that it hands to DiffLines; the items both sides hold are then compared once more for
 * their order. DiffLines sets aside the common head and tail, lets ShortestEdits work out the
 * middle, and cuts the joined edit script into hunks. Nothing is kept between calls, and the
 * script's steps must stay in line order, because positions in both lists are found by counting
 * them.
 */
#include "text/ProgramDiff.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "model/ItemText.h"
#include "model/Translate.h"
#include "text/ProgramText.h"

namespace {

// A KEEP step uses up one line of each side, a DELETE one line of a, an INSERT one line of b.
enum EditKind { EDIT_KEEP, EDIT_DELETE, EDIT_INSERT };

// Myers' greedy shortest edit script over line numbers; past nMaxEdits
// edits the rest is taken as replaced, so the work stays bounded.
std::vector<EditKind> ShortestEdits(const std::vector<int>& a, const std::vector<int>& b, int nMaxEdits)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // n + m edits are enough for any input (all of a out, all of b in), so the search can only
    // fail when nMaxEdits is the smaller bound.
    const int nMax = std::min(n + m, nMaxEdits);
    // Diagonals k = x - y run from -nMax to nMax; the shift and the spare cell at each end keep k
    // - 1 and k + 1 inside v.
    const int nOffset = nMax + 1;
    // v holds for each diagonal the furthest x reached so far. The zeros let round 0 start at x =
    // 0 through its k + 1 cell.
    std::vector<int> v(static_cast<size_t>(2 * nMax + 3), 0);
    std::vector<std::vector<int>> trace;
    int nFound = -1;
    for (int d = 0; d <= nMax && nFound < 0; ++d) {
        // Saved before the round changes v, so trace[d] holds what round d - 1 reached, which is
        // what the walk back needs.
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x;
            // A step from k + 1 is an insert and keeps x, one from k - 1 is a delete and adds 1.
            // The neighbour that got further wins; on the outermost diagonals only one neighbour
            // exists.
            if (k == -d ||
                (k != d && v[static_cast<size_t>(nOffset + k - 1)] < v[static_cast<size_t>(nOffset + k + 1)]))
                x = v[static_cast<size_t>(nOffset + k + 1)];
            else
                x = v[static_cast<size_t>(nOffset + k - 1)] + 1;
            int y = x - k;
            // Equal lines cost no edit. The bounds are tested first because x or y may already
            // stand past its end here.
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) {
                ++x;
                ++y;
            }
            v[static_cast<size_t>(nOffset + k)] = x;
            if (x >= n && y >= m) {
                nFound = d;
                break;
            }
        }
    }
    std::vector<EditKind> edits;
    if (nFound < 0) {
        // Too different: all of a out, all of b in.
        edits.assign(static_cast<size_t>(n), EDIT_DELETE);
        edits.insert(edits.end(), static_cast<size_t>(m), EDIT_INSERT);
        return edits;
    }
    int x = n;
    int y = m;
    // Walks from (n, m) back to the start, one edit a round, so the steps come out last first. For
    // a = {1, 2} and b = {2} the end is reached in round 1 on diagonal 1: the walk gives KEEP,
    // then DELETE, and reversed that is DELETE, KEEP.
    for (int d = nFound; d > 0; --d) {
        const std::vector<int>& vd = trace[static_cast<size_t>(d)];
        const int k = x - y;
        int nPrevK;
        // Must be the same choice as in the forward search, on the same values, or the walk leaves
        // the path that was found.
        if (k == -d ||
            (k != d && vd[static_cast<size_t>(nOffset + k - 1)] < vd[static_cast<size_t>(nOffset + k + 1)]))
            nPrevK = k + 1;
        else
            nPrevK = k - 1;
        const int nPrevX = vd[static_cast<size_t>(nOffset + nPrevK)];
        const int nPrevY = nPrevX - nPrevK;
        // Undoes the equal lines that followed the edit, down to the point right after it; there
        // an unchanged x tells an insert from a delete.
        while (x > nPrevX && y > nPrevY) {
            edits.push_back(EDIT_KEEP);
            --x;
            --y;
        }
        edits.push_back(x == nPrevX ? EDIT_INSERT : EDIT_DELETE);
        x = nPrevX;
        y = nPrevY;
    }
    // What remains are the equal lines round 0 ran through before the first edit.
    while (x > 0 && y > 0) {
        edits.push_back(EDIT_KEEP);
        --x;
        --y;
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}

// nStart counts from 0 and the text from 1: (4, 3) gives "5,3", while (4, 0) gives "4,0".
std::string RangeText(size_t nStart, size_t nCount)
{
    // A hunk that holds no line of a side names the line before it.
    const size_t nFirst = nCount == 0 ? nStart : nStart + 1;
    return std::to_string(nFirst) + "," + std::to_string(nCount);
}

// Orders by ID, then by occurrence. The maps in DiffPrograms use it, so it is also the order in
// which the changed items are listed.
struct ItemKey {
    int nId;
    int nOccurrence;
    bool operator<(const ItemKey& o) const
    {
        return nId != o.nId ? nId < o.nId : nOccurrence < o.nOccurrence;
    }
    bool operator==(const ItemKey& o) const { return nId == o.nId && nOccurrence == o.nOccurrence; }
};

// Key i belongs to item i, and the occurrence counts from 0 in list order: IDs 3, 5, 3 give (3,0),
// (5,0), (3,1). A null or empty record is filed under -1 without its ID being read.
std::vector<ItemKey> GetKeys(const std::vector<const Record*>& items)
{
    std::vector<ItemKey> keys;
    std::map<int, int> counts;
    for (const Record* pRec : items) {
        const int nId = pRec && !pRec->empty() ? GetRecordId(*pRec) : -1;
        keys.push_back({nId, counts[nId]++});
    }
    return keys;
}

std::string KeyName(const ItemKey& key)
{
    if (key.nOccurrence == 0)
        return ItemNameText(key.nId);
    // An ID that stands more than once: which of them.
    return FormatText(key.nId >= 128 ? TR("条件 %1（第 %2 个）") : TR("过程 %1（第 %2 个）"),
                      {std::to_string(key.nId), std::to_string(key.nOccurrence + 1)});
}

// Compares as many bytes as GetRecordLength gives; bytes held after that do not count as a
// difference.
bool SameRecord(const Record& a, const Record& b)
{
    const size_t nLength = GetRecordLength(a);
    return nLength == GetRecordLength(b) &&
           std::equal(a.begin(), a.begin() + static_cast<long>(nLength), b.begin());
}

// A final LF opens no further line: "a\nb\n" and "a\nb" both give two lines, and an empty text
// gives none. Blank lines in between are kept.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t nAt = 0;
    while (nAt < text.size()) {
        size_t nEnd = text.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        lines.push_back(text.substr(nAt, nEnd - nAt));
        nAt = nEnd + 1;
    }
    return lines;
}

void AppendLines(std::string& out, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
}

}  // namespace

std::vector<std::string> DiffLines(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                   int nContext)
{
    // Lines as numbers, so the search compares integers.
    std::unordered_map<std::string, int> numbers;
    // Both sides share one table, so equal numbers mean equal lines across them: x, y, x becomes
    // 0, 1, 0, and then y, z in b becomes 1, 2.
    std::vector<int> na, nb;
    na.reserve(a.size());
    nb.reserve(b.size());
    for (const std::string& line : a)
        na.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);
    for (const std::string& line : b)
        nb.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);

    // The common ends need no search.
    size_t nHead = 0;
    while (nHead < na.size() && nHead < nb.size() && na[nHead] == nb[nHead]) ++nHead;
    // Limited to what the head left over, so that no line is counted twice: for {p} against {p, p}
    // the head takes the p and the tail stays 0.
    size_t nTail = 0;
    while (nTail < na.size() - nHead && nTail < nb.size() - nHead &&
           na[na.size() - 1 - nTail] == nb[nb.size() - 1 - nTail])
        ++nTail;
    // The joined script covers both inputs in full: its KEEP and DELETE steps add up to a.size(),
    // its KEEP and INSERT steps to b.size().
    std::vector<EditKind> edits(nHead, EDIT_KEEP);
    const std::vector<EditKind> middle = ShortestEdits(
        std::vector<int>(na.begin() + static_cast<long>(nHead), na.end() - static_cast<long>(nTail)),
        std::vector<int>(nb.begin() + static_cast<long>(nHead), nb.end() - static_cast<long>(nTail)), 1000);
    edits.insert(edits.end(), middle.begin(), middle.end());
    edits.insert(edits.end(), nTail, EDIT_KEEP);

    std::vector<std::string> out;
    const size_t nContextLines = static_cast<size_t>(std::max(0, nContext));
    size_t i = 0;
    while (i < edits.size()) {
        // Equal inputs have nothing but KEEP steps, so no hunk is made and the result is empty,
        // which DiffPrograms tests for.
        if (edits[i] == EDIT_KEEP) {
            ++i;
            continue;
        }
        // A hunk: from nContext lines before this change to nContext lines
        // after the last change that lies within 2 * nContext of the next.
        size_t nBegin = i;
        // This cannot reach into the hunk before, as the kept run between two hunks is longer than
        // 2 * nContext.
        size_t nBack = 0;
        while (nBegin > 0 && edits[nBegin - 1] == EDIT_KEEP && nBack < nContextLines) {
            --nBegin;
            ++nBack;
        }
        size_t nEnd = i;
        for (;;) {
            while (nEnd < edits.size() && edits[nEnd] != EDIT_KEEP) ++nEnd;
            // With 3 lines of context, a kept run of 6 joins two changes in one hunk, and a run of
            // 7 parts them with one line left out. A run that reaches the end is cut to the
            // context.
            size_t nKeep = 0;
            while (nEnd + nKeep < edits.size() && edits[nEnd + nKeep] == EDIT_KEEP) ++nKeep;
            if (nEnd + nKeep < edits.size() && nKeep <= 2 * nContextLines) {
                nEnd += nKeep;
                continue;
            }
            nEnd += std::min(nKeep, nContextLines);
            break;
        }
        // Positions in a and b where the hunk starts.
        size_t nA = 0, nB = 0;
        for (size_t j = 0; j < nBegin; ++j) {
            if (edits[j] != EDIT_INSERT)
                ++nA;
            if (edits[j] != EDIT_DELETE)
                ++nB;
        }
        // The body is built first because the header needs its line counts for both sides.
        std::vector<std::string> body;
        size_t nCountA = 0, nCountB = 0;
        size_t x = nA, y = nB;
        for (size_t j = nBegin; j < nEnd; ++j) {
            switch (edits[j]) {
            case EDIT_KEEP:
                body.push_back(" " + a[x++]);
                ++y;
                ++nCountA;
                ++nCountB;
                break;
            case EDIT_DELETE:
                body.push_back("-" + a[x++]);
                ++nCountA;
                break;
            case EDIT_INSERT:
                body.push_back("+" + b[y++]);
                ++nCountB;
                break;
            }
        }
        out.push_back("@@ -" + RangeText(nA, nCountA) + " +" + RangeText(nB, nCountB) + " @@");
        out.insert(out.end(), body.begin(), body.end());
        i = nEnd;
    }
    return out;
}

ProgramDiff DiffPrograms(const std::vector<const Record*>& a, const std::vector<const Record*>& b,
                         const CRegisterTable* pTable, const std::string& strNameA,
                         const std::string& strNameB)
{
    const std::vector<ItemKey> keysA = GetKeys(a);
    const std::vector<ItemKey> keysB = GetKeys(b);
    std::map<ItemKey, const Record*> mapA, mapB;
    // The occurrence makes keys unique within a program, so a repeated ID does not overwrite the
    // earlier record.
    for (size_t i = 0; i < a.size(); ++i) mapA[keysA[i]] = a[i];
    for (size_t i = 0; i < b.size(); ++i) mapB[keysB[i]] = b[i];

    std::map<ItemKey, int> all;  // 1: only in a, 2: only in b, 3: both
    for (const auto& entry : mapA) all[entry.first] |= 1;
    for (const auto& entry : mapB) all[entry.first] |= 2;

    std::string body;
    int nAdded = 0, nRemoved = 0, nChanged = 0;
    for (const auto& entry : all) {
        const ItemKey& key = entry.first;
        const Record* pA = entry.second & 1 ? mapA[key] : nullptr;
        const Record* pB = entry.second & 2 ? mapB[key] : nullptr;
        if (pA && pB && SameRecord(*pA, *pB))
            continue;
        // A side without the item gives no lines, so an added item shows as one hunk "@@ -0,0 +1,N
        // @@" with every line marked '+'.
        const std::vector<std::string> linesA =
            pA ? SplitLines(WriteItemText(*pA, pTable)) : std::vector<std::string>();
        const std::vector<std::string> linesB =
            pB ? SplitLines(WriteItemText(*pB, pTable)) : std::vector<std::string>();
        if (pA && pB) {
            body += FormatText(TR("修改 %1"), {KeyName(key)}) + "\n";
            ++nChanged;
        } else if (pB) {
            body += FormatText(TR("新增 %1"), {KeyName(key)}) + "\n";
            ++nAdded;
        } else {
            body += FormatText(TR("删除 %1"), {KeyName(key)}) + "\n";
            ++nRemoved;
        }
        std::vector<std::string> hunks = DiffLines(linesA, linesB, 3);
        // Bytes that differ where the text is the same (a register
        // comment only differs by the table): say so rather than nothing.
        if (hunks.empty())
            hunks.push_back(TR("（文本相同，记录字节不同）"));
        AppendLines(body, hunks);
    }

    // The same items in another order give another file and another run.
    std::vector<std::string> orderA, orderB;
    // Only items both programs hold count for the order, so an item added or removed in between is
    // no change of order: 1, 2, 3 against 1, 3 compares 1, 3 with 1, 3.
    for (const ItemKey& key : keysA)
        if (mapB.count(key))
            orderA.push_back(KeyName(key));
    for (const ItemKey& key : keysB)
        if (mapA.count(key))
            orderB.push_back(KeyName(key));
    const bool bOrder = orderA != orderB;
    if (bOrder) {
        body += TR("顺序改变\n");
        AppendLines(body, DiffLines(orderA, orderB, 1));
    }

    ProgramDiff diff;
    diff.bDiffer = nAdded + nRemoved + nChanged > 0 || bOrder;
    if (!diff.bDiffer)
        return diff;
    diff.strText = "--- " + strNameA + "\n+++ " + strNameB + "\n" + body;
    diff.strText += FormatText(bOrder ? TR("新增 %1 项，删除 %2 项，修改 %3 项，顺序改变")
                                      : TR("新增 %1 项，删除 %2 项，修改 %3 项"),
                               {std::to_string(nAdded), std::to_string(nRemoved), std::to_string(nChanged)});
    diff.strText += "\n";
    return diff;
}
