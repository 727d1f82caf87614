// Every test binary finds the source folder and the shared test files without help from the
// caller: when the environment does not name them, the build's own folders are filled in
// before any test runs (a test started by hand behaves as under ctest).
#include <cstdlib>

namespace {

struct TestEnvironmentDefaults {
    TestEnvironmentDefaults() {
        setenv("ZULAUF_SOURCE_DIR", ZULAUF_TEST_SOURCE_DIR, 0);
        setenv("ZULAUF_TESTDATA", ZULAUF_TEST_SOURCE_DIR "/../shared/testdata", 0);
        // The program's update check never leaves the machine in a test: it asks a closed
        // loopback port unless a test names its own peer.
        setenv("ZULAUF_UPDATE_HOST", "https://127.0.0.1:9", 0);
    }
};

const TestEnvironmentDefaults defaults;

} // namespace
