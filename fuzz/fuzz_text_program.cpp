// Reads arbitrary bytes as the text form of a program, with and without a
// register table, and as a program file. A text that reads must be a
// program the editors could have made, and its own text must read back to
// the same file bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "fuzz_support.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "text/ProgramDiff.h"
#include "text/ProgramText.h"
#include "translate/CodeTranslator.h"

namespace {

// Collects the store's records in store order as plain pointers, the form DiffPrograms takes. They
// own nothing, so the list must not outlive the store or a change to it.
std::vector<const Record*> Items(const CProgramStore& store)
{
    std::vector<const Record*> items;
    for (size_t i = 0; i < store.GetCount(); ++i) items.push_back(store.GetAt(i));
    return items;
}

void CheckProgram(const CProgramStore& store, const CRegisterTable* pTable)
{
    std::set<int> ids;
    for (const Record* pRec : Items(store)) {
        const int nId = GetRecordId(*pRec);
        // insert reports false for an ID already in the set, so a second record with the same ID
        // ends the run.
        FUZZ_CHECK(ids.insert(nId).second);
        if (IsConditionRecord(*pRec)) {
            FUZZ_CHECK(pRec->size() == CONDITION_RECORD_SIZE);
            FUZZ_CHECK(nId >= 128 && nId <= 254);
            const uint8_t source = (*pRec)[COND_SOURCE];
            const uint8_t trueTarget = (*pRec)[COND_TRUE];
            const uint8_t falseTarget = (*pRec)[COND_FALSE];
            FUZZ_CHECK(source <= 127 || source == SOURCE_GLOBAL);
            FUZZ_CHECK(trueTarget <= 126 || trueTarget == TARGET_NONE);
            FUZZ_CHECK(falseTarget <= 126 || falseTarget == TARGET_NONE);
            FUZZ_CHECK(trueTarget != falseTarget);
            // Sources above 126 cannot equal a procedure target, so the test for a condition
            // leading back to its own source applies up to 126.
            FUZZ_CHECK(source > 126 || (source != trueTarget && source != falseTarget));
            FUZZ_CHECK(UnpackConditionExpression(*pRec).IsValid(1));
        } else {
            FUZZ_CHECK(nId <= 126);
            FUZZ_CHECK((*pRec)[PROC_MODE] <= EXEC_ONCE);
            FUZZ_CHECK(GetRecordLength(*pRec) <= MAX_STORED_LENGTH);
            for (const CExpression& statement : UnpackStatements(*pRec)) {
                FUZZ_CHECK(statement.IsValid(1));
                FUZZ_CHECK(statement.GetPackedSize(STATEMENT_PACK_CAPACITY) <= STATEMENT_PACK_CAPACITY);
            }
        }
        FUZZ_CHECK(CheckRecordForText(*pRec).empty());
    }

    std::vector<uint8_t> file;
    FUZZ_CHECK(WriteProgramFile(store, file));
    // An empty store must still write, but its bytes are not read back as a program.
    if (!store.IsEmpty()) {
        CProgramStore reread;
        FUZZ_CHECK(ReadProgramFile(file, reread) == PRG_LOADED);
        FUZZ_CHECK(WriteProgramText(reread, pTable) == WriteProgramText(store, pTable));
    }

    // Its own text reads back to the same file, and writes the same text.
    const std::string text = WriteProgramText(store, pTable);
    FUZZ_CHECK(cp936::IsValidUtf8(text));
    CProgramStore again;
    TextError error;
    FUZZ_CHECK(ReadProgramText(text, pTable, again, error));
    std::vector<uint8_t> file2;
    FUZZ_CHECK(WriteProgramFile(again, file2) && file2 == file);
    FUZZ_CHECK(WriteProgramText(again, pTable) == text);
    FUZZ_CHECK(!DiffPrograms(Items(store), Items(again), pTable, "a", "b").bDiffer);

    // The translator is static and outlives this call, so the table is set again and Reset clears
    // the previous program's items before new ones are added.
    static CCodeTranslator translator;
    translator.SetRegisterTable(pTable);
    translator.Reset();
    for (size_t i = 0; i < store.GetCount(); ++i) translator.AddItem(store.GetAt(i));
    CheckCText(translator.BuildProgramText());
}

void CheckRead(const std::string& text, const CRegisterTable* pTable)
{
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    const bool bRead = ParseProgramText(text, pTable, records, error);
    CProgramStore store;
    // Procedure 9 is put in first as a marker: a refused text must leave it there alone, and a
    // text that reads must replace it rather than add to it.
    store.Append(BuildProcedureRecord(9, EXEC_ALWAYS, {}));
    TextError storeError;
    FUZZ_CHECK(ReadProgramText(text, pTable, store, storeError) == bRead);
    if (!bRead) {
        FUZZ_CHECK(records.empty());
        FUZZ_CHECK(error.nLine >= 1 && error.nColumn >= 1);
        // An error at the end of the text may point one column past the last byte, hence the 1
        // added to the size.
        FUZZ_CHECK(error.nColumn <= static_cast<int>(text.size()) + 1);
        FUZZ_CHECK(error.IsSet() && cp936::IsValidUtf8(error.strMessage));
        FUZZ_CHECK(storeError.Format() == error.Format());
        // A refused text leaves the store as it was.
        FUZZ_CHECK(store.GetCount() == 1 && GetRecordId(*store.GetAt(0)) == 9);
        return;
    }
    FUZZ_CHECK(!error.IsSet());
    // Equal counts show that the marker procedure is gone, since it would make one record too
    // many.
    FUZZ_CHECK(store.GetCount() == records.size());
    for (size_t i = 0; i < records.size(); ++i) FUZZ_CHECK(*records[i] == *store.GetAt(i));
    CheckProgram(store, pTable);
}

// The same bytes as a program file (checksum repaired): whatever the file
// reader takes, its text either reads back to the very same file or is
// refused; it never builds another program.
void CheckProgramFile(const uint8_t* data, size_t size, const CRegisterTable* pTable)
{
    if (size < 7)
        return;
    std::vector<uint8_t> bytes(data, data + size);
    // x becomes the XOR of all bytes, and folding it into the last byte makes the total zero. If
    // the bytes XOR to 0x5A and the last is 0x13, the last becomes 0x13 ^ 0x5A = 0x49.
    uint8_t x = 0;
    for (uint8_t b : bytes) x ^= b;
    bytes.back() ^= x;
    CProgramStore store;
    if (ReadProgramFile(bytes, store) != PRG_LOADED || store.IsEmpty())
        return;
    std::vector<uint8_t> file;
    // A store that loads may still be one the writer refuses, and then there are no file bytes to
    // compare with.
    if (!WriteProgramFile(store, file))
        return;
    const std::string text = WriteProgramText(store, pTable);
    FUZZ_CHECK(cp936::IsValidUtf8(text));
    CProgramStore rebuilt;
    TextError error;
    // Refusing the text is an accepted outcome here, as long as the error names a place.
    if (!ReadProgramText(text, pTable, rebuilt, error)) {
        FUZZ_CHECK(error.nLine >= 1 && error.nColumn >= 1);
        return;
    }
    std::vector<uint8_t> file2;
    // The comparison is with the file written from the loaded store, not with the input bytes.
    FUZZ_CHECK(WriteProgramFile(rebuilt, file2) && file2 == file);
    FUZZ_CHECK(WriteProgramText(rebuilt, pTable) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shift binds before the comparison, so inputs of up to 65536 bytes go on.
    if (size > 1 << 16)
        return 0;
    static const CRegisterTable table = MakeSmallRegisterTable();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRead(text, nullptr);
    CheckRead(text, &table);
    CheckProgramFile(data, size, &table);
    return 0;
}
