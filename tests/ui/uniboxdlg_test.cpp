// The message box: buttons, captions, default button and results by style; the text with its
// icon and heading rule; growing for long texts; the auto-close countdown driven tick by tick;
// requests from a worker thread answered on the user-interface thread; the file-error box
// through the registered sink; and a picture of a box in the build folder.
#include "core/backgroundcall.h"
#include "core/fileerrorbox.h"
#include "core/mainwndstandin.h"
#include "core/xjsonvalue.h"
#include "markup_fixture.h"
#include "platform/win/window.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/newhtmlctrl.h"
#include "ui/uniboxdlg.h"
#include "ui/unimessageboxsink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// What a box looked like once it was up.
struct Seen {
    std::vector<int> shown;          // button ids shown, in order 1, 2, 3
    std::vector<std::string> labels; // their captions
    std::vector<RECT> rects;         // their rectangles in the dialog's client area
    RECT client{};
    // In screen coordinates, unlike the button rectangles; used for the height of the whole box.
    RECT window{};
    int defId = 0;
    int focusId = 0;
    std::string text;
    bool countdownShown = false;
    std::string countdown;
    UINT style = 0;
    // Taken inside the hook, so it tells which thread built the box and not which one asked for
    // it.
    bool onUiThread = false;
};

// GetWindowRect answers in screen coordinates. MapWindowPoints then treats the rectangle as two
// points and moves both into the dialog's client area.
RECT ChildRect(HWND dlg, int id) {
    RECT r{};
    HWND c = GetDlgItem(dlg, id);
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Texts longer than 2047 characters are cut off. The zeroed buffer gives an empty string when
// nothing is copied.
std::string WindowText(HWND h) {
    char buf[2048] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Takes a full snapshot because the windows are gone by the time the message box call returns to
// the test.
Seen Look(CUniBoxDlg* box) {
    Seen s;
    HWND dlg = box->m_hWnd;
    for (int id : {kUniBoxButton1, kUniBoxButton2, kUniBoxButton3}) {
        HWND b = GetDlgItem(dlg, id);
        // Reads the control's own style bit. IsWindowVisible would also ask whether the parents
        // are visible, and so would depend on the box itself being on screen.
        if (!(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE)) continue;
        s.shown.push_back(id);
        s.labels.push_back(WindowText(b));
        s.rects.push_back(ChildRect(dlg, id));
    }
    GetClientRect(dlg, &s.client);
    GetWindowRect(dlg, &s.window);
    // The low word is the button id; the high word holds a flag that says there is a default
    // button.
    s.defId = LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0));
    s.focusId = GetDlgCtrlID(GetFocus());
    s.text = WindowText(GetDlgItem(dlg, kUniBoxText));
    s.countdownShown = GetWindowLong(GetDlgItem(dlg, kUniBoxCountdown), GWL_STYLE) & WS_VISIBLE;
    s.countdown = WindowText(GetDlgItem(dlg, kUniBoxCountdown));
    s.style = box->m_style;
    s.onUiThread = platform::win::IsUiThread();
    return s;
}

// Sends the key to whichever control has the focus, so the dialog's own keyboard handling decides
// what Enter and Escape do.
void Key(int key) {
    QTest::keyClick(platform::win::ClientWidgetOf(GetFocus()), Qt::Key(key));
}

// Every box shown while it lives is looked at and then answered by `act` from inside its
// modal loop.
class BoxDriver {
public:
    // The hook takes the snapshot at once but puts the answer off with a zero timer, so that `act`
    // runs when the modal loop is turning. There is one hook for the whole class: a later driver
    // replaces an earlier one. It holds `this`, so the driver has to outlive the boxes it answers.
    explicit BoxDriver(std::function<void(CUniBoxDlg*)> act) : m_act(std::move(act)) {
        EnsureMarkupGuiApp();
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            seen.push_back(Look(box));
            QTimer::singleShot(0, [this, box] { m_act(box); });
        };
    }
    ~BoxDriver() { CUniBoxDlg::InitHook() = nullptr; }
    // One entry for each box, in the order they came up.
    std::vector<Seen> seen;

private:
    std::function<void(CUniBoxDlg*)> m_act;
};

