// The invoice dialog driven through the window layer: a new invoice typed and clicked in and
// read back from a reopened store, the OK checks in their order, a failed store that keeps the
// dialog open, and pictures of the dialog in both amount modes.
#include "entryfixture.h"

#include "entry/firmadlg.h"
#include "entry/rechnungdlg.h"
#include "platform/win/menu.h"
#include "ui/htmltextctrl.h"
#include "entry/skontodlg.h"
#include "store/zulauf.h"

#include <QImage>

namespace {

// Takes day, month, year in that order.
CDate Date(int d, int m, int y) {
    CDate date;
    date.Set(d, m, y);
    return date;
}

// CreateNew does not return until its dialog closes, so the typing is handed to Inside first and
// runs while the dialog is open. Results needed afterwards go into variables of the test.
TEST_F(EntryTest, TypedInvoiceIsStoredAndAReopenedStoreReturnsItFieldByField) {
    bool companyDialogSeen = false;
    CString companyNumber, companyName;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Type(dlg, CRechnungDlg::kCompany, "4711 Muster GmbH");
        Type(dlg, CRechnungDlg::kTitle, "Toner");
        Type(dlg, CRechnungDlg::kNumber, "RE 1");
        Type(dlg, CRechnungDlg::kDate, "01.12.2026");
        // Leaving the date filled the due date from "DefaultFrist" (14 days).
        CString due;
        dlg->GetDlgItemText(CRechnungDlg::kDueDate, due);
        EXPECT_EQ(due, "15.12.2026");
        // Replaces the default: 30 days from 1 December is 31 December, which the reloaded record
        // must show.
        Type(dlg, CRechnungDlg::kDueDate, "30");
        // Read as 119,00 EUR gross. At 19 % the net is 100,00, which leaves the 19,00 VAT checked
        // next.
        Type(dlg, CRechnungDlg::kGross, "119");
        CString vat;
        dlg->GetDlgItemText(CRechnungDlg::kVat2, vat);
        EXPECT_EQ(vat, "19,00 EUR");
        // OK asks for the unknown company in the company dialog, prefilled from the text.
        Inside([&] {
            auto* company = OpenDialog<CFirmaDlg>();
            ASSERT_NE(company, nullptr);
            companyDialogSeen = true;
            company->GetDlgItemText(kFirmaNumberEdit, companyNumber);
            company->GetDlgItemText(kFirmaNameEdit, companyName);
            Click(company, IDOK);
        });
        Click(dlg, IDOK);
    });
    CZulauf z;
    // Opens the invoice dialog and runs the steps queued above; it returns TRUE once OK has stored
    // the record.
    ASSERT_TRUE(z.CreateNew(&mainWnd));
    EXPECT_TRUE(companyDialogSeen);
    EXPECT_EQ(companyNumber, "4711");
    EXPECT_EQ(companyName, "Muster GmbH");
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // Closing the store and emptying the company cache makes the values below come from what was
    // written, not from what is still in memory.
    GetMainStore().Close();
    CFirmenCache::Clear();
    CFirmenCache::Load();
    CZulauf back;
    ASSERT_TRUE(GetMainStore().LoadById(back, z.m_id));
    EXPECT_EQ(back.m_nummer, "RE 1");
    EXPECT_EQ(back.m_text, "Toner");
    EXPECT_TRUE(back.m_datum.IsEqual(Date(1, 12, 2026)));
    EXPECT_TRUE(back.m_faellig.IsEqual(Date(31, 12, 2026)));
    // One rate was used, so the amount stands in slot 2 alone and is stored as the entered gross,
    // in cents.
    EXPECT_EQ(back.m_mehrereSaetze, 0);
    EXPECT_EQ(back.m_betrag[0], 0);
    EXPECT_EQ(back.m_betrag[1], 0);
    EXPECT_EQ(back.m_betrag[2], 11900);
    EXPECT_EQ(back.m_mwstSatz[1], 700);
    EXPECT_EQ(back.m_mwstSatz[2], 1900);
    EXPECT_EQ(back.m_gruppe, 0);
    EXPECT_EQ(back.m_skonto, 0);
    EXPECT_EQ(back.m_zahlungen.GetCount(), 0);
    // Worked out from the reloaded record: 11900 gross at 19 % holds 1900 VAT.
    EXPECT_EQ(back.GetMwstSumme(), 1900);
    // m_firmaId is the id of the company record, not the number typed by the user; the cache leads
    // from one to the other.
    EXPECT_EQ(CFirmenCache::GetNumber(uint32_t(back.m_firmaId)), 4711u);
    EXPECT_EQ(CFirmenCache::GetName(uint32_t(back.m_firmaId)), "Muster GmbH");
}

