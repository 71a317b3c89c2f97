// examples/demo.prg and examples/registers.ini are the demo program and its
// register table; they must stay what the model makes of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "translate_test_support.h"

using namespace tavrin_test;

namespace {

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

// Worked out by hand from the record layouts: version word, then length and
// stored record per item, then the XOR of everything before.
const std::vector<uint8_t> kDemoBytes = {
    0x00, 0x01, 0x0A, 0x00, 0x00, 0x03, 0x07, 0x41, 0x10, 0x00, 0x8C, 0x01, 0x01, 0x00, 0x0C, 0x00,
    0x02, 0x00, 0x09, 0x42, 0x00, 0x01, 0x8C, 0x02, 0x20, 0x4E, 0x00, 0x00, 0x0E, 0x00, 0x04, 0x01,
    0x0B, 0x40, 0x41, 0x00, 0x8C, 0x40, 0x41, 0x00, 0x80, 0x00, 0x01, 0x00, 0x05, 0x00, 0x06, 0x02,
    0x02, 0xA0, 0x82, 0x0E, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x09, 0x42, 0x00, 0x01, 0x8E, 0x02, 0x20,
    0x4E, 0x00, 0x00, 0x0C, 0x00, 0x03, 0xFF, 0x01, 0xFF, 0x07, 0x41, 0x10, 0x00, 0x8C, 0x01, 0x00,
    0x00, 0x0C, 0x00, 0x05, 0x7F, 0x01, 0xFF, 0x07, 0x41, 0x20, 0x00, 0x8F, 0x01, 0x00, 0x00, 0xB4,
};

}  // namespace

TEST(ExampleFiles, DemoProgramFileIsTheModelsImage)
{
    CProgramStore store;
    BuildDemoProgram(store);
    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteProgramFile(store, written));
    EXPECT_EQ(kDemoBytes, written);

    std::vector<uint8_t> onDisk;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(kExamples + "demo.prg", onDisk, &error)) << error;
    EXPECT_EQ(kDemoBytes, onDisk);
}

TEST(ExampleFiles, DemoFilesTranslateToTheDemoText)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(kExamples + "demo.prg", bytes, nullptr));
    CProgramStore store;
    ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, store));
    CRegisterTable table;
    EXPECT_EQ(3, ReadRegisterFile(kExamples + "registers.ini", table).nValues);
    ASSERT_EQ(3u, table.GetCount());
    EXPECT_EQ("TARGET_POSITION", table.GetEntries()[2].strName);
    EXPECT_EQ("目标位置", table.GetEntries()[2].strComment);

    EXPECT_EQ(DemoLines(), SplitCrlf(TranslateStore(store, &table)));
}
