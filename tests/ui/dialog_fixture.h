// Dialog tests of the framework: a GUI application, a visible main window that the overlays
// cover, the theme and language as the program sets them, and a modeless run of a dialog.
#pragma once

#include "core/translationtable.h"
#include "markup_fixture.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/window.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class DialogFixture : public ::testing::Test {
protected:
    CWnd mainWnd;
    CWinApp* ownApp = nullptr;
    CWnd* previousMain = nullptr;
    COLORREF savedColors[kThemeColorCount];
    int savedSwitches[kThemeSwitchCount];

    void SetUp() override {
        EnsureMarkupGuiApp();
        if (!AfxGetApp()) ownApp = new CWinApp("test_ui");
        previousMain = AfxGetApp()->m_pMainWnd;
        ASSERT_TRUE(mainWnd.CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 800, 600, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = &mainWnd;
        std::copy(std::begin(g_themeColors), std::end(g_themeColors), savedColors);
        std::copy(std::begin(g_themeSwitches), std::end(g_themeSwitches), savedSwitches);
        InitThemeColors();
        SetCurrentLanguage(0);
    }
    void TearDown() override {
        for (HWND h : std::vector<HWND>(platform::win::TopLevelWindows()))
            if (h != mainWnd.m_hWnd && ::IsWindow(h)) ::DestroyWindow(h);
        mainWnd.DestroyWindow();
        AfxGetApp()->m_pMainWnd = previousMain;
        std::copy(std::begin(savedColors), std::end(savedColors), g_themeColors);
        std::copy(std::begin(savedSwitches), std::end(savedSwitches), g_themeSwitches);
        SetCurrentLanguage(0);
        InitTranslationTable();
        PumpEvents();
        delete ownApp;
    }
};

// A dialog test whose controls stand on a plain visible popup window of the given size.
class HostWindowFixture : public DialogFixture {
protected:
    HostWindowFixture(int cx, int cy) : hostWidth(cx), hostHeight(cy) {}
    CWnd host;
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Wirt", WS_POPUP | WS_VISIBLE, 100, 100,
                                  hostWidth, hostHeight, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        DialogFixture::TearDown();
    }

private:
    int hostWidth, hostHeight;
};
