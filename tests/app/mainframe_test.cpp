/*
 * Drives a real main frame window through direct calls and window messages, then checks the page
 * it shows, its history and what became of the objects sent to it. The fixture builds a new frame
 * for each test and makes it the application's main window, so that code which looks up the main
 * window finds it. The frame's page factory is overridden to return pages that record codes or
 * pages that fail on demand. Tests that swap process-wide hooks must put them back, since those
 * outlive the frame.
 */
#include "app/mainframe.h"
#include "cloud/sqlonlineclient.h"
#include "core/jsonhandover.h"
#include "core/xjsonvalue.h"
#include "frame/cloudlivemessage.h"
#include "frame/onlinestate.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/uithread.h"
#include "tests/resources/testresource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

void Pump() {
    // Several rounds, because handling one event can queue another that has to run before the test
    // looks at the result.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A page that keeps the codes it was handed.
class RecordingPage : public CMainChildDlg {
public:
    // The list belongs to the frame, not to the page, so codes already recorded survive a page
    // change.
    explicit RecordingPage(std::vector<int>* codes) : CMainChildDlg(IDD_TEST_PAGE), m_codes(codes) {}
    bool RouteToOwnedDialogs(int code, XJsonValue*) override {
        m_codes->push_back(code);
        return true;
    }
    std::vector<int>* m_codes;
};

// The main frame with pages that can be made to fail and a page that records frame objects.
class TestFrame : public CMainFrame {
public:
    std::set<UINT> broken;
    std::vector<int> codes;
    int dropped = 0;
    // Covers two ways to fail: an id out of range yields no object at all, while a broken id
    // yields an object whose window cannot be created. Only the second leaves something for the
    // frame to delete.
    CMainChildDlg* CreatePage(UINT id) override {
        if (id >= kPageCount) return nullptr;
        if (broken.count(id)) return new Counted(this, 1949); // no such template
        return new RecordingPage(&codes);
    }
    struct Counted : CMainChildDlg {
        Counted(TestFrame* f, UINT t) : CMainChildDlg(t), frame(f) {}
        ~Counted() override { ++frame->dropped; }
        TestFrame* frame;
    };
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object is created once and then found again by later tests.
        if (!AfxGetApp()) new CWinApp("test_app");
        frame = new TestFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 900, 600, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = frame;
    }
    void TearDown() override {
        // The exit test clears the pointer after its window has closed, so both a null frame and a
        // dead window handle must be tolerated here.
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        Pump();
    }
    std::vector<UINT> History() const {
        std::vector<UINT> h;
        for (INT_PTR i = 0; i < frame->GetHistory().GetSize(); ++i) h.push_back(frame->GetHistory()[i]);
        return h;
    }
    TestFrame* frame = nullptr;
};

TEST_F(MainFrameTest, PageHistoryTable) {
    // The steps build on each other, so their order matters. Showing page 2 twice adds no entry,
    // but the failed request for page 15 still pushes the current page 2. Going back then pops
    // that 2 and lands on the same page, leaving {0, 1}.
    struct Step {
        const char* what;
        UINT id; // page to show, or 0xFFFF for back
        BOOL result;
        UINT current;
        std::vector<UINT> history;
    } steps[] = {
        {"start on page 1", 1, TRUE, 1, {0}},
        {"page 2", 2, TRUE, 2, {0, 1}},
        {"repeated page", 2, TRUE, 2, {0, 1}},
        {"unknown page", 15, FALSE, 2, {0, 1, 2}},
        {"back to the page just left", 0xFFFF, TRUE, 2, {0, 1}},
        {"page 8", 8, TRUE, 8, {0, 1, 2}},
    };
    for (const Step& s : steps) {
        // Going back is a command without a success value to compare, so ok keeps TRUE and those
        // rows must expect TRUE.
        BOOL ok = TRUE;
        if (s.id == 0xFFFF)
            frame->SendMessage(WM_COMMAND, ID_BACK, 0);
        else
            ok = frame->ShowPage(s.id, FALSE);
        EXPECT_EQ(ok, s.result) << s.what;
        EXPECT_EQ(frame->GetCurrentPage(), s.current) << s.what;
        EXPECT_EQ(History(), s.history) << s.what;
    }
    // Back over a page that fails now: its entry is used up, the shown page stays.
    frame->broken = {2};
    frame->SendMessage(WM_COMMAND, ID_BACK, 0);
    EXPECT_EQ(frame->GetCurrentPage(), 8u);
    EXPECT_EQ(History(), (std::vector<UINT>{0, 1}));
    EXPECT_EQ(frame->dropped, 1); // the page that could not be shown was deleted
    frame->SendMessage(WM_COMMAND, ID_BACK, 0);
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
}

TEST_F(MainFrameTest, PageCommandsAndTitle) {
    frame->SendMessage(WM_COMMAND, 32790, 0); // "Journal"
    EXPECT_EQ(frame->GetCurrentPage(), 11u);
    frame->SendMessage(WM_COMMAND, 32923, 0); // "Fällig"
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Rechnungszulaufsbuch");
    // Pages 3, 5, 7, 14 and 101 are stored as 1, while 8, 13 and 0 are stored as themselves.
    struct Case {
        UINT page, stored;
    } stores[] = {{3, 1}, {5, 1}, {7, 1}, {14, 1}, {101, 1}, {8, 8}, {13, 13}, {0, 0}};
    for (const Case& c : stores) EXPECT_EQ(PageIdToStore(c.page), c.stored) << c.page;
}

