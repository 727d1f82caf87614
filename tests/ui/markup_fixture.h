// A memory device context with a white bitmap, for laying out and painting markup in tests.
// Fonts need a GUI application; the first fixture makes one (offscreen in the test runs).
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/recording_dc.h"

#include <QApplication>
#include <QImage>

inline void EnsureMarkupGuiApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

struct MarkupCanvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
    MarkupCanvas(int w, int h) : width(w), height(h) {
        EnsureMarkupGuiApp();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, 0xFFFFFF);
    }
    ~MarkupCanvas() { dc.SelectObject(old); }
    bool SavePng(const char* path) {
        QImage* image = gdi::BitmapImage(HBITMAP(bitmap));
        return image && image->save(QString::fromUtf8(path));
    }
};
