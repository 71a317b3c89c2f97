/*
 * Generates the input of the round-trip tests from a single seeded random engine, so the seed and
 * the order of draws decide the result. Program() builds well-formed items: it picks IDs, fills
 * them through Statement() and Condition(), which share AppendBody(), and packs them into records.
 * RawRecord() skips expressions and writes bytes directly, keeping just the lengths consistent.
 * Failures inside the generator are reported through gtest, so it has to run within a test.
 * MakeTextTable() supplies register names for some of the addresses the generator favours.
 */
#pragma once

// Random programs for the round-trip tests: valid ones of every shape the
// editors and the file format allow, and raw records that only the file
// reader's structure checks have seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/RegisterTable.h"

namespace tavrin_test {

inline CRegisterTable MakeTextTable()
{
    CRegisterTable table;
    table.Append({0x0010, 1, "MODE", "运行模式"});
    table.Append({0x0040, 4, "SPD", "速度"});
    table.Append({0x0100, 2, "TARGET_POSITION", ""});
    table.Append({0xFFF0, 16, "TAIL", "尾部"});
    return table;
}

// A seed repeats its program within one build, but std::shuffle may order differently in another
// standard library, so a seed number need not mean the same program everywhere.
class CRandomProgram {
public:
    explicit CRandomProgram(uint32_t nSeed) : m_rng(nSeed) {}

