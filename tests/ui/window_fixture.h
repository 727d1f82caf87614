// Real windows for the owner-drawn control tests: a top-level parent at a known screen place,
// mouse input delivered as Qt events (so the bridge and the mouse hook take part), a message
// recorder and a pump.
#pragma once

#include "markup_fixture.h"
#include "platform/win/window.h"
#include "platform/win/winuser.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>
#include <vector>

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    platform::win::MessageKind kind;
};

class MessageLog {
public:
    MessageLog() { platform::win::SetMessageRecorder(&Record, this); }
    ~MessageLog() { platform::win::SetMessageRecorder(nullptr, nullptr); }
    std::vector<RecordedMessage> Of(HWND hwnd, std::set<UINT> messages) const {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& m : rows)
            if (m.hwnd == hwnd && messages.count(m.message)) out.push_back(m);
        return out;
    }
    std::vector<RecordedMessage> rows;

private:
    static void Record(const platform::win::MessageEvent& e, void* self) {
        static_cast<MessageLog*>(self)->rows.push_back({e.hwnd, e.message, e.wParam, e.lParam, e.kind});
    }
};

// A parent that records the WM_COMMANDs its own handlers would see: what reflection to the
// sending control leaves over.
class CommandParent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // The commands without a control handle: those that owner-drawn controls post.
    std::vector<std::pair<WPARAM, LPARAM>> Posted() const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& c : commands)
            if (c.second == 0) out.push_back(c);
        return out;
    }

protected:
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (CWnd::OnCommand(w, l)) return TRUE;
        commands.push_back({w, l});
        return TRUE;
    }
};

// A visible top-level parent of `Width` x `Height` at (100, 100) for each test; `Parent` may be
// a window class of the test's own that records what it is sent.
template <class Parent = CWnd, int Width = 400, int Height = 240>
class ParentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureMarkupGuiApp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_POPUP | WS_VISIBLE, 100, 100,
                                    Width, Height, nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        if (parent.m_hWnd) parent.DestroyWindow();
        Pump();
    }
    HWND Child(const char* cls, const char* text, DWORD style, RECT r, int id) {
        HWND h = ::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    static void Mouse(HWND over, QEvent::Type type, POINT client, Qt::MouseButton button = Qt::NoButton) {
        QWidget* w = platform::win::ClientWidgetOf(over);
        ASSERT_NE(w, nullptr);
        QPointF local(client.x, client.y);
        Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void MoveTo(HWND over, POINT client) { Mouse(over, QEvent::MouseMove, client); }
    static void Press(HWND over, POINT client) {
        Mouse(over, QEvent::MouseButtonPress, client, Qt::LeftButton);
    }
    static void Release(HWND over, POINT client) {
        Mouse(over, QEvent::MouseButtonRelease, client, Qt::LeftButton);
    }
    Parent parent;
};

using WindowTest = ParentWindowTest<>;
