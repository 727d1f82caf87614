// The payment dialogs driven through the window layer: new, change, reverse and delete as one
// table over an invoice that is stored by its caller and read back from a reopened store; the
// payment editor's own rules (date required, headings per mode, a full method list); printing
// into the preview documents; pictures of both dialogs.
#include "entryfixture.h"

#include "entry/zahlungendlg.h"
#include "entry/zahlungeditdlg.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "ui/columnwnd.h"
#include "ui/ddxhelpers.h"
#include "entry/gruppenui.h"
#include "ui/newlistctrl2.h"
#include "ui/printdocument.h"

#include <QImage>

namespace {

// The day comes first, so Date(1, 11, 2026) is 1 November 2026.
CDate Date(int d, int m, int y) {
    CDate date;
    date.Set(d, m, y);
    return date;
}

CDate Today() {
    CDate date;
    date.SetToday();
    return date;
}

// Loads the payment methods before the test body runs, so that the method numbers used here (1 as
// the preset, 4 as the other choice) have entries behind them. The helpers build a stored invoice
// and select rows in the payment list.
class PaymentTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        ASSERT_TRUE(GetZahlarten().Load()); // no file: the eleven default methods
    }

    // An invoice of `gross` cents of a company whose default method is `method`, with the
    // payments (amounts in cents, dated the 1st, 2nd ... of November 2026), stored.
    void MakeInvoice(CZulauf& z, int gross, std::vector<int> amounts, int method = 1) {
        CFirma company;
        company.m_nummer = 7, company.m_name = "Papier & Co <Nord>", company.m_zahlart = method;
        // The company goes in before the invoice because its m_id is read right after, once for
        // the name cache and once as the invoice's m_firmaId.
        EXPECT_TRUE(GetMainStore().Insert(company, TRUE));
        CFirmenCache::AddCompany(company.m_id, company.m_name, 7);
        z.m_firmaId = int32_t(company.m_id);
        z.m_nummer = "RE-1";
        z.m_datum = Date(1, 11, 2026);
        // The gross amount and its tax rate share index 2. A gross of 10000 is 100,00 EUR, and the
        // payments are counted against it.
        z.m_betrag[2] = gross;
        z.m_mwstSatz[2] = 1900;
        for (size_t i = 0; i < amounts.size(); ++i) {
            CZahlung p;
            // Payment 0 falls on 1 November 2026, the date the change row expects to find in the
            // editor. The index is used as the day, so a list longer than the month would run out
            // of dates.
            p.m_datum = Date(int(i) + 1, 11, 2026);
            p.m_betrag = amounts[i];
            // Stored payments use method 1 whatever `method` says; that parameter sets just the
            // company's default.
            p.m_zahlart = 1;
            p.m_text.Format("P%d", int(i));
            z.m_zahlungen.Add(p);
        }
        EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
    }

    // Selects by payment index, not by row: FindItemData looks up the row that carries the index
    // as its item data. Rows are added to the selection and nothing is deselected first. An empty
    // list leaves the selection as it is.
    static void SelectPayments(CZahlungenDlg* dlg, const std::vector<int>& indexes) {
        CNewListCtrl2* list = dlg->GetList();
        for (int index : indexes)
            list->SetItemState(list->FindItemData(DWORD(index)), LVIS_SELECTED, LVIS_SELECTED);
        PumpEvents();
    }
};

// What the payment editor showed before anything was changed in it. `opened` stays false when the
// editor did not come up, which rows without an editor rely on.
struct EditorSeen {
    bool opened = false;
    CString heading, amount, date, note;
    int method = -1;
};

// Runs `act` with the dialog of class D once it is open (message boxes may come first).
template <class D> void WhenOpen(std::function<void(D*)> act, int tries = 50) {
    // Looks for the dialog from inside the running message loop and queues itself again while it
    // is missing, so a message box may be answered in between. With tries = 50 it looks up to 51
    // times; the assertion fails at 0 and its return ends the chain. `act` and `tries` are
    // captured by value because this call returns before the queued function runs.
    Inside([act, tries] {
        if (D* d = OpenDialog<D>()) return act(d);
        ASSERT_GT(tries, 0) << "the dialog never opened";
        WhenOpen<D>(act, tries - 1);
    });
}

