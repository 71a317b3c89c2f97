#include "model/ItemPaste.h"

#include <array>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"

namespace {

constexpr int kNoId = -1;

// The procedure's statements with every call or jump to a remapped ID
// pointing at the new one; statements without such a token keep their bytes.
Record RemapProcedure(const Record& rec, uint8_t newKey, const std::array<int, 256>& newId)
{
    Record out(rec.begin(), rec.begin() + static_cast<long>(std::min(rec.size(), PROC_STATEMENTS)));
    if (!out.empty())
        out[0] = newKey;
    size_t nEnd = out.size();
    for (const auto& span : GetStatementSpans(rec)) {
        const uint8_t* pBytes = rec.data() + span.first;
        CExpression statement(1);
        statement.Unpack(pBytes, static_cast<int>(span.second));
        bool bChanged = false;
        CExpression remapped(1);
        for (const Token& token : statement.GetTokens()) {
            uint32_t nValue = token.nValue;
            if (IsJumpKind(token.nKind) && nValue < 256 && newId[nValue] != kNoId &&
                static_cast<uint32_t>(newId[nValue]) != nValue) {
                nValue = static_cast<uint32_t>(newId[nValue]);
                bChanged = true;
            }
            remapped.AddToken(token.nKind, nValue);
        }
        uint8_t buffer[STATEMENT_PACK_CAPACITY + 2];
        const int nPacked = bChanged && remapped.GetTokenCount() == statement.GetTokenCount()
                                ? remapped.Pack(buffer, STATEMENT_PACK_CAPACITY)
                                : -1;
        if (nPacked > 0)
            out.insert(out.end(), buffer, buffer + nPacked);
        else
            out.insert(out.end(), pBytes, pBytes + span.second);
        nEnd = span.first + span.second;
    }
    // The terminator and whatever the record holds behind it.
    out.insert(out.end(), rec.begin() + static_cast<long>(std::min(nEnd, rec.size())), rec.end());
    return out;
}

}  // namespace

bool PrepareItemsForPaste(const CProgramStore& store, std::vector<std::unique_ptr<Record>>& items,
                          std::string* pError)
{
    // IDs in use, by ID (0..254).
    std::array<bool, 256> used{};
    for (ProgramItem p : store.GetItems()) used[GetRecordId(*p)] = true;

    std::array<int, 256> newId;
    newId.fill(kNoId);
    std::vector<int> assigned(items.size(), kNoId);
    // First the items whose IDs are free keep them, so that a moved item
    // cannot take an ID that a later pasted item holds.
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t nOld = GetRecordId(*items[i]);
        if (used[nOld])
            continue;
        used[nOld] = true;
        assigned[i] = static_cast<int>(nOld);
        newId[nOld] = static_cast<int>(nOld);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (assigned[i] != kNoId)
            continue;
        const Record& rec = *items[i];
        const size_t nOld = GetRecordId(rec);
        const int nFirst = IsConditionRecord(rec) ? 128 : 0;
        int nNew = kNoId;
        for (int n = nFirst; n < nFirst + 127 && nNew == kNoId; ++n) {
            if (!used[static_cast<size_t>(n)])
                nNew = n;
        }
        if (nNew == kNoId) {
            if (pError)
                *pError = IsConditionRecord(rec) ? TR("程序中已没有空闲的条件ID，无法粘贴")
                                                 : TR("程序中已没有空闲的过程ID，无法粘贴");
            return false;
        }
        used[static_cast<size_t>(nNew)] = true;
        assigned[i] = nNew;
        // A repeated ID in the pasted set: references go to the first.
        if (newId[nOld] == kNoId)
            newId[nOld] = nNew;
    }

    auto remapTarget = [&](uint8_t nTarget) -> uint8_t {
        const int n = newId[nTarget];
        return n == kNoId ? nTarget : static_cast<uint8_t>(n);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        Record& rec = *items[i];
        const uint8_t newKey = MakeKey(static_cast<uint8_t>(assigned[i]));
        if (IsConditionRecord(rec)) {
            rec[0] = newKey;
            // 函数 and 全局 are no item IDs; only procedures can be sources.
            if (rec.size() > COND_SOURCE && rec[COND_SOURCE] < SOURCE_FUNCTION)
                rec[COND_SOURCE] = remapTarget(rec[COND_SOURCE]);
            if (rec.size() > COND_TRUE && rec[COND_TRUE] != TARGET_NONE)
                rec[COND_TRUE] = remapTarget(rec[COND_TRUE]);
            if (rec.size() > COND_FALSE && rec[COND_FALSE] != TARGET_NONE)
                rec[COND_FALSE] = remapTarget(rec[COND_FALSE]);
        } else {
            rec = RemapProcedure(rec, newKey, newId);
        }
    }
    return true;
}
