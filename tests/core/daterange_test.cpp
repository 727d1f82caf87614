#include "core/daterange.h"
#include "core/periodui.h"
#include "testclock.h"

#include <gtest/gtest.h>

namespace {

// The default constructor has already set a range up to today; only the two ends are replaced, and
// the other fields keep their defaults.
CDateRange Range(int fd, int fm, int fy, int td, int tm, int ty) {
    CDateRange range;
    range.m_from = CDate(fd, fm, fy);
    range.m_to = CDate(td, tm, ty);
    return range;
}

CString Text(const CDateRange& range) {
    // An empty date adds no text, so a range with both ends empty reads "-".
    return range.m_from.FormatGerman() + "-" + range.m_to.FormatGerman() + (range.m_openEnd ? "+" : "");
}

// Records the menus and dialogs instead of showing them and answers as told.
class RecordingPeriodUi : public IPeriodUi {
public:
    // Installs itself for its own lifetime and puts the previous UI back at the end, so nested
    // instances have to end in reverse order.
    RecordingPeriodUi() { m_previous = SetPeriodUi(this); }
    ~RecordingPeriodUi() override { SetPeriodUi(m_previous); }
    bool TrackChoiceMenu(CWnd*, const std::vector<PeriodMenuItem>& shown, int x, int y, int preselected,
                         UINT flags, int strip, int& chosen) override {
        items = shown;
        // The calls pile up while items keeps only the latest menu. The order of the numbers is x,
        // y, preselected, flags, strip.
        menuCalls.push_back({x, y, preselected, int(flags), strip});
        // A negative answer, which is also the default, plays a cancelled menu and leaves chosen
        // untouched.
        if (menuAnswer < 0) return false;
        chosen = menuAnswer;
        return true;
    }
    bool RunPeriodDialog(CWnd*, PeriodDialogFields& fields) override {
        // Records the fields as they came in, before an accepted dialog replaces them, and does so
        // for cancelled dialogs too.
        dialogIn.push_back(fields);
        if (!dialogOk) return false;
        fields = dialogOut;
        return true;
    }
    std::vector<PeriodMenuItem> items;
    std::vector<std::vector<int>> menuCalls;
    std::vector<PeriodDialogFields> dialogIn;
    int menuAnswer = -1;
    bool dialogOk = false;
    PeriodDialogFields dialogOut;

private:
    IPeriodUi* m_previous = nullptr;
};

} // namespace

TEST(CDateRange, DefaultIsTheLastThirtyDays) {
    FixedClock clock; // 13.12.2026
    CDateRange range;
    EXPECT_EQ(Text(range), "13.11.2026-13.12.2026");
    EXPECT_EQ(range.GetKind(), 7);
    EXPECT_EQ(range.Format(), "13.11 - 13.12.2026");
    // Each call has to give the same object, so that its callers share one period.
    EXPECT_EQ(&GetCurrentPeriod(), &GetCurrentPeriod());
}

