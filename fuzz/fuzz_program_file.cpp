// Reads arbitrary bytes as a procedure file into a store that already holds
// a program, then checks what the rest of the program relies on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/ProgramFile.h"
#include "fuzz_support.h"
#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "translate/CodeTranslator.h"

namespace {

// The program in the window when the user opens the file: a procedure
// calling 5 and a condition over a named register.
void FillKnownProgram(CProgramStore& store)
{
    CExpression call(1);
    call.AddToken(TK_CALL, 5);
    store.Append(BuildProcedureRecord(1, EXEC_ONCE, {&call}));
    CExpression cond(0);
    cond.AddToken(TK_REG_U16, 0x10);
    cond.AddToken(TK_GT, 0);
    cond.AddToken(TK_U16, 100);
    store.Append(BuildConditionRecord(128, 1, 2, TARGET_NONE, cond));
}

// Each record's identity and bytes: the list view and the editors hold
// record pointers, so an unchanged store keeps both.
std::vector<std::pair<const Record*, Record>> TakeSnapshot(const CProgramStore& store)
{
    std::vector<std::pair<const Record*, Record>> snapshot;
    for (ProgramItem item : store.GetItems()) snapshot.emplace_back(item, *item);
    return snapshot;
}

std::vector<Record> GetRecords(const CProgramStore& store)
{
    std::vector<Record> records;
    for (ProgramItem item : store.GetItems()) records.push_back(*item);
    return records;
}

uint8_t XorAll(const uint8_t* p, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= p[i];
    return x;
}

void CheckLoadedStore(const CProgramStore& store, const CRegisterTable& table)
{
    for (ProgramItem item : store.GetItems()) {
        FUZZ_CHECK(item != nullptr && !item->empty());
        const ItemTexts texts = GetItemTexts(*item, &table);
        FUZZ_CHECK(texts.strId == std::to_string(GetRecordId(*item)));
        FUZZ_CHECK(cp936::IsValidUtf8(texts.strUsage));
        FUZZ_CHECK(cp936::IsValidUtf8(texts.strContent));
        // A condition is edited in place, so it must be a full block.
        if (IsConditionRecord(*item))
            FUZZ_CHECK(item->size() == CONDITION_RECORD_SIZE);
        // Opened in the procedure editor and confirmed unchanged, a procedure
        // keeps every statement the editor showed.
        if (!IsConditionRecord(*item) && item->size() > PROC_MODE) {
            const CStatementOrigins origins(*item);
            const std::vector<CExpression> shown = UnpackStatements(*item);
            std::vector<const CExpression*> statements;
            for (const CExpression& statement : shown) statements.push_back(&statement);
            const auto rebuilt =
                BuildProcedureRecord(GetRecordId(*item), (*item)[PROC_MODE], statements, origins);
            const std::vector<CExpression> stored = UnpackStatements(*rebuilt);
            FUZZ_CHECK(stored.size() == shown.size());
            for (size_t i = 0; i < stored.size() && i < shown.size(); ++i)
                FUZZ_CHECK(stored[i].GetTokens() == shown[i].GetTokens());
        }
    }

    // The main window keeps one translator for the whole run, so nothing
    // may carry over from one translation to the next.
    static CCodeTranslator translator;
    translator.SetRegisterTable(&table);
    const std::string text = TranslateProgram(translator, store);
    CheckCText(text);
    FUZZ_CHECK(TranslateProgram(translator, store) == text);

    std::vector<uint8_t> file;
    std::string error;
    if (!WriteProgramFile(store, file, &error)) {
        bool bTooLong = false;
        for (ProgramItem item : store.GetItems())
            bTooLong = bTooLong || GetRecordLength(*item) > MAX_STORED_LENGTH;
        FUZZ_CHECK(bTooLong && !error.empty());
        return;
    }
    FUZZ_CHECK(file.size() >= 3 && file[0] == 0x00 && file[1] == 0x01);
    FUZZ_CHECK(XorAll(file.data(), file.size()) == 0);

    CProgramStore reread;
    const PrgLoadResult result = ReadProgramFile(file, reread);
    if (store.IsEmpty()) {
        // The empty program is the 3-byte file, which never loads again.
        FUZZ_CHECK(file.size() == 3 && result == PRG_TOO_SHORT && reread.IsEmpty());
        return;
    }
    FUZZ_CHECK(result == PRG_LOADED);
    FUZZ_CHECK(GetRecords(reread) == GetRecords(store));
}

// One open of the file content, checked from the result on.
void CheckRead(const uint8_t* data, size_t size)
{
    static const CRegisterTable table = MakeSmallRegisterTable();

    CProgramStore store;
    FillKnownProgram(store);
    const auto before = TakeSnapshot(store);
    const PrgLoadResult result = ReadProgramFile(data, size, store);

    // What is read must not depend on what the store held.
    CProgramStore fresh;
    FUZZ_CHECK(ReadProgramFile(data, size, fresh) == result);

    // The file-level tests come first and in this order.
    if (size < 7)
        FUZZ_CHECK(result == PRG_TOO_SHORT);
    else if (XorAll(data, size) != 0)
        FUZZ_CHECK(result == PRG_BAD_CHECKSUM);
    else if (data[1] != 0 && !(data[0] == 0x00 && data[1] == 0x01))
        FUZZ_CHECK(result == PRG_BAD_VERSION);

    if (result != PRG_LOADED) {
        FUZZ_CHECK(result == PRG_TOO_SHORT || result == PRG_BAD_CHECKSUM || result == PRG_BAD_VERSION ||
                   result == PRG_BAD_RECORD || result == PRG_CUT || result == PRG_TOO_MANY_RECORDS);
        FUZZ_CHECK(TakeSnapshot(store) == before);
        FUZZ_CHECK(fresh.IsEmpty());
        return;
    }
    FUZZ_CHECK(GetRecords(fresh) == GetRecords(store));
    FUZZ_CHECK(store.GetCount() <= PRG_MAX_RECORDS);
    // A loaded file is whole: its length words lead exactly to the checksum byte.
    size_t nAt = (data[1] != 0) ? 2 : 0;
    size_t nRecords = 0;
    while (nAt + 2 <= size - 1) {
        nAt += 2 + (data[nAt] | (data[nAt + 1] << 8));
        ++nRecords;
    }
    FUZZ_CHECK(nAt == size - 1 && nRecords == store.GetCount());
    CheckLoadedStore(store, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckRead(data, size);
    // Almost every mutation breaks the checksum; read the same bytes once
    // more with it repaired, so that the records behind it get fuzzed too.
    if (size >= 7 && XorAll(data, size) != 0) {
        std::vector<uint8_t> repaired(data, data + size);
        repaired.back() ^= XorAll(data, size);
        CheckRead(repaired.data(), repaired.size());
    }
    return 0;
}