// Keeps the user-interface thread handling events while it waits for something a worker does. It
// gives up after ten seconds, and the last call of `done` decides the result.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(UniBox, ButtonsCaptionsDefaultsAndResults) {
    enum Action { Enter, Escape, Click1, Click2, Click3 };
    struct Case {
        const char* name;
        // The low digit selects the button set, the next one the icon and the third the default
        // button. 0x131 is therefore set 1, icon 0x30 and the second button as default.
        UINT style;
        const char* captions; // nullptr: HtmlMessageBox
        std::vector<std::string> labels;
        int defId;
        Action action;
        int result;
    };
    const int b1 = kUniBoxButton1, b2 = kUniBoxButton2, b3 = kUniBoxButton3;
    const Case cases[] = {
        {"one OK at the right", 0, nullptr, {"OK"}, b1, Enter, IDOK},
        {"Escape cancels", 0, nullptr, {"OK"}, b1, Escape, IDCANCEL},
        {"set 2 behaves like 0", 2, nullptr, {"OK"}, b1, Click1, IDOK},
        {"set 5 behaves like 0", 5, nullptr, {"OK"}, b1, Enter, IDOK},
        {"OK and Abbrechen", 1, nullptr, {"OK", "Abbrechen"}, b1, Click2, IDCANCEL},
        {"Ja and Nein", 4, nullptr, {"Ja", "Nein"}, b1, Click1, IDYES},
        {"Nein as the default", 0x104, nullptr, {"Ja", "Nein"}, b2, Enter, IDNO},
        {"Ja, Nein, Abbrechen", 3, nullptr, {"Ja", "Nein", "Abbrechen"}, b1, Click3, IDCANCEL},
        {"0x131: Abbrechen as the default", 0x131, nullptr, {"OK", "Abbrechen"}, b2, Enter, IDCANCEL},
        {"a hidden default falls back to button 1", 0x200, nullptr, {"OK"}, b1, Enter, IDOK},
        {"own captions on all three",
         3,
         "Speichern|Nicht speichern und schlie\xDF"
         "en|Zur\xFC"
         "ck",
         {"Speichern",
          "Nicht speichern und schlie\xDF"
          "en",
          "Zur\xFC"
          "ck"},
         b1,
         Click2,
         IDNO},
        {"own caption with one button", 0, "Weiter|Egal|Auch egal", {"Weiter"}, b1, Click1, IDOK},
    };
    for (const Case& c : cases) {
        // A driver for each case, so `seen` holds exactly the box of that case.
        BoxDriver driver([&](CUniBoxDlg* box) {
            switch (c.action) {
            case Enter:
                Key(Qt::Key_Return);
                break;
            case Escape:
                Key(Qt::Key_Escape);
                break;
            default: {
                int id = c.action == Click1 ? b1 : c.action == Click2 ? b2 : b3;
                ::SendMessage(GetDlgItem(box->m_hWnd, id), BM_CLICK, 0, 0);
            }
            }
        });
        // The result depends on the button set and the button, not on the caption: "Nicht
        // speichern und schließen" is the second button of set 3 and gives IDNO.
        int result =
            c.captions ? HtmlQuestionBox("Frage?", c.captions, c.style) : HtmlMessageBox("Hinweis", c.style);
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(driver.seen.size(), 1u) << c.name;
        const Seen& s = driver.seen[0];
        EXPECT_EQ(s.labels, c.labels) << c.name;
        EXPECT_EQ(s.defId, c.defId) << c.name;
        // The default button also has to hold the focus, otherwise Enter and the space bar would
        // answer differently.
        EXPECT_EQ(s.focusId, c.defId) << c.name;
        // Right-aligned, 10 pixels apart and 10 from the right edge.
        ASSERT_FALSE(s.rects.empty());
        EXPECT_EQ(s.rects.back().right, s.client.right - 10) << c.name;
        for (size_t i = 1; i < s.rects.size(); ++i) {
            EXPECT_EQ(s.rects[i].left, s.rects[i - 1].right + 10) << c.name;
            EXPECT_EQ(s.rects[i].top, s.rects[0].top) << c.name;
        }
    }
}

TEST(UniBox, AWideCaptionWidensItsButton) {
    BoxDriver narrow([](CUniBoxDlg* box) { box->EndDialog(IDOK); });
    HtmlQuestionBox("x", "Ja|Nein", 4);
    // Takes over the hook while `narrow` is still alive. Each driver keeps its own list, so both
    // boxes can be compared afterwards.
    BoxDriver wide([](CUniBoxDlg* box) { box->EndDialog(IDOK); });
    HtmlQuestionBox("x", "Ja, und alle weiteren Rechnungen auch|Nein", 4);
    const RECT& a = narrow.seen[0].rects[0];
    const RECT& b = wide.seen[0].rects[0];
    EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);
    EXPECT_GT(b.right - b.left, 2 * (a.right - a.left));
    // The neighbour is laid out from the widened edge, so the 10-pixel gap stays.
    EXPECT_EQ(wide.seen[0].rects[1].left, b.right + 10);
}

