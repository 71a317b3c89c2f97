#include "model/Record.h"

#include <algorithm>
#include <cstring>

#include "model/Expression.h"

size_t GetRecordLength(const Record& rec)
{
    if (rec.empty()) return 0;
    if (IsConditionRecord(rec)) {
        if (rec.size() <= COND_EXPR) return rec.size();
        return std::min(rec.size(), COND_EXPR + 1 + rec[COND_EXPR]);
    }
    // The walk of GetStatementSpans, without building the list.
    size_t nLength = std::min(rec.size(), PROC_STATEMENTS);
    size_t nOffset = PROC_STATEMENTS;
    while (nOffset < rec.size() && rec[nOffset] != 0) {
        const size_t nSize = 1 + static_cast<size_t>(rec[nOffset]);
        if (nOffset + nSize > rec.size()) break;
        nLength += nSize;
        nOffset += nSize;
    }
    return nLength;
}

std::vector<std::pair<size_t, size_t>> GetStatementSpans(const Record& rec)
{
    std::vector<std::pair<size_t, size_t>> spans;
    size_t nOffset = PROC_STATEMENTS;
    while (nOffset < rec.size() && rec[nOffset] != 0) {
        const size_t nSize = 1 + static_cast<size_t>(rec[nOffset]);
        if (nOffset + nSize > rec.size()) break;
        spans.emplace_back(nOffset, nSize);
        nOffset += nSize;
    }
    return spans;
}

std::vector<CExpression> UnpackStatements(const Record& rec)
{
    std::vector<CExpression> statements;
    for (const auto& span : GetStatementSpans(rec)) {
        statements.emplace_back(1);
        statements.back().Unpack(rec.data() + span.first, static_cast<int>(span.second));
    }
    return statements;
}

CExpression UnpackConditionExpression(const Record& rec)
{
    CExpression expr(0);
    if (rec.size() > COND_EXPR) {
        const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
        if (COND_EXPR + nSize <= rec.size()) expr.Unpack(rec.data() + COND_EXPR, static_cast<int>(nSize));
    }
    return expr;
}

size_t GetProcedureStoredLength(const std::vector<const CExpression*>& statements)
{
    size_t nLength = PROC_STATEMENTS;
    for (const CExpression* pStatement : statements) {
        const int nSize = pStatement->GetPackedSize(STATEMENT_PACK_CAPACITY);
        if (nSize <= STATEMENT_PACK_CAPACITY) nLength += static_cast<size_t>(nSize);
    }
    return nLength;
}

std::unique_ptr<Record> BuildProcedureRecord(int nId, int nExecMode,
                                             const std::vector<const CExpression*>& statements)
{
    auto rec = std::make_unique<Record>();
    rec->reserve(GetProcedureStoredLength(statements) + 1);
    rec->push_back(static_cast<uint8_t>((nId << 1) & 0xFE));
    rec->push_back(static_cast<uint8_t>(nExecMode));
    uint8_t packed[STATEMENT_PACK_CAPACITY];
    for (const CExpression* pStatement : statements) {
        const int nSize = pStatement->Pack(packed, STATEMENT_PACK_CAPACITY);
        if (nSize < 0) continue;
        rec->insert(rec->end(), packed, packed + nSize);
    }
    rec->push_back(0);
    return rec;
}

int WriteConditionRecord(Record& rec, uint8_t key, uint8_t source, uint8_t trueTarget,
                         uint8_t falseTarget, const CExpression& expr)
{
    if (rec.size() < CONDITION_RECORD_SIZE) return 0;
    uint8_t packed[CONDITION_PACK_CAPACITY];
    const int nSize = expr.Pack(packed, CONDITION_PACK_CAPACITY);
    if (nSize < 0) return 0;
    rec[0] = key;
    rec[COND_SOURCE] = source;
    rec[COND_TRUE] = trueTarget;
    rec[COND_FALSE] = falseTarget;
    std::memcpy(rec.data() + COND_EXPR, packed, static_cast<size_t>(nSize));
    return 1;
}

std::unique_ptr<Record> BuildConditionRecord(int nId, uint8_t source, uint8_t trueTarget,
                                             uint8_t falseTarget, const CExpression& expr)
{
    auto rec = std::make_unique<Record>(CONDITION_RECORD_SIZE, 0);
    const uint8_t key = static_cast<uint8_t>(((nId << 1) | 1) & 0xFF);
    if (!WriteConditionRecord(*rec, key, source, trueTarget, falseTarget, expr)) return nullptr;
    return rec;
}
