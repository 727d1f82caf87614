// The wait cursor over the toolkit's override cursor.
//
// 1. Waits nest: the count goes up with every BeginWaitCursor and down with every
//    EndWaitCursor (never below 0). The toolkit holds at most one wait cursor of ours, so
//    however the waits nest, one restore takes it away.
// 2. Every running modal loop keeps the count it started with as its floor. The wait cursor
//    stands while the count is above the innermost loop's floor: a wait begun before a message
//    box or a dialog opened does not show over it, one begun inside the dialog does, and the
//    outer wait shows again once the loop has ended.
// 3. Only the user interface thread touches the toolkit; the count itself is atomic.
#include "platform/win/waitcursor.h"

#include "platform/win/uithread.h"

#include <QApplication>
#include <QCursor>
#include <atomic>
#include <vector>

namespace platform::win {
namespace {

std::atomic<int> g_count{0};
std::vector<int> g_floors; // one per running modal loop, innermost last
bool g_shown = false;

void Show() {
    const int floor = g_floors.empty() ? 0 : g_floors.back();
    const bool wanted = g_count.load() > floor;
    if (wanted == g_shown || !qApp) return;
    if (wanted)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
    g_shown = wanted;
}

} // namespace

void BeginWaitCursor() {
    if (!IsUserInterfaceThread()) return;
    ++g_count;
    Show();
}

void EndWaitCursor() {
    if (!IsUserInterfaceThread() || g_count.load() == 0) return;
    --g_count;
    Show();
}

int WaitCursorCount() {
    return g_count.load();
}

WaitCursorPause::WaitCursorPause() {
    g_floors.push_back(g_count.load());
    Show();
}

WaitCursorPause::~WaitCursorPause() {
    if (!g_floors.empty()) g_floors.pop_back();
    Show();
}

} // namespace platform::win
