// The main window for the page tests: made as the program makes it (its look, a visible
// overlapped window of the asked size, the application's main window), reached through the
// frame's own commands, and destroyed with the queued events run so the next test starts clean.
#pragma once

#include "app/mainframe.h"
#include "app/zulaufapp.h"
#include "ui/htmltextctrl.h"

#include "platform/mfc/cwinapp.h"
#include "platform/win/uithread.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The enable and check states a command's update handler sets.
struct StateProbe : CCmdUI {
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int c) override { checked = c; }
};

// The build folder, where the tests leave their pictures for people to look at.
inline std::string TestBuildFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

// A mouse move as Qt delivers it to the window (QTest skips moves to where the cursor is), and
// what it sets off.
inline void MoveMouse(HWND hwnd, QPoint at) {
    QWidget* w = platform::win::ClientWidgetOf(hwnd);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

inline QPoint CentreOf(const RECT& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

template <class Base = ::testing::Test> class MainFramePageTest : public Base {
protected:
    // Called at the end of a test's SetUp, once its data is in place.
    void OpenFrame(int width, int height) {
        if (!AfxGetApp()) new CWinApp("test_app");
        CzulaufApp::SetTheme();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, width, height, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = frame;
        Pump();
    }
    // Called at the start of a test's TearDown, before its data goes.
    void CloseFrame() {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        frame = nullptr;
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        Pump();
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The page the frame shows when it is a `Page`, else null.
    template <class Page> Page* Shown() const {
        return frame && frame->m_pChildFrame ? dynamic_cast<Page*>(frame->m_pChildFrame->m_pPage) : nullptr;
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        Pump();
    }
    StateProbe State(UINT id) {
        StateProbe probe;
        probe.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe;
    }

    // A left click at `at` in the window's client area, as the mouse gives it.
    static void Click(HWND hwnd, POINT at) {
        QWidget* w = platform::win::ClientWidgetOf(hwnd);
        ASSERT_NE(w, nullptr);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at.x, at.y), w->mapToGlobal(QPointF(at.x, at.y)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
        Pump();
    }
    // A click on a text line's step arrow (0 back, 1 forward), once the line has drawn them.
    static void ClickArrow(CHtmlTextCtrl* line, int arrow) {
        ASSERT_NE(line, nullptr);
        line->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        ASSERT_EQ(line->m_arrowAreas.GetSize(), 2) << "the arrows are not shown";
        const RECT& r = line->m_arrowAreas.GetRect(arrow);
        Click(line->m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The whole window painted afresh into `name` in the build folder.
    bool SavePicture(const std::string& name) {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        const std::string path = TestBuildFolder() + "/" + name;
        return platform::win::SaveWindowPicture(frame->m_hWnd, path.c_str());
    }

    CMainFrame* frame = nullptr;
};