// The numbers the side bar's menu and the pages post; each reaches its page from another one.
TEST_F(MainFrameTest, EveryPageCommandShowsItsPage) {
    const struct {
        UINT command, page;
    } cases[] = {{32773, 0}, {32781, 1}, {32923, 1}, {32817, 2},  {32811, 4},  {32826, 5},  {32824, 6},
                 {32878, 7}, {32791, 8}, {32930, 9}, {32934, 10}, {32790, 11}, {32820, 12}, {32996, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // No command in the table leads to page 13, so a command that did nothing would leave 13
        // showing and fail the check.
        frame->ShowPage(13, TRUE);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(frame->GetCurrentPage(), c.page);
    }
}

TEST_F(MainFrameTest, ObjectsFromAWorkerReachThePageAndAreDeletedForEveryCode) {
    ASSERT_TRUE(frame->ShowPage(1, FALSE));
    std::vector<void*> deleted;
    auto previous = CNewFrame::s_pfnDeleteObject;
    // The hook is a plain function pointer, so its lambda cannot capture; a static pointer leads
    // it to the local list instead.
    static std::vector<void*>* sink;
    sink = &deleted;
    CNewFrame::s_pfnDeleteObject = [](XJsonValue* v) {
        sink->push_back(v);
        XJsonValue::Delete(v);
    };
    // The cloud drive's taker sees live data (53355) only, before the page does.
    static std::vector<std::string>* taken;
    std::vector<std::string> takenTexts;
    taken = &takenTexts;
    SetCloudLiveMessageTaker([](const XJsonValue& v) { taken->push_back(v.Get("text").ToString().str()); });
    XJsonValue value;
    value.AddString("text", "Hallo");
    std::thread worker([&] {
        PostJsonToMainWnd(value); // live data, 53355
        // The receiver takes over this heap copy and releases it through the delete hook, which is
        // why two deletions are expected below.
        GetWindowSink()->PostToMainWindow(WM_DELIVEROBJECT, 53400, LPARAM(new XJsonValue(value)));
        GetWindowSink()->PostToMainWindow(WM_DELIVEROBJECT, 7, 0); // no object: ignored
    });
    // Joining first means all three posts have been made before the frame handles them.
    worker.join();
    Pump();
    EXPECT_EQ(frame->codes, (std::vector<int>{53355, 53400}));
    EXPECT_EQ(deleted.size(), 2u);
    EXPECT_EQ(takenTexts, (std::vector<std::string>{"Hallo"}));
    SetCloudLiveMessageTaker(nullptr);
    // The message box code: shown on the user-interface thread, answered, deleted.
    XJsonValue box;
    box.AddString("html", "<h1>Test</h1>");
    box.AddInt("autoclose", 1);
    int answer = -1;
    // The sender waits for its answer from this thread, so joining before the loop below has
    // served the request would deadlock. The answer is read only after the join.
    std::thread asker([&] { answer = SendJsonToMainWnd(box); });
    while (deleted.size() < 3) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        platform::win::ServePendingSends();
    }
    asker.join();
    EXPECT_GT(answer, 0);
    EXPECT_EQ(frame->codes.size(), 2u); // the box did not go to the page
    // The replacement hook writes to a list local to this test, so it must not stay installed
    // after the return.
    CNewFrame::s_pfnDeleteObject = previous;
}

TEST_F(MainFrameTest, ExitMessageEndsOnlyForTheOwnProgramId) {
    GetProductInfo().programId = 26;
    g_nQuandorMessage = ::RegisterWindowMessage("MSG_QUANDOR");
    // The handle is copied now because the frame must not be used once its window has closed.
    HWND hwnd = frame->m_hWnd;
    // The reply is 1 for a foreign id as well, so only the window's survival tells the two cases
    // apart. Pumping before the check gives a deferred close time to happen.
    EXPECT_EQ(frame->SendMessage(g_nQuandorMessage, 25, 0), 1);
    Pump();
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(frame->SendMessage(g_nQuandorMessage, 26, 0), 1);
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd)); // closed like "Beenden"
    frame = nullptr;
}

} // namespace

// The status bar's "Online" pane follows the online client's flag, as the application registers
// it; without a registered client it is off.
TEST_F(MainFrameTest, TheOnlinePaneFollowsTheOnlineClient) {
    struct Probe : CCmdUI {
        // Stays -1 if the frame never updates the pane, which matches neither expected value.
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    };
    auto pane = [this] {
        Probe probe;
        probe.m_nID = ID_ONLINE_PANE;
        frame->OnCmdMsg(ID_ONLINE_PANE, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.enabled;
    };
    CSqlOnlineClient& client = GetSqlOnlineClient();
    // The client is shared by the whole process, so its flag is saved here and restored at the
    // end.
    const int before = client.m_online;
    struct Case {
        bool registered;
        int online;
        int enabled;
    } cases[] = {{false, 1, 0}, {true, 0, 0}, {true, 1, 1}, {true, 0, 0}};
    // The first row sets the flag to 1 without a registered query and still expects 0. The last
    // row goes from 1 back to 0, showing that the pane does not stay on.
    for (const Case& c : cases) {
        SetOnlineStateQuery(c.registered ? &IsSqlOnlineClientOnline : nullptr);
        client.m_online = c.online;
        EXPECT_EQ(c.enabled, pane()) << c.registered << c.online;
    }
    SetOnlineStateQuery(nullptr);
    client.m_online = before;
}
