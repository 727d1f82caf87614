// CUniApp: the library's application class: what every program of the library does at start,
// in idle time and at exit. Invariants:
// 1. InitInstance (library part): the registry key, the gradient switch into theme switch 0,
//    the language settings, the profile value "Path", the library's command images, the
//    product record from the string table, the drawing library started.
// 2. StartUp runs after the main window exists: caption-bar images, the exit message
//    registered and its socket listening, the silent update check in the background. It never
//    fails: an installer the check finds is offered for download and never run here.
// 3. The exit socket hands a received program id to the main window as the registered exit
//    message; the frame decides whether the id is its own.
// 4. Exit: the exit socket closed, the drawing library shut down, then, when the restart flag
//    is set, the program started again: its own absolute path as the whole argument vector
//    (no shell, no derived names), in the base folder so that it finds the same data.
// 5. The exit code is the stored one when it is 0 or more, else the framework's.
#pragma once

#include "platform/mfc/cwinapp.h"
#include "platform/sys/exitsocket.h"

#include <string>
#include <vector>

class CUniApp : public CWinApp {
    DECLARE_DYNAMIC(CUniApp)
public:
    CUniApp();
    ~CUniApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    virtual BOOL StartUp();
    virtual void Restart();

    // The command that restarts the program: the argument vector and its working folder.
    static std::vector<std::string> RestartCommand(std::string& workDir);
    // Whether the silent update check runs today; stores the next check date when it does.
    static bool SilentUpdateDue();

    // Starts the silent update check. Empty: no update service.
    static void (*s_silentUpdate)(const char* updaterProgram, CWnd* mainWnd);
    // Called once, in the first idle time after the main window has painted. Empty in the
    // program; the desktop tests' build of it sets it before the start to reach what no user can
    // (the cloud drive's pages while the drive stays off) and to take the window's picture.
    static void (*s_afterFirstPaint)(CWnd* mainWnd);

    ULONG_PTR m_gdiplusToken = 0;
    int m_nUniExitCode = -1;

protected:
    void StartExitListener();
    void ReportFirstPaint();
    bool m_bPaintReported = false;
    bool m_bAfterPaintCalled = false;
    platform::ExitSocket m_exitSocket;
};