TEST(UniBox, IconsIndentsAndTheHeadingRule) {
    struct IconCase {
        UINT style;
        int icon;
    };
    // The icon depends on the style's second digit. A digit without an entry of its own, such as 0
    // or 5, gets icon 30, the same as 0x30.
    const IconCase icons[] = {{0x10, 29}, {0x20, 28}, {0x30, 30}, {0x40, 2}, {0x80, 27}, {0, 30}, {0x50, 30}};
    for (const IconCase& c : icons) EXPECT_EQ(CUniBoxDlg::IconForStyle(c.style), c.icon) << c.style;

    BoxDriver driver([](CUniBoxDlg* box) { box->EndDialog(IDOK); });
    const char* text = "<strong>Gespeichert</strong><br>Die Rechnung ist da.<br>Weiter?";
    HtmlMessageBox(text, 0x40);
    HtmlQuestionBox(text, "", 0x40);
    HtmlMessageBox("Nur <strong>eine</strong> Zeile", 0x10);
    ASSERT_EQ(driver.seen.size(), 3u);
    // A leading strong line becomes a heading here, followed by an empty line. Each new line
    // repeats the 45-pixel tab so that the text stays clear of the icon.
    EXPECT_EQ(
        driver.seen[0].text,
        "<img2><tab45><h1>Gespeichert</h1><br><tab45><br><tab45>Die Rechnung ist da.<br><tab45>Weiter?<br>");
    // The question box keeps the strong tag as it is and adds no empty line, even though its
    // captions are empty.
    EXPECT_EQ(
        driver.seen[1].text,
        "<img2><tab45><strong>Gespeichert</strong><br><tab45>Die Rechnung ist da.<br><tab45>Weiter?<br>");
    // Strong words in the middle of a line are no heading and stay unchanged.
    EXPECT_EQ(driver.seen[2].text, "<img29><tab45>Nur <strong>eine</strong> Zeile<br>");
}

TEST(UniBox, LongTextsGrowTheBoxByAtMost250Pixels) {
    BoxDriver driver([](CUniBoxDlg* box) { box->EndDialog(IDOK); });
    HtmlMessageBox("Kurz", 0);
    CString medium, huge;
    for (int i = 0; i < 6; ++i) medium += "Eine Zeile<br>";
    // Sixty lines need more than the 250 extra pixels, so this box stops at the limit; the six
    // lines above grow it by less than that.
    for (int i = 0; i < 60; ++i) huge += "Eine Zeile<br>";
    HtmlMessageBox(medium, 0);
    HtmlMessageBox(huge, 0);
    ASSERT_EQ(driver.seen.size(), 3u);
    auto height = [](const Seen& s) { return s.window.bottom - s.window.top; };
    // Growth is measured against the one-line box, which keeps the check independent of font and
    // frame sizes.
    int base = height(driver.seen[0]);
    EXPECT_GT(height(driver.seen[1]), base);
    EXPECT_LT(height(driver.seen[1]), base + 250);
    EXPECT_EQ(height(driver.seen[2]), base + 250);
    // The buttons moved down with the text.
    EXPECT_EQ(driver.seen[2].rects[0].top, driver.seen[0].rects[0].top + 250);
}

