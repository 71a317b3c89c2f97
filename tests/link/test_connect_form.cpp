// The connect window's fields, the remembered settings and the ports found.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/ConnectionAddress.h"
#include "online/ConnectForm.h"

namespace {

// Follows connection settings from typed text to stored text and back. ConnectFields pass through
// MakeOnlineSettings into OnlineSettings, which FormatOnlineSettings writes as key=value lines and
// ReadOnlineSettings reads again; GetConnectFields and GetConnectionTexts lead from the settings
// back to text. Settings are mostly compared in their formatted form, so that one string covers
// connection, unit, word order, timeout and interval. The serial port listing is tried on a
// temporary folder of ordinary files.
TEST(ConnectForm, FieldsBecomeSettingsOrSayWhatIsWrong)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change)(ConnectFields&);
        const char* connect;  // "" when refused
        // A fragment the message must contain; it is looked at when the fields are refused.
        const char* error;
    };
    // A case edits freshly built fields, so the first one, which edits nothing, pins the defaults.
    // Units 0 and 248 lie just outside the range 1 to 247.
    const Case cases[] = {
        {"tcp", [](ConnectFields&) {}, "tcp://127.0.0.1:502", ""},
        {"ipv6", [](ConnectFields& f) { f.strHost = "::1"; }, "tcp://[::1]:502", ""},
        {"rtu",
         [](ConnectFields& f) {
             f.bSerial = true;
             f.strDevice = "/dev/ttyUSB0";
             f.nBaud = 9600;
             f.cParity = 'E';
         },
         "rtu:/dev/ttyUSB0,9600,8E1", ""},
        {"two stop bits after a parity bit",
         [](ConnectFields& f) {
             f.bSerial = true;
             f.strDevice = "/dev/ttyS0";
             f.cParity = 'E';
             // A start bit, 8 data bits, parity and 2 stop bits make 12 bits, while a Modbus RTU
             // character has 11. The message must therefore offer 8N2, which reaches 11 without
             // parity.
             f.nStopBits = 2;
         },
         "", "8N2"},
        {"no port", [](ConnectFields& f) { f.strPort = ""; }, "", "端口"},
        {"port 0", [](ConnectFields& f) { f.strPort = "0"; }, "", "端口"},
        {"no host", [](ConnectFields& f) { f.strHost = " "; }, "", "主机"},
        {"no device", [](ConnectFields& f) { f.bSerial = true; }, "", "串口"},
        {"unit 0", [](ConnectFields& f) { f.strUnit = "0"; }, "", "站号"},
        {"unit 248", [](ConnectFields& f) { f.strUnit = "248"; }, "", "站号"},
        {"timeout", [](ConnectFields& f) { f.strTimeout = "abc"; }, "", "超时"},
        {"interval", [](ConnectFields& f) { f.strInterval = "5"; }, "", "轮询间隔"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectFields fields;
        c.change(fields);
        OnlineSettings settings;
        std::string error;
        const bool bOk = MakeOnlineSettings(fields, &settings, &error);
        EXPECT_EQ(bOk, c.connect[0] != 0) << error;
        if (bOk)
            EXPECT_EQ(FormatConnectionAddress(settings.link.address), c.connect);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ConnectForm, SettingsAreRememberedAndABadFileFallsBackToTheDefaults)
{
    using namespace std::string_literals;
    ConnectFields fields;
    fields.bSerial = true;
    fields.strDevice = "/dev/ttyS1";
    fields.nBaud = 19200;
    fields.cParity = 'O';
    fields.strUnit = "7";
    fields.wordOrder = WORD_HIGH_FIRST;
    fields.strTimeout = "250";
    fields.strInterval = "40";
    OnlineSettings settings;
    std::string error;
    ASSERT_TRUE(MakeOnlineSettings(fields, &settings, &error)) << error;
    // Once through the saved text; comparing the formatted forms also covers the baud rate and
    // parity, which are part of the connect line.
    const OnlineSettings back = ReadOnlineSettings(FormatOnlineSettings(settings));
    EXPECT_EQ(FormatOnlineSettings(back), FormatOnlineSettings(settings));
    const ConnectFields again = GetConnectFields(back);
    EXPECT_EQ(again.strDevice, "/dev/ttyS1");
    EXPECT_EQ(again.cParity, 'O');
    EXPECT_EQ(again.strUnit, "7");
    EXPECT_EQ(WORD_HIGH_FIRST, again.wordOrder);
    EXPECT_EQ(again.strInterval, "40");

    // Damaged lines are each left at the default; the good ones count.
    const OnlineSettings damaged = ReadOnlineSettings(
        "connect=udp://"
        "x\nunit=999\nword-order=sideways\ntimeout=-1\ninterval=\ngarbage\n\0\xff=\xfe\ninterval=250\n"s);
    // The s literal counts the embedded \0 in its length, so the text does not stop there and the
    // last line is still read. That makes interval 250 although an empty interval= came earlier,
    // while unit=999 and timeout=-1 leave 1 and 500.
    EXPECT_EQ(FormatOnlineSettings(damaged),
              "connect=tcp://127.0.0.1:502\nunit=1\nword-order=low-first\ntimeout=500\ninterval=250\n");
}

TEST(ConnectForm, SerialPortsPresentInOrder)
{
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char dir[] = "/tmp/tavrin-ports-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "tty0", "ttyUSBx", "ttyS", "null"})
        close(open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600));
    // Numbers sort by value, so ttyS2 precedes ttyS10, and the kinds come as ttyS, ttyUSB, ttyACM
    // rather than alphabetically. Names without a number after the kind, such as ttyS and ttyUSBx,
    // are left out, as is tty0.
    EXPECT_EQ(ListSerialPorts(folder), (std::vector<std::string>{folder + "/ttyS2", folder + "/ttyS10",
                                                                 folder + "/ttyUSB0", folder + "/ttyACM1"}));
    // rmdir removes just an empty folder, so this list must match the one that created the files.
    for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "tty0", "ttyUSBx", "ttyS", "null"})
        unlink((folder + "/" + name).c_str());
    rmdir(dir);
    EXPECT_TRUE(ListSerialPorts("/nonexistent/dev").empty());
}

}  // namespace

