// Which thread runs the windows. Code above the window layer asks here before it touches a
// window, and hands its request to the main window from any other thread.
#pragma once

namespace platform::win {
// True on the application's user-interface (main) thread; false elsewhere and before the
// application object exists.
bool IsUserInterfaceThread();
// Handles the messages other threads are sending to windows and waiting for. The
// user-interface thread calls it while it waits for a worker, so a worker that is itself
// waiting for a window (a message box) cannot hold both up for ever. Does nothing on
// other threads.
void ServePendingSends();
} // namespace platform::win
