/*
 * Turns a snapshot file into parsed entries, fills entries with a drive's current values, and logs
 * writes to the drive. LoadSnapshot fills the register table and the snapshot together, since the
 * entries are parsed against the table's names. RecordWrite reports a log failure but does not
 * return it, so its callers carry on.
 */
#include "app/CliSnapshot.h"

#include <cstdio>

#include "files/FileDigest.h"
#include "files/FileIO.h"
#include "files/WriteLog.h"
#include "model/Translate.h"

namespace cli {

namespace {

// A snapshot holds at most some hundred thousand short lines.
constexpr size_t kMaxSnapshotBytes = 64u << 20;

}  // namespace

Outcome LoadSnapshot(const ParsedArgs& args, const std::string& path, CRegisterTable& table,
                     Snapshot& snapshot)
{
    std::string bytes, reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    if (bytes.size() > kMaxSnapshotBytes)
        return Failed(FormatText(TR("快照“%1”太大，不是参数快照"), {GetFileName(path)}));
    if (!args.strRegisters.empty()) {
        Outcome outcome = LoadRegisters(args, table);
        if (!outcome.IsDone())
            return outcome;
    }
    std::string error;
    // The first parse uses the table as it stands, so a snapshot that needs no further names is
    // done here.
    if (ParseSnapshot(bytes, table, snapshot, error))
        return Outcome();
    // Names without --registers: the register file the snapshot was taken with.
    const std::string recorded = snapshot.info.strRegisterFile;
    // A recorded name with a slash is not followed, which keeps the lookup in the snapshot's own
    // folder.
    if (args.strRegisters.empty() && !recorded.empty() && recorded.find('/') == std::string::npos) {
        const std::string candidate = FolderOf(path) + "/" + recorded;
        std::string registerBytes;
        if (ReadFileBytes(candidate, registerBytes, nullptr) &&
            Sha256Hex(registerBytes) == snapshot.info.strRegisterSha256) {
            // This overload guesses the encoding; --register-encoding plays no part here.
            Outcome outcome = LoadRegisters(candidate, table);
            if (!outcome.IsDone())
                return outcome;
            if (ParseSnapshot(bytes, table, snapshot, error))
                return Outcome();
        } else {
            // Reached when the file can't be read or its hash differs: the first parse's error is
            // kept and the hint added.
            error =
                FormatText(TR("%1（快照用寄存器文件“%2”取得：用 --registers 给出它）"), {error, recorded});
        }
    }
    return Failed(GetFileName(path) + TR("：") + error);
}

Outcome ReadDriveValues(CModbusClient& client, const LinkArgs& link, std::vector<SnapshotEntry>& entries)
{
    LinkError error;
    // An open connection is reused; otherwise the list must hold at least one link, and its first
    // is taken.
    if (!client.IsConnected() && !client.Connect(link.listLinks.front(), error))
        return Failed(error.strMessage);
    if (ReadSnapshotValues(client, link.options, entries, error) != SNAPSHOT_READ_DONE)
        return Failed(FormatText(TR("读取驱动器失败：%1"), {error.strMessage}));
    return Outcome();
}

void RecordWrite(const LinkSettings& settings, const std::string& ref, const std::string& before,
                 const std::string& written, const std::string& readBack, const std::string& result,
                 const char* source)
{
    static bool s_bTold = false;
    WriteRecord record;
    record.strConnection = FormatConnectionAddress(settings.address);
    record.nUnit = settings.nUnit;
    record.strRegister = ref;
    record.strBefore = before;
    record.strWritten = written;
    record.strReadBack = readBack;
    record.strResult = result;
    record.strSource = source;
    std::string error;
    // The append is tested first, so later writes are still logged after one failure has been
    // told.
    if (!AppendWriteRecord(GetWriteLogPath(), record, &error) && !s_bTold) {
        s_bTold = true;
        PrintErrorLine(FormatText(TR("tavrin: 写入已发给驱动器，但没有记入写入记录：%1"), {error}));
    }
}

}  // namespace cli