// What the editor shows, then the changes a row makes in it before OK (or Cancel).
void ActInEditor(CZahlungEditDlg* editor, EditorSeen& seen, int method, const char* amount, bool ok) {
    seen.opened = true;
    editor->GetDlgItemText(CZahlungEditDlg::kHeading, seen.heading);
    editor->GetDlgItemText(CZahlungEditDlg::kAmount, seen.amount);
    editor->GetDlgItemText(CZahlungEditDlg::kDate, seen.date);
    editor->GetDlgItemText(CZahlungEditDlg::kNote, seen.note);
    // Copies the controls into the dialog's members, so that Zahlart holds the method preset in
    // the list.
    editor->UpdateData(TRUE);
    seen.method = editor->Zahlart;
    if (method >= 0) {
        auto* combo = static_cast<CComboBox*>(editor->GetDlgItem(CZahlungEditDlg::kMethod));
        combo->SetCurSel(ComboFindItemData(combo, unsigned(method), 1));
        // SetCurSel sends no notification by itself, so the change message a user's choice would
        // cause is sent by hand.
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(CZahlungEditDlg::kMethod, CBN_SELCHANGE),
                            LPARAM(combo->m_hWnd));
    }
    if (amount) Type(editor, CZahlungEditDlg::kAmount, amount);
    Click(editor, ok ? IDOK : IDCANCEL);
}

