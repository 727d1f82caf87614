/*
 * Keeps a reporting period as two dates plus an open-end flag, puts it into words, moves it and
 * lets the user choose it. GetKind classifies the dates afresh at each call, and Format and Step
 * both branch on its result, so a change of kinds concerns both. SetTo, Step and SetChosen
 * recompute the open-end flag while the until-today option is on. The menu and the dialog run
 * through the interface registered with SetPeriodUi; while none is registered, both ways of
 * choosing return false.
 */
#include "core/daterange.h"
#include "core/periodui.h"
#include "core/translationtable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

constexpr UINT kAllFromText = 29067;      // "Alles ab %s"
constexpr UINT kQuarterText = 29221;      // "%d. Quartal %04d"
constexpr UINT kChoosePeriodText = 53306; // "Zeitraum wählen" (first line)
constexpr int kChoosePeriodValue = 14;
constexpr int kChoosePeriodImage = 7;
constexpr int kCommandImageStrip = 0xFFF0;

std::atomic<IPeriodUi*> g_periodUi{nullptr};

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

CDate MakeDate(int day, int month, int year) {
    CDate date;
    date.Set(day, month, year);
    return date;
}

// Moves a month and year by a number of months.
void ShiftMonth(int& month, int& year, int by) {
    // Counts months from year 0, so that one division carries over any number of years; 64 bits
    // keep the product from overflowing. January 2025 moved by -11 gives 24300 - 11 = 24289, which
    // is year 2024, month 2.
    int64_t index = int64_t(year) * 12 + (month - 1) + by;
    // Integer division rounds toward zero, so a negative index needs this form to round down and
    // keep the month within 1 to 12.
    int64_t newYear = index >= 0 ? index / 12 : -((11 - index) / 12);
    month = int(index - newYear * 12 + 1);
    year = int(std::clamp<int64_t>(newYear, INT32_MIN, INT32_MAX));
}

CString QuarterText(int quarter, int year) {
    CString text;
    text.Format("%d. Quartal %04d", quarter, year);
    FormatText(text, kQuarterText, quarter, year);
    return text;
}

CString MonthYearText(int month, int year) {
    CString text;
    text.Format("%s %04d", GetMonthName(month - 1), year);
    return text;
}

} // namespace

// Hands back the previous interface without deleting it, so the caller can put it back later.
IPeriodUi* SetPeriodUi(IPeriodUi* ui) {
    return g_periodUi.exchange(ui);
}
IPeriodUi* GetPeriodUi() {
    return g_periodUi.load();
}

CDateRange::CDateRange() {
    m_to = Today();
    m_from = m_to;
    m_from.SubtractDays(30);
}

void CDateRange::SetTo(const CDate& date) {
    if (m_untilTodayOption) m_openEnd = date.IsEqual(Today()) ? 1 : 0;
    m_to = date;
}

// Both ends are inclusive. With open end set, m_to is not looked at, and an empty date lies in no
// period.
bool CDateRange::Contains(const CDate& date) const {
    if (date.IsEmpty()) return false;
    if (m_from.IsSet() && date.IsLess(m_from)) return false;
    if (m_openEnd) return true;
    return date.IsLessOrEqual(m_to);
}

int CDateRange::GetKind() const {
    // Comes first because with open end the stored m_to is no real bound and must not decide the
    // kind.
    if (m_from.IsSet() && m_openEnd) return 1;
    if (m_from.GetYear() != m_to.GetYear()) return 0;
    const int fromDay = m_from.GetDay(), toDay = m_to.GetDay();
    if (m_from.GetMonth() == m_to.GetMonth()) {
        if (m_from.IsEqual(m_to)) return 2;
        return fromDay == 1 && toDay == m_to.DaysInMonth() ? 3 : 4;
    }
    // Has to precede the quarter tests, which would class January to December as 7.
    if (m_from.GetMonth() == 1 && fromDay == 1 && m_to.GetMonth() == 12 && toDay == 31) return 6;
    if (fromDay != 1) return 7;
    // A quarter's last month is its first plus two: 1 April to 30 June passes, 1 April to 31 May
    // does not.
    if (toDay != m_to.DaysInMonth() || m_to.GetMonth() != m_from.GetMonth() + 2) return 7;
    int month = m_from.GetMonth();
    return month == 1 || month == 4 || month == 7 || month == 10 ? 5 : 7;
}

