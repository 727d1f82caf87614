// The window layer's message box and the class library's AfxMessageBox on top of it: a dialog
// run in the layer's modal loop, answered through real key input.
#include "wintest.h"

#include "platform/mfc/afxmessagebox.h"
#include "platform/win/window.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

using namespace wintest;

namespace {

struct Child {
    HWND hwnd;
    std::string text;
    RECT rect; // in the box's client coordinates
};

// Siblings come in the window layer's own order, beginning with the first child. The buffer holds
// 4095 characters plus the terminator, and longer text would be cut and no longer match in Find.
// The long text of the wrapping test has 43 + 30 * 44 = 1363 characters, so it fits.
std::vector<Child> ChildrenOf(HWND box) {
    std::vector<Child> out;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[4096] = {};
        GetWindowText(c, text, sizeof text);
        RECT r;
        GetWindowRect(c, &r);
        // A null source window means screen coordinates, which is what GetWindowRect delivers. The
        // count of 2 converts the RECT as two points, its top left and bottom right corners.
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        out.push_back({c, text, r});
    }
    return out;
}

// The target is looked up at the moment of the call, so a Tab that moves the focus sends the
// following key to the newly focused button.
void Key(int key) {
    QTest::keyClick(Client(GetFocus()), Qt::Key(key));
}

// What the box looked like while it ran.
struct Seen {
    // The defaults of the loop depth and the owner's state are the opposite of what the tests
    // expect, so a record that was never filled in fails those checks.
    HWND box = nullptr;
    int loopDepth = 0;
    bool ownerEnabled = true;
    HWND boxOwner = nullptr;
    std::string caption;
    std::vector<Child> children;
    RECT client{};
};

class MessageBoxTest : public WinTest {
protected:
    // The owner is made active because the class library test names no owner and still expects
    // this window to be the box's owner.
    void SetUp() override {
        owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {50, 50, 650, 450});
        SetActiveWindow(owner);
        Pump();
    }
    // Runs `show` while a timer inside the box's loop records the box and then drives it.
    int Run(const std::function<int()>& show, const std::function<void(HWND)>& drive) {
        // The timer and the lambda's references live on this stack frame. That is enough because
        // show() returns only after the box has been answered, and the timer fires inside that
        // call.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The box's handle is not returned by the call that shows it, so it is picked up as
            // the active window while its loop runs.
            seen.box = GetActiveWindow();
            seen.loopDepth = platform::win::ModalLoopDepth();
            seen.ownerEnabled = IsWindowEnabled(owner);
            seen.boxOwner = GetWindow(seen.box, GW_OWNER);
            char caption[128] = {};
            GetWindowText(seen.box, caption, sizeof caption);
            seen.caption = caption;
            seen.children = ChildrenOf(seen.box);
            GetClientRect(seen.box, &seen.client);
            // Driving comes last because it may close the box or destroy its owner, after which
            // nothing could be read from the window any more.
            drive(seen.box);
        });
        // A zero timeout fires only once an event loop runs, so starting it before show() makes
        // the box's own loop deliver it.
        timer.start(0);
        return show();
    }
    // Needs an exact match and returns the first one. The pointer goes into seen.children and
    // dangles once seen is assigned again.
    const Child* Find(const std::string& text) const {
        for (const Child& c : seen.children)
            if (c.text == text) return &c;
        return nullptr;
    }
    HWND owner = nullptr;
    Seen seen;
};