// Each row stores its own invoice, queues the clicks, and then calls ShowPayments, which blocks
// until those clicks close the dialog. For the first row 10000 less the paid 4000 gives a preset
// of 60,00 EUR, and OK stores {4000, 6000}.
TEST_F(PaymentTest, NewChangeReverseAndDeleteReachAReopenedStore) {
    // The order matters: the value is the index into the `button` array below.
    enum Action { New, Change, Storno, Delete };
    struct Case {
        const char* name;
        int gross;
        std::vector<int> payments;
        Action action;
        // Indexes count from 0: {1, 3} out of 100, 200, 300, 400, 500 removes 200 and 400 and
        // leaves 100, 300, 500.
        std::vector<int> selected;      // payment indexes
        std::vector<int> answers;       // message boxes, in order
        int method;                     // chosen in the editor, -1 keeps the preset
        // Typed in euros while the stored amounts are cents, so "5" becomes 500 and "45" becomes
        // 4500.
        const char* typedAmount;        // typed in the editor, null keeps the preset
        const char* question;           // the message shown first, null none
        const char* editorAmount;       // what the editor showed, null: no editor
        const char* editorHeading;      // part of the editor's heading
        std::vector<int> storedAmounts; // the payments read back, in list order
        int companyDefault;             // the company's method afterwards
    } cases[] = {
        {"new pays the open rest without asking",
         10000,
         {4000},
         New,
         {},
         {},
         -1,
         nullptr,
         nullptr,
         "60,00 EUR",
         "Neue Zahlung",
         {4000, 6000},
         1},
        {"new on a paid invoice asks and offers 0",
         10000,
         {10000},
         New,
         {},
         {IDOK},
         -1,
         "5",
         "schon bezahlt",
         "0,00 EUR",
         "Neue Zahlung",
         {10000, 500},
         1},
        {"new on an overpaid invoice, question declined",
         10000,
         {6000, 6000},
         New,
         {},
         {IDCANCEL},
         -1,
         nullptr,
         "schon bezahlt",
         nullptr,
         nullptr,
         {6000, 6000},
         1},
        {"another method becomes the company's default",
         10000,
         {},
         New,
         {},
         {},
         4,
         nullptr,
         nullptr,
         "100,00 EUR",
         "Neue Zahlung",
         {10000},
         4},
        {"change keeps the row's place",
         10000,
         {3000, 2000},
         Change,
         {0},
         {},
         -1,
         "45",
         nullptr,
         "30,00 EUR",
         "Zahlungsdaten \xE4ndern",
         {4500, 2000},
         1},
        {"reversal appends the negative amount",
         10000,
         {2500},
         Storno,
         {0},
         {},
         -1,
         nullptr,
         nullptr,
         "-25,00 EUR",
         "Stornieren",
         {2500, -2500},
         1},
        {"deleting 1 and 3 of 5 keeps the other three",
         100000,
         {100, 200, 300, 400, 500},
         Delete,
         {1, 3},
         {IDOK},
         -1,
         nullptr,
         "Zahlung(en) l\xF6schen",
         nullptr,
         nullptr,
         {100, 300, 500},
         1},
        {"delete declined",
         10000,
         {100, 200},
         Delete,
         {0, 1},
         {IDCANCEL},
         -1,
         nullptr,
         "l\xF6schen",
         nullptr,
         nullptr,
         {100, 200},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's lists outlive a row, so messages and answers are reset here; otherwise a
        // row would be judged by the boxes of the one before.
        boxes.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        CZulauf z;
        // Every row adds another company 7 and another RE-1 to the same store, so the checks below
        // load by id and not by number.
        MakeInvoice(z, c.gross, c.payments);
        EditorSeen seen;
        int64_t sumBefore = -1, sumAfter = -1;
        // Starts as true so that the check after the dialog fails if the dialog did not open and
        // the button was not looked at.
        bool editEnabledWithout = true;
        Inside([&] {
            auto* dlg = OpenDialog<CZahlungenDlg>();
            ASSERT_NE(dlg, nullptr);
            sumBefore = dlg->Summe;
            // Read before anything is selected: changing needs a selected payment.
            editEnabledWithout = ::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, CZahlungenDlg::kChange));
            SelectPayments(dlg, c.selected);
            if (c.editorAmount) {
                // Queued before the click, because the click does not return while the editor is
                // open. WhenOpen is used since the "schon bezahlt" question can come before the
                // editor.
                WhenOpen<CZahlungEditDlg>(
                    [&](CZahlungEditDlg* e) { ActInEditor(e, seen, c.method, c.typedAmount, true); });
            }
            const int button[] = {CZahlungenDlg::kNew, CZahlungenDlg::kChange, CZahlungenDlg::kStorno,
                                  CZahlungenDlg::kDelete};
            Click(dlg, button[c.action]);
            PumpEvents();
            // An editor still open here would keep the payment dialog from ending, so it is
            // cancelled before OK is clicked.
            if (OpenDialog<CZahlungEditDlg>()) OpenDialog<CZahlungEditDlg>()->EndDialog(IDCANCEL);
            sumAfter = dlg->Summe;
            Click(dlg, IDOK);
        });
        // ShowPayments changes the invoice in memory and reports whether it did; saving is left to
        // the caller, as here.
        const bool changed = z.ShowPayments(&mainWnd) != 0;
        if (changed) {
            EXPECT_TRUE(GetMainStore().Save(z));
        }
        EXPECT_FALSE(editEnabledWithout);

        if (c.question) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes.front().find(c.question), std::string::npos) << boxes.front();
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // A declined question must also keep the editor from opening, so its absence is checked as
        // well as its presence.
        EXPECT_EQ(seen.opened, c.editorAmount != nullptr);
        if (c.editorAmount) {
            EXPECT_EQ(seen.amount, c.editorAmount);
            EXPECT_NE(seen.heading.Find(c.editorHeading), -1) << seen.heading.GetString();
            // A change keeps the date of payment 0, while a new payment and a reversal are preset
            // with today.
            const CDate expectedDate = c.action == Change ? Date(1, 11, 2026) : Today();
            EXPECT_EQ(seen.date, expectedDate.Format());
        }
        if (c.action == Storno) {
            EXPECT_EQ(seen.note, "Storno");
        }

        // The sum is signed: after a reversal 2500 and -2500 give 0.
        int64_t expectedSum = 0;
        for (int a : c.storedAmounts) expectedSum += a;
        EXPECT_EQ(sumAfter, expectedSum);
        // A change is to be reported exactly when the list differs, so both declined rows expect
        // false.
        EXPECT_EQ(changed, c.storedAmounts != c.payments);

        // The store is closed before loading, so the comparison does not rest on the `z` the
        // dialog worked on.
        GetMainStore().Close();
        CZulauf back;
        ASSERT_TRUE(GetMainStore().LoadById(back, z.m_id));
        std::vector<int> stored;
        for (int i = 0; i < back.m_zahlungen.GetCount(); ++i)
            stored.push_back(back.m_zahlungen.GetAt(i).m_betrag);
        EXPECT_EQ(stored, c.storedAmounts);
        if (c.action == Storno) {
            // The reversal stands at index 1, behind the payment at index 0 that it cancels.
            EXPECT_EQ(back.m_zahlungen.GetAt(1).m_text, "Storno");
            EXPECT_EQ(back.m_zahlungen.GetAt(1).m_datum.Format(), Today().Format());
        }
        CFirma company;
        ASSERT_TRUE(GetMainStore().LoadById(company, uint32_t(z.m_firmaId)));
        // The company is checked in every row: choosing method 4 moves its default from 1 to 4,
        // and the other rows must leave it at 1.
        EXPECT_EQ(company.m_zahlart, c.companyDefault);
    }
}