CString CDateRange::Format() const {
    CString text;
    switch (GetKind()) {
    case 0:
        text.Format("%s - %s", m_from.Format(), m_to.Format());
        break;
    case 1:
        text.Format("Alles ab %s", m_from.Format());
        FormatText(text, kAllFromText, m_from.Format());
        break;
    case 2:
        text = m_from.FormatLong();
        break;
    case 3:
        text.Format("%s %04d", GetMonthName(), m_from.GetYear());
        break;
    case 4:
        text.Format("%d. - %d. %s %04d", m_from.GetDay(), m_to.GetDay(), GetMonthName(), m_from.GetYear());
        break;
    case 5:
        text = QuarterText((m_from.GetMonth() - 1) / 3 + 1, m_from.GetYear());
        break;
    case 6:
        text.Format("%04d", m_from.GetYear());
        break;
    default:
        text.Format("%s - %s", m_from.FormatDayMonth(), m_to.Format());
        break;
    }
    return text;
}

// An empty text for a month outside 1 to 12 matters here, as the global function would turn a bad
// index into January.
CString CDateRange::GetMonthName() const {
    int month = m_from.GetMonth();
    if (month < 1 || month > 12) return CString();
    return ::GetMonthName(month - 1);
}

// Works out the new period in local dates and stores it only once all checks have passed.
bool CDateRange::Step(bool forward) {
    const int kind = GetKind();
    const int by = forward ? 1 : -1;
    CDate from, to;
    int month = m_from.GetMonth(), year = m_from.GetYear();
    bool ok = true;
    if (kind == 2) {
        from = m_from.Normalized();
        if (forward)
            from.AddDays(1);
        else
            from.SubtractDays(1);
        to = from;
        ok = m_from.IsSet() && from.GetYear() <= 2100;
    } else if (kind == 5) {
        // A quarter moves by three months: from October 2025 forward, the start becomes January
        // 2026 and the end lies in March.
        ShiftMonth(month, year, 3 * by);
        ok = from.Set(1, month, year) && to.Set(31, month + 2, year);
    } else if (kind == 6) {
        year += by;
        ok = year <= 2100 && from.Set(1, 1, year) && to.Set(31, 12, year);
    } else {
        // The remaining kinds turn into the whole month next to the start's month: 10 to 20 March
        // 2025 stepped forward becomes April 2025.
        ShiftMonth(month, year, by);
        ok = from.Set(1, month, year) && to.Set(31, month, year);
    }
    // A refused step (beyond 2100, or back before 1990) leaves the period as it was.
    if (!ok || (!forward && from.IsLess(MakeDate(1, 1, 1990)))) return false;
    m_from = from.Normalized();
    m_to = to.Normalized();
    if (m_untilTodayOption) m_openEnd = m_to.IsEqual(Today()) ? 1 : 0;
    return true;
}

void CDateRange::SetChosen(const CDate& from, const CDate& to) {
    m_from = from;
    m_to = to;
    if (m_untilTodayOption) m_openEnd = m_to.IsEqual(Today()) ? 1 : 0;
}

