#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "model/Token.h"

class CExpression;

// A record is a plain byte block with one of two layouts, told apart by bit 0
// of its first byte (the key).
//   procedure: key, ExecMode, packed statements (length byte + tokens) ..., 0
//   condition: key, source, TRUE, FALSE, packed expression, rest; 256 bytes
using Record = std::vector<uint8_t>;
// Identity of a record in the store: its address, stable while it is stored.
using ProgramItem = Record*;

enum ItemKind : int { ITEM_PROCEDURE = 0, ITEM_CONDITION = 1 };

enum ExecMode : int {
    EXEC_COND_ONCE = 0,
    EXEC_COND_CONTINUOUS = 1,
    EXEC_ALWAYS = 2,
    EXEC_ONCE = 3,
};

constexpr uint8_t SOURCE_FUNCTION = 127;
constexpr uint8_t SOURCE_GLOBAL = 255;
constexpr uint8_t TARGET_NONE = 255;

constexpr size_t CONDITION_RECORD_SIZE = 256;
constexpr size_t MAX_STORED_LENGTH = 65535;

// Offsets inside a condition record.
constexpr size_t COND_SOURCE = 1;
constexpr size_t COND_TRUE = 2;
constexpr size_t COND_FALSE = 3;
constexpr size_t COND_EXPR = 4;
// Offsets inside a procedure record.
constexpr size_t PROC_MODE = 1;
constexpr size_t PROC_STATEMENTS = 2;

inline uint8_t MakeKey(uint8_t id) { return static_cast<uint8_t>((id << 1) | (id >> 7)); }
inline uint8_t KeyToId(uint8_t key) { return static_cast<uint8_t>((key >> 1) | ((key & 1) << 7)); }

inline bool IsConditionRecord(const Record& rec) { return !rec.empty() && (rec[0] & 1) != 0; }
inline uint8_t GetRecordId(const Record& rec) { return rec.empty() ? 0 : KeyToId(rec[0]); }

// Significant bytes, as the procedure file stores them: 5 + L for a
// condition, 2 + statements for a procedure (terminator excluded).
size_t GetRecordLength(const Record& rec);

// Offset and size (length byte included) of each statement of a procedure
// record, in order; the walk never leaves the record.
std::vector<std::pair<size_t, size_t>> GetStatementSpans(const Record& rec);

// Each statement unpacked into a statement-style expression.
std::vector<CExpression> UnpackStatements(const Record& rec);
// The condition's expression, condition style.
CExpression UnpackConditionExpression(const Record& rec);

// The statements of a stored procedure as they were read, so that one handed
// back unchanged keeps its bytes: also one whose repacking (capacity 254)
// could not hold it, and one whose bytes held more than its tokens show.
class CStatementOrigins {
public:
    CStatementOrigins() = default;
    explicit CStatementOrigins(const Record& rec);

    // The bytes the statement is stored as: the bytes it was read from while
    // its tokens are unchanged, else its packed form; empty when neither fits.
    std::vector<uint8_t> GetStoredBytes(const CExpression& statement) const;

private:
    struct TokensLess {
        bool operator()(const std::vector<Token>& a, const std::vector<Token>& b) const;
    };
    std::map<std::vector<Token>, std::vector<uint8_t>, TokensLess> m_forms;
};

// Statements that cannot be stored (see CStatementOrigins) are left out; the
// procedure editor refuses them before it closes.
std::unique_ptr<Record> BuildProcedureRecord(int nId, int nExecMode,
                                             const std::vector<const CExpression*>& statements,
                                             const CStatementOrigins& origins = CStatementOrigins());
// Stored length BuildProcedureRecord would give, to refuse a procedure the
// file cannot hold.
size_t GetProcedureStoredLength(const std::vector<const CExpression*>& statements,
                                const CStatementOrigins& origins = CStatementOrigins());

// Writes the header bytes and packs expr from offset 4 (capacity 252).
// Returns 1 when the expression fits, else 0 (then nothing is written).
int WriteConditionRecord(Record& rec, uint8_t key, uint8_t source, uint8_t trueTarget, uint8_t falseTarget,
                         const CExpression& expr);

// A new 256-byte condition record, or null when the expression does not fit.
std::unique_ptr<Record> BuildConditionRecord(int nId, uint8_t source, uint8_t trueTarget, uint8_t falseTarget,
                                             const CExpression& expr);
