// Register names and comments holding right-to-left controls do not turn
// the report's lines around: the controls are gone from every text, and a
// right-to-left name stands isolated in the register table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "report/ProgramReport.h"

namespace {

// Puts direction controls into a register name, register comments and the program's file name,
// builds the report and looks through its texts for any that survived. AllTexts flattens the
// report into pairs of place and text, and ControlsOf picks the controls out of one text. The
// Hebrew name alone may keep controls, and just the pair that isolates it.
const char kRlo[] = "\xE2\x80\xAE";  // U+202E, never closed
const char kFsi[] = "\xE2\x81\xA8";
const char kPdi[] = "\xE2\x81\xA9";
const char kHebrew[] = "\xD7\xA9\xD7\x9D";

// Every text of the report, with where it is.
std::vector<std::pair<std::string, std::string>> AllTexts(const ProgramReport& report)
{
    std::vector<std::pair<std::string, std::string>> texts = {{"header", report.strHeader}};
    for (const auto& [label, value] : report.cover) texts.emplace_back("cover " + label, value);
    for (const ReportSection& section : report.sections) {
        texts.emplace_back("title", section.strTitle);
        for (const ReportBlock& block : section.blocks) {
            // The place is the section's title, which the test later searches to recognise the
            // findings.
            texts.emplace_back(section.strTitle, block.strText);
            for (const auto& row : block.table.rows)
                for (const std::string& cell : row) texts.emplace_back(section.strTitle + " cell", cell);
        }
    }
    return texts;
}

// The bidirectional controls a text holds, as one character each.
std::string ControlsOf(const std::string& text)
{
    std::string found;
    for (size_t i = 0; i < text.size();) {
        SafeCharKind kind;
        const size_t n = ReadSafeChar(text.data() + i, text.size() - i, &kind);
        if (kind == SAFECHAR_BIDI)
            found += text.substr(i, n);
        // Stepping by the length just read keeps a multi-byte control whole, so it is not examined
        // again from its middle.
        i += n;
    }
    return found;
}

TEST(ReportBidi, ControlsInNamesReorderNoLineOfTheReport)
{
    CProgramStore store;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", bytes, nullptr));
    ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, store));
    CRegisterTable table;
    table.Append(RegisterEntry{0x0010, 1, std::string("M") + kRlo + "ODE", std::string("LTR") + kRlo});
    // Four registers share this name, so 0x0041 shows as the name with "+1"; the loop below
    // accepts both forms.
    table.Append(RegisterEntry{0x0040, 4, kHebrew, "速度"});
    table.Append(RegisterEntry{0x0100, 1, "TARGET_POSITION", std::string("\xE2\x80\xAB") + "目标"});
    ReportInfo info;
    info.program = {std::string("de") + kRlo + "mo.prg", 96, ""};
    info.registers = {"registers.ini", 120, ""};

    const ProgramReport report = BuildProgramReport(store, &table, info);
    // These flags keep the test from passing on a report that merely lost the texts in question.
    bool bSawHebrew = false, bSawMode = false, bSawFinding = false;
    for (const auto& [where, text] : AllTexts(report)) {
        SCOPED_TRACE(where + ": " + text);
        const std::string controls = ControlsOf(text);
        // The match is exact: the name inside a longer text, or with half of its isolate, falls
        // through to the check for no controls. A name with no isolate at all passes that check
        // but leaves bSawHebrew false.
        if (text == std::string(kFsi) + kHebrew + kPdi || text == std::string(kFsi) + kHebrew + "+1" + kPdi) {
            bSawHebrew = true;
            continue;
        }
        EXPECT_EQ("", controls);
        bSawMode = bSawMode || text == "MODE";
        bSawFinding = bSawFinding || (where.find("检查结果") != std::string::npos &&
                                      text.find("“MODE”") != std::string::npos);
    }
    EXPECT_TRUE(bSawHebrew) << "the right-to-left name, isolated, in the register table";
    EXPECT_TRUE(bSawMode) << "the name without its override";
    EXPECT_TRUE(bSawFinding) << "the finding that names it";
    EXPECT_EQ("demo.prg", report.strHeader);
}

}  // namespace
