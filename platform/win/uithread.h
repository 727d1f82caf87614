// Which thread runs the windows. Code above the window layer asks here before it touches a
// window, and hands its request to the main window from any other thread.
#pragma once

#include "platform/win/types.h"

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

namespace platform::win {
// Makes the process's GUI application on the calling thread (which becomes the
// user-interface thread); the program's main calls it once before anything shows a window.
// Does nothing when the application exists already.
void StartGuiApplication(int& argc, char** argv);
// Reads the system's font list and decodes the program's window icon on a worker thread while
// the caller goes on: the main window's first text finds the fonts read, and the icon is set
// on the user-interface thread once it is decoded (every window without an icon of its own
// shows it). EndWarmUp waits for that worker. The program's main calls the first after
// StartGuiApplication and the second before it returns, so the worker never outlives the
// application.
void StartWarmUp();
void EndWarmUp();
// The toolkit's own texts (its file and print dialogs) in the language `code` ("de", "nl",
// "com" or "en", "fr", ...), from the system's translations; without them they stay English.
void UseToolkitLanguage(const char* code);
// Writes what a window shows now as a PNG file; false when it cannot.
bool SaveWindowPicture(HWND hwnd, const char* path);
// Whether a top-level window, or a window inside it, has painted since it was made.
bool HasPainted(HWND hwnd);
} // namespace platform::win
