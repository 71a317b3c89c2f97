#pragma once

// The options of the commands that talk to a drive (read, write, monitor):
// --connect and --max-words here; --unit, --word-order and --timeout are
// the shared rows of CliSupport.h.

#include <vector>

#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "link/ModbusClient.h"
#include "online/OnlineRegisters.h"

namespace cli {

OptionDef ConnectOption();   // --connect 连接, required
OptionDef MaxWordsOption();  // --max-words N

// The checked values of those options (and --word-order).
struct LinkArgs {
    std::vector<LinkSettings> listLinks;  // one per --connect
    OnlineOptions options;
};
// bSeveral lets --connect repeat.
Outcome ReadLinkArgs(const ParsedArgs& args, bool bSeveral, LinkArgs& link);

// While it lives, SIGINT and SIGTERM set its cancel: every wait on a drive
// of the clients given it ends at once. One at a time.
class CInterruptScope {
public:
    CInterruptScope();
    ~CInterruptScope();
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;
    const CLinkCancel& GetCancel() const { return m_cancel; }
    bool IsInterrupted() const { return m_cancel.IsCancelled(); }

private:
    CLinkCancel m_cancel;
    void (*m_pOldInt)(int) = nullptr;
    void (*m_pOldTerm)(int) = nullptr;
};

// A whole number lo..hi given for the option; a usage error otherwise.
Outcome ReadBoundedValue(const std::string& name, const std::string& text, long long lo, long long hi,
                         long long& value);

}  // namespace cli