// One dialog goes through all the steps, each filling in just what the previous check missed. This
// fixes the order of the checks: number, amount, company, date, then the duplicate.
TEST_F(EntryTest, OkChecksRunInOrderAndKeepTheDialogOpen) {
    const uint32_t acme = StoreCompany(12, "ACME");
    CZulauf stored;
    stored.m_firmaId = int32_t(acme);
    // Matches "RE 12 34" typed below, as the duplicate check ignores case and blanks.
    stored.m_nummer = "re1234";
    ASSERT_TRUE(GetMainStore().Insert(stored, TRUE));

    struct Step {
        const char* name;
        std::function<void(CRechnungDlg*)> act;
        const char* message; // shown by OK, or null when none
        bool open;           // the dialog is still open afterwards
    };
    // Captured by reference, so a step can change the answer before it queues the next company
    // dialog.
    int companyAnswer = IDCANCEL;
    bool companyAsked = false;
    auto answerCompany = [&] {
        // Must be queued before OK is sent, since the company dialog opens while that message is
        // still being handled.
        Inside([&] {
            if (auto* company = OpenDialog<CFirmaDlg>()) {
                companyAsked = true;
                company->SendMessage(WM_COMMAND, companyAnswer, 0);
            }
        });
    };
    std::vector<Step> steps = {
        {"no number", [](CRechnungDlg*) {}, "Nummer fehlt", true},
        {"no amount", [](CRechnungDlg* d) { d->SetDlgItemText(CRechnungDlg::kNumber, "RE 12 34"); },
         "Rechnungsbetrag fehlt", true},
        {"unknown company, company dialog cancelled",
         [&](CRechnungDlg* d) {
             d->SetDlgItemText(CRechnungDlg::kGross, "100");
             d->SetDlgItemText(CRechnungDlg::kCompany, "Neu AG");
             // Cancelling the company dialog stops OK without a message and leaves the invoice
             // open, hence the null message and the true in this step.
             answerCompany();
         },
         nullptr, true},
        {"company created, then no date",
         [&](CRechnungDlg* d) {
             d->SetDlgItemText(CRechnungDlg::kDate, ""); // a new invoice starts with today
             companyAnswer = IDOK;
             // This time the company is created, so OK gets past it and stops at the emptied date.
             answerCompany();
         },
         "Rechnungsdatum fehlt", true},
        {"another company's number is no duplicate",
         [&](CRechnungDlg* d) { d->SetDlgItemText(CRechnungDlg::kDate, "2.2.2026"); }, nullptr, false},
    };
    // Plays the steps in a fresh dialog and returns what CreateNew returned. With company 0 the
    // name must be typed; duplicateAnswer 0 means that no duplicate question is expected.
    auto run = [&](std::vector<Step> todo, uint32_t company, int duplicateAnswer) {
        boxes.clear();
        Inside([&, todo, duplicateAnswer] {
            auto* dlg = OpenDialog<CRechnungDlg>();
            ASSERT_NE(dlg, nullptr);
            for (const Step& s : todo) {
                SCOPED_TRACE(s.name);
                const size_t before = boxes.size();
                s.act(dlg);
                // The answer has to wait in the list before OK is sent, because the message box
                // asks for it during that call.
                if (duplicateAnswer) answers.push_back(duplicateAnswer);
                dlg->SendMessage(WM_COMMAND, IDOK, 0);
                PumpEvents();
                if (s.message) {
                    // Exactly one more box: a second message would mean that OK went on after a
                    // failed check.
                    ASSERT_EQ(boxes.size(), before + 1);
                    EXPECT_NE(boxes.back().find(s.message), std::string::npos) << boxes.back();
                } else if (!duplicateAnswer) {
                    EXPECT_EQ(boxes.size(), before);
                }
                // A closed dialog may be destroyed or just hidden; both count as closed.
                EXPECT_EQ(::IsWindow(dlg->m_hWnd) && ::IsWindowVisible(dlg->m_hWnd), s.open);
                // The dialog has ended itself, so the cancel below must not run.
                if (!s.open) return;
            }
            // Ends a dialog that the last step left open; otherwise CreateNew would not return.
            dlg->EndDialog(IDCANCEL);
        });
        CZulauf z;
        z.m_firmaId = int32_t(company);
        return z.CreateNew(&mainWnd);
    };
    EXPECT_TRUE(run(steps, 0, 0));
    EXPECT_TRUE(companyAsked);
    // The company stays stored, as it was created before the date check stopped the invoice.
    EXPECT_NE(CFirmenCache::FindIdByName("Neu AG"), 0u);

    // The same number for the company that has it already asks; Cancel keeps the dialog open,
    // OK stores it anyway.
    std::vector<Step> duplicate = {
        {"duplicate refused",
         [](CRechnungDlg* d) {
             d->SetDlgItemText(CRechnungDlg::kNumber, "RE 12 34");
             d->SetDlgItemText(CRechnungDlg::kGross, "100");
             d->SetDlgItemText(CRechnungDlg::kDate, "2.2.2026");
         },
         "Rechnung doppelt?", true},
    };
    // Cancel at the question leaves the dialog open, and the final IDCANCEL then makes CreateNew
    // return FALSE.
    EXPECT_FALSE(run(duplicate, acme, IDCANCEL));
    duplicate[0].message = "Rechnung doppelt?";
    duplicate[0].open = false;
    // The refused run stored nothing, so the same steps start again from the one stored "re1234".
    EXPECT_TRUE(run(duplicate, acme, IDOK));
}

