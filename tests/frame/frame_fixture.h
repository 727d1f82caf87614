// A main frame with its child frame for the page-host tests: a recording application object,
// a test main frame that counts its layout passes, and fake command and side bars.
#pragma once

#include "frame/mainchildframe.h"
#include "platform/mfc/cwinapp.h"
#include "tests/resources/testresource.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Being an inline function's static, the log is one vector for all source files, so entries carry
// over from test to test until someone clears it, as FrameFixture::SetUp does.
inline std::vector<std::string>& RouteLog() {
    static std::vector<std::string> log;
    return log;
}

// Several passes let events that one pass posts be handled in a later one, while the fixed count
// keeps the loop finite.
inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Commands of the routing table: one handled by each target, one below 0x8000.
constexpr UINT kCmdPage = 33100, kCmdApp = 33101, kCmdChild = 33102, kCmdMain = 33103, kCmdLow = 0x7F00;

// Its map has no entry for kCmdChild or kCmdMain, so "app" can be logged only for kCmdPage,
// kCmdApp or kCmdLow.
class RoutingApp : public CWinApp {
public:
    RoutingApp() : CWinApp("test_frame") {}
    void OnApp() { RouteLog().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

class TestMainFrame : public CMDIFrameWnd {
public:
    int layouts = 0;
    void RecalcLayout(BOOL bNotify = TRUE) override {
        // Counted before the base call, so a nested layout counts as well. SetUp never resets the
        // count; compare it with a value read earlier in the test.
        ++layouts;
        CMDIFrameWnd::RecalcLayout(bNotify);
    }
    void OnMain() { RouteLog().push_back("main"); }
    DECLARE_MESSAGE_MAP()
};

class RoutingChild : public CMainChildFrame {
public:
    void OnChild() { RouteLog().push_back("child"); }
    DECLARE_MESSAGE_MAP()
};

class FakeCommandBar : public IPageCommandBar {
public:
    CWnd bar;
    std::vector<UINT> items;
    std::vector<std::pair<UINT, UINT>> menus;
    int setItemsCalls = 0;
    CWnd* GetBarWindow() override { return &bar; }
    // Replaces the previous items, and an empty array leaves none. The other two arrays are
    // dropped, and menus keeps its entries from earlier calls.
    void SetItems(const CUIntArray& commands, const CUIntArray&, const CUIntArray&) override {
        ++setItemsCalls;
        items.assign(commands.GetData(), commands.GetData() + commands.GetSize());
    }
    void SetItemData(UINT command, UINT menuId) override { menus.emplace_back(command, menuId); }
    BOOL ShowItemMenu(UINT, CWnd*) override { return TRUE; }
};

class FakeSideBar : public IPageSideBar {
public:
    CWnd bar;
    UINT taskMenu = 143;
    std::vector<UINT> switches;
    int updates = 0;
    CWnd* GetBarWindow() override { return &bar; }
    UINT GetTaskMenu() const override { return taskMenu; }
    // Logs repeats of the same id too. After SetTaskMenu(200, c) on a new bar, switches is {200}
    // and GetTaskMenu returns 200 instead of 143.
    void SetTaskMenu(UINT menuId, COLORREF) override {
        switches.push_back(menuId);
        taskMenu = menuId;
    }
    void UpdateTaskStates(CFrameWnd*) override { ++updates; }
    void Refresh() override {}
};

// A page on the test template that reports its leaving and its deletion.
class ProbePage : public CMainChildDlg {
public:
    // The page doesn't own the events vector, which must outlive it; with nullptr nothing is
    // reported.
    explicit ProbePage(std::vector<std::string>* events = nullptr, const char* name = "page",
                       UINT templateId = IDD_TEST_PAGE)
        : CMainChildDlg(templateId), m_events(events), m_name(name) {}
    ~ProbePage() override {
        if (m_events) m_events->push_back(m_name + " deleted");
    }
    void BeforeLeave() override {
        if (m_events) m_events->push_back(m_name + " leaves");
    }
    void OnPage() { RouteLog().push_back("page"); }
    std::vector<std::string>* m_events;
    std::string m_name;
    DECLARE_MESSAGE_MAP()
};

class FrameFixture : public ::testing::Test {
protected:
    TestMainFrame* frame = nullptr;
    RoutingChild* child = nullptr;
    FakeCommandBar commandBar;
    FakeSideBar sideBar;
    std::vector<std::string> events; // outlives the pages, which report into it until TearDown

    // Created on first use and never deleted, so all tests of a run share one application object.
    static RoutingApp& App() {
        static RoutingApp* app = new RoutingApp;
        return *app;
    }

    void SetUp() override {
        App();
        InitThemeColors();
        g_themeSwitches[6] = 2;
        frame = new TestMainFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 800, 600, nullptr, nullptr));
        App().m_pMainWnd = frame;
        // Created without WS_VISIBLE, unlike the side bar, so this bar starts hidden.
        ASSERT_TRUE(commandBar.bar.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 800, 40,
                                            frame->m_hWnd, nullptr));
        ASSERT_TRUE(sideBar.bar.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 400,
                                         frame->m_hWnd, nullptr));
        child = new RoutingChild;
        ASSERT_TRUE(child->CreateChild(frame));
        // The child gets plain pointers to fixture members. They stay valid because TearDown
        // destroys the frame before the members go.
        child->m_pCommandBar = &commandBar;
        child->m_pSideBar = &sideBar;
        RouteLog().clear();
        PumpEvents();
    }
    void TearDown() override {
        // A failed ASSERT in SetUp still leads here, perhaps with no window created, hence the
        // check. The frame deletes itself with its window, so there is no delete.
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        // The application object outlives the test and must not keep a pointer to the deleted
        // frame.
        App().m_pMainWnd = nullptr;
        PumpEvents();
    }
};