TEST(CDateRange, KindsAndTexts) {
    FixedClock clock;
    struct {
        CDateRange range;
        // Whole calendar units get their own kind, so February to April is no quarter and 1.1. to
        // 30.12. no year; both are 7, which names the year once. A range across two years is 0 and
        // names both.
        int kind;
        const char* text;
    } cases[] = {
        {Range(1, 1, 2026, 31, 3, 2026), 5, "1. Quartal 2026"},
        {Range(1, 10, 2026, 31, 12, 2026), 5, "4. Quartal 2026"},
        {Range(1, 2, 2026, 30, 4, 2026), 7, "01.02 - 30.04.2026"},
        {Range(1, 1, 2026, 31, 12, 2026), 6, "2026"},
        {Range(1, 2, 2026, 28, 2, 2026), 3, "Februar 2026"},
        {Range(5, 2, 2026, 20, 2, 2026), 4, "5. - 20. Februar 2026"},
        {Range(1, 12, 2025, 31, 1, 2026), 0, "01.12.2025 - 31.01.2026"},
        {Range(5, 1, 2026, 5, 1, 2026), 2, "Montag, 5. Januar 2026"},
        {Range(1, 1, 2026, 30, 12, 2026), 7, "01.01 - 30.12.2026"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.range.GetKind(), c.kind) << c.text;
        EXPECT_EQ(c.range.Format(), c.text);
    }
    CDateRange open = Range(1, 3, 2026, 31, 3, 2026);
    open.m_openEnd = 1;
    // The dates alone would make a full month of kind 3; the open end takes precedence.
    EXPECT_EQ(open.GetKind(), 1);
    EXPECT_EQ(open.Format(), "Alles ab 01.03.2026");
    // With an open end the stored end date of 31.3.2026 no longer limits the range, while its
    // start still does.
    EXPECT_TRUE(open.Contains(CDate(1, 1, 2100)));
    EXPECT_FALSE(open.Contains(CDate(28, 2, 2026)));
    EXPECT_FALSE(open.Contains(CDate()));

    CDateRange closed = Range(1, 3, 2026, 31, 3, 2026);
    EXPECT_TRUE(closed.Contains(CDate(31, 3, 2026)));
    EXPECT_FALSE(closed.Contains(CDate(1, 4, 2026)));
    closed.m_from.Clear(); // no lower bound
    EXPECT_TRUE(closed.Contains(CDate(1, 1, 1990)));
    EXPECT_EQ(closed.GetMonthName(), "");
}

TEST(CDateRange, Steps) {
    FixedClock clock;
    struct {
        CDateRange range;
        // Whole months, quarters and years, like single days, move by their own length. Other
        // ranges move to a whole month next to them: 5. to 20.2. goes forward to March, and
        // 15.1.2025 to 10.6.2026 goes back to December 2024. Steps to before 1990 or past 2100 are
        // refused.
        bool forward, ok;
        const char* result;
    } cases[] = {
        {Range(1, 1, 2026, 31, 3, 2026), false, true, "01.10.2025-31.12.2025"},
        {Range(1, 10, 2026, 31, 12, 2026), true, true, "01.01.2027-31.03.2027"},
        {Range(5, 2, 2026, 20, 2, 2026), true, true, "01.03.2026-31.03.2026"},
        {Range(31, 12, 2025, 31, 12, 2025), true, true, "01.01.2026-01.01.2026"},
        {Range(1, 3, 2024, 1, 3, 2024), false, true, "29.02.2024-29.02.2024"},
        {Range(1, 1, 2026, 31, 12, 2026), true, true, "01.01.2027-31.12.2027"},
        {Range(15, 1, 2025, 10, 6, 2026), false, true, "01.12.2024-31.12.2024"},
        {Range(1, 1, 1990, 31, 1, 1990), false, false, "01.01.1990-31.01.1990"},
        {Range(1, 1, 1990, 31, 12, 1990), false, false, "01.01.1990-31.12.1990"},
        {Range(1, 1, 2100, 31, 12, 2100), true, false, "01.01.2100-31.12.2100"},
        {Range(1, 12, 2100, 31, 12, 2100), true, false, "01.12.2100-31.12.2100"},
        {Range(1, 1, 2100, 31, 12, 2100), false, true, "01.01.2099-31.12.2099"},
    };
    for (auto& c : cases) {
        CDateRange range = c.range;
        EXPECT_EQ(range.Step(c.forward), c.ok) << Text(c.range);
        // A refused step must leave both ends as they were, so the result is checked in that case
        // too.
        EXPECT_EQ(Text(range), c.result) << Text(c.range);
    }
}

