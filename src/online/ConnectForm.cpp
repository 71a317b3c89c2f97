/*
 * Carries connection settings between the window's text fields, checked OnlineSettings and the
 * texts kept between sessions. The two directions meet in the one-line connection address:
 * MakeOnlineSettings builds such a line from the fields and hands it to ParseConnectionAddress,
 * while the writers print it with FormatConnectionAddress. Input from the window is strict and
 * stops at the first wrong field, whereas stored text is read key by key over the defaults.
 * ReadConnectionTexts goes through that same stored form, so ReadOnlineSettings is the one place
 * that knows the keys on reading.
 */
#include "online/ConnectForm.h"

#include <dirent.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "link/ConnectionAddress.h"
#include "model/NumberText.h"
#include "model/Translate.h"

namespace {

// The limits must fit in an int, because the number is narrowed by a cast; the largest used here
// is 3600000. On failure value keeps what it held.
bool ReadWhole(const std::string& text, long long lo, long long hi, int& value)
{
    long long n = 0;
    if (!ReadWholeNumber(text, lo, hi, &n))
        return false;
    value = static_cast<int>(n);
    return true;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    // Some other character was found above, so find_last_not_of cannot return npos here. " a b\r"
    // has first 1 and last 3, which gives length 3 and "a b".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

const std::vector<int>& GetConnectBauds() { return GetSerialBauds(); }

// Works on a local copy and assigns it after the last check, so a failure leaves *pSettings as it
// was. The copy starts from the defaults: of the options only the word order is taken from the
// fields, and any others held in *pSettings are overwritten.
bool MakeOnlineSettings(const ConnectFields& fields, OnlineSettings* pSettings, std::string* pError)
{
    OnlineSettings made;
    std::string text;
    if (fields.bSerial) {
        if (Trim(fields.strDevice).empty()) {
            *pError = TR("请选择串口");
            return false;
        }
        // Device /dev/ttyUSB0 at 9600 with 'E' and 1 stop bit becomes "rtu:/dev/ttyUSB0,9600,8E1".
        text = "rtu:" + Trim(fields.strDevice) + "," + std::to_string(fields.nBaud) + ",8" + fields.cParity +
               std::to_string(fields.nStopBits);
    } else {
        int nPort = 0;
        if (!ReadPort(Trim(fields.strPort), 1, &nPort)) {
            *pError = TR("端口应为 1 到 65535 之间的整数");
            return false;
        }
        const std::string host = Trim(fields.strHost);
        const bool bIpv6 = host.find(':') != std::string::npos;
        text = "tcp://" + (bIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(nPort);
    }
    if (!ParseConnectionAddress(text, &made.link.address, pError))
        return false;
    if (!ReadUnit(Trim(fields.strUnit), &made.link.nUnit)) {
        *pError = TR("站号应为 1 到 247 之间的整数");
        return false;
    }
    // ReadOnlineSettings repeats the limits of the timeout and the interval. Change them together,
    // or a value accepted here could fall back to its default when the stored text is read.
    if (!ReadWhole(Trim(fields.strTimeout), 1, 60000, made.link.nTimeoutMs)) {
        *pError = TR("超时应为 1 到 60000 毫秒");
        return false;
    }
    if (!ReadWhole(Trim(fields.strInterval), 10, 3600000, made.nIntervalMs)) {
        *pError = TR("轮询间隔应为 10 到 3600000 毫秒");
        return false;
    }
    made.options.wordOrder = fields.wordOrder;
    *pSettings = made;
    return true;
}

ConnectFields GetConnectFields(const OnlineSettings& settings)
{
    ConnectFields fields;
    const ConnectionAddress& address = settings.link.address;
    fields.bSerial = address.bSerial;
    // An address without a host leaves the field's own default in the box instead of blanking it.
    if (!address.strHost.empty())
        fields.strHost = address.strHost;
    fields.strPort = std::to_string(address.nPort);
    fields.strDevice = address.strDevice;
    fields.nBaud = address.nBaud;
    fields.cParity = address.cParity;
    fields.nStopBits = address.nStopBits;
    fields.strUnit = std::to_string(settings.link.nUnit);
    fields.wordOrder = settings.options.wordOrder;
    fields.strTimeout = std::to_string(settings.link.nTimeoutMs);
    fields.strInterval = std::to_string(settings.nIntervalMs);
    return fields;
}

std::string FormatOnlineSettings(const OnlineSettings& settings)
{
    const ConnectFields fields = GetConnectFields(settings);
    std::string text = "connect=" + FormatConnectionAddress(settings.link.address) + "\n";
    // Both ends are kept, so that switching back finds the other as it was.
    text += "unit=" + fields.strUnit + "\n";
    text += std::string("word-order=") + GetWordOrderName(fields.wordOrder) + "\n";
    text += "timeout=" + fields.strTimeout + "\n";
    text += "interval=" + fields.strInterval + "\n";
    return text;
}

// Has no failure result: it starts from the defaults and replaces just the parts that read. If a
// key occurs twice, the last line that reads wins.
OnlineSettings ReadOnlineSettings(const std::string& text)
{
    OnlineSettings settings;
    settings.link.address.strHost = "127.0.0.1";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        // Without a final line break end is text.size(), so pos lands one past it and the loop
        // stops.
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Split at the first '=', so a value may contain more of them. Only the whole line was
        // trimmed; spaces beside the '=' stay in the key or value.
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Scratch values for the readers below. When a reader fails, its condition is false, no
        // later branch has the same key, and the setting stays as it was.
        int n = 0;
        WordOrder order = WORD_LOW_FIRST;
        if (key == "connect") {
            ConnectionAddress address;
            std::string error;
            if (ParseConnectionAddress(value, &address, &error))
                settings.link.address = address;
        } else if (key == "unit" && ReadUnit(value, &n)) {
            settings.link.nUnit = n;
        } else if (key == "word-order" && ParseWordOrder(value, &order)) {
            settings.options.wordOrder = order;
        } else if (key == "timeout" && ReadWhole(value, 1, 60000, n)) {
            settings.link.nTimeoutMs = n;
        } else if (key == "interval" && ReadWhole(value, 10, 3600000, n)) {
            settings.nIntervalMs = n;
        }
    }
    return settings;
}

ConnectionTexts GetConnectionTexts(const OnlineSettings& settings)
{
    const ConnectFields fields = GetConnectFields(settings);
    ConnectionTexts texts;
    texts.strConnection = FormatConnectionAddress(settings.link.address);
    texts.strUnit = fields.strUnit;
    texts.strWordOrder = GetWordOrderName(fields.wordOrder);
    texts.strTimeout = fields.strTimeout;
    texts.strInterval = fields.strInterval;
    return texts;
}

bool ReadConnectionTexts(const ConnectionTexts& texts, OnlineSettings& settings)
{
    ConnectionAddress address;
    std::string error;
    // This parse serves as a test alone, since ReadOnlineSettings passes over a bad address
    // without reporting it. Returning here leaves settings untouched.
    if (!ParseConnectionAddress(texts.strConnection, &address, &error))
        return false;
    // One reader for both files; a line break in a part would be a key of its own.
    std::string text;
    // The keys must be spelled as ReadOnlineSettings tests them, because an unknown key is ignored
    // there and its part would stay at the default.
    for (const auto& [key, value] :
         {std::pair<const char*, const std::string&>{"connect", texts.strConnection},
          {"unit", texts.strUnit},
          {"word-order", texts.strWordOrder},
          {"timeout", texts.strTimeout},
          {"interval", texts.strInterval}}) {
        if (value.find_first_of("\r\n") == std::string::npos)
            text += std::string(key) + "=" + value + "\n";
    }
    settings = ReadOnlineSettings(text);
    return true;
}

// A folder that cannot be opened gives an empty list, the same as one without ports.
std::vector<std::string> ListSerialPorts(const std::string& strDir)
{
    std::vector<std::string> ports;
    DIR* pDir = opendir(strDir.c_str());
    if (!pDir)
        return ports;
    while (const dirent* pEntry = readdir(pDir)) {
        const std::string name = pEntry->d_name;
        for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
            const std::string p = prefix;
            // The size test turns away a bare "ttyS", for which all_of over an empty range would
            // be true. No name can match two of the prefixes, so an entry is added once at most.
            if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(p.size()), name.end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
                ports.push_back(strDir + "/" + name);
        }
    }
    closedir(pDir);
    // By kind, then by number: ttyS2 before ttyS10.
    auto key = [](const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const int nKind = name.compare(0, 6, "ttyUSB") == 0 ? 1 : name.compare(0, 6, "ttyACM") == 0 ? 2 : 0;
        // Comparing the digit count before the digits orders numbers without converting them, so a
        // long one cannot overflow: ttyS2 gives (0, 1, "2") and ttyS10 gives (0, 2, "10"), though
        // "10" sorts before "2" as text.
        const std::string digits = name.substr(nKind == 0 ? 4 : 6);
        return std::make_tuple(nKind, digits.size(), digits);
    };
    std::sort(ports.begin(), ports.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return ports;
}

std::string DescribeConnectFailure(const ConnectionAddress& address, const LinkError& error)
{
    const std::string reason = error.strMessage.empty()
                                   ? FormatText(TR("无法连接 %1"), {FormatConnectionAddress(address)})
                                   : error.strMessage;
    return FormatText(address.bSerial ? TR("%1。请检查串口和它的设置。") : TR("%1。请检查地址和端口。"),
                      {reason});
}
