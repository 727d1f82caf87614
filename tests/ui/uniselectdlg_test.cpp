// The pick list run modally: rows from the entries, the add button, preselection, and the entry
// index it answers for OK, a double click and the add button.
#include "dialog_fixture.h"
#include "ui/newlistctrl6.h"
#include "ui/uniselectdlg.h"

#include <QTimer>
#include <functional>

namespace {

// Fixture for driving the pick list modally: a test fills the entries with Fill, and Run opens the
// dialog and hands it to a callback that selects rows and presses buttons.
class PickListTest : public DialogFixture {
protected:
    // An entry with value -1 is the add entry: the tests expect it as the add button and not as a
    // row. An image of -1 means no image.
    struct Entry {
        int image;
        int value;
        const char* text;
    };
    // Must run before Run, because the dialog makes its rows from m_entries once it opens. AddItem
    // takes text, value, image, the reverse of the order in Entry.
    static void Fill(UniSelectDlg& dlg, const std::vector<Entry>& entries) {
        for (const Entry& e : entries) dlg.m_entries.AddItem(e.text, e.value, e.image);
    }
    // Gives the nested braces a type, so that an auto variable or a member of a Case can be
    // initialised from them.
    static std::vector<Entry> Entries(std::initializer_list<Entry> list) { return list; }
    // Runs the dialog modally; `act` runs once the dialog is up and has handled its own start.
    INT_PTR Run(UniSelectDlg& dlg, const std::function<void(UniSelectDlg&)>& act) {
        // Queued before DoModal, which blocks; the timer fires once an event loop is running.
        // Capturing by reference works because Run does not return before the dialog has ended.
        QTimer::singleShot(0, [&] {
            PumpEvents();
            // The dialog's own posted start (the preselection) comes first.
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
            // Without a list the callback is skipped and only a failure is recorded; the dialog
            // then stays open until the timer below cancels it.
            if (dlg.GetList())
                act(dlg);
            else
                ADD_FAILURE() << "the pick list has no virtual list";
        });
        QTimer::singleShot(5000, [&] {
            if (dlg.m_hWnd) dlg.EndDialog(IDCANCEL);
        });
        return dlg.DoModal();
    }
    static void Select(UniSelectDlg& dlg, int row) { dlg.GetList()->SelectOnly(row); }
    // Sends the click notification a real button would send to its parent. The call is
    // synchronous, so the dialog has handled it on return. The id must name an existing control,
    // since its handle is read.
    static void Press(UniSelectDlg& dlg, int id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
    }
};

} // namespace