TEST(CDateRange, UntilTodayFollowsTheEnd) {
    FixedClock clock; // 13.12.2026
    CDateRange range = Range(1, 11, 2026, 30, 11, 2026);
    range.m_untilTodayOption = 1;
    // With the option on, setting the end to today opens the range, and setting any other end
    // closes it again.
    range.SetTo(CDate(13, 12, 2026));
    EXPECT_EQ(range.m_openEnd, 1);
    range.SetTo(CDate(12, 12, 2026));
    EXPECT_EQ(range.m_openEnd, 0);
    range = Range(12, 12, 2026, 12, 12, 2026);
    range.m_untilTodayOption = 1;
    // A single day steps from the 12th to the 13th, which is today, so stepping opens the end just
    // as SetTo does.
    ASSERT_TRUE(range.Step(true));
    EXPECT_EQ(Text(range), "13.12.2026-13.12.2026+");
    range.m_untilTodayOption = 0;
    // Reset by hand, because the check below is that SetTo does not open the end while the option
    // is off.
    range.m_openEnd = 0;
    range.SetTo(CDate(13, 12, 2026));
    EXPECT_EQ(range.m_openEnd, 0);
}

TEST(CDateRange, MenuItemsInDecemberAndNovember) {
    FixedClock clock; // December 2026
    RecordingPeriodUi ui;
    CDateRange range;
    // The menu counts as cancelled, but its items have been recorded by then.
    EXPECT_FALSE(range.ChooseFromMenu(nullptr, 100, 200));
    ASSERT_EQ(ui.menuCalls.size(), 1u);
    EXPECT_EQ(ui.menuCalls[0], (std::vector<int>{100, 200, -1, 0, 0xFFF0}));
    std::vector<CString> texts;
    std::vector<int> values;
    // Separators are shown as "-" so that their places are compared along with the texts.
    for (auto& item : ui.items)
        texts.push_back(item.value == kPeriodMenuSeparator ? CString("-") : item.text);
    for (auto& item : ui.items) values.push_back(item.value);
    std::vector<CString> expected = {"Januar 2026",
                                     "Februar 2026",
                                     "M\xE4rz 2026",
                                     "April 2026",
                                     "Mai 2026",
                                     "Juni 2026",
                                     "Juli 2026",
                                     "August 2026",
                                     "September 2026",
                                     "Oktober 2026",
                                     "November 2026",
                                     "Dezember 2026",
                                     "-",
                                     "3. Quartal 2026",
                                     "4. Quartal 2026",
                                     "1. Quartal 2027",
                                     "-",
                                     "2025",
                                     "2026",
                                     "2027",
                                     "-",
                                     "Zeitraum w\xE4hlen"};
    EXPECT_EQ(texts, expected);
    // A quarter's value is its year times 100 plus its first month: 202607 is the third quarter of
    // 2026. A year stands for itself, and months have small numbers.
    EXPECT_EQ(values[13], 202607);
    EXPECT_EQ(values[15], 202701);
    EXPECT_EQ(values[19], 2027);
    EXPECT_EQ(ui.items.back().value, 14);
    EXPECT_EQ(ui.items.back().image, 7);

    FixedClock::Set(2026, 11, 20);
    range.ChooseFromMenu(nullptr, 0, 0);
    texts.clear();
    for (auto& item : ui.items)
        texts.push_back(item.value == kPeriodMenuSeparator ? CString("-") : item.text);
    // The menu offers the twelve months up to the current one, with a separator where the year
    // changes. In November the quarters and years end with the current ones, whereas the December
    // menu above also offers the next quarter and the next year.
    expected = {"Dezember 2025",
                "-",
                "Januar 2026",
                "Februar 2026",
                "M\xE4rz 2026",
                "April 2026",
                "Mai 2026",
                "Juni 2026",
                "Juli 2026",
                "August 2026",
                "September 2026",
                "Oktober 2026",
                "November 2026",
                "-",
                "2. Quartal 2026",
                "3. Quartal 2026",
                "4. Quartal 2026",
                "-",
                "2024",
                "2025",
                "2026",
                "-",
                "Zeitraum w\xE4hlen"};
    EXPECT_EQ(texts, expected);
}