// Pay opens the editor directly, without the payment list. The queued steps first choose "new
// method" with a full list, then try OK without a date, and at last enter one so that Pay can
// return.
TEST_F(PaymentTest, EditorNeedsADateAndKeepsTheMethodWhenTheListIsFull) {
    CZulauf z;
    MakeInvoice(z, 10000, {});
    // Every one of the 400 entries is used: the "new method" entry only tells so.
    for (int i = 0; i < CGruppen::kMax; ++i) {
        CString name;
        name.Format("Zahlart %d", i);
        GetZahlarten().SetEntry(i, name, -1);
    }
    ASSERT_TRUE(GetZahlarten().Save());
    bool stayedOpen = false;
    int methodAfterFull = -1;
    Inside([&] {
        auto* editor = OpenDialog<CZahlungEditDlg>();
        ASSERT_NE(editor, nullptr);
        auto* combo = static_cast<CComboBox*>(editor->GetDlgItem(CZahlungEditDlg::kMethod));
        // 400 methods and the "new" entry make 401.
        EXPECT_EQ(combo->GetCount(), CGruppen::kMax + 1);
        EXPECT_EQ(combo->GetItemData(0), kNoGroupItemData); // "new" comes first
        combo->SetCurSel(0);
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(CZahlungEditDlg::kMethod, CBN_SELCHANGE),
                            LPARAM(combo->m_hWnd));
        // Reads the selection back after the refused choice; the editor must have returned from
        // the "new" entry to the earlier method.
        editor->UpdateData(TRUE);
        methodAfterFull = editor->Zahlart;
        editor->SetDlgItemText(CZahlungEditDlg::kDate, "");
        Click(editor, IDOK);
        PumpEvents();
        // Noted while the editor is still up, since the window is gone by the time Pay returns.
        // The focus must be on the date field so that the missing value can be typed at once.
        stayedOpen = ::IsWindowVisible(editor->m_hWnd);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(editor->m_hWnd, CZahlungEditDlg::kDate));
        Type(editor, CZahlungEditDlg::kDate, "03.11.2026");
        Click(editor, IDOK);
    });
    ASSERT_TRUE(z.Pay(&mainWnd, false));
    EXPECT_EQ(methodAfterFull, 1); // the company's default stays chosen
    EXPECT_TRUE(stayedOpen);
    // Two boxes in this order: the full list first, then the missing date. The final OK with a
    // valid date must add no third.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Maximale Gruppen erreicht"), std::string::npos);
    EXPECT_NE(boxes[1].find("Zahlungsdatum fehlt"), std::string::npos);
    EXPECT_EQ(z.m_zahlungen.GetAt(0).m_datum.Format(), Date(3, 11, 2026).Format());
}