TEST_F(EntryTest, FailedStoreIsReportedAndKeepsTheDialogOpenWithItsValues) {
    // The company is stored while the store still works; after the path changes it could not be
    // written.
    const uint32_t acme = StoreCompany(1, "ACME");
    GetMainStore().Close();
    GetMainStore().SetPath((dir / "pdf").c_str()); // a folder: no record can be written there
    GetMainStore().ReleaseFile();
    bool stillOpen = false;
    CString number;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        dlg->SetDlgItemText(CRechnungDlg::kNumber, "R1");
        dlg->SetDlgItemText(CRechnungDlg::kGross, "50");
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
        PumpEvents();
        // Taken while the dialog still exists. The state and the typed number are kept in
        // variables because the dialog is ended right after.
        stillOpen = ::IsWindow(dlg->m_hWnd) && ::IsWindowVisible(dlg->m_hWnd);
        dlg->GetDlgItemText(CRechnungDlg::kNumber, number);
        dlg->EndDialog(IDCANCEL);
    });
    CZulauf z;
    z.m_firmaId = int32_t(acme);
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(number, "R1");
    // The store reports what it could not open; the failed write is reported as well.
    ASSERT_FALSE(boxes.empty());
    // The last box is the one for the failed write; boxes before it may come from opening the
    // store.
    EXPECT_NE(boxes.back().find("Dateifehler"), std::string::npos) << boxes.back();
    // No id was given, so the record still counts as new.
    EXPECT_EQ(z.m_id, 0u);
    EXPECT_TRUE(z.m_nummer.IsEmpty()); // the record keeps its previous values
}

// The dialog as it is drawn now.
QImage Grab(CWnd* dlg) {
    // RDW_UPDATENOW paints at once and RDW_ALLCHILDREN takes the controls along, so the picture
    // does not show an older state.
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpEvents();
    return platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
}

