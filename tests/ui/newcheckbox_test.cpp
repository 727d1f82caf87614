// The owner-drawn check box: clicks driven by Qt events advance its own state and reach the
// parent as WM_COMMAND(id, 0) only; the caption words and the pictures; data exchange.
#include "platform/win/gdi/recording_dc.h"
#include "ui/newcheckbox.h"
#include "ui/theme.h"
#include "ui/xfont.h"
#include "window_fixture.h"

#include <algorithm>
#include <string>

namespace {

// Tests the owner-drawn check box on a live popup parent that collects the commands it receives.
// Make creates a system button, switches it to owner drawing and subclasses it with the given
// object; Click then sends a Qt press and release to its widget. The state lives in m_checkState,
// which clicks advance, painting reads and DDX_NewCheckBox exchanges with a variable. The painting
// test sets that member by hand and calls DrawItem on a recording DC, so it needs no clicks.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureMarkupGuiApp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                                    160, nullptr, nullptr));
    }
    void TearDown() override {
        // The handle is checked because creation may have failed in SetUp or a test may have
        // destroyed the window.
        if (parent.m_hWnd) parent.DestroyWindow();
        WindowTest_Pump();
    }
    static void WindowTest_Pump() {
        // Several rounds, since handling one event can queue further ones.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // For a child window the menu argument carries the control id. The row comes from id % 4: 301
    // lies at y = 40 and 302 at y = 70, while two ids that are equal modulo 4 would cover each
    // other.
    HWND Make(CNewCheckBox& box, const char* caption, int id, DWORD type = BS_AUTOCHECKBOX) {
        HWND h =
            ::CreateWindowEx(0, "Button", caption, WS_CHILD | WS_VISIBLE | type, 10, 10 + 30 * (id % 4), 200,
                             24, parent.m_hWnd, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        ::SendMessage(h, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
        EXPECT_TRUE(box.SubclassDlgItem(id, &parent));
        return h;
    }
    // Qt reports the buttons held after the event, hence LeftButton for the press and NoButton for
    // the release. Both are delivered synchronously; the pump afterwards lets posted commands
    // reach the parent.
    void Click(HWND h) {
        QWidget* w = platform::win::ClientWidgetOf(h);
        QPointF at(8, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
        WindowTest_Pump();
    }
    CommandParent parent;
};

TEST_F(CheckBoxTest, ClicksAdvanceTheOwnStateAndPostTheBareCommand) {
    CNewCheckBox two, three;
    HWND h2 = Make(two, "Zwei", 301);
    HWND h3 = Make(three, "Drei", 302);
    // With this flag the state runs 0, 1, 2, 0; without it, it alternates between 0 and 1.
    three.m_threeState = 1;
    struct Case {
        HWND h;
        CNewCheckBox* box;
        int states[3];
    } cases[] = {{h2, &two, {1, 0, 1}}, {h3, &three, {1, 2, 0}}};
    for (Case& c : cases) {
        // The parent gathers commands from both boxes, so the count must start from nothing for
        // each.
        parent.commands.clear();
        for (int i = 0; i < 3; ++i) {
            Click(c.h);
            EXPECT_EQ(c.box->m_checkState, c.states[i]) << i;
        }
        ASSERT_EQ(parent.commands.size(), 3u); // no BN_CLICKED with the control's handle among them
        for (auto& [w, l] : parent.commands) {
            // The whole wParam equals the id, so its high word holds no notification code other
            // than zero.
            EXPECT_EQ(w, WPARAM(::GetDlgCtrlID(c.h)));
            EXPECT_EQ(l, 0);
        }
    }
    EXPECT_EQ(::SendMessage(h2, WM_ISNEWCHECKBOX, 0, 0), 1);
}

TEST_F(CheckBoxTest, CaptionWordsPicturesAndColours) {
    CNewCheckBox box;
    HWND h = Make(box, "Alle <b>Rechnungen <blue>zeigen", 303);
    box.m_backColor = 0xF0F0F0;
    // The picture index is the check state plus 6 when enabled and plus 3 when disabled: state 2
    // enabled gives 8, state 1 disabled gives 4.
    struct Case {
        UINT state;
        int check;
        int image;
        COLORREF text;
    } cases[] = {
        {0, 0, 6, box.m_blueTextColor},
        {0, 2, 8, box.m_blueTextColor},
        {ODS_DISABLED, 1, 4, GetThemeColor(24)},
        {ODS_DISABLED, 0, 3, GetThemeColor(24)},
    };
    for (const Case& c : cases) {
        box.m_checkState = c.check;
        HDC hdc = gdi::CreateRecordingDC(200, 24);
        DRAWITEMSTRUCT dis{ODT_BUTTON, 303, 0, ODA_DRAWENTIRE, c.state, h, hdc, RECT{0, 0, 200, 24}, 0};
        box.DrawItem(&dis);
        std::vector<std::string> calls = gdi::RecordedCalls(hdc);
        DeleteDC(hdc);
        // Matches the start of a call only, leaving the position arguments open.
        auto has = [&](const std::string& prefix) {
            return std::any_of(calls.begin(), calls.end(),
                               [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        };
        char want[64];
        snprintf(want, sizeof want, "ImageList_Draw(%d,0,", c.image);
        EXPECT_TRUE(has(want)) << c.image;
        snprintf(want, sizeof want, "SetTextColor(0x%06X)", unsigned(c.text));
        EXPECT_TRUE(has(want)) << c.image;
        EXPECT_TRUE(has("DrawText(\"Alle Rechnungen zeigen\"")); // the words are gone ...
        EXPECT_TRUE(has("SelectFont(Segoe UI,-12,700"));         // ... and the whole caption is bold
        EXPECT_TRUE(has("SetBkColor(0xF0F0F0)"));
    }
    EXPECT_EQ(box.m_font.lfWeight, FW_BOLD); // for good
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, 90);
    EXPECT_EQ(box.m_checkImageSize, tm.tmHeight); // the pictures are as high as a line of text
    // Index 8, used above for state 2, needs at least nine pictures.
    EXPECT_GE(box.m_checkImages.GetImageCount(), 9);
}

TEST_F(CheckBoxTest, DataExchangeWithConvertedAndPlainBoxes) {
    CNewCheckBox box;
    HWND h = Make(box, "Gekoppelt", 304);
    ::CreateWindowEx(0, "Button", "Gew\xF6hnlich", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 100, 200, 24,
                     parent.m_hWnd, reinterpret_cast<HMENU>(intptr_t(305)), nullptr, nullptr);
    // Work off the first painting before the log starts, so that it does not count as a repaint.
    WindowTest_Pump();
    MessageLog log;
    auto paints = [&] { return log.Of(h, {WM_PAINT}).size(); };
    int value = 1;
    {
        CDataExchange load(&parent, FALSE);
        DDX_NewCheckBox(&load, 304, value);
    }
    EXPECT_EQ(box.m_checkState, 1);
    size_t afterFirst = paints();
    EXPECT_GE(afterFirst, 1u); // repainted at once
    {
        CDataExchange load(&parent, FALSE);
        DDX_NewCheckBox(&load, 304, value); // the same value: no repaint
    }
    EXPECT_EQ(paints(), afterFirst);
    // Set without a click or a repaint, to show that saving reads the member, the third state
    // included.
    box.m_checkState = 2;
    {
        CDataExchange save(&parent, TRUE);
        DDX_NewCheckBox(&save, 304, value);
    }
    EXPECT_EQ(value, 2);
    // No check state has this value, so any write to the variable would show.
    int plain = 7;
    {
        CDataExchange save(&parent, TRUE);
        DDX_NewCheckBox(&save, 305, plain); // an ordinary check box exchanges nothing
    }
    EXPECT_EQ(plain, 7);
}

} // namespace
