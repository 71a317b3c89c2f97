// Smallest inputs behind the fuzz targets' findings (fuzz/). Each keeps the
// invariant that the target checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Record> GetRecords(const CProgramStore& store)
{
    std::vector<Record> records;
    for (ProgramItem item : store.GetItems()) records.push_back(*item);
    return records;
}

struct ProgramFileCase {
    const char* pszName;
    Bytes bytes;
};

// A file that loads must save and load again to the very same records.
const ProgramFileCase kRoundTripCases[] = {
    // A condition stored with a byte after its (empty) expression: the
    // reader keeps the byte in the record, the writer leaves it out.
    {"condition_with_bytes_after_expression", {0x06, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x00, 0xAA, 0x51}},
};

TEST(FuzzRegressions, ProgramFileLoadedRecordsSurviveSaveAndLoad)
{
    for (const ProgramFileCase& c : kRoundTripCases) {
        SCOPED_TRACE(c.pszName);
        CProgramStore store;
        if (ReadProgramFile(c.bytes, store) != PRG_LOADED)
            continue;

        Bytes saved;
        ASSERT_TRUE(WriteProgramFile(store, saved));
        CProgramStore reread;
        if (store.IsEmpty()) {
            EXPECT_EQ(ReadProgramFile(saved, reread), PRG_TOO_SHORT);
            continue;
        }
        ASSERT_EQ(ReadProgramFile(saved, reread), PRG_LOADED);
        EXPECT_EQ(GetRecords(reread), GetRecords(store));
    }
}

}  // namespace
