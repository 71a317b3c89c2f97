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
    PrgLoadResult nResult;
};

// A file that loads must save and load again to the very same records; one
// that does not load is refused for the reason given.
const ProgramFileCase kProgramFileCases[] = {
    // A condition stored with a byte after its (empty) expression: a save
    // would drop the byte, so the file is refused as damaged.
    {"condition_with_bytes_after_expression",
     {0x06, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x00, 0xAA, 0x51},
     PRG_BAD_RECORD},
};

TEST(FuzzRegressions, ProgramFileLoadedRecordsSurviveSaveAndLoad)
{
    for (const ProgramFileCase& c : kProgramFileCases) {
        SCOPED_TRACE(c.pszName);
        CProgramStore store;
        const PrgLoadResult nResult = ReadProgramFile(c.bytes, store);
        EXPECT_EQ(nResult, c.nResult);
        if (nResult != PRG_LOADED)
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
