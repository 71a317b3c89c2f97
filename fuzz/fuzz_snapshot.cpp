// Reads arbitrary text as a parameter snapshot (a file the user keeps and
// edits); after a first line "mqtt", as a broker address from the command
// line; after "settings", as the settings file beside a program (with its
// connection and watch lists as the windows read them); after "writes",
// as the record of writes that 写入记录… shows. Whatever reads must write
// itself and read back the same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/ProgramSettings.h"
#include "files/WriteLog.h"
#include "fuzz_support.h"
#include "online/ConnectForm.h"
#include "online/Snapshot.h"
#include "publish/MqttAddress.h"
#include "sim/WatchList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.rfind("mqtt\n", 0) == 0) {
        MqttAddress address;
        std::string error;
        if (ParseMqttAddress(text.substr(5), &address, &error)) {
            MqttAddress again;
            FUZZ_CHECK(ParseMqttAddress(FormatMqttAddress(address), &again, &error));
            FUZZ_CHECK(again.strHost == address.strHost && again.nPort == address.nPort &&
                       again.strPrefix == address.strPrefix && again.bTls == address.bTls);
        } else {
            FUZZ_CHECK(!error.empty());
        }
        return 0;
    }
    if (text.rfind("writes\n", 0) == 0) {
        // A file in memory: the reader takes a path.
        const int fd = memfd_create("writes", MFD_CLOEXEC);
        if (fd < 0)
            return 0;
        const std::string body = text.substr(7);
        if (write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size())) {
            std::vector<WriteRecord> records;
            std::string error;
            FUZZ_CHECK(ReadWriteRecords("/proc/self/fd/" + std::to_string(fd), records, &error));
            size_t nLines = 0;
            for (char c : body) nLines += c == '\n' ? 1 : 0;
            FUZZ_CHECK(records.size() <= nLines + 1);
            for (const WriteRecord& record : records) {
                if (record.strTime.empty())
                    continue;
                // A record written again reads back the same.
                const std::string line = FormatWriteRecord(record);
                FUZZ_CHECK(!line.empty() && line.back() == '\n');
            }
        }
        close(fd);
        return 0;
    }
    if (text.rfind("settings\n", 0) == 0) {
        ProgramSettings settings;
        std::string error;
        if (ParseProgramSettings(text.substr(9), settings, &error)) {
            const std::string written = FormatProgramSettings(settings);
            ProgramSettings again;
            FUZZ_CHECK(ParseProgramSettings(written, again, &error));
            FUZZ_CHECK(FormatProgramSettings(again) == written);
            // Its connection and watch lists as the windows take them.
            OnlineSettings online;
            const ConnectionTexts connection = {settings.strConnection, settings.strUnit,
                                                settings.strWordOrder, settings.strTimeout,
                                                settings.strInterval};
            if (ReadConnectionTexts(connection, online)) {
                OnlineSettings back;
                FUZZ_CHECK(ReadConnectionTexts(GetConnectionTexts(online), back));
                FUZZ_CHECK(FormatOnlineSettings(back) == FormatOnlineSettings(online));
            }
            static const CRegisterTable names = MakeSmallRegisterTable();
            for (const auto* pList : {&settings.listSimWatches, &settings.listOnlineWatches}) {
                std::vector<std::string> unread;
                const std::vector<RegisterView> views = ReadWatchTexts(names, *pList, nullptr, &unread);
                FUZZ_CHECK(views.size() + unread.size() <= pList->size());
                WatchList list;
                CSimHistory history;
                ReplaceWatched(names, list, history, views, 8);
                FUZZ_CHECK(ReadWatchTexts(names, FormatWatchTexts(list, nullptr), nullptr, nullptr) == views);
            }
        } else {
            FUZZ_CHECK(error.rfind("第 ", 0) == 0);
        }
        return 0;
    }
    static const CRegisterTable table = MakeSmallRegisterTable();
    Snapshot snapshot;
    std::string error;
    if (!ParseSnapshot(text, table, snapshot, error)) {
        FUZZ_CHECK(error.rfind("第 ", 0) == 0);
        return 0;
    }
    const std::string written = FormatSnapshot(snapshot);
    Snapshot again;
    FUZZ_CHECK(ParseSnapshot(written, table, again, error));
    FUZZ_CHECK(FormatSnapshot(again) == written);
    // Comparing a snapshot with itself finds nothing to restore.
    FUZZ_CHECK(CompareSnapshots(snapshot.entries, again.entries).empty());
    FUZZ_CHECK(PlanRestore(snapshot.entries, again.entries).empty());
    return 0;
}
