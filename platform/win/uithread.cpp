#include "platform/win/uithread.h"

#include "platform/sys/memorypages.h"
#include "platform/win/window.h"

namespace platform::win {
bool IsUserInterfaceThread() {
    return IsUiThread();
}
} // namespace platform::win

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>

#include <thread>

namespace platform::win {
void StartGuiApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    // A block freed during the start-up is used again by the next one, and the fresh ones come
    // on large pages: far fewer page faults before the first paint.
    platform::SetUpProgramHeap();
    // Lives until the process ends; the windows are torn down before exit.
    new QApplication(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zulauf3"));
}

namespace {
std::thread g_warmUp;
} // namespace

void StartWarmUp() {
    if (!QCoreApplication::instance() || g_warmUp.joinable()) return;
    g_warmUp = std::thread([] {
        // The font database is thread-safe; its first user waits on its lock until it is read.
        QFontDatabase::families();
        // Every window without an icon of its own (the main window, every dialog) shows the
        // program's; the desktop matches the windows to the installed "zulauf3.desktop".
        // Pictures decode on any thread, the icon is made on the user-interface thread.
        QImage small(QStringLiteral(":/icons/zulauf3-48.png"));
        QImage large(QStringLiteral(":/icons/zulauf3-256.png"));
        QMetaObject::invokeMethod(
            qApp,
            [small, large] {
                QIcon icon;
                icon.addPixmap(QPixmap::fromImage(small));
                icon.addPixmap(QPixmap::fromImage(large));
                QApplication::setWindowIcon(icon);
            },
            Qt::QueuedConnection);
    });
}

void EndWarmUp() {
    if (g_warmUp.joinable()) g_warmUp.join();
}

void UseToolkitLanguage(const char* code) {
    static QTranslator* installed = nullptr;
    if (!qApp) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    QString language = QString::fromLatin1(code ? code : "de");
    if (language == QLatin1String("com")) language = QStringLiteral("en"); // the English program's code
    if (language == QLatin1String("en")) return;                           // the toolkit's own texts
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
        return;
    }
    delete translator;
}

bool HasPainted(HWND hwnd) {
    const WindowRecord* rec = Lookup(hwnd);
    return rec && rec->painted;
}

bool SaveWindowPicture(HWND hwnd, const char* path) {
    QWidget* widget = FrameWidgetOf(hwnd);
    return widget && path && widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}
} // namespace platform::win