TEST_F(MessageBoxTest, ButtonSetsAnswerTheirKeys) {
    // Keys are pressed in order and the last one must close the box. Buttons lists captions that
    // must be present; extra ones are not checked.
    struct Case {
        const char* name;
        UINT type;
        std::vector<int> keys;
        int answer;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"OK with Return", MB_OK, {Qt::Key_Return}, IDOK, {"OK"}},
        {"OK with Escape", MB_OK | MB_ICONINFORMATION, {Qt::Key_Escape}, IDOK, {"OK"}},
        {"OK/Cancel with Return", MB_OKCANCEL, {Qt::Key_Return}, IDOK, {"OK", "Abbrechen"}},
        {"OK/Cancel with Escape",
         MB_OKCANCEL | MB_ICONQUESTION,
         {Qt::Key_Escape},
         IDCANCEL,
         {"OK", "Abbrechen"}},
        {"Yes/No with Return", MB_YESNO, {Qt::Key_Return}, IDYES, {"Ja", "Nein"}},
        // Escape does not answer a Yes/No box; the second button does.
        {"Yes/No ignores Escape",
         MB_YESNO | MB_ICONERROR,
         {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Space},
         IDNO,
         {"Ja", "Nein"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, a case whose timer did not fire could pass on the record of the case
        // before it.
        seen = {};
        int answer = Run([&] { return MessageBox(owner, "Eine Frage", "Titel", c.type); },
                         [&](HWND) {
                             // With Escape, Tab and Space the expected visibility is 1 < 3, 2 < 3
                             // and 3 < 3: the box survives Escape and Tab, and Space on the second
                             // button closes it.
                             for (size_t i = 0; i < c.keys.size(); ++i) {
                                 Key(c.keys[i]);
                                 // Only the last key ends the box.
                                 EXPECT_EQ(bool(IsWindowVisible(seen.box)), i + 1 < c.keys.size()) << i;
                             }
                         });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.loopDepth, 1);
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_EQ(seen.boxOwner, owner);
        EXPECT_EQ(seen.caption, "Titel");
        for (const std::string& b : c.buttons) EXPECT_TRUE(Find(b)) << b;
        // The handle is still the recorded one, so this shows that the box is destroyed and not
        // just hidden when the call returns.
        EXPECT_FALSE(IsWindow(seen.box));
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxTest, LongTextWrapsAndEveryPartLiesInsideTheBox) {
    std::string text = "Die Datei konnte nicht gespeichert werden.\n";
    for (int i = 0; i < 30; ++i) text += "Ein langer Satz, der umbrochen werden muss. ";
    Run([&] { return MessageBox(owner, text.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION); },
        [&](HWND box) {
            // For people to look at: the box as the user sees it.
            QImage shot = platform::win::FrameWidgetOf(box)->grab().toImage();
            EXPECT_TRUE(shot.save("messagebox.png", "PNG"));
            // Ends the loop without a key. The answer is dropped, since this test is about layout
            // only.
            EndDialog(box, IDOK);
        });
    // The call passed a null caption, for which the box shows its default title.
    EXPECT_EQ(seen.caption, "Fehler");
    const Child* body = Find(text);
    const Child* ok = Find("OK");
    // Both pointers are dereferenced below, so the test has to stop here if either is null.
    ASSERT_TRUE(body && ok);
    EXPECT_GT(body->rect.bottom - body->rect.top, 40) << "wrapped onto several lines";
    EXPECT_GE(ok->rect.top, body->rect.bottom) << "buttons below the text";
    for (const Child& c : seen.children) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_GT(c.rect.right, c.rect.left);
        EXPECT_GE(c.rect.left, 0);
        EXPECT_GE(c.rect.top, 0);
        EXPECT_LE(c.rect.right, seen.client.right);
        EXPECT_LE(c.rect.bottom, seen.client.bottom);
    }
}

// No key is pressed: destroying the owner from inside the loop must end the loop by itself and
// count as a refusal.
TEST_F(MessageBoxTest, BoxWhoseOwnerGoesAwayAnswersNo) {
    int answer = Run([&] { return MessageBox(owner, "Weiter?", "Titel", MB_YESNO); },
                     [&](HWND) { DestroyWindow(owner); });
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(IsWindow(seen.box));
}

TEST_F(MessageBoxTest, ClassLibraryBoxWithoutHandlerRunsTheLayersBox) {
    // The handler is shared by the whole process. It is cleared so that the call falls through to
    // the layer's box, and put back before the checks.
    AfxMessageBoxHandler previous = AfxSetMessageBoxHandler(nullptr);
    int answer =
        Run([&] { return AfxMessageBox("Bitte eine Zahl eingeben.", MB_OKCANCEL | MB_ICONEXCLAMATION); },
            [&](HWND) { Key(Qt::Key_Escape); });
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(seen.loopDepth, 1);
    EXPECT_EQ(seen.boxOwner, owner);
    EXPECT_TRUE(Find("Bitte eine Zahl eingeben."));
}

} // namespace