namespace {

TEST(ConnectForm, ConnectionAsAProgramKeepsIt)
{
    // The values differ from the defaults, so a part lost on the way would show up in the final
    // comparison.
    ConnectFields fields;
    fields.strHost = "192.0.2.7";
    fields.strPort = "1502";
    fields.strUnit = "9";
    fields.wordOrder = WORD_HIGH_FIRST;
    fields.strTimeout = "750";
    fields.strInterval = "250";
    OnlineSettings settings;
    std::string error;
    ASSERT_TRUE(MakeOnlineSettings(fields, &settings, &error)) << error;
    const ConnectionTexts texts = GetConnectionTexts(settings);
    EXPECT_EQ(texts.strConnection, "tcp://192.0.2.7:1502");
    EXPECT_EQ(texts.strWordOrder, "high-first");
    OnlineSettings back;
    ASSERT_TRUE(ReadConnectionTexts(texts, back));
    EXPECT_EQ(FormatOnlineSettings(back), FormatOnlineSettings(settings));

    // A part that does not read is at its default; no connection, no settings.
    struct Case {
        ConnectionTexts texts;
        bool bRead;
        const char* saved;  // FormatOnlineSettings of what was read
    };
    // The second case hides a line break in the unit: "4\ninterval=7" must count as a bad unit,
    // giving 1, and must not set the interval, which stays 100.
    const Case cases[] = {
        {{"tcp://127.0.0.1:1502", "300", "sideways", "x", "50"},
         true,
         "connect=tcp://127.0.0.1:1502\nunit=1\nword-order=low-first\ntimeout=500\ninterval=50\n"},
        {{"tcp://127.0.0.1", "4\ninterval=7", "", "", ""},
         true,
         "connect=tcp://127.0.0.1:502\nunit=1\nword-order=low-first\ntimeout=500\ninterval=100\n"},
        {{"", "1", "", "", ""}, false, ""},
        {{"udp://x", "1", "", "", ""}, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.texts.strConnection);
        // Starts from the settings above instead of the defaults. A successful read must then
        // replace unit 9 and timeout 750 even where a part is bad, and a refused one must leave
        // them as they were.
        OnlineSettings read = settings;
        EXPECT_EQ(ReadConnectionTexts(k.texts, read), k.bRead);
        EXPECT_EQ(FormatOnlineSettings(read),
                  k.bRead ? std::string(k.saved) : FormatOnlineSettings(settings));
    }
}

}  // namespace
