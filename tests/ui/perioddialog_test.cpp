// The period dialog (month menu by a fixed "today", the check box and the to date, the calendar
// buttons), the calendar dialog's pick, the period code's menu and dialog through the
// registered period UI, the desktop calls of the file helpers, and a picture of the dialog.
#include "core/daterange.h"
#include "core/filehelpers.h"
#include "dialog_fixture.h"
#include "platform/win/filedialog.h"
#include "platform/win/window.h"
#include "resources/resource.h"
#include "ui/desktopshellui.h"
#include "ui/newcheckbox.h"
#include "ui/perioddialogui.h"
#include "ui/unikalenderdlg.h"
#include "ui/unizeitraumdlg.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

// Takes the day first and checks nothing: the calendar dialog's test passes 31 April on purpose.
CDate Date(int d, int m, int y) {
    CDate date;
    date.Set(d, m, y);
    return date;
}

// Gives dates as "01.04.2025", with leading zeros. The copy into a std::string keeps the text
// valid whatever the lifetime of FormatGerman's result.
std::string Text(const CDate& d) {
    return static_cast<const char*>(d.FormatGerman());
}

// Runs `act` inside the modal loop of the next dialog that opens.
void Inside(std::function<void()> act) {
    // The timer fires only once an event loop runs. Call this before DoModal, which blocks until
    // the dialog is closed, and let the action or a nested one close it. Locals captured by
    // reference must live until then.
    QTimer::singleShot(0, std::move(act));
}

// The open top-level window that has a child with `id`.
HWND DialogWith(int id) {
    // Hidden windows are skipped, and the child id tells the period dialog from the calendar while
    // both are open.
    for (HWND h : platform::win::TopLevelWindows())
        if (::IsWindow(h) && ::IsWindowVisible(h) && ::GetDlgItem(h, id)) return h;
    return nullptr;
}

// Sends the notification the calendar control would send to its dialog. MCN_SELECT is the user's
// pick, MCN_SELCHANGE a mere change of the marked day. The structure may live on the stack because
// SendMessage returns after the dialog has handled it.
void SelectDay(HWND calendarDialog, int d, int m, int y, UINT code = MCN_SELECT) {
    NMSELCHANGE n{};
    n.nmhdr.hwndFrom = ::GetDlgItem(calendarDialog, IDC_KALENDER_CALENDAR);
    n.nmhdr.idFrom = IDC_KALENDER_CALENDAR;
    n.nmhdr.code = code;
    n.stSelStart.wDay = WORD(d);
    n.stSelStart.wMonth = WORD(m);
    n.stSelStart.wYear = WORD(y);
    // Start and end are the same, a selection of a single day.
    n.stSelEnd = n.stSelStart;
    ::SendMessage(calendarDialog, WM_NOTIFY, IDC_KALENDER_CALENDAR, reinterpret_cast<LPARAM>(&n));
}

TEST(PeriodDialog, MonthMenuCountsFromTodayAndSetsWholeMonths) {
    EnsureMarkupGuiApp();
    CUniZeitraumDlg dlg(nullptr);
    // A fixed day keeps the expected months independent of the clock.
    dlg.m_today = Date(15, 3, 2026);
    std::vector<CUniZeitraumDlg::MonthEntry> entries = dlg.MonthMenuEntries();
    ASSERT_EQ(entries.size(), 13u); // twelve months and the separator before January
    EXPECT_EQ(entries.front().command, UINT(ID_ZEITRAUM_FIRSTMONTH));
    // The menu covers twelve months ending with the current one, so it begins eleven months before
    // March 2026.
    EXPECT_EQ(entries.front().text, "April 2025");
    // Entries 0 to 8 are April to December 2025. The separator at 9 has command 0, and January to
    // March 2026 follow at 10 to 12.
    EXPECT_EQ(entries[9].command, 0u);
    EXPECT_EQ(entries[10].text, "Januar 2026");
    EXPECT_EQ(entries.back().command, UINT(ID_ZEITRAUM_LASTMONTH));
    EXPECT_EQ(entries.back().text, "M\xE4rz 2026");

    // LASTMONTH - n stands for the month n months before today's: from 1 May 2028, three back is
    // February with 29 days. The day of today must not carry over, as 31 March minus one month has
    // no 31st, and January minus one goes into the previous year.
    struct Case {
        CDate today;
        UINT command;
        const char *from, *to;
    } cases[] = {
        {Date(15, 3, 2026), ID_ZEITRAUM_FIRSTMONTH, "01.04.2025", "30.04.2025"},
        {Date(15, 3, 2026), ID_ZEITRAUM_LASTMONTH, "01.03.2026", "31.03.2026"},
        {Date(15, 3, 2026), ID_ZEITRAUM_LASTMONTH - 1, "01.02.2026", "28.02.2026"},
        {Date(1, 5, 2028), ID_ZEITRAUM_LASTMONTH - 3, "01.02.2028", "29.02.2028"},
        {Date(31, 3, 2100), ID_ZEITRAUM_LASTMONTH - 1, "01.02.2100", "28.02.2100"}, // not a leap year
        {Date(5, 1, 2026), ID_ZEITRAUM_LASTMONTH - 1, "01.12.2025", "31.12.2025"},
    };
    for (const Case& c : cases) {
        dlg.m_today = c.today;
        // Set again for each case because ApplyMonth clears it; without this the check below would
        // prove something for the first case only.
        dlg.m_untilToday = 1;
        ASSERT_TRUE(dlg.ApplyMonth(c.command));
        EXPECT_EQ(Text(dlg.m_from), c.from) << c.from;
        EXPECT_EQ(Text(dlg.m_to), c.to) << c.from;
        EXPECT_EQ(dlg.m_untilToday, 0);
    }
    // An id just past the last month is refused instead of being taken as a month in the future.
    EXPECT_FALSE(dlg.ApplyMonth(ID_ZEITRAUM_LASTMONTH + 1));
}

