// The parts of a connection read one way wherever they are typed: the
// connection text, serve's options and the connect and slave windows all
// take the same rates, ports and units.
#include <gtest/gtest.h>

#include "link/ConnectionAddress.h"
#include "online/ConnectForm.h"

namespace {

// Checks that the rate list, the single-value readers and the connection text agree on what they
// accept. The readers return a bool and write through a pointer; for rates and listen addresses
// the tests also fill the outputs beforehand, to see that a refusal leaves them alone.
TEST(ConnectionParts, OneListOfRatesEverywhere)
{
    EXPECT_EQ(GetSerialBauds(), GetConnectBauds());
    EXPECT_EQ(921600, GetSerialBauds().back());
    EXPECT_EQ("1200、2400、4800、9600、19200、38400、57600、115200、230400、460800 或 921600",
              FormatSerialBauds());
    for (int nBaud : GetSerialBauds()) {
        int nRead = 0;
        EXPECT_TRUE(ReadSerialBaud(std::to_string(nBaud), &nRead)) << nBaud;
        EXPECT_EQ(nBaud, nRead);
        ConnectionAddress address;
        std::string error;
        EXPECT_TRUE(ParseConnectionAddress("rtu:/dev/ttyS0," + std::to_string(nBaud), &address, &error))
            << error;
    }
    // Neighbours of real rates, a trailing space and a sign: the whole text has to be one listed
    // rate.
    for (const char* pszText : {"0", "1199", "9601", "1000000", "", "19200 ", "-9600"}) {
        int nRead = 7;
        EXPECT_FALSE(ReadSerialBaud(pszText, &nRead)) << pszText;
        EXPECT_EQ(7, nRead);
    }
}

TEST(ConnectionParts, PortsUnitsAndListenAddresses)
{
    struct Case {
        const char* pszText;
        bool bOk;
        std::string strHost;
        int nPort;
    };
    const Case cases[] = {
        {"127.0.0.1:1502", true, "127.0.0.1", 1502},
        {"localhost:0", true, "localhost", 0},  // a server takes any free port
        {"[::1]:502", true, "::1", 502},
        {"host:65536", false, "", 0},
        {":502", false, "", 0},
        {"[]:502", false, "", 0},
        {"host:", false, "", 0},
        {"host", false, "", 0},
        {"host:-1", false, "", 0},
    };
    for (const Case& c : cases) {
        // Marker values that no case yields, so a refused address that wrote even one of the two
        // outputs is noticed.
        std::string host = "kept";
        int nPort = -5;
        EXPECT_EQ(c.bOk, ReadListenAddress(c.pszText, &host, &nPort)) << c.pszText;
        EXPECT_EQ(c.bOk ? c.strHost : "kept", host) << c.pszText;
        EXPECT_EQ(c.bOk ? c.nPort : -5, nPort) << c.pszText;
    }
    int n = 0;
    // The second argument is the lowest port accepted: 0 fails against 1 but passes against 0, as
    // a listening server needs.
    EXPECT_FALSE(ReadPort("0", 1, &n)) << "a client names a port";
    EXPECT_TRUE(ReadPort("0", 0, &n));
    EXPECT_TRUE(ReadUnit("247", &n));
    EXPECT_FALSE(ReadUnit("0", &n));
    EXPECT_FALSE(ReadUnit("248", &n));
}

}  // namespace
