// The month calendar: selection by message, notifications of the user's picks in order, the
// range, and the German names of its days and months.
#include "wintest.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>

using namespace wintest;

namespace {

// Does no checking, so it can also build dates that do not exist, such as February 30. The weekday
// stays 0 whatever the date is.
SYSTEMTIME Day(int y, int m, int d) {
    SYSTEMTIME st{};
    st.wYear = WORD(y), st.wMonth = WORD(m), st.wDay = WORD(d);
    return st;
}

class MonthCalTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 400}, 0,
                         [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                             if (m != WM_NOTIFY) return std::nullopt;
                             auto* nm = reinterpret_cast<NMSELCHANGE*>(l);
                             // The structure belongs to the sender and is valid only during the
                             // message, so a copy is kept.
                             notes.push_back(*nm);
                             return 0;
                         });
        // The id 49219 is above 32767 and would become -16317 if it were taken as a signed 16-bit
        // number. The pick test expects it back unchanged in idFrom.
        cal = CreateWindowEx(0, MONTHCAL_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 250, top,
                             reinterpret_cast<HMENU>(49219), nullptr, nullptr);
        Pump();
    }
    // Gives null when the window holds no such widget, hence the assertions before its use.
    QCalendarWidget* Calendar() { return Client(cal)->findChild<QCalendarWidget*>(); }
    HWND top = nullptr;
    HWND cal = nullptr;
    std::vector<NMSELCHANGE> notes;
};

TEST_F(MonthCalTest, SelectionByMessageNotifiesNothing) {
    SYSTEMTIME d = Day(2026, 2, 28);
    EXPECT_TRUE(SendMessage(cal, MCM_SETCURSEL, 0, LPARAM(&d)));
    SYSTEMTIME got{};
    EXPECT_TRUE(SendMessage(cal, MCM_GETCURSEL, 0, LPARAM(&got)));
    EXPECT_EQ(got.wYear, 2026);
    EXPECT_EQ(got.wMonth, 2);
    EXPECT_EQ(got.wDay, 28);
    // SYSTEMTIME counts weekdays from Sunday as 0. Day() left the field at 0, so the 6 must have
    // been worked out from the date.
    EXPECT_EQ(got.wDayOfWeek, 6) << "a Saturday";
    SYSTEMTIME bad = Day(2026, 2, 30);
    EXPECT_FALSE(SendMessage(cal, MCM_SETCURSEL, 0, LPARAM(&bad)));
    // With both flags set, the first element is the lower limit and the second the upper one.
    SYSTEMTIME range[2] = {Day(2026, 1, 1), Day(2026, 12, 31)};
    EXPECT_TRUE(SendMessage(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, LPARAM(range)));
    // A date that exists but lies five days past the upper limit, so only the range can be the
    // reason for refusing it.
    SYSTEMTIME outside = Day(2027, 1, 5);
    EXPECT_FALSE(SendMessage(cal, MCM_SETCURSEL, 0, LPARAM(&outside)));
    // Covers the accepted selection, the two refused ones and the change of range alike.
    EXPECT_TRUE(notes.empty());
    RECT r{};
    EXPECT_TRUE(SendMessage(cal, MCM_GETMINREQRECT, 0, LPARAM(&r)));
    EXPECT_GT(r.right, 100);
    EXPECT_GT(r.bottom, 100);
}

TEST_F(MonthCalTest, PickingADaySendsSelChangeThenSelect) {
    SYSTEMTIME d = Day(2026, 3, 10);
    SendMessage(cal, MCM_SETCURSEL, 0, LPARAM(&d));
    QCalendarWidget* c = Calendar();
    ASSERT_NE(c, nullptr);
    auto* view = c->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // Keyboard: the arrow moves the selection (a change only), Enter picks it.
    view->setFocus();
    // Right moves from the 10th to the 11th and gives the change, Return gives the pick. The
    // message that set the 10th adds nothing, so exactly two notes are expected.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].nmhdr.code, UINT(MCN_SELCHANGE));
    EXPECT_EQ(notes[0].nmhdr.hwndFrom, cal);
    EXPECT_EQ(notes[0].nmhdr.idFrom, 49219u);
    EXPECT_EQ(notes[0].stSelStart.wDay, 11);
    EXPECT_EQ(notes[1].nmhdr.code, UINT(MCN_SELECT));
    EXPECT_EQ(notes[1].stSelStart.wDay, 11);
    EXPECT_EQ(notes[1].stSelEnd.wDay, 11);
    // A click on another day of the table.
    notes.clear();
    QModelIndex idx = view->currentIndex();
    // One row down in the table is one week later: 11 + 7 = 18, still in March. A single click
    // must give both notes, the change first.
    QModelIndex below = view->model()->index(idx.row() + 1, idx.column());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(below).center());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].nmhdr.code, UINT(MCN_SELCHANGE));
    EXPECT_EQ(notes[1].nmhdr.code, UINT(MCN_SELECT));
    EXPECT_EQ(notes[1].stSelStart.wDay, 18);
}

TEST_F(MonthCalTest, GermanNamesAndTheTodayLine) {
    QCalendarWidget* c = Calendar();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(c->locale().monthName(3), QStringLiteral("M\u00e4rz"));
    // Only two letters are compared because the short German form may end in a dot.
    EXPECT_EQ(c->locale().dayName(1, QLocale::ShortFormat).left(2), QStringLiteral("Mo"));
    auto* today = Client(cal)->findChild<QLabel*>();
    ASSERT_NE(today, nullptr);
    // isVisibleTo asks about the label relative to its parent, so the result does not depend on
    // whether the top window is really on screen.
    EXPECT_TRUE(today->isVisibleTo(Client(cal)));
    EXPECT_TRUE(today->text().contains(QStringLiteral("Heute")));
    HWND plain = CreateWindowEx(0, MONTHCAL_CLASS, "", WS_CHILD | WS_VISIBLE | MCS_NOTODAY, 10, 10, 300, 250,
                                top, nullptr, nullptr, nullptr);
    // The label is dereferenced unchecked, so with MCS_NOTODAY it must still exist and merely be
    // hidden.
    EXPECT_FALSE(Client(plain)->findChild<QLabel*>()->isVisibleTo(Client(plain)));
}

} // namespace

namespace {

// The hook is a plain function without a context pointer, so what it sees has to be kept in a
// global.
std::vector<WPARAM> g_hookedKeys;

// Records key-down messages and returns true for Escape alone, which marks that message as
// handled; the others go on to their window.
bool TakeEscape(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return false;
    g_hookedKeys.push_back(msg->wParam);
    return msg->wParam == VK_ESCAPE;
}

TEST_F(MonthCalTest, DialogKeysReachTheWindowLayerFirst) {
    auto* view = Calendar()->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // Focus is given to the window handle, and the layer has to pass it on to the table view
    // inside.
    SetFocus(cal);
    EXPECT_TRUE(view->hasFocus()) << "the window's focus is the calendar's";
    g_hookedKeys.clear();
    platform::win::PreTranslateHook previous = platform::win::CurrentPreTranslateHook();
    platform::win::SetPreTranslateHook(&TakeEscape);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Right);
    // The hook is global, so the previous one is put back before the checks.
    platform::win::SetPreTranslateHook(previous);
    // TakeEscape would have recorded the arrow too, so its absence from the list means that the
    // arrow never came to the hook.
    EXPECT_EQ(g_hookedKeys, std::vector<WPARAM>{VK_ESCAPE}) << "arrows stay the calendar's own";
    EXPECT_EQ(notes.size(), 1u) << "the arrow moved the selection";
}

} // namespace