    uint32_t Bits() { return static_cast<uint32_t>(m_rng()); }
    // Gives 0 to n - 1. n must be positive: zero would divide by zero.
    int Below(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    bool Chance(int nPercent) { return Below(100) < nPercent; }

    // Returns bits and not a float, so that NaN payloads are not passed through floating-point
    // operations, which may change them.
    uint32_t FloatBits()
    {
        static const uint32_t kSpecial[] = {
            0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7F800001, 0x7FBFFFFF,
            0x00000001, 0x807FFFFF, 0x7F7FFFFF, 0xFF7FFFFF, 0x3F800000, 0x3DCCCCCD, 0x4B800000, 0x00800000,
        };
        switch (Below(4)) {
        case 0: return kSpecial[Below(static_cast<int>(sizeof kSpecial / sizeof kSpecial[0]))];
        case 1: {
            // A small decimal, as users type them.
            const float f = static_cast<float>(static_cast<int>(Bits() % 200001) - 100000) / 100.0f;
            uint32_t b;
            std::memcpy(&b, &f, sizeof b);
            return b;
        }
        default: return Bits();
        }
    }

    Token Literal()
    {
        // The draw is used directly as a token kind, so it relies on the five literal kinds having
        // the values 0 to 4.
        const int nKind = Below(5);
        uint32_t v = Bits();
        if (nKind == TK_FP32)
            v = FloatBits();
        // One literal in five takes an edge value instead, for floats too. With the mask below,
        // 0xFFFFFFFF becomes 0xFFFF for a 16-bit kind.
        if (Chance(20)) {
            static const uint32_t kEdges[] = {0,      1,          0x7FFF,     0x8000,
                                              0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            v = kEdges[Below(8)];
        }
        // What the packed form gives back for the 16-bit kinds.
        if (nKind == TK_S16 || nKind == TK_U16)
            v &= 0xFFFF;
        return Token{nKind, v};
    }

    Token Register()
    {
        // 0x0010, 0x0040 and 0x0100 begin entries of MakeTextTable, and 0x0000 and 0xFFFF are the
        // ends of the address range. Free 16-bit draws would seldom hit any of them.
        static const uint32_t kNamed[] = {0x0010, 0x0040, 0x0043, 0x0100, 0xFFFF, 0x0000};
        const uint32_t addr = Chance(40) ? kNamed[Below(6)] : (Bits() & 0xFFFF);
        return Token{TK_REG_S16 + Below(5), addr};
    }

    Token Operand() { return Chance(50) ? Literal() : Register(); }

    // Procedures have IDs 0 to 126 and conditions 128 to 254, so 127 and 255 are left out.
    int ItemId() { return Chance(50) ? Below(127) : 128 + Below(127); }

    // Appends a random complete expression body: operands joined by infix
    // operators, with NOT and parentheses; stops short of nMaxBytes.
    void AppendBody(CExpression& expr, int nCapacity, int nMaxOperands)
    {
        static const int32_t kConditionInfix[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR,
                                                  TK_LT,  TK_GT,  TK_EQ,  TK_LE,  TK_GE,  TK_NE};
        // Comparisons are missing here because a statement already uses TK_EQ for its assignment.
        static const int32_t kStatementInfix[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR};
        const bool bStatement = expr.m_bStatementStyle != 0;
        int nDepth = 0;
        const int nOperands = 1 + Below(nMaxOperands);
        // Each pass adds one operand and, unless it is the last, an operator. The reserve of 20
        // bytes plus one for each open parenthesis ends the body early: with capacity 254 and
        // depth 3, a packed size above 231 makes this pass the last.
        for (int i = 0; i < nOperands; ++i) {
            // Room for this step, the last one and the closing parentheses.
            const bool bLast = i + 1 == nOperands || expr.GetPackedSize(nCapacity) + 20 + nDepth > nCapacity;
            for (int n = 0; n < 2 && Chance(15); ++n) Add(expr, TK_NOT);
            for (int n = 0; n < 2 && !bLast && Chance(20); ++n) {
                Add(expr, TK_LPAREN);
                ++nDepth;
            }
            const Token t = Operand();
            Add(expr, t.nKind, t.nValue);
            // The last pass closes whatever is still open, so parentheses balance; earlier passes
            // close each one by chance.
            while (nDepth > 0 && (bLast || Chance(30))) {
                Add(expr, TK_RPAREN);
                --nDepth;
            }
            // Leaving before the operator is added makes the body end in an operand or a closing
            // parenthesis.
            if (bLast)
                break;
            Add(expr, bStatement ? kStatementInfix[Below(7)] : kConditionInfix[Below(13)]);
        }
    }

    CExpression Statement()
    {
        CExpression expr(1);
        if (Chance(15)) {
            // Drawn before the call below because C++ does not fix the order in which arguments
            // are evaluated, and another order would change the program for a seed.
            int nId = ItemId();
            Add(expr, Chance(50) ? TK_CALL : TK_GOTO, static_cast<uint32_t>(nId));
            return expr;
        }
        const Token reg = Register();
        Add(expr, reg.nKind, reg.nValue);
        Add(expr, TK_EQ);
        // One body in twenty may have up to 80 operands, so that the capacity limit in AppendBody
        // comes into play.
        AppendBody(expr, STATEMENT_PACK_CAPACITY, Chance(5) ? 80 : 6);
        return expr;
    }

    CExpression Condition()
    {
        CExpression expr(0);
        AppendBody(expr, CONDITION_PACK_CAPACITY, Chance(5) ? 80 : 6);
        return expr;
    }

    // A program of valid items with unique IDs, in random order.
    CProgramStore Program()
    {
        std::vector<int> ids;
        for (int i = 0; i <= 126; ++i) ids.push_back(i);
        for (int i = 128; i <= 254; ++i) ids.push_back(i);
        std::shuffle(ids.begin(), ids.end(), m_rng);
        // 254 is the full set of IDs, 127 of each sort, so this also tests a program with no free
        // ID left.
        const int nItems = Chance(3) ? 254 : 1 + Below(12);
        CProgramStore store;
        for (int i = 0; i < nItems; ++i) {
            const int nId = ids[static_cast<size_t>(i)];
            if (nId < 128) {
                std::vector<CExpression> statements;
                const int nCount = Chance(10) ? 0 : Below(8);
                for (int s = 0; s < nCount; ++s) statements.push_back(Statement());
                // The pointers are taken after the vector is complete; taken while it grew, they
                // would dangle once it reallocated.
                std::vector<const CExpression*> ptrs;
                for (const CExpression& s : statements) ptrs.push_back(&s);
                store.Append(BuildProcedureRecord(nId, Below(4), ptrs));
            } else {
                uint8_t source, trueTarget, falseTarget;
                // Draws again until the targets differ and a source procedure is not its own
                // target. Two TARGET_NONE values count as equal, so a condition keeps at least one
                // target. For example, source 5 with true target 5 is rejected.
                do {
                    const int nPick = Below(10);
                    source = nPick == 0   ? SOURCE_GLOBAL
                             : nPick == 1 ? SOURCE_FUNCTION
                                          : static_cast<uint8_t>(Below(127));
                    trueTarget = Chance(20) ? TARGET_NONE : static_cast<uint8_t>(Below(127));
                    falseTarget = Chance(40) ? TARGET_NONE : static_cast<uint8_t>(Below(127));
                } while (trueTarget == falseTarget ||
                         (source <= 126 && (source == trueTarget || source == falseTarget)));
                auto rec = BuildConditionRecord(nId, source, trueTarget, falseTarget, Condition());
                EXPECT_TRUE(rec != nullptr);
                if (rec)
                    store.Append(std::move(rec));
            }
        }
        return store;
    }

    // A record as the file reader takes it: right lengths, anything inside,
    // often valid tokens so that some read back.
    std::unique_ptr<Record> RawRecord()
    {
        // Byte() takes about a third of its values from the list, because uniform bytes would
        // rarely form an expression that reads back.
        auto Byte = [&]() -> uint8_t {
            static const uint8_t kKinds[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x40, 0x41, 0x44, 0x80, 0x86,
                                             0x88, 0x89, 0x8A, 0x8C, 0xA0, 0xA1, 0x05, 0x45, 0x90, 0xFF};
            return Chance(30) ? kKinds[Below(20)] : static_cast<uint8_t>(Bits());
        };
        if (Chance(50)) {
            auto rec = std::make_unique<Record>();
            // The low bit of the first byte separates the two sorts of record: cleared here for a
            // procedure, set below for a condition.
            rec->push_back(static_cast<uint8_t>(Bits() & 0xFE));
            rec->push_back(Chance(80) ? static_cast<uint8_t>(Below(4)) : static_cast<uint8_t>(Bits()));
            const int nCount = Below(4);
            for (int s = 0; s < nCount; ++s) {
                const int nLength = 2 + Below(Chance(90) ? 12 : 253);
                rec->push_back(static_cast<uint8_t>(nLength));
                for (int i = 0; i < nLength; ++i) rec->push_back(Byte());
            }
            // The zero ends the statement list. It cannot be mistaken for a statement, as the
            // lengths above are at least 2.
            rec->push_back(0);
            return rec;
        }
        auto rec = std::make_unique<Record>(CONDITION_RECORD_SIZE, 0);
        (*rec)[0] = static_cast<uint8_t>(Bits() | 1);
        for (size_t i = 1; i <= 3; ++i)
            (*rec)[i] = Chance(70) ? static_cast<uint8_t>(Below(127)) : static_cast<uint8_t>(Bits());
        // At most 251 bytes follow the length byte, which together make the 252 of a full
        // condition expression.
        const int nLength = Below(Chance(90) ? 14 : 252);
        (*rec)[COND_EXPR] = static_cast<uint8_t>(nLength);
        for (int i = 0; i < nLength; ++i) (*rec)[COND_EXPR + 1 + static_cast<size_t>(i)] = Byte();
        return rec;
    }

private:
    // Every token of a valid program passes through here, so a generator that breaks the grammar
    // is reported at once instead of showing up as a round-trip failure.
    void Add(CExpression& expr, int32_t nKind, uint32_t nValue = 0)
    {
        EXPECT_EQ(1, expr.AddToken(nKind, nValue))
            << "generator made kind " << nKind << " where it does not fit";
    }

    // Shared by all draws: adding or removing a single one shifts everything after it and changes
    // the programs that existing seeds give.
    std::mt19937 m_rng;
};

}  // namespace tavrin_test
