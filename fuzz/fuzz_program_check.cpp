// Reads arbitrary bytes as a procedure file and runs the program check and
// the where-used index on what loads: every place they name must exist.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/ProgramCheck.h"
#include "analysis/WhereUsed.h"
#include "files/ProgramFile.h"
#include "fuzz_support.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

uint8_t XorAll(const uint8_t* p, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= p[i];
    return x;
}

// Tells whether a place found by an analysis still points at a real item of the store. The index
// is tested first because GetAt's result is dereferenced right after.
bool IsPlaceOf(const CProgramStore& store, const UsePlace& place)
{
    if (place.nItemIndex >= store.GetCount())
        return false;
    const Record& rec = *store.GetAt(place.nItemIndex);
    if (GetRecordId(rec) != place.nItemId || IsConditionRecord(rec) != place.bCondition)
        return false;
    // A condition has no statements to point into, so -1 is the one value accepted.
    if (place.bCondition)
        return place.nStatement == -1;
    // For a procedure -1 is accepted too, naming no single statement. Adding 1 before the cast
    // turns -1 into 0 instead of a huge size_t; with 3 statements, 2 passes as 3 <= 3 and 3 fails
    // as 4 <= 3.
    return place.nStatement >= -1 &&
           static_cast<size_t>(place.nStatement + 1) <= GetStatementSpans(rec).size();
}

void CheckProgramOf(const uint8_t* data, size_t size)
{
    static const CRegisterTable table = MakeSmallRegisterTable();
    CProgramStore store;
    if (ReadProgramFile(data, size, store) != PRG_LOADED)
        return;

    const std::vector<Finding> findings = CheckProgram(store, &table);
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        FUZZ_CHECK(f.nItemIndex < store.GetCount() && store.GetAt(f.nItemIndex) == f.item);
        FUZZ_CHECK(GetRecordId(*f.item) == f.nItemId && IsConditionRecord(*f.item) == f.bCondition);
        if (f.nStatement >= 0)
            FUZZ_CHECK(!f.bCondition &&
                       static_cast<size_t>(f.nStatement) < GetStatementSpans(*f.item).size());
        FUZZ_CHECK(f.rule > 0 && f.rule < RULE_COUNT_END && !f.strMessage.empty());
        FUZZ_CHECK(cp936::IsValidUtf8(FormatFinding(f)));
        // Findings come in ascending item id; several for one item may follow each other.
        if (i > 0)
            FUZZ_CHECK(findings[i - 1].nItemId <= f.nItemId);
    }
    // The same program gives the same findings.
    const std::vector<Finding> again = CheckProgram(store, &table);
    FUZZ_CHECK(again.size() == findings.size());
    for (size_t i = 0; i < again.size() && i < findings.size(); ++i)
        FUZZ_CHECK(again[i].rule == findings[i].rule && again[i].strMessage == findings[i].strMessage);

    CWhereUsedIndex index;
    index.Build(store);
    for (const RegisterUse& use : index.GetRegisterUses()) FUZZ_CHECK(IsPlaceOf(store, use.place));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int id = 0; id < 256; ++id) {
        for (const ItemRef& ref : index.FindItem(static_cast<uint8_t>(id))) {
            FUZZ_CHECK(IsPlaceOf(store, ref.place) && ref.nTargetId == id);
            // Compares record pointers, so an equal copy of the record would not pass.
            FUZZ_CHECK(index.GetItem(ref.place) == store.GetAt(ref.place.nItemIndex));
        }
    }
    for (ProgramItem item : FindNeverEvaluatedConditions(store))
        FUZZ_CHECK(store.Contains(item) && IsConditionRecord(*item));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Repair the checksum, so that the records behind it get fuzzed.
    std::vector<uint8_t> bytes(data, data + size);
    // XORing the total into the last byte makes the new total zero: with a total of 0x5A, a last
    // byte of 0x13 becomes 0x49. A file already at zero stays as it is, and one under 7 bytes is
    // too short to load anyway.
    if (size >= 7)
        bytes.back() ^= XorAll(data, size);
    CheckProgramOf(bytes.data(), bytes.size());
    return 0;
}