class PeriodDialogTest : public DialogFixture {};

TEST_F(PeriodDialogTest, CheckBoxDisablesTheToDateAndAMonthClosesWithOk) {
    struct Seen {
        bool boxVisible = false, toEnabled = false, toAfterTick = false, toAfterUntick = false;
    };
    // The second run leaves m_untilToday at 1 without offering the box. The flag alone must not
    // lock the to date, since the user would have no box to unlock it.
    for (int offer : {1, 0}) {
        CUniZeitraumDlg dlg(&mainWnd);
        dlg.m_from = Date(1, 1, 2026);
        dlg.m_to = Date(31, 1, 2026);
        dlg.m_offerUntilToday = offer;
        dlg.m_untilToday = 1;
        dlg.m_today = Date(15, 3, 2026);
        // Filled while the dialog is open and checked after DoModal, when its windows are no
        // longer there to ask.
        Seen seen;
        Inside([&] {
            HWND h = dlg.m_hWnd;
            HWND box = ::GetDlgItem(h, IDC_ZEITRAUM_UNTILTODAY);
            seen.boxVisible = ::IsWindowVisible(box);
            seen.toEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_ZEITRAUM_TO));
            if (offer) {
                // What a click on the converted box does: a new state, then its command.
                auto* check = dynamic_cast<CNewCheckBox*>(CWnd::FromHandlePermanent(box));
                ASSERT_NE(check, nullptr);
                // Setting the state does not stand for the click by itself; the dialog reacts to
                // the command sent next, and being sent, it is done before the to date is queried.
                check->SetCheckState(0);
                ::SendMessage(h, WM_COMMAND, IDC_ZEITRAUM_UNTILTODAY, 0);
                seen.toAfterUntick = ::IsWindowEnabled(::GetDlgItem(h, IDC_ZEITRAUM_TO));
                check->SetCheckState(1);
                ::SendMessage(h, WM_COMMAND, IDC_ZEITRAUM_UNTILTODAY, 0);
                seen.toAfterTick = ::IsWindowEnabled(::GetDlgItem(h, IDC_ZEITRAUM_TO));
            }
            ::PostMessage(h, WM_COMMAND, ID_ZEITRAUM_FIRSTMONTH, 0);
        });
        // No IDOK is posted: the month command itself closes the dialog with OK.
        ASSERT_EQ(dlg.DoModal(), IDOK) << offer;
        EXPECT_EQ(seen.boxVisible, offer == 1);
        EXPECT_EQ(seen.toEnabled, offer == 0); // without the offer the to date stays editable
        if (offer) {
            EXPECT_TRUE(seen.toAfterUntick);
            EXPECT_FALSE(seen.toAfterTick);
        }
        // April 2025 is counted from m_today, 15 March 2026, and replaces the January period set
        // at the start.
        EXPECT_EQ(Text(dlg.m_from), "01.04.2025");
        EXPECT_EQ(Text(dlg.m_to), "30.04.2025");
        EXPECT_EQ(dlg.m_untilToday, 0);
    }
}

