// The parameter snapshot: what a backup reads, the file, comparisons and
// the restore plan; the record of writes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "files/WriteLog.h"
#include "online/Snapshot.h"

namespace {

// Follows a snapshot through its life in memory, with no drive: PlanSnapshot chooses the entries,
// FormatSnapshot and ParseSnapshot turn them into text and back, CompareSnapshots and PlanRestore
// set two of them side by side, and DescribeRestore puts the outcome into words. Values travel as
// raw 32-bit patterns in nBits, read according to the entry's type. This table serves the planning
// and parsing tests; its six words are 0x10, 0x40..0x43 and 0x100. The write log test at the end
// stands apart and uses real files.
CRegisterTable DemoTable()
{
    CRegisterTable table;
    table.Append({0x10, 1, "MODE", "运行模式"});
    table.Append({0x40, 4, "SPD", "速度"});
    table.Append({0x100, 1, "TARGET_POSITION", "目标位置"});
    return table;
}

// Keeps the order of the entries, so comparing the result checks the plan's order as well.
std::vector<std::string> Refs(const std::vector<SnapshotEntry>& entries)
{
    std::vector<std::string> refs;
    for (const SnapshotEntry& e : entries) refs.push_back(e.strRef);
    return refs;
}

TEST(Snapshot, PlanTakesTheProgramsTypesAndEveryOtherWordAsU16)
{
    // S32 over 0x100..0x101 covers a word the table does not name; S16 at
    // SPD+1 replaces that word's U16; 0x20 is the program's, unnamed.
    const std::vector<SnapshotEntry> plan = PlanSnapshot(
        DemoTable(), {{SCALAR_S32, 0x100}, {SCALAR_S16, 0x41}, {SCALAR_U16, 0x20}, {SCALAR_S16, 0x41}});
    // Entries come in address order. 0x101 gets no entry, being the second half of the S32, and
    // the repeated S16 at 0x41 adds nothing.
    EXPECT_EQ(Refs(plan), (std::vector<std::string>{"U16:MODE", "U16:0x0020", "U16:SPD", "S16:SPD+1",
                                                    "U16:SPD+2", "U16:SPD+3", "S32:TARGET_POSITION"}));
    // A name shared by two entries reads back to the first: the second is
    // written by address, and a name that looks like a number too.
    CRegisterTable odd;
    odd.Append({0x10, 1, "A", ""});
    odd.Append({0x20, 1, "A", ""});
    odd.Append({0x30, 1, "7X", ""});
    // Were 0x20 written as U16:A, reading the file back would give 0x10 and the value would land
    // in the wrong word.
    EXPECT_EQ(Refs(PlanSnapshot(odd, {})), (std::vector<std::string>{"U16:A", "U16:0x0020", "U16:0x0030"}));
}

TEST(Snapshot, FileRoundTripsAndKeepsRefusedWordsAsComments)
{
    Snapshot s;
    s.info = {"2027-01-03T13:45:12.345Z",
              "tcp://127.0.0.1:502",
              3,
              WORD_HIGH_FIRST,
              "registers.ini",
              "ab",
              "demo.prg",
              "cd"};
    s.entries = PlanSnapshot(DemoTable(), {{SCALAR_S32, 0x100}, {SCALAR_FP32, 0x200}});
    // The plan is MODE, SPD, SPD+1, SPD+2, SPD+3, the S32 and the FP32, so index 2 is SPD+1, the
    // last is the FP32 and the one before it the S32.
    s.entries[0].nBits = 7;
    s.entries[2].bRefused = true;
    // Nine significant digits are enough to bring any 32-bit float back bit for bit, hence
    // 0.100000001 in the text and not 0.1.
    s.entries.back().nBits = 0x3DCCCCCD;  // 0.1f
    // Stored as two's complement, 0xFFFEEE90; the S32 type makes it print as -70000.
    s.entries[s.entries.size() - 2].nBits = static_cast<uint32_t>(-70000);
    const std::string text = FormatSnapshot(s);
    EXPECT_NE(text.find("\nU16:MODE=7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# refused: U16:SPD+1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nS32:TARGET_POSITION=-70000\nFP32:0x0200=0.100000001\n"), std::string::npos)
        << text;

    Snapshot back;
    std::string error;
    ASSERT_TRUE(ParseSnapshot(text, DemoTable(), back, error)) << error;
    // Comparing the texts covers values, refused marks and header at once.
    EXPECT_EQ(FormatSnapshot(back), text);
    EXPECT_EQ(back.info.nUnit, 3);
    EXPECT_EQ(WORD_HIGH_FIRST, back.info.wordOrder);
    EXPECT_EQ(back.info.strProgramSha256, "cd");
    // CRLF line ends and a byte order mark, as an editor may leave them.
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // back still holds the first parse, so this also shows that parsing replaces what was there:
    // added entries would change the text below.
    ASSERT_TRUE(ParseSnapshot(crlf, DemoTable(), back, error)) << error;
    EXPECT_EQ(FormatSnapshot(back), text);
}

TEST(Snapshot, BadFilesNameTheLine)
{
    const std::string head = "# tavrin snapshot 1\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"U16:MODE=1\n", "第 1 行：这不是 Tavrin 参数快照"},
        {"", "第 1 行：这不是 Tavrin 参数快照"},
        {head + "U16:MODE\n", "第 2 行：应写作 寄存器=值"},
        {head + "U16:NOPE=1\n", "第 2 行：寄存器表中没有名为 'NOPE'"},
        {head + "U16:MODE=70000\n", "第 2 行：值 '70000' 不是 U16"},
        {head + "\nU16:MODE=1\nU16:0x10=2\n", "第 4 行：寄存器 U16:0x10 出现了两次"},
        {head + "# refused: X16:0\n", "第 2 行：寄存器 'X16:0' 应写作"},
        {std::string("# tavrin snapshot 1\nU16:MODE=\x01\n"), "第 2 行：值"},
    };
    for (const Case& k : cases) {
        Snapshot s;
        std::string error;
        EXPECT_FALSE(ParseSnapshot(k.text, DemoTable(), s, error)) << k.text;
        // Matched as a part of the error, since some of the expected texts are just its beginning.
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

TEST(Snapshot, ComparisonAndRestorePlan)
{
    // The reference is formatted without a table, so the expected lines carry addresses and no
    // names.
    auto entry = [](ScalarType type, uint16_t address, uint32_t bits, bool bRefused = false) {
        SnapshotEntry e;
        e.view = {type, address};
        e.strRef = FormatRegisterView(e.view);
        e.nBits = bits;
        e.bRefused = bRefused;
        return e;
    };
    // Against b: 0x10 is equal, 0x11 differs, 0x12 is refused in both, 0x20 is refused in b alone,
    // 0x30 is missing from b, and 0x40 is in b alone.
    const std::vector<SnapshotEntry> a = {entry(SCALAR_U16, 0x10, 1), entry(SCALAR_U16, 0x11, 2),
                                          entry(SCALAR_U16, 0x12, 0, true), entry(SCALAR_S32, 0x20, 5),
                                          entry(SCALAR_U16, 0x30, 9)};
    const std::vector<SnapshotEntry> b = {entry(SCALAR_U16, 0x10, 1), entry(SCALAR_U16, 0x11, 3),
                                          entry(SCALAR_U16, 0x12, 0, true), entry(SCALAR_S32, 0x20, 0, true),
                                          entry(SCALAR_U16, 0x40, 4)};
    std::vector<std::string> lines;
    for (const SnapshotDifference& d : CompareSnapshots(a, b)) lines.push_back(FormatDifference(d, a, b));
    // 0x10 and 0x12 give no line: two refusals count as alike. A dash stands for an entry the
    // other side lacks.
    EXPECT_EQ(lines, (std::vector<std::string>{"U16:0x0011: 2 → 3", "S32:0x0020: 5 → 拒绝",
                                               "U16:0x0030: 9 → —", "U16:0x0040: — → 4"}));
    EXPECT_TRUE(CompareSnapshots(a, a).empty());

    // Restoring a onto b: what differs or could not be read, never what a
    // itself holds as refused.
    const std::vector<RestoreStep> steps = PlanRestore(a, b);
    // 0x40 is not planned, because a has no value for it. Fatal, as the steps are indexed below.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].target.view.wAddress, 0x11);
    EXPECT_TRUE(steps[0].bBefore);
    EXPECT_EQ(steps[0].nBefore, 3u);
    EXPECT_EQ(steps[1].target.view.wAddress, 0x20);
    // b could not read 0x20, so there is no earlier value to show, yet the step is still planned.
    EXPECT_FALSE(steps[1].bBefore);
    EXPECT_EQ(steps[2].target.view.wAddress, 0x30);
}

TEST(Snapshot, RestoreResultNamesWhatFailedAndWhatWasWritten)
{
    std::vector<RestoreStep> steps(3);
    const char* refs[] = {"U16:MODE", "U16:SPD", "U16:SPD+1"};
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].target.view = {SCALAR_U16, static_cast<uint16_t>(0x10 + i)};
        steps[i].target.strRef = refs[i];
        steps[i].target.nBits = static_cast<uint32_t>(i + 1);
    }
    // The good result: the value held, so DescribeRestore lists this register among those already
    // written. One such step does not make the restore a success.
    steps[0].nResult = RESTORE_STUCK;
    steps[1].nResult = RESTORE_REFUSED;
    steps[1].strWhy = "驱动器返回异常 2（非法数据地址）";
    steps[2].nResult = RESTORE_NOT_REACHED;
    EXPECT_FALSE(RestoreSucceeded(steps));
    const std::string text = DescribeRestore(steps);
    EXPECT_NE(text.find("U16:SPD 写入 2 被拒绝：驱动器返回异常 2"), std::string::npos) << text;
    EXPECT_NE(text.find("U16:SPD+1 未写入"), std::string::npos) << text;
    EXPECT_NE(text.find("之前已写入：U16:MODE=1"), std::string::npos) << text;
}

