// The GDI tests need a GUI application for fonts; the first test that asks makes one (offscreen
// in the test runs), unless the binary's main already has one.
#pragma once

#include <QApplication>

inline void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}