bool CDateRange::ChooseFromMenu(CWnd* parent, int x, int y) {
    // Read once and used again to decode the choice, so a menu left open past midnight at a
    // month's end still yields the month it showed.
    const CDate today = Today();
    std::vector<PeriodMenuItem> items;
    int month = today.GetMonth(), year = today.GetYear();
    ShiftMonth(month, year, -11);
    // Twelve months, oldest first, with the current one as value 12. In May 2025, value 1 is June
    // 2024; a separator marks the turn of the year.
    for (int value = 1; value <= 12; ++value, ShiftMonth(month, year, 1)) {
        if (month == 1 && value != 1) items.push_back({CString(), kPeriodMenuSeparator, 0});
        items.push_back({MonthYearText(month, year), value, 0});
    }

    int nextMonth = today.GetMonth(), nextYear = today.GetYear();
    ShiftMonth(nextMonth, nextYear, 1);
    items.push_back({CString(), kPeriodMenuSeparator, 0});
    // Rounds down to the first month of the quarter, based on next month so that a coming quarter
    // or year is offered just before it begins. In December 2025 the list holds quarters 3 and 4
    // of 2025 and quarter 1 of 2026.
    int quarterMonth = (nextMonth - 1) / 3 * 3 + 1, quarterYear = nextYear;
    ShiftMonth(quarterMonth, quarterYear, -6);
    for (int i = 0; i < 3; ++i, ShiftMonth(quarterMonth, quarterYear, 3))
        items.push_back(
            {QuarterText((quarterMonth - 1) / 3 + 1, quarterYear), quarterYear * 100 + quarterMonth, 0});

    items.push_back({CString(), kPeriodMenuSeparator, 0});
    for (int y2 = nextYear - 2; y2 <= nextYear; ++y2) {
        CString text;
        text.Format("%04d", y2);
        items.push_back({text, y2, 0});
    }

    items.push_back({CString(), kPeriodMenuSeparator, 0});
    CString choose = "Zeitraum w\xE4hlen";
    LoadText(choose, kChoosePeriodText);
    int lineEnd = choose.Find('\n');
    if (lineEnd >= 0) choose = choose.Left(lineEnd);
    items.push_back({choose, kChoosePeriodValue, kChoosePeriodImage});

    IPeriodUi* ui = GetPeriodUi();
    int value = -1;
    if (!ui || !ui->TrackChoiceMenu(parent, items, x, y, -1, 0, kCommandImageStrip, value)) return false;

    // The value ranges tell the groups apart: small numbers are months, four digits a year, six
    // digits a quarter as year * 100 + first month. 202507 becomes July to September 2025.
    if (value >= 1 && value <= 13) {
        int m = today.GetMonth(), yr = today.GetYear();
        ShiftMonth(m, yr, -11 + (value - 1));
        SetChosen(MakeDate(1, m, yr), MakeDate(31, m, yr));
    } else if (value == kChoosePeriodValue) {
        return EditInDialog(parent);
    } else if (value > 99999) {
        int yr = value / 100, first = value % 100;
        SetChosen(MakeDate(1, first, yr), MakeDate(31, first + 2, yr));
    } else if (value >= 2000) {
        if (value <= 2100)
            SetChosen(MakeDate(1, 1, value), MakeDate(31, 12, value));
        else
            SetChosen(CDate(), CDate());
    }
    return true;
}

bool CDateRange::EditInDialog(CWnd* parent) {
    IPeriodUi* ui = GetPeriodUi();
    if (!ui) return false;
    PeriodDialogFields fields;
    fields.from = m_from;
    fields.to = m_to;
    fields.untilTodayOption = m_untilTodayOption;
    fields.untilTodayState = m_openEnd;
    if (!ui->RunPeriodDialog(parent, fields)) return false;
    // An empty start from the dialog keeps the old start, whereas an empty end is taken over.
    if (fields.from.IsSet()) m_from = fields.from.Normalized();
    SetTo(fields.to.GetDay() < 1 ? CDate() : fields.to.Normalized());
    // Must follow SetTo, which may recompute the flag; the state chosen in the dialog has the last
    // word.
    m_openEnd = fields.untilTodayState;
    return true;
}

CDateRange& GetCurrentPeriod() {
    // The default 30 days count back from the day of the first call, not from program start.
    static CDateRange period;
    return period;
}