TEST(WriteLog, AppendsAndReadsNewestFirst)
{
    // The process id keeps runs at the same time apart.
    const std::string dir = std::string(TAVRIN_BINARY_DIR) + "/test-writelog-" + std::to_string(getpid());
    const std::string path = dir + "/sub/writes.log";
    std::remove(path.c_str());
    WriteRecord first;
    first.strConnection = "tcp://127.0.0.1:502";
    first.nUnit = 2;
    // Tabs separate the fields of a record, so one inside a value is stored as a space, as the
    // check further down shows.
    first.strRegister = "U16:MODE\twith a tab";
    first.strBefore = "1";
    first.strWritten = "7";
    first.strReadBack = "7";
    first.strResult = "ok";
    first.strSource = "write";
    std::string error;
    // Neither dir nor sub exists on a first run; appending creates them, and the mkdir below
    // relies on dir being there.
    ASSERT_TRUE(AppendWriteRecord(path, first, &error)) << error;
    WriteRecord second = first;
    second.strRegister = "U16:SPD";
    second.strBefore.clear();
    ASSERT_TRUE(AppendWriteRecord(path, second, &error)) << error;
    // A line of something else is kept, not dropped.
    std::ofstream(path, std::ios::app) << "not a record\n";

    std::vector<WriteRecord> records;
    ASSERT_TRUE(ReadWriteRecords(path, records, &error)) << error;
    ASSERT_EQ(records.size(), 3u);
    // The foreign line was appended last and so comes first, its whole text in strRegister.
    EXPECT_EQ(records[0].strRegister, "not a record");
    EXPECT_EQ(records[1].strRegister, "U16:SPD");
    EXPECT_EQ(records[1].strBefore, "");
    EXPECT_EQ(records[2].strRegister, "U16:MODE with a tab");
    EXPECT_EQ(records[2].nUnit, 2);
    EXPECT_EQ(records[2].strReadBack, "7");
    // User and time were left unset above; AppendWriteRecord fills them in.
    EXPECT_FALSE(records[2].strUser.empty());
    EXPECT_EQ(records[2].strTime.size(), std::string("2027-01-03T13:45:12.345Z").size());
    EXPECT_EQ(records[2].strTime.back(), 'Z');

    // A folder where the file should be: the failure is told, not hidden.
    const std::string blocked = dir + "/blocked";
    ::mkdir(blocked.c_str(), 0700);
    EXPECT_FALSE(AppendWriteRecord(blocked, first, &error));
    EXPECT_NE(error.find("写入记录"), std::string::npos) << error;
    // Nothing recorded yet is no error.
    ASSERT_TRUE(ReadWriteRecords(dir + "/none.log", records, &error));
    // records still held the three from above, so a missing file also empties the list.
    EXPECT_TRUE(records.empty());
}

}  // namespace
