// The environment every test process runs in, set before main, so that the
// programs the tests start inherit it too: windows offscreen; recent files
// and recovery files under the build folder, out of the user's own; the
// default language (Chinese) and the C library's plain locale, whatever the
// shell says. A test of the English face asks for it in the program it runs.

#include <cstdlib>

namespace {

struct CTestEnvironment {
    CTestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", TAVRIN_BINARY_DIR "/test-home/config", 1);
        setenv("XDG_STATE_HOME", TAVRIN_BINARY_DIR "/test-home/state", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "C.UTF-8", 1);
    }
};

const CTestEnvironment g_testEnvironment;

}  // namespace
