/*
 * Keeps the screen's DPI as an atomic override, where 0 means none and gives 96.
 */
#include "platform/sys/screen.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<int> g_forcedDpi{0};
}

int ScreenDpiX() {
    int forced = g_forcedDpi.load();
    return forced > 0 ? forced : 96;
}

void SetScreenDpiForTest(int dpi) {
    g_forcedDpi.store(dpi > 0 ? dpi : 0);
}

} // namespace platform