TEST_F(EntryTest, PicturesOfTheDialogInBothAmountModes) {
    // The umlauts are single Windows-1252 bytes. The ampersand and angle brackets are characters
    // that markup would treat specially, so the picture shows whether they are drawn as text.
    const uint32_t acme = StoreCompany(10023, "B\xFCrobedarf M\xFCller & S\xF6hne <Nord>");
    QImage single, multi;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        single = Grab(dlg);
        // Puts the dialog into the mode with several rates, where the nets are the entered side;
        // the amounts below are therefore set after it.
        dlg->ApplyRateChoice(255);
        dlg->Nets[0] = 1250, dlg->Nets[1] = 4000, dlg->Nets[2] = 10000;
        // The order matters: first compute VAT and gross, then copy the members into the controls,
        // then refresh the amount texts. The gross amounts become 1250, 4280 and 11900, together
        // 17430.
        dlg->RecalcAmounts();
        dlg->UpdateData(FALSE);
        dlg->UpdateAmountTexts();
        multi = Grab(dlg);
        dlg->EndDialog(IDCANCEL);
    });
    CZulauf z;
    z.m_firmaId = int32_t(acme);
    z.m_nummer = "2026-4711";
    z.m_text = "Druckerpapier und Toner";
    // A single filled slot opens the dialog with one rate, which gives the first picture.
    z.m_betrag[2] = 11900;
    z.m_skonto = 200;
    z.m_skontoBis.Set(10, 12, 2026);
    z.m_datum.Set(3, 12, 2026);
    z.m_faellig.Set(17, 12, 2026);
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    // An ASSERT inside the lambda leaves just the lambda, so a missing picture has to be caught
    // here again.
    ASSERT_FALSE(single.isNull());
    ASSERT_FALSE(multi.isNull());
    EXPECT_TRUE(single.save(PicturePath("rechnung-einzelsatz.png")));
    EXPECT_TRUE(multi.save(PicturePath("rechnung-mehrere-saetze.png")));
}

// Runs `act` once `ready` holds (or after about ten seconds without it).
void WhenReady(std::function<bool()> ready, std::function<void()> act, int tries = 1000) {
    // Each try is a new timer, so the event loop runs in between and dialogs can open and close.
    // Both functions are copied into the timer, because this call has returned before it fires.
    // After the last try act runs anyway and must cope with a condition that does not hold.
    QTimer::singleShot(10, [ready, act, tries] {
        if (ready() || tries == 0)
            act();
        else
            WhenReady(ready, act, tries - 1);
    });
}

// The key goes where the keyboard focus is (the layer's focus window).
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(platform::win::ClientWidgetOf(::GetFocus()), Qt::Key(key), modifiers);
    PumpEvents();
}

// GetWindowRect gives screen coordinates. Mapping the rectangle as two points brings it into the
// dialog's client area, so the rectangles of different controls can be compared.
RECT ClientRectOf(CWnd* dlg, int id) {
    RECT r{};
    HWND h = ::GetDlgItem(dlg->m_hWnd, id);
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, dlg->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The discount text and the payable amount both show whole: neither window covers the other,
// and every run of the discount text lies inside its window.
void ExpectDiscountBesidePayable(CRechnungDlg* dlg, const char* payable) {
    const RECT link = ClientRectOf(dlg, CRechnungDlg::kSkontoLink);
    const RECT amount = ClientRectOf(dlg, CRechnungDlg::kPayable);
    RECT both{};
    EXPECT_FALSE(::IntersectRect(&both, &link, &amount))
        << "link " << link.left << ".." << link.right << ", amount " << amount.left << ".." << amount.right;
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dlg->m_hWnd, CRechnungDlg::kPayable)));
    CString text;
    dlg->GetDlgItemText(CRechnungDlg::kPayable, text);
    EXPECT_EQ(text, payable);
    // The runs can be read from CHtmlTextCtrl alone; a control of another class gives null and
    // ends the helper.
    auto* html = dynamic_cast<CHtmlTextCtrl*>(dlg->GetDlgItem(CRechnungDlg::kSkontoLink));
    ASSERT_NE(html, nullptr);
    RECT client;
    html->GetClientRect(&client);
    CString shown;
    for (const MarkupRun& run : html->GetLastRuns()) {
        // The text may be split over several runs, so it is joined before the search. The search
        // also catches an empty list, for which the loop checks nothing.
        shown += run.text;
        EXPECT_GE(run.rect.left, client.left) << run.text.GetString();
        EXPECT_LE(run.rect.right, client.right) << run.text.GetString();
        EXPECT_LE(run.rect.bottom, client.bottom) << run.text.GetString();
    }
    EXPECT_NE(shown.Find("Skonto"), -1) << shown.GetString();
}

