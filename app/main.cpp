// The program's entry point: the GUI application, the command line, then the application
// object's start, message loop and exit.
#include "app/zulaufapp.h"
#include "platform/win/uithread.h"

#include <string>

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // The version text needs no window, so it works without a display.
    if (!CzulaufApp::HasVersionSwitch(commandLine.c_str())) {
        platform::win::StartGuiApplication(argc, argv);
        // The fonts and the window icon are read while the settings and the data load.
        platform::win::StartWarmUp();
    }
    CzulaufApp app;
    app.m_lpCmdLine = commandLine.data();
    const int code = AfxWinMain();
    platform::win::EndWarmUp();
    return code;
}