TEST_F(PeriodDialogTest, CalendarOpensOnTodayForAnEmptyFieldAndFillsTheField) {
    CUniZeitraumDlg dlg(&mainWnd);
    // Just the to date is filled, so the from field is empty and its calendar has no date to start
    // from.
    dlg.m_to = Date(31, 1, 2026);
    SYSTEMTIME shown{};
    bool focusOnFrom = false;
    CString fromText;
    // The nesting follows the open dialogs: the first action runs in the period dialog, the second
    // in the calendar, the third in the period dialog again. The click is posted because sending
    // it would block inside the calendar's modal loop, before the second action is queued.
    Inside([&] {
        ::PostMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ZEITRAUM_FROMCALENDAR, STN_CLICKED), 0);
        Inside([&] {
            HWND calendar = DialogWith(IDC_KALENDER_CALENDAR);
            ASSERT_NE(calendar, nullptr);
            ::SendMessage(::GetDlgItem(calendar, IDC_KALENDER_CALENDAR), MCM_GETCURSEL, 0, LPARAM(&shown));
            SelectDay(calendar, 1, 2, 2026, MCN_SELCHANGE); // browsing changes nothing
            // The calendar must still be open after the change of selection, as only the pick on
            // the next line may close it.
            ASSERT_TRUE(::IsWindow(calendar));
            SelectDay(calendar, 14, 2, 2026);
            // Waits for the calendar's modal loop to end, so that the period dialog has taken over
            // the date and the focus.
            Inside([&] {
                focusOnFrom = ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, IDC_ZEITRAUM_FROM);
                dlg.GetDlgItemText(IDC_ZEITRAUM_FROM, fromText);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        });
    });
    // The dialog is cancelled, yet m_from holds the picked date below: the pick goes into the
    // member at once and not on OK.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    CDate today;
    today.SetToday();
    // This calendar uses the real date, so the comparison does too, as numbers of year, month and
    // day.
    EXPECT_EQ(Date(shown.wDay, shown.wMonth, shown.wYear).ToYmdNumber(), today.ToYmdNumber());
    EXPECT_EQ(fromText, "14.02.2026");
    EXPECT_TRUE(focusOnFrom);
    EXPECT_EQ(Text(dlg.m_from), "14.02.2026");
}

