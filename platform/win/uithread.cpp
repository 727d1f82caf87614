#include "platform/win/uithread.h"

#include "platform/win/window.h"

namespace platform::win {
bool IsUserInterfaceThread() {
    return IsUiThread();
}
} // namespace platform::win

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace platform::win {
void StartGuiApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    // Lives until the process ends; the windows are torn down before exit.
    new QApplication(argc, argv);
}

bool SaveWindowPicture(HWND hwnd, const char* path) {
    QWidget* widget = FrameWidgetOf(hwnd);
    return widget && path && widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}
} // namespace platform::win
