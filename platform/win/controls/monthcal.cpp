// The "SysMonthCal32" class wraps a QCalendarWidget placed in the window's client widget.
//
// 1. Names of days and months come from the German locale; weeks start on Monday. Below the
//    month a "Heute:" line shows today's date and selects it when clicked (not with
//    MCS_NOTODAY).
// 2. Notifications go to the parent as WM_NOTIFY with an NMSELCHANGE (start = end = the
//    selected day): MCN_SELCHANGE whenever the user changes the selection, then MCN_SELECT
//    when the user picks a day (a click, Enter, the today line). Changes made by messages
//    (MCM_SETCURSEL, MCM_SETRANGE) notify nothing.
// 3. MCM_SETCURSEL refuses an invalid date or one outside the range set with MCM_SETRANGE.
// 4. While the calendar has the keyboard, Tab, Enter and Escape are offered to the window
//    layer first (WM_KEYDOWN through the pre-translate hook), so that a dialog still moves the
//    focus and closes on Escape.
#include "platform/win/controls/monthcal.h"

#include "platform/win/controls/common.h"
#include "platform/win/controls/controls.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/window.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace platform::win {
namespace {

QDate ToQDate(const SYSTEMTIME& st) {
    return QDate(st.wYear, st.wMonth, st.wDay);
}

SYSTEMTIME ToSystemTime(const QDate& d) {
    SYSTEMTIME st{};
    st.wYear = WORD(d.year());
    st.wMonth = WORD(d.month());
    st.wDay = WORD(d.day());
    st.wDayOfWeek = WORD(d.dayOfWeek() % 7); // Sunday is 0
    return st;
}

class MonthCal : public QWidget {
public:
    MonthCal(HWND hwnd, QWidget* parent, bool showToday);
    QCalendarWidget* calendar;
    QLabel* today;
    QDate todayDate = QDate::currentDate();
    DWORD rangeFlags = 0;
    void SetToday(const QDate& d);
    void Select(const QDate& d) {
        QSignalBlocker block(calendar);
        calendar->setSelectedDate(d);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Keys the calendar leaves unused end here: the layer has been offered the dialog keys
    // already, and the rest belong to the calendar.
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }

private:
    void Notify(UINT code);
    HWND m_hwnd;
};

MonthCal::MonthCal(HWND hwnd, QWidget* parent, bool showToday) : QWidget(parent), m_hwnd(hwnd) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    calendar = new QCalendarWidget(this);
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    layout->addWidget(calendar, 1);
    today = new QLabel(this);
    today->setTextFormat(Qt::RichText);
    today->setAlignment(Qt::AlignCenter);
    layout->addWidget(today);
    today->setVisible(showToday);
    SetToday(todayDate);
    connect(calendar, &QCalendarWidget::selectionChanged, this, [this] { Notify(MCN_SELCHANGE); });
    connect(calendar, &QCalendarWidget::clicked, this, [this](QDate) { Notify(MCN_SELECT); });
    connect(calendar, &QCalendarWidget::activated, this, [this](QDate) { Notify(MCN_SELECT); });
    connect(today, &QLabel::linkActivated, this, [this](const QString&) {
        if (calendar->selectedDate() != todayDate) calendar->setSelectedDate(todayDate);
        Notify(MCN_SELECT);
    });
    // Keys reach the calendar's day table, which is its focus proxy.
    if (QWidget* view = calendar->findChild<QAbstractItemView*>()) view->installEventFilter(this);
}

void MonthCal::SetToday(const QDate& d) {
    todayDate = d;
    today->setText(
        QStringLiteral("<a href=\"today\">Heute: %1</a>").arg(d.toString(QStringLiteral("dd.MM.yyyy"))));
}

void MonthCal::Notify(UINT code) {
    HWND parent = GetParent(m_hwnd);
    if (!parent) return;
    NMSELCHANGE nm{};
    nm.nmhdr.hwndFrom = m_hwnd;
    nm.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(m_hwnd));
    nm.nmhdr.code = code;
    nm.stSelStart = nm.stSelEnd = ToSystemTime(calendar->selectedDate());
    SendMessage(parent, WM_NOTIFY, WPARAM(nm.nmhdr.idFrom), reinterpret_cast<LPARAM>(&nm));
}

bool MonthCal::eventFilter(QObject*, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    int vk = 0;
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        vk = VK_TAB;
        break;
    case Qt::Key_Escape:
        vk = VK_ESCAPE;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vk = VK_RETURN;
        break;
    default:
        return false;
    }
    QPointer<MonthCal> self(this);
    bool passed = DispatchInput(m_hwnd, WM_KEYDOWN, WPARAM(vk), 1);
    return !passed || !self;
}