TEST_F(PickListTest, OkDoubleClickAndAddAnswerEntryIndexes) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::function<void(UniSelectDlg&)> act;
        INT_PTR answer;
        int result;
    };
    // Here row and entry index agree: "Bar" is row 0 and entry 0. The literal is split after \xDC
    // because b and e are hex digits and would otherwise be read as part of the escape.
    const auto addLast = Entries({{-1, 7, "Bar"},
                                  {-1, 9,
                                   "\xDC"
                                   "berweisung"},
                                  {-1, -1, "Neue Zahlart ..."}});
    // The add entry takes index 0 but no row, so "Bar" is row 0 and entry 1.
    const auto addFirst = Entries({{-1, -1, "Neue Zahlart ..."},
                                   {-1, 7, "Bar"},
                                   {-1, 9,
                                    "\xDC"
                                    "berweisung"}});
    const std::vector<Case> cases = {
        {"second row, OK", addLast, [](UniSelectDlg& d) { Select(d, 1), Press(d, IDOK); }, IDOK, 1},
        {"add button", addLast, [](UniSelectDlg& d) { Press(d, kUniSelectAdd); }, IDOK, 2},
        {"nothing selected, OK", addLast, [](UniSelectDlg& d) { Press(d, IDOK); }, IDOK, -1},
        {"cancel", addLast, [](UniSelectDlg& d) { Select(d, 0), Press(d, IDCANCEL); }, IDCANCEL, -1},
        // With the add entry first, row 1 is entry 2: the answer names the entry, not the row.
        {"add entry first", addFirst, [](UniSelectDlg& d) { Select(d, 1), Press(d, IDOK); }, IDOK, 2},
        {"add entry first, add", addFirst, [](UniSelectDlg& d) { Press(d, kUniSelectAdd); }, IDOK, 0},
        {"double click", addFirst,
         [](UniSelectDlg& d) {
             // Row 0 is entry 1 in addFirst, hence the expected result of 1.
             Select(d, 0);
             NMITEMACTIVATE nm{};
             nm.hdr = {d.GetList()->m_hWnd, UINT_PTR(kUniSelectList), UINT(NM_DBLCLK)};
             nm.iItem = 0;
             d.SendMessage(WM_NOTIFY, kUniSelectList, reinterpret_cast<LPARAM>(&nm));
         },
         IDOK, 1},
    };
    // The pointer difference is the index of the case: cases 0 to 2 run with theme switch 1 set to
    // 2, the later ones with 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Under the program's theme the converter makes the list; under another the dialog does.
        g_themeSwitches[1] = &c - cases.data() < 3 ? 2 : 0;
        UniSelectDlg dlg(&mainWnd);
        Fill(dlg, c.entries);
        // Start values that fail the checks below if the callback never runs.
        int rows = -1;
        bool addShown = false;
        // The controls exist only while the dialog is open, so they are read in the callback, and
        // before c.act, which closes the dialog.
        const INT_PTR answer = Run(dlg, [&](UniSelectDlg& d) {
            rows = d.GetList()->GetItemCount();
            addShown = d.GetDlgItem(kUniSelectAdd)->IsWindowVisible();
            c.act(d);
        });
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(addShown);
        EXPECT_EQ(answer, c.answer);
        // After a cancel the result is not compared, so the -1 in that case is only a filler.
        if (answer == IDOK) {
            EXPECT_EQ(dlg.m_result, c.result);
        }
    }
}

TEST_F(PickListTest, PreselectsTheEntryAndShowsImagesOnlyWhenEntriesHaveThem) {
    struct Case {
        std::vector<Entry> entries;
        // An entry index, put into m_result before the dialog runs. In the second case entry 1 is
        // row 0, because the add entry before it has no row; in the third, index 5 is past the
        // single entry and nothing is selected.
        int preselect;
        int selectedRow;
        // The strip is expected only if some entry has an image of 0 or more; otherwise the list
        // must have no row bitmap, although m_imageStrip is set in each case.
        int rowBitmap;
        bool addShown;
    };
    const Case cases[] = {
        {Entries({{-1, 1, "A"}, {-1, 2, "B"}, {-1, 3, "C"}}), 2, 2, 0, false},
        {Entries({{-1, -1, "Neu"}, {0, 1, "A"}, {3, 2, "B"}}), 1, 0, 24605, true},
        {Entries({{-1, 1, "A"}}), 5, -1, 0, false},
    };
    for (const Case& c : cases) {
        UniSelectDlg dlg(&mainWnd);
        Fill(dlg, c.entries);
        dlg.m_imageStrip = 24605;
        dlg.m_result = c.preselect;
        // -2 and -1 are values that no case expects, so a callback that never ran shows up as a
        // failure.
        int selected = -2, rowBitmap = -1;
        bool addShown = true;
        Run(dlg, [&](UniSelectDlg& d) {
            selected = d.GetList()->GetSelectedRow();
            // The list may hold the bitmap in either field; the first nonzero one counts.
            rowBitmap = d.GetList()->m_rowBitmap ? d.GetList()->m_rowBitmap : d.GetList()->m_defaultRowBitmap;
            addShown = d.GetDlgItem(kUniSelectAdd)->IsWindowVisible();
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(selected, c.selectedRow);
        EXPECT_EQ(rowBitmap, c.rowBitmap);
        EXPECT_EQ(addShown, c.addShown);
    }
}