TEST_F(PeriodDialogTest, CalendarDialogShowsTheLastDayOfTheMonthAndTakesThePick) {
    CUniKalenderDlg dlg(&mainWnd);
    dlg.m_date = Date(31, 4, 2026); // stored day beyond April's length
    SYSTEMTIME shown{};
    Inside([&] {
        ::SendMessage(::GetDlgItem(dlg.m_hWnd, IDC_KALENDER_CALENDAR), MCM_GETCURSEL, 0, LPARAM(&shown));
        SelectDay(dlg.m_hWnd, 3, 7, 2026);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 31 April is shown as 30 April, the last day the month has.
    EXPECT_EQ(shown.wDay, 30);
    EXPECT_EQ(shown.wMonth, 4);
    EXPECT_EQ(Text(dlg.m_date), "03.07.2026");

    // Cancelling must leave the date passed in as it was.
    CUniKalenderDlg cancelled(&mainWnd);
    cancelled.m_date = Date(2, 2, 2026);
    Inside([&] { ::PostMessage(cancelled.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(Text(cancelled.m_date), "02.02.2026");
}

TEST_F(PeriodDialogTest, ThePeriodIsEditedThroughTheRegisteredDialog) {
    CPeriodDialogUi ui;
    // EditInDialog reaches the dialog through the registered object, so this has to come first.
    ui.Register();
    CDateRange period;
    period.m_from = Date(1, 1, 2026);
    period.m_to = Date(31, 1, 2026);
    period.m_untilTodayOption = 1;
    CString shownFrom;
    bool boxShown = false;
    Inside([&] {
        // The dialog object is created behind EditInDialog, so the test finds its window by the
        // from field.
        HWND h = DialogWith(IDC_ZEITRAUM_FROM);
        ASSERT_NE(h, nullptr);
        CWnd* dlg = CWnd::FromHandle(h);
        dlg->GetDlgItemText(IDC_ZEITRAUM_FROM, shownFrom);
        boxShown = ::IsWindowVisible(::GetDlgItem(h, IDC_ZEITRAUM_UNTILTODAY));
        dlg->SetDlgItemText(IDC_ZEITRAUM_FROM, "05.01.2026");
        // An emptied field has to come back as an empty date, not as the old 31 January.
        dlg->SetDlgItemText(IDC_ZEITRAUM_TO, "");
        ::PostMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(period.EditInDialog(&mainWnd));
    EXPECT_EQ(shownFrom, "01.01.2026");
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(Text(period.m_from), "05.01.2026");
    EXPECT_TRUE(period.m_to.IsEmpty());

    // The second run starts from the edited period. Cancel returns false and keeps 05.01.2026.
    Inside([&] { ::PostMessage(DialogWith(IDC_ZEITRAUM_FROM), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(period.EditInDialog(&mainWnd));
    EXPECT_EQ(Text(period.m_from), "05.01.2026");
    // The object is a local, so it is unregistered before it goes out of scope; otherwise the
    // global pointer would outlive it.
    ui.Unregister();
    EXPECT_EQ(GetPeriodUi(), nullptr);
}

TEST_F(PeriodDialogTest, PictureOfThePeriodDialog) {
    CUniZeitraumDlg dlg(&mainWnd);
    dlg.m_from = Date(1, 3, 2026);
    dlg.m_to = Date(31, 3, 2026);
    QImage picture;
    Inside([&] {
        dlg.RedrawWindow(nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        PumpEvents();
        picture = platform::win::FrameWidgetOf(dlg.m_hWnd)->grab().toImage();
        ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    // The picture stays null if the action never ran inside the dialog.
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save("period_dialog.png"));
}

class ShellUiTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        shell.Register();
    }
    void TearDown() override {
        // The hook holds references to locals of the finished test, so it is removed before
        // anything else is taken down.
        platform::win::SetFileDialogHook(nullptr);
        shell.Unregister();
        DialogFixture::TearDown();
    }
    CDesktopShellUi shell;
};

TEST_F(ShellUiTest, FileDialogsGetTheFiltersAndGiveThePath) {
    std::vector<std::vector<std::string>> filters;
    std::vector<bool> saves;
    std::vector<std::string> defaults;
    bool accept = true;
    // The hook answers in place of a real dialog and records each request, so back() is the latest
    // call. accept is captured by reference and can be changed between calls.
    platform::win::SetFileDialogHook([&](const platform::win::FileDialogRequest& r) {
        std::vector<std::string> shown;
        for (const auto& f : r.filters) shown.push_back(f.display);
        filters.push_back(shown);
        saves.push_back(r.save);
        defaults.push_back(r.defaultExtension);
        platform::win::FileDialogAnswer a;
        a.accepted = accept;
        // A path is given even when accepted is false, so the empty result further down shows that
        // the flag is respected.
        a.paths = {"/tmp/belege/Re 17.pdf"};
        return a;
    });
    EXPECT_EQ(ChooseDocumentFile(), "/tmp/belege/Re 17.pdf");
    EXPECT_EQ(filters.back(),
              (std::vector<std::string>{"Pdf-Dateien, XML-Dateien (*.pdf;*.xml)", "Pdf-Dateien (*.pdf)",
                                        "XML-Dateien (*.xml)", "Alle Dateien (*.*)"}));
    EXPECT_FALSE(saves.back());
    // The filter follows the extension of the suggested name without regard to case: "Liste.CSV"
    // gives the CSV filter and the default extension "csv", while "Liste" leaves just the filter
    // for all files.
    EXPECT_EQ(ChooseCsvSaveFile("Liste.CSV"), "/tmp/belege/Re 17.pdf");
    EXPECT_EQ(filters.back(), (std::vector<std::string>{"CSV-Dateien (*.csv)", "Alle Dateien (*.*)"}));
    EXPECT_TRUE(saves.back());
    EXPECT_EQ(defaults.back(), "csv");
    accept = false;
    EXPECT_EQ(ChooseCsvSaveFile("Liste"), "");
    EXPECT_EQ(filters.back(), (std::vector<std::string>{"Alle Dateien (*.*)"}));
}

TEST_F(ShellUiTest, ClipboardTextAndFontMetrics) {
    auto clipboard = [] {
        // The marker tells a clipboard without text from one that holds an empty text.
        std::string text = "<none>";
        if (::OpenClipboard(nullptr)) {
            // The handle belongs to the clipboard: it is locked while the text is copied and never
            // freed here.
            if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
                text = static_cast<const char*>(::GlobalLock(HGLOBAL(h)));
                ::GlobalUnlock(HGLOBAL(h));
            }
            ::CloseClipboard();
        }
        return text;
    };
    // The first text has bytes above 127, which must survive the trip; it is split because the e
    // after \xDF is a hex digit. The empty text must arrive as text of length zero.
    for (const char* text : {"Gr\xFC\xDF"
                             "e aus K\xF6ln",
                             ""}) {
        EXPECT_TRUE(CopyTextToClipboard(text));
        EXPECT_EQ(clipboard(), text);
    }
    // Reset before and after, so that metrics do not carry over from one test to another.
    ResetDialogMetricsForTest();
    DialogCharMetrics metrics = GetDialogCharMetrics();
    EXPECT_GT(metrics.averageWidth, 0);
    EXPECT_GT(metrics.height, metrics.averageWidth);
    ResetDialogMetricsForTest();
}

} // namespace