// Every key that opens a dialog or menu may block until that closes. The reaction is therefore
// queued with WhenReady before the key is sent, which is why the code reads inside out: the first
// Return is the last statement of the outer lambda.
TEST_F(EntryTest, DiscountBesideThePayableAndTheFocusBackOnWhatOpenedIt) {
    QImage single, multi;
    // The zeros stay if a step is not reached, and the focus checks at the end then fail.
    int focusAfterDiscount = 0, focusAfterSeveralRates = 0;
    // Whatever goes wrong below, the dialogs end (the timer goes with the test).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        // The discount dialog runs inside the invoice dialog and has to end first.
        if (auto* open = OpenDialog<CSkontoDlg>()) open->EndDialog(IDCANCEL);
        if (auto* open = OpenDialog<CRechnungDlg>()) open->EndDialog(IDCANCEL);
    });
    guard.start(20000);
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Type(dlg, CRechnungDlg::kDate, "11.12.2026");
        Type(dlg, CRechnungDlg::kGross, "5141,99"); // Tab leads on to "Skonto?"
        EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), CRechnungDlg::kSkontoLink);
        WhenReady([] { return OpenDialog<CSkontoDlg>() != nullptr; },
                  [&] {
                      Key(Qt::Key_Space); // ticks the box: 2 % until a week after the invoice date
                      Key(Qt::Key_Return);
                      // Waits until the discount dialog is gone, because the focus returns to the
                      // link after that. dlg is copied, since the lambda that declares it may have
                      // finished by then.
                      WhenReady([] { return OpenDialog<CSkontoDlg>() == nullptr; },
                                [&, dlg] {
                                    focusAfterDiscount = ::GetDlgCtrlID(::GetFocus());
                                    single = Grab(dlg);
                                    // 2 % of 5141,99 is 102,8398, rounded to 102,84, which leaves
                                    // 5039,15.
                                    ExpectDiscountBesidePayable(dlg, "5039,15 EUR");
                                    // Back to the rate's link; its menu's last entry is "Mehrere
                                    // Steuersätze".
                                    Key(Qt::Key_Tab, Qt::ShiftModifier);
                                    Key(Qt::Key_Tab, Qt::ShiftModifier);
                                    // The first Shift+Tab went to the gross field, the second to
                                    // the link of the rate.
                                    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), CRechnungDlg::kVat1);
                                    WhenReady([] { return !platform::win::OpenMenuWindows().empty(); },
                                              [&, dlg] {
                                                  const std::vector<HWND> menus =
                                                      platform::win::OpenMenuWindows();
                                                  EXPECT_FALSE(menus.empty());
                                                  // WhenReady also gets here after its time is up, and
                                                  // back() on an empty list would be undefined.
                                                  if (!menus.empty()) {
                                                      QWidget* menu =
                                                          platform::win::FrameWidgetOf(menus.back());
                                                      // Up in a freshly opened menu goes to the last
                                                      // entry, so the number of rates above it does not
                                                      // matter.
                                                      QTest::keyClick(menu, Qt::Key_Up);
                                                      QTest::keyClick(menu, Qt::Key_Return);
                                                  }
                                                  // Deferred until the menu has closed and its choice
                                                  // has been carried out; the focus would otherwise be
                                                  // read too early.
                                                  QTimer::singleShot(0, [&, dlg] {
                                                      PumpEvents();
                                                      focusAfterSeveralRates = ::GetDlgCtrlID(::GetFocus());
                                                      multi = Grab(dlg);
                                                      // The payable amount survives the switch to net
                                                      // entry: 5141,99 at 19 % is exactly 4321,00 net,
                                                      // which gives the same gross again.
                                                      ExpectDiscountBesidePayable(dlg, "5039,15 EUR");
                                                      dlg->EndDialog(IDCANCEL);
                                                  });
                                              });
                                    Key(Qt::Key_Return);
                                });
                  });
        // Opens the discount dialog from the link that has the focus and so starts the chain
        // queued above.
        Key(Qt::Key_Return);
    });
    CZulauf z;
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    EXPECT_EQ(focusAfterDiscount, CRechnungDlg::kSkontoLink);
    // The link that opened the menu belongs to the single-rate mode, so the focus goes to the net
    // field of slot 0 instead.
    EXPECT_EQ(focusAfterSeveralRates, CRechnungDlg::kNet0);
    ASSERT_FALSE(single.isNull());
    ASSERT_FALSE(multi.isNull());
    EXPECT_TRUE(single.save(PicturePath("rechnung-skonto-einzelsatz.png")));
    EXPECT_TRUE(multi.save(PicturePath("rechnung-skonto-mehrere-saetze.png")));
}

} // namespace
