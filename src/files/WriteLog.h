#pragma once

// The record of every write Tavrin makes to a drive, one line per write,
// kept in the user's state folder (writes.log). Lines are only ever
// appended (O_APPEND, one write() per line), so several Tavrin processes
// can record at once and nothing already recorded is lost. Fields are
// tab-separated "key=value" pairs with fixed keys, whatever the language.

#include <string>
#include <vector>

struct WriteRecord {
    std::string strTime;           // ISO 8601 UTC with milliseconds; filled in when empty
    std::string strUser, strHost;  // filled in when empty
    std::string strConnection;
    int nUnit = 1;
    std::string strRegister;  // as the user named it: "U16:MODE"
    std::string strBefore;    // "" when it was not read
    std::string strWritten;
    std::string strReadBack;  // "" when it could not be read back
    std::string strResult;    // "ok", "not-stuck", "refused", "lost"
    std::string strSource;    // the command or window: "write", "restore", "online"
};

// $XDG_STATE_HOME/tavrin/writes.log; "" when there is no state folder.
std::string GetWriteLogPath();
// "2027-01-03T13:45:12.345Z" for now.
std::string FormatUtcNow();

// Appends the record; false with a message when it could not be written
// (the caller still made its write, and tells the user).
bool AppendWriteRecord(const std::string& strPath, WriteRecord record, std::string* pError);
std::string FormatWriteRecord(const WriteRecord& record);

// The records, newest first; lines that are not records are kept as they
// are in strRegister with the rest empty. At most nMaxBytes from the end of
// the file are read.
bool ReadWriteRecords(const std::string& strPath, std::vector<WriteRecord>& records, std::string* pError,
                      size_t nMaxBytes = 16u << 20);
