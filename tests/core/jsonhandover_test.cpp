// Handing JSON values from worker threads to the main window (message 0x33) through the
// main-window stand-in on this test's Qt event loop.
#include "core/jsonhandover.h"
#include "core/mainwndstandin.h"
#include "core/xjsonvalue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Qt keeps references to argc and argv for as long as the application object lives, hence the
// statics. The object is created once and only if there is none yet; a second one is not allowed.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_core";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Runs the event loop until the condition holds (or 5 s pass).
template <class Cond> bool PumpUntil(Cond cond) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Each pass handles events for at most about 10 ms and then sleeps briefly, which leaves the
    // worker time to run. The condition is asked once more at the end, so success in the last pass
    // still counts.
    while (!cond() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

struct RecordingBox : IJsonMessageBox {
    int answer = 6; // IDYES
    std::vector<CString> shown;
    std::thread::id thread;
    int ShowHtmlMessageFromJson(const XJsonValue& request) override {
        shown.push_back(request.Get("html").ToString());
        thread = std::this_thread::get_id();
        return answer;
    }
};

struct RecordingPage : IPageSlot {
    std::vector<std::pair<int, CString>> received;
    bool answer = true;
    // Stores the value as text and does not keep the pointer, so the record stays valid whatever
    // becomes of the value.
    bool RouteToOwnedDialogs(int code, XJsonValue* value) override {
        received.emplace_back(code, value->ToJson());
        return answer;
    }
};

XJsonValue Request(const char* html) {
    XJsonValue v;
    v.AddString("html", html);
    v.AddInt("style", 36);
    return v;
}

// The box and the page are members because the window gets pointers to them; a window local to the
// test body is destroyed before they are.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    RecordingBox box;
    RecordingPage page;
};

TEST_F(HandOverTest, WithoutMainWindowNothingIsHandedOver) {
    SetWindowSink(nullptr);
    XJsonValue v = Request("x");
    EXPECT_EQ(0, PostJsonToMainWnd(v));
    int sent = -1;
    // Without a window the send must return at once. If it waited for an answer, the join below
    // would hang.
    std::thread worker([&] { sent = SendJsonToMainWnd(v); });
    worker.join();
    EXPECT_EQ(0, sent);
}

TEST_F(HandOverTest, SendFromWorkerShowsTheBoxOnTheUiThreadAndReturnsItsButton) {
    CMainWndStandIn frame(&box, &page);
    XJsonValue request = Request("<b>Weiter?</b>");
    std::atomic<int> result{-1};
    std::thread worker([&] { result = SendJsonToMainWnd(request); });
    // The worker is blocked in its send until this thread handles the message, so the loop has to
    // run before the join; the other order would deadlock.
    ASSERT_TRUE(PumpUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(6, result);
    ASSERT_EQ(1u, box.shown.size());
    EXPECT_EQ(CString("<b>Weiter?</b>"), box.shown[0]);
    EXPECT_EQ(std::this_thread::get_id(), box.thread);
    EXPECT_EQ(CString("<b>Weiter?</b>"), request.Get("html").ToString()); // the caller keeps its value
    // On the user-interface thread itself the send is a direct call.
    box.answer = 7;
    EXPECT_EQ(7, SendJsonToMainWnd(request));
}

TEST_F(HandOverTest, PostedValuesReachThePageInOrder) {
    CMainWndStandIn frame(&box, &page);
    std::thread worker([] {
        // Each v is gone before the event loop runs, so a post must take the content with it.
        // Posting does not wait, which is why the join may come before the pumping here.
        for (int i = 0; i < 3; ++i) {
            XJsonValue v;
            v.AddInt("n", i);
            EXPECT_TRUE(PostJsonToMainWnd(v));
        }
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return page.received.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(int(kDeliverPosted), page.received[i].first);
        EXPECT_EQ(CString("{\"n\":") + CString(std::to_string(i)) + "}", page.received[i].second);
    }
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(HandOverTest, OtherCodesGoToThePageAndNullValuesAnswerZero) {
    CMainWndStandIn frame(&box, nullptr);
    EXPECT_EQ(0, frame.OnDeliverObject(kDeliverMessageBox, 0));
    // The test gives the new value away with the call and does not delete it afterwards. This one
    // reaches no page, so only the values 2 and 3 are recorded later.
    EXPECT_EQ(0, frame.OnDeliverObject(12345, reinterpret_cast<LPARAM>(new XJsonValue(1)))); // no page: 0
    frame.SetPage(&page);
    EXPECT_EQ(1, frame.OnDeliverObject(12345, reinterpret_cast<LPARAM>(new XJsonValue(2))));
    page.answer = false;
    EXPECT_EQ(0, frame.OnDeliverObject(12345, reinterpret_cast<LPARAM>(new XJsonValue(3))));
    ASSERT_EQ(2u, page.received.size());
    EXPECT_EQ(12345, page.received[0].first);
    EXPECT_EQ(CString("2"), page.received[0].second);
}

TEST_F(HandOverTest, SenderFailsInsteadOfHangingWhenTheMainWindowGoes) {
    // Held by pointer so that the window can be destroyed while the send is still waiting.
    auto frame = std::make_unique<CMainWndStandIn>(&box, &page);
    std::atomic<int> result{-1};
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        result = SendJsonToMainWnd(Request("nie gezeigt"));
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the send is queued meanwhile
    XJsonValue posted = Request("auch nie");
    EXPECT_TRUE(PostJsonToMainWnd(posted));
    frame.reset(); // destroyed before the event loop ran: the queued values are deleted
    worker.join();
    // Destroying the window has to release the waiting worker with 0, otherwise the join above
    // would not return.
    EXPECT_EQ(0, result);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(page.received.empty());
    EXPECT_EQ(0, PostJsonToMainWnd(posted));
    // Runs events that may still be queued, now that the window is gone.
    QCoreApplication::processEvents();
}

} // namespace
