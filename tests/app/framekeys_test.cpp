// The main window's keys (accelerator table 128, loaded with the frame as the program loads
// it): pressed on the control with the focus, as the keyboard gives them. F6 and Shift+F6 move
// between the side bar and the page, Ctrl+N is the page's "Neue Rechnung", the edit keys reach
// the field with the focus, and a dialog's keys stay the dialog's.
#include "mainframepage.h"
#include "tests/store/fakeservices.h"
#include "tests/store/invoicefixture.h"

#include "resources/resource.h"

#include <QApplication>
#include <QTest>

namespace {

class FrameKeysTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        OpenFrame(1280, 860);
        frame->m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
        ASSERT_NE(frame->m_hAccelTable, nullptr);
        Command(ID_PAGE_OPEN);
        ::SetFocus(frame->m_pChildFrame->m_pPage->m_hWnd);
        Pump();
    }
    void TearDown() override {
        CloseFrame();
        InvoiceFolder::TearDown();
    }
    // A key pressed and released on the widget with the keyboard focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        if (!w) w = platform::win::ClientWidgetOf(::GetFocus());
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
        Pump();
    }
    bool FocusIn(HWND pane) const {
        const HWND focus = ::GetFocus();
        return focus && (focus == pane || ::IsChild(pane, focus));
    }
    HWND SideBar() const { return frame->m_wndSideBar.m_hWnd; }
    HWND Page() const { return frame->m_pChildFrame->m_pPage->m_hWnd; }
    static std::string Text(HWND h) {
        char text[256] = {};
        ::GetWindowText(h, text, sizeof text);
        return text;
    }
};

TEST_F(FrameKeysTest, F6AndShiftF6MoveBetweenTheSideBarAndThePage) {
    ASSERT_TRUE(FocusIn(Page()));
    const struct {
        Qt::KeyboardModifiers mods;
        bool inSideBar;
    } steps[] = {{Qt::NoModifier, true},
                 {Qt::NoModifier, false},
                 {Qt::ShiftModifier, true},
                 {Qt::ShiftModifier, false}};
    for (const auto& s : steps) {
        Press(Qt::Key_F6, s.mods);
        EXPECT_EQ(FocusIn(SideBar()), s.inSideBar) << (s.mods ? "Shift+F6" : "F6");
        EXPECT_EQ(FocusIn(Page()), !s.inSideBar);
    }
}

TEST_F(FrameKeysTest, CtrlNOpensTheNewInvoiceDialogOfThePage) {
    FakeDialogs dialogs; // cancels
    Press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0], "Rechnung");
    Press(Qt::Key_N); // without Ctrl it is no command
    EXPECT_EQ(dialogs.calls.size(), 1u);
    Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.calls.size(), 1u) << "Ctrl+Shift+N is another key";
}

// The side bar's search field with the focus: the edit keys of the table cut, copy, paste and
// undo in it, both spellings of each.
TEST_F(FrameKeysTest, TheEditKeysWorkInTheFieldWithTheFocus) {
    Press(Qt::Key_F6);
    const HWND field = ::GetFocus();
    ASSERT_TRUE(FocusIn(SideBar()));
    QTest::keyClicks(QApplication::focusWidget(), "Lieferant");
    Pump();
    ASSERT_EQ(Text(field), "Lieferant");
    const struct {
        const char* what;
        bool selectAll;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* typed; // typed after the key
        const char* text;
    } steps[] = {
        {"Ctrl+X", true, Qt::Key_X, Qt::ControlModifier, nullptr, ""},
        {"Ctrl+Z", false, Qt::Key_Z, Qt::ControlModifier, nullptr, "Lieferant"},
        {"Shift+Delete", true, Qt::Key_Delete, Qt::ShiftModifier, nullptr, ""},
        {"Shift+Insert", false, Qt::Key_Insert, Qt::ShiftModifier, nullptr, "Lieferant"},
        {"Ctrl+V", false, Qt::Key_V, Qt::ControlModifier, nullptr, "LieferantLieferant"},
        {"Alt+Backspace", false, Qt::Key_Backspace, Qt::AltModifier, nullptr, "Lieferant"},
        {"Ctrl+C", true, Qt::Key_C, Qt::ControlModifier, nullptr, "Lieferant"},
        {"Ctrl+V after Ctrl+C", false, Qt::Key_V, Qt::ControlModifier, nullptr, "Lieferant"},
        {"a new text", true, Qt::Key_Delete, Qt::NoModifier, "Rechnung", "Rechnung"},
        {"Ctrl+Insert", true, Qt::Key_Insert, Qt::ControlModifier, nullptr, "Rechnung"},
        {"paste the copy", false, Qt::Key_End, Qt::NoModifier, nullptr, "Rechnung"},
        {"Shift+Insert at the end", false, Qt::Key_Insert, Qt::ShiftModifier, nullptr, "RechnungRechnung"},
    };
    for (const auto& s : steps) {
        if (s.selectAll) ::SendMessage(field, EM_SETSEL, 0, -1);
        Press(s.key, s.mods);
        if (s.typed) QTest::keyClicks(QApplication::focusWidget(), s.typed);
        Pump();
        EXPECT_EQ(Text(field), s.text) << s.what;
    }
}

} // namespace