TEST(CDateRange, MenuChoices) {
    FixedClock clock; // December 2026
    RecordingPeriodUi ui;
    struct {
        // 12 is December and 13 is January of the year after, seen from December 2026. 202604
        // picks the second quarter and 2025 the whole year. For 2101 both ends turn out empty.
        int value;
        const char* result;
    } cases[] = {
        {202604, "01.04.2026-30.06.2026"}, {12, "01.12.2026-31.12.2026"},   {1, "01.01.2026-31.01.2026"},
        {13, "01.01.2027-31.01.2027"},     {2025, "01.01.2025-31.12.2025"}, {2101, "-"},
        {500, "01.02.2026-28.02.2026"}, // not a menu value: nothing changes
    };
    for (auto& c : cases) {
        CDateRange range = Range(1, 2, 2026, 28, 2, 2026);
        ui.menuAnswer = c.value;
        // The call reports true whenever the menu was not cancelled, even for 500, which changes
        // nothing.
        EXPECT_TRUE(range.ChooseFromMenu(nullptr, 0, 0));
        EXPECT_EQ(Text(range), c.result) << c.value;
    }
    CDateRange range = Range(1, 2, 2026, 28, 2, 2026);
    range.m_untilTodayOption = 1;
    ui.menuAnswer = 12;
    range.ChooseFromMenu(nullptr, 0, 0);
    EXPECT_EQ(range.m_openEnd, 0); // the end is 31.12., not today
}

TEST(CDateRange, PeriodDialog) {
    FixedClock clock;
    RecordingPeriodUi ui;
    CDateRange range = Range(1, 2, 2026, 28, 2, 2026);
    range.m_untilTodayOption = 1;

    EXPECT_FALSE(range.EditInDialog(nullptr)); // cancelled
    ASSERT_EQ(ui.dialogIn.size(), 1u);
    EXPECT_EQ(ui.dialogIn[0].untilTodayOption, 1);
    EXPECT_EQ(ui.dialogIn[0].untilTodayState, 0);
    EXPECT_EQ(ui.dialogIn[0].from.ToYmdNumber(), 20260201);
    EXPECT_EQ(Text(range), "01.02.2026-28.02.2026");

    ui.dialogOk = true;
    ui.dialogOut.from.Clear(); // an empty start keeps the old one
    // Written field by field to keep the 31st of April, which the range has to cut when it takes
    // the date over.
    ui.dialogOut.to.m_day = 31, ui.dialogOut.to.m_month = 4, ui.dialogOut.to.m_year = 2026;
    // The open end comes from this state alone here, as 30.4.2026 is not today's date under the
    // fixed clock.
    ui.dialogOut.untilTodayState = 1;
    EXPECT_TRUE(range.EditInDialog(nullptr));
    EXPECT_EQ(range.m_to.m_day, 30); // taken with its effective day
    EXPECT_EQ(Text(range), "01.02.2026-30.04.2026+");

    ui.menuAnswer = 14; // "Zeitraum wählen" opens the dialog
    ui.dialogOk = false;
    EXPECT_FALSE(range.ChooseFromMenu(nullptr, 0, 0));
    // Counts the cancelled, the accepted and this last dialog, which the menu choice opened. Its
    // cancellation is passed on as the result of the menu.
    EXPECT_EQ(ui.dialogIn.size(), 3u);
}

// No recording UI is alive in this test, so there is nothing to show a menu or dialog. Both calls
// must then act like a cancellation.
TEST(CDateRange, WithoutUiNothingChanges) {
    FixedClock clock;
    CDateRange range = Range(1, 2, 2026, 28, 2, 2026);
    EXPECT_FALSE(range.ChooseFromMenu(nullptr, 0, 0));
    EXPECT_FALSE(range.EditInDialog(nullptr));
    EXPECT_EQ(Text(range), "01.02.2026-28.02.2026");
}
