/*
 * Reads and writes the two byte layouts of a record. A procedure is read by stepping from length
 * byte to length byte, and the unpacking functions take their statements from GetStatementSpans.
 * For writing, CStatementOrigins supplies each statement's bytes, preferring those it was read
 * from; BuildProcedureRecord and GetProcedureStoredLength both ask it, so record and length agree.
 * A condition has a single expression at a fixed offset in a block of fixed size.
 */
#include "model/Record.h"

#include <algorithm>
#include <cstring>

#include "model/Expression.h"

size_t GetRecordLength(const Record& rec)
{
    if (rec.empty())
        return 0;
    if (IsConditionRecord(rec)) {
        // The record ends before the expression's length byte, so all of it counts.
        if (rec.size() <= COND_EXPR)
            return rec.size();
        // A length byte of 10 gives 4 + 1 + 10 = 15; one that claims more than the record has is
        // cut to its size.
        return std::min(rec.size(), COND_EXPR + 1 + rec[COND_EXPR]);
    }
    // The walk of GetStatementSpans, without building the list.
    size_t nLength = std::min(rec.size(), PROC_STATEMENTS);
    // This must stop where GetStatementSpans stops, or the length would cover other statements
    // than those unpacked.
    size_t nOffset = PROC_STATEMENTS;
    while (nOffset < rec.size() && rec[nOffset] != 0) {
        const size_t nSize = 1 + static_cast<size_t>(rec[nOffset]);
        if (nOffset + nSize > rec.size())
            break;
        nLength += nSize;
        nOffset += nSize;
    }
    return nLength;
}

// A zero length byte ends the walk, and so does a statement that would run past the record. From
// offset 2, the bytes 2, a, b, 1, c, 0 give the spans (2, 3) and (5, 2).
std::vector<std::pair<size_t, size_t>> GetStatementSpans(const Record& rec)
{
    std::vector<std::pair<size_t, size_t>> spans;
    size_t nOffset = PROC_STATEMENTS;
    while (nOffset < rec.size() && rec[nOffset] != 0) {
        const size_t nSize = 1 + static_cast<size_t>(rec[nOffset]);
        if (nOffset + nSize > rec.size())
            break;
        spans.emplace_back(nOffset, nSize);
        nOffset += nSize;
    }
    return spans;
}

std::vector<CExpression> UnpackStatements(const Record& rec)
{
    std::vector<CExpression> statements;
    const auto spans = GetStatementSpans(rec);
    // An expression is copied, not moved, when the list grows.
    statements.reserve(spans.size());
    for (const auto& span : spans) {
        statements.emplace_back(1);
        statements.back().Unpack(rec.data() + span.first, static_cast<int>(span.second));
    }
    return statements;
}

CExpression UnpackConditionExpression(const Record& rec)
{
    // 0 is the condition style, where statements are built with 1. When the length byte is absent
    // or reaches past the record, the expression is returned as constructed.
    CExpression expr(0);
    if (rec.size() > COND_EXPR) {
        const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
        if (COND_EXPR + nSize <= rec.size())
            expr.Unpack(rec.data() + COND_EXPR, static_cast<int>(nSize));
    }
    return expr;
}

CStatementOrigins::CStatementOrigins(const Record& rec)
{
    for (const auto& span : GetStatementSpans(rec)) {
        // The unpacked tokens become the key, so a statement edited and then changed back finds
        // its old bytes again.
        CExpression statement(1);
        statement.Unpack(rec.data() + span.first, static_cast<int>(span.second));
        const auto first = rec.begin() + static_cast<std::ptrdiff_t>(span.first);
        // Equal tokens from different bytes: the first reading is kept.
        m_forms.emplace(statement.GetTokens(),
                        std::vector<uint8_t>(first, first + static_cast<std::ptrdiff_t>(span.second)));
    }
}

bool CStatementOrigins::TokensLess::operator()(const std::vector<Token>& a, const std::vector<Token>& b) const
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](const Token& x, const Token& y) {
            // The kind decides first, then the value. Lists count as the same key only when both
            // agree at every token and the lengths are equal.
            return x.nKind != y.nKind ? x.nKind < y.nKind : x.nValue < y.nValue;
        });
}

std::vector<uint8_t> CStatementOrigins::GetStoredBytes(const CExpression& statement) const
{
    if (!m_forms.empty()) {
        const auto it = m_forms.find(statement.GetTokens());
        if (it != m_forms.end())
            return it->second;
    }
    std::vector<uint8_t> packed(STATEMENT_PACK_CAPACITY);
    const int nSize = statement.Pack(packed.data(), STATEMENT_PACK_CAPACITY);
    // A negative size means the statement did not fit. The result is then empty and adds nothing
    // to the record or its length.
    packed.resize(nSize < 0 ? 0 : static_cast<size_t>(nSize));
    return packed;
}

size_t GetProcedureStoredLength(const std::vector<const CExpression*>& statements,
                                const CStatementOrigins& origins)
{
    // Starts with the key and mode bytes; the closing zero is not counted.
    size_t nLength = PROC_STATEMENTS;
    for (const CExpression* pStatement : statements) nLength += origins.GetStoredBytes(*pStatement).size();
    return nLength;
}

std::unique_ptr<Record> BuildProcedureRecord(int nId, int nExecMode,
                                             const std::vector<const CExpression*>& statements,
                                             const CStatementOrigins& origins)
{
    auto rec = std::make_unique<Record>();
    // Bit 0 stays clear to mark a procedure: id 5 gives key 10.
    rec->push_back(static_cast<uint8_t>((nId << 1) & 0xFE));
    rec->push_back(static_cast<uint8_t>(nExecMode));
    for (const CExpression* pStatement : statements) {
        const std::vector<uint8_t> bytes = origins.GetStoredBytes(*pStatement);
        rec->insert(rec->end(), bytes.begin(), bytes.end());
    }
    // The terminator at which the statement walk stops.
    rec->push_back(0);
    return rec;
}

int WriteConditionRecord(Record& rec, uint8_t key, uint8_t source, uint8_t trueTarget, uint8_t falseTarget,
                         const CExpression& expr)
{
    if (rec.size() < CONDITION_RECORD_SIZE)
        return 0;
    // Packed into a local buffer first, so that a failure leaves rec untouched.
    uint8_t packed[CONDITION_PACK_CAPACITY];
    const int nSize = expr.Pack(packed, CONDITION_PACK_CAPACITY);
    if (nSize < 0)
        return 0;
    rec[0] = key;
    rec[COND_SOURCE] = source;
    rec[COND_TRUE] = trueTarget;
    rec[COND_FALSE] = falseTarget;
    // Bytes after the expression keep what they held; BuildConditionRecord starts from zeros.
    std::memcpy(rec.data() + COND_EXPR, packed, static_cast<size_t>(nSize));
    return 1;
}

std::unique_ptr<Record> BuildConditionRecord(int nId, uint8_t source, uint8_t trueTarget, uint8_t falseTarget,
                                             const CExpression& expr)
{
    auto rec = std::make_unique<Record>(CONDITION_RECORD_SIZE, 0);
    // Bit 0 marks a condition, and the mask drops bit 7 of the id. Ids 2 and 130 both give key 5,
    // which KeyToId reads as 130.
    const uint8_t key = static_cast<uint8_t>(((nId << 1) | 1) & 0xFF);
    if (!WriteConditionRecord(*rec, key, source, trueTarget, falseTarget, expr))
        return nullptr;
    return rec;
}