TEST(UniBox, CountdownTicksToTheDefaultButtonOrStopsOnAClick) {
    std::vector<std::string> lines;
    BoxDriver expire([&](CUniBoxDlg* box) {
        // Ticks are sent by hand. After the first the line reads 4 seconds and after the fourth 1,
        // which is why lines[3] has the singular "Sekunde". The fifth ends the box.
        for (int tick = 0; tick < 5; ++tick) {
            box->SendMessage(WM_TIMER, 0, 0);
            lines.push_back(WindowText(GetDlgItem(box->m_hWnd, kUniBoxCountdown)));
        }
    });
    // Style 0x104 is Ja and Nein with the second as default, so running out gives IDNO without any
    // click.
    EXPECT_EQ(HtmlMessageBox("Gleich geht es weiter", 0x104, 5), IDNO);
    ASSERT_EQ(expire.seen.size(), 1u);
    EXPECT_TRUE(expire.seen[0].countdownShown);
    EXPECT_EQ(expire.seen[0].countdown, "<link>Automatisch in 5 Sekunden</link>");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "<link>Automatisch in 1 Sekunde</link>");
    // The countdown line sits below the buttons, 45 pixels in from the left.
    RECT line{};
    BoxDriver look([&](CUniBoxDlg* box) {
        // Measured while the box is up, because the control's window is gone once the call
        // returns.
        line = ChildRect(box->m_hWnd, kUniBoxCountdown);
        box->EndDialog(IDOK);
    });
    // Starting at one second checks that the first text is in the singular too, not just the texts
    // after a tick.
    HtmlMessageBox("x", 0, 1);
    EXPECT_EQ(look.seen[0].countdown, "<link>Automatisch in 1 Sekunde</link>");
    EXPECT_EQ(line.top, look.seen[0].rects[0].bottom + 1);
    EXPECT_GE(line.left, 45);

    // A click on the line stops the countdown: later ticks do nothing, the user answers.
    bool hidden = false;
    BoxDriver stop([&](CUniBoxDlg* box) {
        CHtmlTextCtrl* ctrl = box->GetCountdownControl();
        ASSERT_NE(ctrl, nullptr);
        RECT client{};
        ctrl->GetClientRect(&client);
        MarkupCanvas canvas(client.right, client.bottom);
        ctrl->Paint(&canvas.dc, client, false); // lays the link out as the screen would
        ASSERT_GT(ctrl->GetLinkAreas().GetSize(), 0);
        const RECT& r = ctrl->GetLinkAreas().GetRect(0);
        // Aims at the middle of the link's area. The button goes down and up at the same point,
        // which together make a click on the link.
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        ctrl->SendMessage(WM_LBUTTONUP, 0, at);
        // Leaves the click time to take effect before the state is read.
        QTimer::singleShot(0, [box, &hidden] {
            hidden = !box->GetCountdownControl()->IsWindowVisible() && box->m_timerId == 0;
            // Three ticks are more than the two seconds the countdown had, so a countdown still
            // running would have ended the box here.
            for (int tick = 0; tick < 3; ++tick) box->SendMessage(WM_TIMER, 0, 0);
            QTimer::singleShot(
                0, [box] { ::SendMessage(GetDlgItem(box->m_hWnd, kUniBoxButton1), BM_CLICK, 0, 0); });
        });
    });
    EXPECT_EQ(HtmlMessageBox("Warten", 4, 2), IDYES);
    // Ja is also what an expired countdown would have answered, so this flag is what shows that
    // the click stopped it.
    EXPECT_TRUE(hidden);
}

// Runs on the worker thread. `answer` points to an atomic, since the test's thread reads it; the
// stop flag is not used. The call returns when the box has been answered.
int AskingJob(void* answer, const std::atomic<bool>*) {
    *static_cast<std::atomic<int>*>(answer) = HtmlQuestionBox("Vom Arbeiter", "Ja|Nein", 4);
    return 0;
}

TEST(UniBox, AWorkersBoxIsShownWhileTheUserInterfaceWaitsForTheWorker) {
    // Declared before the main window that holds a pointer to it, and so destroyed after it.
    CUniMessageBoxSink sink;
    BoxDriver driver(
        [](CUniBoxDlg* box) { ::SendMessage(GetDlgItem(box->m_hWnd, kUniBoxButton1), BM_CLICK, 0, 0); });
    CMainWndStandIn mainWnd(&sink, nullptr);
    std::atomic<int> answer{0};
    {
        // The block's end destroys the call object while the worker is still asking. The waiting
        // thread has to go on serving box requests there, otherwise each side would wait for the
        // other.
        CBackgroundCall call;
        ASSERT_TRUE(call.Start(AskingJob, &answer));
    } // the owner goes away and waits for the job, which waits for its box
    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_TRUE(driver.seen[0].onUiThread);
}

