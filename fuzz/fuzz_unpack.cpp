// Decodes arbitrary bytes as a packed expression. The first byte picks the
// style (bit 0 set: statement); the rest is the stream, handed over the way
// the callers do it: the prefix byte plus 1 as the length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "model/Expression.h"
#include "translate/CodeTranslator.h"

namespace {

// A heap block of exactly n bytes, so that AddressSanitizer sees any read
// at or past the length that Unpack was given.
std::unique_ptr<uint8_t[]> CopyExactly(const uint8_t* p, size_t n)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[n]);
    if (n > 0)
        std::memcpy(block.get(), p, n);
    return block;
}

CExpression UnpackCopy(int bStatement, const uint8_t* p, size_t nBytes, int nLength)
{
    const auto block = CopyExactly(p, nBytes);
    CExpression expr(bStatement);
    expr.Unpack(block.get(), nLength);
    return expr;
}

void CheckDecoded(const CExpression& expr, int bStatement, const uint8_t* pStream, int nLength, bool bWhole)
{
    const std::vector<Token>& tokens = expr.GetTokens();

    // Values come back in the width the stream holds them.
    for (const Token& t : tokens) {
        FUZZ_CHECK(IsKnownKind(t.nKind));
        if (t.nKind == TK_S16 || t.nKind == TK_U16 || IsRegisterKind(t.nKind))
            FUZZ_CHECK(t.nValue <= 0xFFFF);
        if (IsJumpKind(t.nKind))
            FUZZ_CHECK(t.nValue <= 0xFF);
    }

    // The editors rely on every beginning of a stored expression being one
    // they could have built key by key.
    CExpression rebuilt(bStatement);
    for (const Token& t : tokens) {
        FUZZ_CHECK(rebuilt.AddToken(t.nKind, t.nValue) == 1);
        FUZZ_CHECK(rebuilt.IsValid(0));
    }
    FUZZ_CHECK(rebuilt.GetTokens() == tokens);

    // Backspace and retype, as in the editors: the shortened list is judged
    // afresh and must take its last token back.
    CExpression edited = rebuilt;
    while (edited.GetTokenCount() > 0) {
        const std::vector<Token> before = edited.GetTokens();
        const int bWasComplete = edited.IsValid(1);
        edited.RemoveLastToken();
        FUZZ_CHECK(edited.IsValid(0));
        CExpression retyped = edited;
        FUZZ_CHECK(retyped.AddToken(before.back().nKind, before.back().nValue) == 1);
        FUZZ_CHECK(retyped.GetTokens() == before && retyped.IsValid(1) == bWasComplete);
    }

    // The same tokens judged in the other style: the whole-list test must
    // agree with offering them one by one.
    CExpression flipped = rebuilt;
    flipped.m_bStatementStyle = !bStatement;
    CExpression offered(!bStatement);
    bool bAllTaken = true;
    for (const Token& t : tokens) bAllTaken = bAllTaken && offered.AddToken(t.nKind, t.nValue) == 1;
    FUZZ_CHECK(flipped.IsValid(0) == (bAllTaken ? 1 : 0));
    FUZZ_CHECK(flipped.IsValid(1) == (bAllTaken ? offered.IsValid(1) : 0));

    // Decoded tokens take the bytes they were read from, so the packed form
    // is never longer, and equal to the stream when nothing was dropped.
    uint8_t packed[256];
    const int nPacked = expr.Pack(packed, sizeof packed);
    FUZZ_CHECK(nPacked >= 1 && nPacked <= std::max(nLength, 1));
    FUZZ_CHECK(packed[0] == nPacked - 1);
    if (bWhole && nPacked == nLength)
        FUZZ_CHECK(std::memcmp(packed, pStream, static_cast<size_t>(nLength)) == 0);
    FUZZ_CHECK(expr.GetPackedSize(STATEMENT_PACK_CAPACITY) == nPacked);

    const CExpression again = UnpackCopy(bStatement, packed, static_cast<size_t>(nPacked), nPacked);
    FUZZ_CHECK(again.GetTokens() == tokens);

    static const CRegisterTable table = MakeSmallRegisterTable();
    FUZZ_CHECK(cp936::IsValidUtf8(expr.GetText(nullptr)));
    FUZZ_CHECK(cp936::IsValidUtf8(expr.GetText(&table)));
    CCodeTranslator translator(&table);
    FUZZ_CHECK(cp936::IsValidUtf8(translator.TranslateExpression(tokens, bStatement != 0)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A stream is at most 256 bytes; anything longer only adds a tail.
    if (size == 0 || size > 4096)
        return 0;
    const int bStatement = data[0] & 1;
    const uint8_t* pStream = data + 1;
    const size_t nAvail = size - 1;

    if (nAvail == 0) {
        FUZZ_CHECK(UnpackCopy(bStatement, pStream, 0, 0).GetTokenCount() == 0);
        return 0;
    }

    const int nClaimed = pStream[0] + 1;
    const int nLength = std::min(nClaimed, static_cast<int>(nAvail));
    const CExpression expr = UnpackCopy(bStatement, pStream, static_cast<size_t>(nLength), nLength);
    // A cut-off stream or a bare prefix is refused as a whole.
    if (nLength != nClaimed || nLength < 2)
        FUZZ_CHECK(expr.GetTokenCount() == 0);
    CheckDecoded(expr, bStatement, pStream, nLength, nLength == nClaimed);

    // Lengths that do not match the prefix leave the expression empty.
    FUZZ_CHECK(
        UnpackCopy(bStatement, pStream, static_cast<size_t>(nLength - 1), nLength - 1).GetTokenCount() == 0);
    if (static_cast<int>(nAvail) != nClaimed) {
        FUZZ_CHECK(UnpackCopy(bStatement, pStream, nAvail, static_cast<int>(nAvail)).GetTokenCount() == 0);
    }
    return 0;
}