struct MonthCalState {
    QPointer<MonthCal> widget;
};

MonthCalState* State(HWND hwnd) {
    return controls::StateOf<MonthCalState>(hwnd);
}

void Place(HWND hwnd, MonthCal* w) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    w->setGeometry(0, 0, rc.right, rc.bottom);
}

bool InRange(const MonthCal* w, const QDate& d) {
    if ((w->rangeFlags & GDTR_MIN) && d < w->calendar->minimumDate()) return false;
    if ((w->rangeFlags & GDTR_MAX) && d > w->calendar->maximumDate()) return false;
    return d.isValid();
}

LRESULT OnCreate(HWND hwnd, MonthCalState* st) {
    QWidget* client = ClientWidgetOf(hwnd);
    if (!client) return -1;
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    st->widget = new MonthCal(hwnd, client, !(style & MCS_NOTODAY));
    if (style & MCS_WEEKNUMBERS)
        st->widget->calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    client->setFocusProxy(st->widget->calendar);
    Place(hwnd, st->widget);
    st->widget->show();
    return 0;
}

LRESULT SetRange(MonthCal* w, WPARAM flags, const SYSTEMTIME* range) {
    if (!range) return FALSE;
    QDate lo = ToQDate(range[0]), hi = ToQDate(range[1]);
    if (((flags & GDTR_MIN) && !lo.isValid()) || ((flags & GDTR_MAX) && !hi.isValid())) return FALSE;
    QSignalBlocker block(w->calendar);
    w->rangeFlags = DWORD(flags & (GDTR_MIN | GDTR_MAX));
    w->calendar->setDateRange(flags & GDTR_MIN ? lo : QDate(100, 1, 1),
                              flags & GDTR_MAX ? hi : QDate(9999, 12, 31));
    return TRUE;
}

LRESULT OnMessage(HWND hwnd, MonthCal* w, UINT m, WPARAM wp, LPARAM l) {
    switch (m) {
    case WM_SIZE:
        Place(hwnd, w);
        return 0;
    case WM_SETFONT: {
        LOGFONT lf{};
        if (wp && GetObject(reinterpret_cast<HFONT>(wp), sizeof lf, &lf)) w->setFont(gdi::MakeQFont(lf));
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case MCM_SETCURSEL: {
        auto* st = reinterpret_cast<const SYSTEMTIME*>(l);
        if (!st || !InRange(w, ToQDate(*st))) return FALSE;
        w->Select(ToQDate(*st));
        return TRUE;
    }
    case MCM_GETCURSEL:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(l)) *st = ToSystemTime(w->calendar->selectedDate());
        return l ? TRUE : FALSE;
    case MCM_SETRANGE:
        return SetRange(w, wp, reinterpret_cast<const SYSTEMTIME*>(l));
    case MCM_GETRANGE:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(l)) {
            st[0] = (w->rangeFlags & GDTR_MIN) ? ToSystemTime(w->calendar->minimumDate()) : SYSTEMTIME{};
            st[1] = (w->rangeFlags & GDTR_MAX) ? ToSystemTime(w->calendar->maximumDate()) : SYSTEMTIME{};
        }
        return w->rangeFlags;
    case MCM_GETMINREQRECT:
        if (auto* r = reinterpret_cast<RECT*>(l)) {
            QSize s = w->minimumSizeHint().expandedTo(w->sizeHint());
            *r = RECT{0, 0, s.width(), s.height()};
            return TRUE;
        }
        return FALSE;
    case MCM_SETTODAY:
        w->SetToday(l ? ToQDate(*reinterpret_cast<const SYSTEMTIME*>(l)) : QDate::currentDate());
        return 0;
    case MCM_GETTODAY:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(l)) *st = ToSystemTime(w->todayDate);
        return l ? TRUE : FALSE;
    case WM_ENABLE:
        w->setEnabled(wp != 0);
        return 0;
    }
    return DefWindowProc(hwnd, m, wp, l);
}

LRESULT CALLBACK MonthCalProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new MonthCalState));
    MonthCalState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    switch (m) {
    case WM_CREATE:
        return OnCreate(hwnd, st);
    case WM_NCDESTROY:
        delete st->widget.data();
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_ERASEBKGND:
        return 1;
    }
    if (!st->widget) return DefWindowProc(hwnd, m, w, l);
    return OnMessage(hwnd, st->widget, m, w, l);
}

} // namespace

void RegisterMonthCalClass() {
    RegisterControlClass(MONTHCAL_CLASS, MonthCalProc, CS_GLOBALCLASS);
}

} // namespace platform::win