TEST_F(PaymentTest, PrintLaysTheListIntoThePreviewAndAsksForItWhileTheDialogStays) {
    CZulauf z;
    MakeInvoice(z, 10000, {1234, 5678});
    // Both preview documents are global, so content left by an earlier test would satisfy the
    // element counts below.
    PortraitPrintDoc.Clear();
    LandscapePrintDoc.Clear();
    // Takes the place of the application's main window and notes the command ids sent to it.
    // Returning TRUE marks the command as handled.
    struct Recorder : CWnd {
        std::vector<UINT> commands;
        BOOL OnCommand(WPARAM wParam, LPARAM) override {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
    } main;
    ASSERT_TRUE(
        main.CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // Points the application at a local object, so it must be set back before this test returns.
    // The payment dialog still gets the fixture's window as its parent.
    AfxGetApp()->m_pMainWnd = &main;
    bool open = false;
    CString band;
    Inside([&] {
        auto* dlg = OpenDialog<CZahlungenDlg>();
        ASSERT_NE(dlg, nullptr);
        // The totals band adds up the payments: 1234 and 5678 give 6912, shown as 69,12 EUR.
        band = dlg->GetList()->GetTotalsBand()->GetCellText(2);
        Click(dlg, CZahlungenDlg::kPrint);
        PumpEvents();
        // Read before EndDialog, so it tells whether printing left the dialog open.
        open = ::IsWindowVisible(dlg->m_hWnd);
        dlg->EndDialog(IDOK);
    });
    z.ShowPayments(&mainWnd);
    AfxGetApp()->m_pMainWnd = &mainWnd;
    EXPECT_TRUE(open);
    EXPECT_EQ(band, "69,12 EUR");
    // Comparing the whole vector also rules out a second command or a repeated one.
    EXPECT_EQ(main.commands, std::vector<UINT>{32878});
    EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0);
    EXPECT_GT(LandscapePrintDoc.GetElementCount(), 0);
    EXPECT_EQ(LandscapePrintDoc.m_pageRect.right, 2970);
    main.DestroyWindow();
}

TEST_F(PaymentTest, PicturesOfBothDialogs) {
    CZulauf z;
    MakeInvoice(z, 119000, {50000, 30000, -5000});
    // Changed in memory after the invoice was stored. The angle brackets must show up in the
    // picture as text, in a list where other texts may carry markup.
    z.m_zahlungen.GetAt(2).m_text = "Storno <Gutschrift>";
    QImage list, editor;
    auto grab = [](CWnd* dlg) {
        // RDW_UPDATENOW paints the window and its children before the call returns, so the grab
        // does not catch an outdated state.
        dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpEvents();
        return platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
    };
    Inside([&] {
        auto* dlg = OpenDialog<CZahlungenDlg>();
        ASSERT_NE(dlg, nullptr);
        // The reversal further down works on the selected payment, here the one of 500,00 EUR.
        dlg->GetList()->SelectOnly(0);
        PumpEvents();
        list = grab(dlg);
        // Queued before the click on the reversal button, which blocks until this function has
        // taken its picture and cancelled the editor.
        Inside([&] {
            auto* edit = OpenDialog<CZahlungEditDlg>();
            ASSERT_NE(edit, nullptr);
            editor = grab(edit);
            edit->EndDialog(IDCANCEL);
        });
        Click(dlg, CZahlungenDlg::kStorno);
        dlg->EndDialog(IDOK);
    });
    z.ShowPayments(&mainWnd);
    // A null image means its dialog did not open or the queued steps ended early at an assertion.
    ASSERT_FALSE(list.isNull());
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(list.save(PicturePath("zahlungen.png")));
    EXPECT_TRUE(editor.save(PicturePath("zahlung-storno.png")));
}

} // namespace