TEST(UniBox, WorkerRequestsAreAnsweredOnTheUserInterfaceThread) {
    CUniMessageBoxSink sink;
    BoxDriver driver(
        [](CUniBoxDlg* box) { ::SendMessage(GetDlgItem(box->m_hWnd, kUniBoxButton2), BM_CLICK, 0, 0); });
    {
        CMainWndStandIn mainWnd(&sink, nullptr);
        std::atomic<int> answer{0};
        // The box results are not 0, so 0 can mean "no answer yet" in the loop below.
        std::thread worker([&] { answer = HtmlQuestionBox("Vom Arbeiter", "Ja|Nein", 4); });
        // Joining straight away would block the thread that has to show the box. The queue is
        // worked off first and the worker joined once its answer is there.
        EXPECT_TRUE(PumpUntil([&] { return answer != 0; }));
        worker.join();
        EXPECT_EQ(answer, IDNO);
        ASSERT_EQ(driver.seen.size(), 1u);
        EXPECT_TRUE(driver.seen[0].onUiThread);
        EXPECT_EQ(driver.seen[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
    }
    // Without a main window a worker's box answers 2 at once and nothing is shown.
    int answer = 0;
    // A plain int is enough this time, because join comes before the read. The main window went
    // with the block above, so there is nobody to pass the request to.
    std::thread worker([&] { answer = HtmlMessageBox("Niemand da", 4); });
    worker.join();
    EXPECT_EQ(answer, IDCANCEL);
    // Still the one box from the first half: the second request did not open another.
    EXPECT_EQ(driver.seen.size(), 1u);
}

TEST(UniBox, RequestObjectsReadStyleAndSeconds) {
    BoxDriver driver([](CUniBoxDlg* box) { box->EndDialog(IDOK); });
    struct Case {
        const char* json;
        UINT style;
        std::vector<std::string> labels;
        bool countdown;
    };
    // Numbers may come as strings: "260" is 0x104, so Ja and Nein with Nein as default. A missing
    // style reads as 48, the 0x30 icon with a single OK. A missing or zero autoclose shows no
    // countdown.
    const Case cases[] = {
        {R"({"html":"a","style":"260","autoclose":"3"})", 0x104, {"Ja", "Nein"}, true},
        {R"({"html":"a"})", 48, {"OK"}, false},
        {R"({"html":"a","buttons":"Los|Halt","style":1,"autoclose":0})", 1, {"Los", "Halt"}, false},
    };
    for (const Case& c : cases) {
        XJsonValue request;
        ASSERT_TRUE(request.Parse(c.json));
        ShowHtmlMessageFromJson(request);
        // One driver sees all three boxes, so the last entry belongs to the current case.
        const Seen& s = driver.seen.back();
        EXPECT_EQ(s.style, c.style) << c.json;
        EXPECT_EQ(s.labels, c.labels) << c.json;
        EXPECT_EQ(s.countdownShown, c.countdown) << c.json;
    }
}

TEST(UniBox, FileErrorsReachTheBoxThroughTheSink) {
    CUniMessageBoxSink sink;
    // File errors find the box through this registration. It is taken back before the sink goes
    // out of scope, so that no pointer to it remains.
    sink.Register();
    BoxDriver driver([](CUniBoxDlg* box) {
        Key(Qt::Key_Return);
        (void)box;
    });
    // The folder is not there, so opening the file fails whatever rights the user has.
    QString missing = QDir::temp().absoluteFilePath("zulauf-no-such-folder/rechnung.pdf");
    CFile file;
    EXPECT_FALSE(file.Open(missing.toLocal8Bit().constData(), CFile::modeRead));
    ShowFileError(missing.toLocal8Bit().constData());
    sink.Unregister();
    ASSERT_EQ(driver.seen.size(), 1u);
    const Seen& s = driver.seen[0];
    EXPECT_EQ(s.style, 48u);
    EXPECT_EQ(s.labels, std::vector<std::string>{"OK"});
    EXPECT_NE(s.text.find("<h1>Dateifehler</h1>"), std::string::npos) << s.text;
    // The message has to name the full path, not just the file.
    EXPECT_NE(s.text.find(missing.toStdString()), std::string::npos) << s.text;
}

TEST(UniBox, PictureOfABoxInTheBuildFolder) {
    QString path = QDir::current().absoluteFilePath("message_box.png");
    QImage image;
    BoxDriver driver([&](CUniBoxDlg* box) {
        // Paints what is still pending, so that the picture does not show a half-drawn box.
        box->UpdateWindow();
        image = platform::win::FrameWidgetOf(box->m_hWnd)->grab().toImage();
        box->EndDialog(IDOK);
    });
    // 0x23 is the three-button set with icon 0x20, and the 30 seconds bring the countdown line
    // into the picture as well.
    HtmlQuestionBox(
        "<h1>Rechnung speichern?</h1><br>Die Rechnung <b>2026-0412</b> von M\xFCller & S\xF6hne wurde "
        "ge\xE4ndert.<br>Sollen die \xC4nderungen gespeichert werden?",
        "Speichern|Verwerfen|Abbrechen", 0x23, 30);
    // The image is filled from inside the modal loop; it stays null if no box came up.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(path, "PNG"));
    std::fprintf(stderr, "message box written to %s\n", path.toLocal8Bit().constData());
}

} // namespace
