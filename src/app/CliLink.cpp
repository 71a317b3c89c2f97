/*
 * Turns the connection options into checked link settings and lets SIGINT and SIGTERM cancel the
 * waits on a drive. Limits and counts are checked before the addresses are parsed, and each link
 * gets the same unit and timeout. The signal handler reaches the live scope through one file-level
 * pointer.
 */
#include "app/CliLink.h"

#include <csignal>

#include "link/ConnectionAddress.h"
#include "model/NumberText.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"

namespace cli {

namespace {

CLinkCancel* s_pInterruptCancel = nullptr;

extern "C" void OnLinkInterrupt(int)
{
    if (s_pInterruptCancel)
        s_pInterruptCancel->Cancel();
}

}  // namespace

CInterruptScope::CInterruptScope()
{
    // Set before the handlers are installed, so a signal that comes at once finds its cancel
    // object.
    s_pInterruptCancel = &m_cancel;
    m_pOldInt = std::signal(SIGINT, OnLinkInterrupt);
    m_pOldTerm = std::signal(SIGTERM, OnLinkInterrupt);
}

CInterruptScope::~CInterruptScope()
{
    // The old handlers come back before the pointer is cleared, the reverse of the constructor's
    // order.
    std::signal(SIGINT, m_pOldInt);
    std::signal(SIGTERM, m_pOldTerm);
    s_pInterruptCancel = nullptr;
}

OptionDef ConnectOption()
{
    return Required(
        ListOption("connect", NC_("placeholder", "连接"), &ParsedArgs::listConnects,
                   N_("驱动器：tcp://主机[:端口]（默认 502）或 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]")));
}

OptionDef MaxWordsOption()
{
    return ValueOption("max-words", "N", &ParsedArgs::strMaxWords, N_("每个读请求至多 N 个字（默认 125）"));
}

Outcome ReadBoundedValue(const std::string& name, const std::string& text, long long lo, long long hi,
                         long long& value)
{
    if (!ReadWholeNumber(text, lo, hi, &value))
        return Usage(NotInRangeText(name, lo, hi, text));
    return Outcome();
}

Outcome ReadLinkArgs(const ParsedArgs& args, bool bSeveral, LinkArgs& link)
{
    if (args.listConnects.empty())
        return Usage(TR("没有给出 --connect（tcp://主机[:端口] 或 rtu:设备[,波特率[,8N1]]）"));
    if (!bSeveral && args.listConnects.size() > 1)
        return Usage(TR("只能给出一个 --connect"));
    const long long nUnit = args.nUnit.value_or(1), nTimeout = args.nTimeout.value_or(500);
    long long nMaxWords = kLinkMaxReadWords;
    Outcome outcome;
    // Without the option nMaxWords keeps the upper limit set above.
    if (!args.strMaxWords.empty() &&
        !(outcome = ReadBoundedValue("max-words", args.strMaxWords, 1, kLinkMaxReadWords, nMaxWords))
             .IsDone())
        return outcome;
    link.options.wordOrder = args.wordOrder;
    link.options.nMaxWords = static_cast<int>(nMaxWords);
    for (const std::string& text : args.listConnects) {
        LinkSettings settings;
        std::string error;
        if (!ParseConnectionAddress(text, &settings.address, &error))
            return Usage(error);
        settings.nUnit = static_cast<int>(nUnit);
        settings.nTimeoutMs = static_cast<int>(nTimeout);
        // Appended in the order of --connect: RunMonitor matches drives with spellings and names
        // by index.
        link.listLinks.push_back(settings);
    }
    return Outcome();
}

}  // namespace cli
