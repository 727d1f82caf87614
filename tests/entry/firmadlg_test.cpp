// The company dialogs: the uniqueness checks of the company dialog, the chooser's search, new
// and edited companies from the chooser, a picture of the chooser; and the small dialogs of the
// invoice dialog (rate, discount, column).
#include "entryfixture.h"

#include "entry/firmadlg.h"
#include "entry/firmawaehlendlg.h"
#include "entry/mwstsatzdlg.h"
#include "entry/skontodlg.h"
#include "entry/spalteanpassendlg.h"
#include "ui/newlistctrl2.h"

#include <QImage>

namespace {

// Each case fills the dialog's members, presses OK inside the modal loop and checks the boxes, the
// result and the number left behind. The dialog itself stores nothing: 9 is accepted for "bETA"
// and is still free for "Beta " in the next case. Saving is up to the caller, so the two companies
// stored here stay the only ones throughout.
TEST_F(EntryTest, CompanyDialogKeepsNumbersUniqueAndAsksForKnownNames) {
    const uint32_t five = StoreCompany(5, "Alpha");
    StoreCompany(6, "Beta");
    struct Case {
        const char* name;
        // Id of the company being edited, which may keep its own number and name; 0 stands for a
        // new company.
        uint32_t ownId;
        int number;
        const char* text;
        // Buttons for the expected boxes in order; the fixture presses OK once they run out.
        std::vector<int> answers;
        std::vector<const char*> messages;
        bool closed;
        // Number in the dialog afterwards. With 5 and 6 taken, accepting the offer for 5 gives 7,
        // while a refusal leaves 6 as it was.
        int numberAfter;
        // Control that must have the focus when the dialog stays open; 0 skips the check.
        int focus;
    } cases[] = {
        {"own number and name pass", five, 5, "Alpha", {}, {}, true, 5, 0},
        {"taken number raised to the next free",
         0,
         5,
         "Gamma",
         {IDOK},
         {"Nummer bereits vergeben"},
         true,
         7,
         0},
        {"taken number refused",
         0,
         6,
         "Gamma",
         {IDCANCEL},
         {"Nummer bereits vergeben"},
         false,
         6,
         kFirmaNumberEdit},
        {"name in another case asks",
         0,
         9,
         "bETA",
         {IDCANCEL},
         {"Firma schon vorhanden?"},
         false,
         9,
         kFirmaNameEdit},
        {"name in another case accepted", 0, 9, "bETA", {IDOK}, {"Firma schon vorhanden?"}, true, 9, 0},
        {"trailing blank is another name", 0, 9, "Beta ", {}, {}, true, 9, 0},
        {"empty name", 0, 9, "", {}, {"Name angeben"}, false, 9, kFirmaNumberEdit},
        {"number 0", 0, 0, "Delta", {}, {"Nummer angeben"}, false, 0, kFirmaNumberEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Assigning replaces the whole queue, so an answer an earlier case did not use cannot
        // reach this one.
        answers.assign(c.answers.begin(), c.answers.end());
        CFirmaDlg dlg(&mainWnd);
        dlg.m_nFirmaId = c.ownId;
        dlg.m_nNummer = c.number;
        dlg.m_strName = c.text;
        bool open = false;
        HWND focus = nullptr, expected = nullptr;
        // Queued before DoModal, because DoModal blocks until the dialog ends and only its own
        // loop can run this.
        Inside([&] {
            // The send returns after the checks are done, including any message box, which the
            // fixture's hook answers from the box's own loop.
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
            PumpEvents();
            // An accepted OK may already have destroyed the window, so the handle is tested before
            // its visibility.
            open = ::IsWindow(dlg.m_hWnd) && ::IsWindowVisible(dlg.m_hWnd);
            if (!open) return;
            // Focus and control handle are taken while the dialog stands; they are only compared
            // as values after it is gone.
            focus = ::GetFocus();
            expected = ::GetDlgItem(dlg.m_hWnd, c.focus);
            // Without this a refused OK would leave DoModal waiting for ever.
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.closed ? IDOK : IDCANCEL);
        EXPECT_EQ(!open, c.closed);
        // Has to stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(boxes.size(), c.messages.size());
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_NE(boxes[i].find(c.messages[i]), std::string::npos);
        EXPECT_EQ(dlg.m_nNummer, c.numberAfter);
        if (c.focus) {
            EXPECT_EQ(focus, expected);
        }
    }
}

// The checks read the company caches while they hold every company of the store (this
// process's own companies keep them so), and the store itself once another program copy wrote.
TEST_F(EntryTest, CompanyDialogChecksTheCachesOnlyWhileTheyHoldTheStore) {
    StoreCompany(5, "Alpha");
    // StoreCompany writes to the store directly, so loading brings the caches level with it before
    // the first check.
    CFirmenCache::Load();
    // Tries OK with the given number and name for a new company and returns the text of the box it
    // raised, or an empty string unless there was exactly one.
    auto ok = [&](int number, const char* name) {
        boxes.clear();
        // Cancelling refuses the offered number or the known name, so the dialog stays open and
        // the first box is also the last.
        answers.assign({IDCANCEL});
        CFirmaDlg dlg(&mainWnd);
        dlg.m_nNummer = number;
        dlg.m_strName = name;
        Inside([&] {
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
            PumpEvents();
            // When no check objects, OK has closed the dialog already and there is nothing left to
            // end.
            if (::IsWindow(dlg.m_hWnd)) dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        return boxes.size() == 1 ? boxes[0] : std::string();
    };
    CFirma own;
    own.m_nummer = 6;
    own.m_name = "Beta";
    // Store() is the program's own way to save and takes the caches along, in contrast to the bare
    // Insert below.
    ASSERT_TRUE(own.Store());
    EXPECT_TRUE(CFirmenCache::HoldsTheStore());
    EXPECT_NE(ok(6, "Gamma").find("Nummer bereits vergeben"), std::string::npos);
    EXPECT_NE(ok(9, "bETA").find("Firma schon vorhanden?"), std::string::npos);
    // Number 8 exists in no store record, so a refusal of 8 can only come from the caches.
    CFirmenCache::AddCompany(4711, "Nur im Speicher", 8); // known to the caches alone
    EXPECT_NE(ok(8, "Zeta").find("Nummer bereits vergeben"), std::string::npos) << "the caches answered";

    CFirma other; // another program copy's company: in the store alone
    other.m_nummer = 7;
    other.m_name = "Delta";
    // Insert bypasses the caches, which makes them incomplete just as a write by another program
    // copy would.
    ASSERT_TRUE(GetMainStore().Insert(other, TRUE));
    EXPECT_FALSE(CFirmenCache::HoldsTheStore());
    EXPECT_NE(ok(7, "Epsilon").find("Nummer bereits vergeben"), std::string::npos);
    EXPECT_NE(ok(9, "delta").find("Firma schon vorhanden?"), std::string::npos);
    // The same call was refused above. It passes now because the checks have moved to the store,
    // which has no number 8.
    EXPECT_EQ(ok(8, "Zeta"), "") << "the store answered";
}

TEST_F(EntryTest, ChooserSearchesNumbersAndNamesAndReturnsTheChosenCompany) {
    StoreCompany(12, "Schreibwaren Meier");
    // \xFC is the Latin-1 byte for the umlaut; the search below types it as a capital.
    const uint32_t mueller = StoreCompany(3, "M\xFCller Papier");
    StoreCompany(40, "Druckerei Nord");
    struct Seen {
        // Starting at -1 keeps a value that was never read apart from a real count or row 0.
        int rows = -1;
        bool listShown = false, textShown = false, okEnabled = false, editEnabled = false;
        int selected = -1;
    };
    // Takes a snapshot while the dialog is open, since its controls cannot be asked after DoModal.
    auto look = [](CFirmaWaehlenDlg* dlg) {
        Seen s;
        CNewListCtrl2* list = dlg->GetList();
        s.rows = list->GetItemCount();
        s.listShown = list->IsWindowVisible();
        s.textShown = ::IsWindowVisible(::GetDlgItem(dlg->m_hWnd, kFirmaWaehlenNothingFound));
        s.okEnabled = ::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, IDOK));
        s.editEnabled = ::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, kFirmaWaehlenEdit));
        int position = -1;
        s.selected = list->GetNextSelected(&position);
        return s;
    };
    std::vector<Seen> seen;
    bool focusOnList = false;
    CFirmaWaehlenDlg dlg(&mainWnd);
    Inside([&] {
        seen.push_back(look(&dlg)); // all three, nothing selected
        // One term matches only a number, one matches nothing and one matches a name in other
        // letter case. Each search starts from the full list again: "xyz" leaves no rows, yet the
        // next term finds a company.
        for (const char* term : {"1", "xyz", "M\xDCL"}) {
            // Typed into the field and searched with Enter, which never closes the dialog.
            QLineEdit* line = LineOf(&dlg, kFirmaWaehlenSearchEdit);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            // Selecting everything first makes the typed term replace the previous one instead of
            // extending it.
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, QString::fromLatin1(term));
            QTest::keyClick(line, Qt::Key_Return);
            PumpEvents();
            seen.push_back(look(&dlg));
        }
        focusOnList = ::GetFocus() == dlg.GetList()->m_hWnd;
        Click(&dlg, IDOK);
        PumpEvents();
        // IDABORT lets a refused OK end the loop and still show up as a wrong result below.
        if (::IsWindowVisible(dlg.m_hWnd)) dlg.EndDialog(IDABORT); // OK did not close it
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(focusOnList); // a search with results moves on to the list
    // One snapshot before the searches and one after each of the three terms.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rows, 3);
    EXPECT_FALSE(seen[0].okEnabled);
    EXPECT_EQ(seen[1].rows, 1); // "1" finds number 12 although no name holds it
    EXPECT_EQ(seen[1].selected, 0);
    EXPECT_TRUE(seen[1].okEnabled && seen[1].editEnabled);
    EXPECT_EQ(seen[2].rows, 0);
    // Without a match the notice takes the place of the list, and both buttons that need a
    // selected company are off.
    EXPECT_FALSE(seen[2].listShown);
    EXPECT_TRUE(seen[2].textShown);
    EXPECT_FALSE(seen[2].okEnabled || seen[2].editEnabled);
    EXPECT_EQ(seen[3].rows, 1); // letter case ignored, umlaut included
    EXPECT_TRUE(seen[3].listShown && !seen[3].textShown && seen[3].selected == 0);
    // The row the last search selected is returned without a click in the list.
    EXPECT_EQ(dlg.m_nFirmaId, mueller);
}

TEST_F(EntryTest, ChooserCreatesAndEditsCompanies) {
    const uint32_t old = StoreCompany(7, "Alt");
    // "Neue Firma" returns the new company at once, numbered after the highest one.
    {
        CString proposed;
        CFirmaWaehlenDlg dlg(&mainWnd);
        // The outer step runs in the chooser's loop and the inner one in the company dialog's. The
        // inner one must be queued before the click, which does not return until the company
        // dialog has closed.
        Inside([&] {
            Inside([&] {
                auto* company = OpenDialog<CFirmaDlg>();
                ASSERT_NE(company, nullptr);
                company->GetDlgItemText(kFirmaNumberEdit, proposed);
                company->SetDlgItemText(kFirmaNameEdit, "Neu GmbH");
                Click(company, IDOK);
            });
            Click(&dlg, kFirmaWaehlenNew);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The highest number in use is 7, so 8 is proposed.
        EXPECT_EQ(proposed, "8");
        EXPECT_NE(dlg.m_nFirmaId, 0u);
        EXPECT_EQ(CFirmenCache::GetName(dlg.m_nFirmaId), "Neu GmbH");
        CFirma stored;
        // Read from the store as well, because the cache alone would not prove that the company
        // was saved.
        ASSERT_TRUE(GetMainStore().LoadById(stored, dlg.m_nFirmaId));
        EXPECT_EQ(stored.m_nummer, 8);
    }
    // "Bearbeiten" stores the change even when the chooser is cancelled afterwards.
    {
        CFirmaWaehlenDlg dlg(&mainWnd);
        CString row;
        Inside([&] {
            // Rows are found by the company id they carry, which does not depend on sorting.
            dlg.GetList()->SelectOnly(dlg.GetList()->FindItemData(old));
            PumpEvents();
            Inside([&] {
                auto* company = OpenDialog<CFirmaDlg>();
                ASSERT_NE(company, nullptr);
                // The ampersand must survive as plain text in the list, the store and the cache,
                // not turn into a shortcut mark.
                company->SetDlgItemText(kFirmaNameEdit, "Alt & Neu");
                Click(company, IDOK);
            });
            Click(&dlg, kFirmaWaehlenEdit);
            // The click has returned, so the editor is closed and the row must already show the
            // new name.
            row = dlg.GetList()->GetItemText(dlg.GetList()->FindItemData(old), 1);
            QImage picture = platform::win::FrameWidgetOf(dlg.m_hWnd)->grab().toImage();
            EXPECT_TRUE(picture.save(PicturePath("firma-waehlen.png")));
            // Cancelling the chooser must not undo an edit that its own dialog confirmed.
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(row, "Alt & Neu");
        CFirma stored;
        ASSERT_TRUE(GetMainStore().LoadById(stored, old));
        EXPECT_EQ(stored.m_name, "Alt & Neu");
        EXPECT_EQ(CFirmenCache::GetName(old), "Alt & Neu");
    }
}

TEST_F(EntryTest, RateDiscountAndColumnDialogs) {
    {
        CMwstSatzDlg dlg(&mainWnd);
        // Rates are held in hundredths of a percent: 1900 is 19 %, and the typed "7" becomes 700,
        // shown as "7,00 %".
        dlg.Satz = 1900;
        Inside([&] {
            Type(&dlg, kMwstSatzEdit, "-100");
            dlg.SendMessage(WM_COMMAND, IDOK, 0); // refused: no amount converts at -100 %
            PumpEvents();
            // Type leaves the field with Tab, and that is when the text is put into its display
            // form.
            Type(&dlg, kMwstSatzEdit, "7");
            CString shown;
            dlg.GetDlgItemText(kMwstSatzEdit, shown);
            EXPECT_EQ(shown, "7,00 %");
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Satz, 700);
        // The one box belongs to the refused -100; the second OK raises none.
        ASSERT_EQ(boxes.size(), 1u);
    }
    {
        CSkontoDlg dlg(&mainWnd);
        dlg.Aktiv = TRUE, dlg.Satz = 300;
        dlg.Bis.Set(1, 2, 2026);
        // Both start at the opposite of what is expected, so the checks fail if the step never
        // runs.
        bool enabledBefore = false, enabledAfter = true;
        CString date;
        Inside([&] {
            enabledBefore = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, kSkontoRateEdit));
            Type(&dlg, kSkontoDateEdit, "kein Datum");
            // Text that is no date is cleared on leaving the field, so the dialog returns an empty
            // date.
            dlg.GetDlgItemText(kSkontoDateEdit, date);
            dlg.CheckDlgButton(kSkontoCheck, 0);
            // Setting the check mark from code does not run its handler, so the command is sent as
            // well.
            dlg.SendMessage(WM_COMMAND, kSkontoCheck, 0);
            enabledAfter = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, kSkontoRateEdit)) ||
                           ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, kSkontoDateEdit));
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(enabledBefore);
        EXPECT_FALSE(enabledAfter);
        EXPECT_TRUE(date.IsEmpty());
        EXPECT_FALSE(dlg.Aktiv);
        // Switching the discount off keeps its rate, ready for switching it on again.
        EXPECT_EQ(dlg.Satz, 300);
        EXPECT_TRUE(dlg.Bis.IsEmpty());
    }
    // "15" is taken as it is, while "breit" holds no number and counts as 0, shown as "0 Zeichen".
    for (const char* typed : {"15", "breit"}) {
        CSpalteAnpassenDlg dlg(&mainWnd);
        dlg.Name = "Firma";
        dlg.Zeigen = TRUE, dlg.Breite = 10, dlg.Farbe = 3;
        CString caption, shown;
        Inside([&] {
            dlg.GetDlgItemText(kSpalteShowCheck, caption);
            Type(&dlg, kSpalteWidthEdit, typed);
            dlg.GetDlgItemText(kSpalteWidthEdit, shown);
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(caption, "'Firma' anzeigen");
        const int width = std::string(typed) == "15" ? 15 : 0;
        EXPECT_EQ(dlg.Breite, width) << typed;
        CString expected;
        expected.Format("%d Zeichen", width);
        EXPECT_EQ(shown, expected);
        // The colour is not touched here and must come back as it went in.
        EXPECT_EQ(dlg.Farbe, 3);
    }
}

} // namespace
