// The comparison window's core: the rows of a drive against a snapshot,
// which of them can be checked, what a restore's steps say in each row and
// in the boxes, and the job that reads a drive off the caller's thread.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client_test_support.h"
#include "online/SnapshotJob.h"

namespace {

SnapshotEntry Entry(uint16_t wAddress, const char* pszRef, uint32_t nBits, bool bRefused = false)
{
    SnapshotEntry e;
    e.view = RegisterView{SCALAR_U16, wAddress};
    e.strRef = pszRef;
    e.nBits = nBits;
    e.bRefused = bRefused;
    return e;
}

CSnapshotCompare MakeCompare(bool bCheck)
{
    Snapshot snapshot;
    snapshot.entries = {Entry(0x10, "U16:MODE", 3), Entry(0x20, "U16:0x0020", 1),
                        Entry(0x30, "U16:0x0030", 0, true), Entry(0x40, "U16:SPD", 7)};
    CSnapshotCompare compare;
    compare.SetSnapshot(snapshot);
    // The drive: MODE differs, 0x20 equal, 0x30 readable but refused in the
    // snapshot, SPD refused by the drive.
    compare.SetDrive({Entry(0x10, "U16:MODE", 0), Entry(0x20, "U16:0x0020", 1), Entry(0x30, "U16:0x0030", 5),
                      Entry(0x40, "U16:SPD", 0, true)},
                     bCheck);
    return compare;
}

TEST(SnapshotCompare, RowsDifferAndOnlyWhatTheSnapshotHoldsCanBeChecked)
{
    CSnapshotCompare compare = MakeCompare(true);
    const std::vector<SnapshotCompareRow>& rows = compare.GetRows();
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        const char *pszRef, *pszDrive, *pszSnapshot;
        bool bChecked;
    } expected[] = {
        {"U16:MODE", "0", "3", true},
        {"U16:0x0030", "5", "拒绝", false},
        {"U16:SPD", "拒绝", "7", true},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].difference.strRef, expected[i].pszRef);
        EXPECT_EQ(rows[i].strDrive, expected[i].pszDrive);
        EXPECT_EQ(rows[i].strSnapshot, expected[i].pszSnapshot);
        EXPECT_EQ(rows[i].bChecked, expected[i].bChecked);
    }
    compare.SetChecked(1, true);
    EXPECT_FALSE(compare.GetRows()[1].bChecked);
    compare.SetChecked(0, false);
    const std::vector<SnapshotEntry> targets = compare.GetCheckedTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].strRef, "U16:SPD");
    EXPECT_EQ(MakeCompare(false).GetCheckedCount(), 0u);
}

TEST(SnapshotCompare, ARestoresOutcomeInEachRowAndABoxForEachValueNotKept)
{
    CSnapshotCompare compare = MakeCompare(true);
    std::vector<RestoreStep> steps(2);
    steps[0].target = Entry(0x10, "U16:MODE", 3);
    steps[0].nResult = RESTORE_STUCK;
    steps[1].target = Entry(0x40, "U16:SPD", 7);
    steps[1].nResult = RESTORE_REFUSED;
    steps[1].strWhy = "驱动器返回异常 2（非法数据地址）";
    std::string summary;
    std::vector<std::string> messages;
    compare.ApplyRestore(steps, false, &summary, &messages);
    EXPECT_EQ(compare.GetRows()[0].strResult, "已恢复");
    EXPECT_EQ(compare.GetRows()[2].strResult, "被拒绝");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "U16:SPD 写入 7 被拒绝：驱动器返回异常 2（非法数据地址）");
    EXPECT_NE(summary.find("已恢复 1 个寄存器，共 2 个要写；之前已写入：U16:MODE=3"), std::string::npos)
        << summary;

    // Many lost at once: the boxes stop at the limit, the last counts the rest.
    Snapshot many;
    std::vector<SnapshotEntry> drive;
    std::vector<RestoreStep> lost;
    for (uint16_t a = 0; a < 25; ++a) {
        many.entries.push_back(Entry(a, "U16:X", 1));
        drive.push_back(Entry(a, "U16:X", 0));
        RestoreStep step;
        step.target = many.entries.back();
        step.nResult = RESTORE_NOT_REACHED;
        lost.push_back(step);
    }
    CSnapshotCompare big;
    big.SetSnapshot(many);
    big.SetDrive(drive, true);
    big.ApplyRestore(lost, false, &summary, &messages, 10);
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_NE(messages.back().find("另有 15 个寄存器没有恢复"), std::string::npos) << messages.back();
    EXPECT_EQ(big.GetRows()[24].strResult, "未写入");
}

// A refused connection ends the job with the address in its message (the
// windows' tests cancel one that waits).
TEST(SnapshotJob, ARefusedConnectionIsSaid)
{
    const int nPort = linktest::FreePort();
    LinkSettings link;
    link.address.strHost = "127.0.0.1";
    link.address.nPort = nPort;
    link.nTimeoutMs = 2000;
    CSnapshotJob job;
    ASSERT_TRUE(job.StartRead(link, OnlineOptions(), {Entry(0x10, "U16:MODE", 0)}));
    for (int i = 0; i < 400 && job.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(job.GetView().nState, SNAPJOB_FAILED);
    EXPECT_NE(job.GetView().strError.find("127.0.0.1:" + std::to_string(nPort)), std::string::npos)
        << job.GetView().strError;
}

}  // namespace
