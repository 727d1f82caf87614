// The bank transactions page in the main window, in each of the banking product's three data
// variants, over files written by the program's own banking record classes: reached from the
// side bar's "Kontoauszüge", the rows of both views and of the booked view's period with their
// recognition and totals, the details dialog driven by clicks and keys (booking to the
// recognised invoice, to another open invoice after the overpayment question, the booked view
// without booking), the automatic booking that leaves a match to a paid invoice to the user,
// removing 3 and 25 rows, restoring, print and CSV; and the refresh through a stand-in banking
// program that ends with 0 or 3, or that cannot run.
#include "tests/common/saveanswer.h"
#include "tests/common/filedialogview.h"
#include "tests/common/homefolder.h"
#include "ui/desktopshellui.h"
#include "core/markupescape.h"
#include "frame/pagestate.h"
#include "resources/resource.h"
#include "intake/banking/bankingitem2.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "tests/app/boxrecorder.h"
#include "tests/app/mainframepage.h"
#include "tests/intake/bankingfixture.h"
#include "ui/columnwnd.h"
#include "ui/printdocument.h"
#include "ui/printelement.h"
#include "views/bankingdlg.h"
#include "views/umsatzdetailsdlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kCmdBankStatements = 32968, kCmdShow = 32973, kCmdAutoBook = 32974, kCmdRemove = 32975,
               kCmdRemoveAll = 32976, kCmdRestore = 32978, kCmdRefresh = 32986;

CDate DaysAgo(int days) {
    CDate d;
    d.SetToday();
    d.SubtractDays(days);
    return d;
}

class BankingPageTest : public MainFramePageTest<BankingFolder> {
protected:
    void SetUp() override { BankingFolder::SetUp(); }
    void TearDown() override {
        CloseFrame();
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        BankingFolder::TearDown();
        if (::chdir(TestBuildFolder().c_str()) != 0) ADD_FAILURE(); // the test's folder goes
    }

    // Variant `v` with its account, the invoices and the transactions of the cases.
    void Prepare(int v) {
        variant = v;
        ASSERT_TRUE(GetZahlarten().Load());
        BankingTab() = CBankingDlg::kNeu;
        BankingPeriod() = CDateRange();
        BankingReselectId() = kNoTransaction;
        CFirma f;
        f.m_nummer = 1, f.m_name = "M\xFCller & <S\xF6hne>";
        ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
        CFirmenCache::AddCompany(f.m_id, f.m_name, 1);
        company = f.m_id;
        a = Invoice("RE-100", 11900);
        b = Invoice("RE-200", 5000);
        c = Invoice("RE-201", 5000);
        d = Invoice("RE-400", 8000, 8000); // paid, of this month: still in the table
        e = Invoice("RE-300", 3000);

        UseVariant(v);
        CreateDataFile(v);
        if (v == 2) konto = AddKonto<CBankingKonto>("Girokonto <4711>");
        if (v == 3) konto = AddKonto<CBankingKonto3>("Girokonto <4711>");
        account = v == 1 ? "4711" : "Girokonto <4711>";
        t1 = Tx(-11900, "Rechnung RE-100 vom 3.12.");
        t2 = Tx(-5000, "Sammelzahlung");
        t3 = Tx(-8000, "RE 400");
        t4 = Tx(-4200, "Unbekannt <3>\nZeile zwei\nZeile drei");
        t5 = Tx(25000, "Gutschrift");
        t6 = Tx(-1000, "Alt", DaysAgo(10), true);
        t7 = Tx(-2000, "Sehr alt", DaysAgo(60), true);
        ForgetBanking(); // the page detects the variant and reads the accounts itself
        OpenFrame(1200, 760);
        ASSERT_TRUE(frame->ShowPage(1, FALSE));
        Pump();
    }
    uint32_t Invoice(const char* number, int gross, int paid = 0) {
        CZulauf z;
        z.m_firmaId = int32_t(company);
        z.m_nummer = number;
        z.m_datum.SetToday();
        z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
        z.m_betrag[2] = gross;
        if (paid) {
            CZahlung p;
            p.m_datum = z.m_datum, p.m_betrag = paid, p.m_text = "von Hand";
            z.m_zahlungen.Add(p);
        }
        EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
        return z.m_id;
    }
    DWORD Tx(int amount, const char* purpose, const CDate& date = DaysAgo(2), bool done = false) {
        DWORD id = 0;
        if (variant == 1) id = DWORD(AddUmsatz(amount, purpose, "4711", date));
        if (variant == 2) id = AddItem<CBankingItem>(int32_t(konto), amount, purpose, true, date);
        if (variant == 3) id = AddItem<CBankingItem3>(int32_t(konto), amount, purpose, true, date);
        if (done) SetDone(id, true);
        return id;
    }
    static void SetDone(DWORD id, bool done) {
        CBankingItem2 t;
        ASSERT_TRUE(t.Find(id));
        t.SetErledigt(done);
        ASSERT_TRUE(t.Save());
    }
    static bool IsDone(DWORD id, DWORD* invoice = nullptr) {
        CBankingItem2 t;
        EXPECT_TRUE(t.Find(id));
        if (invoice) *invoice = t.GetRechnungId();
        return t.IsErledigt();
    }
    struct Pay {
        int amount, method;
        std::string text;
    };
    static std::vector<Pay> Payments(uint32_t id) {
        CZulauf z;
        EXPECT_TRUE(GetMainStore().LoadById(z, id));
        std::vector<Pay> out;
        for (int i = 0; i < z.m_zahlungen.GetCount(); ++i) {
            const CZahlung& p = z.m_zahlungen.GetAt(i);
            out.push_back({p.m_betrag, p.m_zahlart, p.m_text.GetString()});
        }
        return out;
    }

    void Open() {
        Command(kCmdBankStatements);
        ASSERT_NE(Page(), nullptr) << "the side bar's entry shows no bank page";
        EXPECT_EQ(frame->GetCurrentPage(), 13u);
    }
    CBankingDlg* Page() const { return Shown<CBankingDlg>(); }
    CNewListCtrl4& List() const { return Page()->m_list; }
    int RowOf(DWORD id) const { return List().FindItemData(id); }
    // The rows' transactions in list order.
    std::vector<DWORD> Rows() const {
        std::vector<DWORD> rows;
        for (int r = 0; r < List().GetItemCount(); ++r) rows.push_back(DWORD(List().GetItemData(r)));
        return rows;
    }
    CString Cell(DWORD id, int columnId) const {
        return List().GetItemText(RowOf(id), List().GetColumnPosition(columnId));
    }
    // Whether the row's recognition cell shows its text from the start through `part` without
    // the column cutting it, as the list measures its cells at the present width.
    bool ShownWholeThrough(DWORD id, const char* part) {
        const int row = RowOf(id), at = List().GetColumnPosition(CBankingDlg::kColRecognition);
        const CString raw = List().GetCellText(row, at), shown = Cell(id, CBankingDlg::kColRecognition);
        const int end = shown.Find(part);
        if (end < 0) return false;
        List().SetItemText(row, at, "<b><red>" + EscapeMarkup(shown.Left(end + int(std::strlen(part)))));
        const bool whole = !List().IsCellTextCut(row, at);
        List().SetItemText(row, at, raw);
        return whole;
    }
    CString Band(int columnId) const {
        return List().GetTotalsBand()->m_cellText[List().GetColumnPosition(columnId)];
    }
    void Select(std::vector<DWORD> ids) {
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (DWORD id : ids) List().SetItemState(RowOf(id), LVIS_SELECTED, LVIS_SELECTED);
        Pump();
    }
    // Runs `command` with `inDialog` run on the details dialog once it is up.
    void WithDetails(UINT command, std::function<void(CUmsatzDetailsDlg&)> inDialog) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = dynamic_cast<CUmsatzDetailsDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
            ASSERT_NE(dlg, nullptr) << "no details dialog";
            seen = true;
            inDialog(*dlg);
        });
        Command(command);
        EXPECT_TRUE(seen);
    }
    static void ClickItem(CWnd& dlg, int id) {
        CWnd* item = dlg.GetDlgItem(id);
        ASSERT_NE(item, nullptr);
        CRect r;
        item->GetClientRect(&r);
        Click(item->m_hWnd, POINT{std::min<LONG>(20, r.right / 2), r.bottom / 2});
    }
    static void Key(HWND focus, Qt::Key key) {
        QWidget* w =
            QApplication::focusWidget() ? QApplication::focusWidget() : platform::win::ClientWidgetOf(focus);
        QTest::keyClick(w, key);
        Pump();
    }
    static void PumpUntil(const std::function<bool()>& done, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Pump();
    }

    int variant = 0;
    uint32_t company = 0, konto = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
    DWORD t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, t6 = 0, t7 = 0;
    CString account;
};

class BankingVariants : public BankingPageTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BankingPageTest::SetUp();
        Prepare(GetParam());
    }
};

TEST_P(BankingVariants, RowsOfBothViewsWithRecognitionAndTotals) {
    Open();
    // The new debits only, by date (all of the same day here: in the file's order).
    EXPECT_EQ(Rows().size(), 4u);
    for (DWORD id : {t5, t6, t7}) EXPECT_LT(RowOf(id), 0) << id;
    EXPECT_EQ(Cell(t1, CBankingDlg::kColRecognition), "M\xFCller & <S\xF6hne> RE-100");
    EXPECT_EQ(Cell(t2, CBankingDlg::kColRecognition), "mehrere Rechnungen");
    EXPECT_EQ(Cell(t3, CBankingDlg::kColRecognition), "Bereits bezahlt: RE-400 (M\xFCller & <S\xF6hne>)");
    EXPECT_EQ(Cell(t4, CBankingDlg::kColRecognition), "");
    EXPECT_EQ(Cell(t4, CBankingDlg::kColPurpose), "Unbekannt <3> Zeile zwei Zeile drei");
    EXPECT_EQ(Cell(t1, CBankingDlg::kColAccount), account);
    // Outside texts are escaped in the cells; recognised rows are bold, a paid match red.
    const CString raw = List().GetCellText(RowOf(t3), List().GetColumnPosition(CBankingDlg::kColRecognition));
    EXPECT_EQ(raw.Find("<b><red>"), 0) << raw.GetString();
    EXPECT_LT(raw.Find("<S"), 0) << raw.GetString();
    EXPECT_EQ(List().GetCellText(RowOf(t4), 0).Find("<b>"), -1);
    EXPECT_EQ(Band(CBankingDlg::kColName), "4 Ums\xE4tze");
    EXPECT_EQ(Band(CBankingDlg::kColRecognition), "<green>3 erkannt");
    EXPECT_NE(Band(CBankingDlg::kColAmount).Find("-291,00 EUR"), -1)
        << Band(CBankingDlg::kColAmount).GetString();
    EXPECT_EQ(State(kCmdAutoBook).enabled, 1);
    EXPECT_EQ(State(kCmdRestore).enabled, 0);
    Select({t1});
    EXPECT_EQ(State(kCmdRemoveAll).enabled, 0) << "'Alle Ums\xE4tze entfernen' has no action";
    EXPECT_EQ(State(kCmdRefresh).enabled, variant == 3 ? 1 : 0);
    EXPECT_TRUE(SavePicture("banking-page-v" + std::to_string(variant) + ".png"));

    // The booked view: the last 30 days; a credit once dealt with is listed there.
    SetDone(t5, true);
    Page()->SelectTab(CBankingDlg::kGebucht);
    EXPECT_EQ(Rows(), (std::vector<DWORD>{t6, t5})); // by date
    EXPECT_EQ(State(kCmdAutoBook).enabled, 0);
    BankingPeriod().m_from = DaysAgo(90);
    Page()->SelectTab(CBankingDlg::kGebucht);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_NE(RowOf(t7), -1);

    // Back on the page later: the same view, the row that was selected selected again.
    Select({t7});
    Command(ID_PAGE_OPEN);
    Command(kCmdBankStatements);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(BankingTab(), CBankingDlg::kGebucht);
    int position = -1;
    EXPECT_EQ(List().GetNextSelected(&position), RowOf(t7));
}

TEST_P(BankingVariants, DetailsDialogBooksToTheRecognisedOrAnyOpenInvoice) {
    BoxRecorder boxes;
    Open();
    Select({t1});
    WithDetails(kCmdShow, [&](CUmsatzDetailsDlg& dlg) {
        CString message;
        dlg.GetDlgItemText(CUmsatzDetailsDlg::kMessage, message);
        EXPECT_EQ(message, "Diese Rechnung wurde erkannt:");
        EXPECT_EQ(dlg.m_invoices.GetItemCount(), 1);
        EXPECT_EQ(dlg.m_invoices.GetItemText(0, 1), "M\xFC"
                                                    "ller & <S\xF6hne>");
        EXPECT_EQ(dlg.m_invoices.GetItemText(0, 3), "119,00 EUR");
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        ClickItem(dlg, IDOK);
    });
    const std::vector<Pay> booked = Payments(a);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_EQ(booked[0].amount, 11900);
    EXPECT_EQ(booked[0].method, 1);
    EXPECT_EQ(booked[0].text, "Konto-Nr.: " + std::string(account.GetString()));
    DWORD invoice = 0;
    EXPECT_TRUE(IsDone(t1, &invoice));
    EXPECT_EQ(invoice, a);
    EXPECT_LT(RowOf(t1), 0);
    EXPECT_EQ(Band(CBankingDlg::kColName), "3 Ums\xE4tze");

    // No candidate: the link lists every unpaid invoice; one with less open than the payment
    // is booked after the question.
    Select({t4});
    WithDetails(kCmdShow, [&](CUmsatzDetailsDlg& dlg) {
        CString message;
        dlg.GetDlgItemText(CUmsatzDetailsDlg::kMessage, message);
        EXPECT_EQ(message, "Keine passende Rechnung gefunden.");
        EXPECT_FALSE(dlg.m_invoices.IsWindowVisible());
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_EQ(dlg.m_fields.GetItemCount(), 6) << "date, name, three purpose lines, amount";
        EXPECT_EQ(dlg.m_fields.GetItemText(3, 0), "");
        EXPECT_EQ(dlg.m_fields.GetItemText(3, 1), "Zeile zwei");
        ClickItem(dlg, CUmsatzDetailsDlg::kAllOpenLink);
        ASSERT_TRUE(dlg.m_invoices.IsWindowVisible());
        EXPECT_EQ(dlg.m_invoices.GetItemCount(), 3) << "B, C and E; A and D are paid";
        EXPECT_FALSE(dlg.GetDlgItem(CUmsatzDetailsDlg::kAllOpenLink)->IsWindowEnabled());
        Key(dlg.m_invoices.m_hWnd, Qt::Key_End); // E, the last one: 30,00 open
        EXPECT_EQ(DWORD(dlg.m_invoices.GetItemData(2)), e);
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Zuviel bezahlt?"), std::string::npos);
    EXPECT_EQ(Payments(e).size(), 1u);
    EXPECT_TRUE(IsDone(t4, &invoice));
    EXPECT_EQ(invoice, e);

    // The booked view shows without booking: only "Schliessen" ends the dialog.
    Page()->SelectTab(CBankingDlg::kGebucht);
    Select({t1});
    WithDetails(kCmdShow, [&](CUmsatzDetailsDlg& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowVisible());
        EXPECT_FALSE(dlg.GetDlgItem(CUmsatzDetailsDlg::kAllOpenLink)->IsWindowVisible());
        EXPECT_EQ(dlg.m_invoices.GetItemCount(), 1);
        Key(dlg.m_invoices.m_hWnd, Qt::Key_Return); // "Schliessen" is the default button
    });
    EXPECT_EQ(Payments(a).size(), 1u) << "nothing booked twice";
}

TEST_P(BankingVariants, AutomaticBookingLeavesPaidAndAmbiguousMatchesToTheUser) {
    // A second payment of RE-100: its only match is booked by t1 earlier in the same run.
    const DWORD t8 = Tx(-11900, "RE-100 noch einmal");
    ForgetBanking();
    BoxRecorder boxes;
    Open();
    EXPECT_EQ(Cell(t8, CBankingDlg::kColRecognition), "M\xFCller & <S\xF6hne> RE-100");
    Command(kCmdAutoBook);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Zahlungen automatisch eintragen"), std::string::npos);
    EXPECT_EQ(Rows(), (std::vector<DWORD>{t2, t3, t4, t8}));
    EXPECT_TRUE(IsDone(t1));
    for (DWORD id : {t2, t3, t4, t8}) EXPECT_FALSE(IsDone(id)) << id;
    EXPECT_EQ(Payments(a).size(), 1u);
    EXPECT_EQ(Payments(d).size(), 1u);
    EXPECT_EQ(Payments(d)[0].text, "von Hand") << "the paid invoice is untouched";
    EXPECT_EQ(Band(CBankingDlg::kColRecognition), "<green>3 erkannt");

    // Each row left says why, at once and not only after the next fill: red for a match booked
    // in this run and for one paid before.
    struct Left {
        DWORD id;
        const char* text;
        const char* markup; // how the cell starts
    } left[] = {
        {t8, "Soeben bezahlt: RE-100 (M\xFCller & <S\xF6hne>)", "<b><red>"},
        {t3, "Bereits bezahlt: RE-400 (M\xFCller & <S\xF6hne>)", "<b><red>"},
        {t2, "mehrere Rechnungen", "<b><green>"},
        {t4, "", ""},
    };
    for (const Left& l : left) {
        EXPECT_EQ(Cell(l.id, CBankingDlg::kColRecognition), l.text) << l.id;
        const CString raw =
            List().GetCellText(RowOf(l.id), List().GetColumnPosition(CBankingDlg::kColRecognition));
        EXPECT_EQ(raw.Find(l.markup), 0) << raw.GetString();
    }
    // At the width the page gives the column each note reads whole: it stands first, and only
    // the invoice text after it may be cut.
    EXPECT_TRUE(ShownWholeThrough(t8, "Soeben bezahlt:"));
    EXPECT_TRUE(ShownWholeThrough(t3, "Bereits bezahlt:"));
    EXPECT_TRUE(SavePicture("banking-autobook-v" + std::to_string(variant) + ".png"));

    // The next run books nothing and the rows keep saying why.
    Command(kCmdAutoBook);
    EXPECT_EQ(Rows(), (std::vector<DWORD>{t2, t3, t4, t8}));
    EXPECT_EQ(Payments(a).size(), 1u);
    EXPECT_EQ(Cell(t8, CBankingDlg::kColRecognition), "Bereits bezahlt: RE-100 (M\xFCller & <S\xF6hne>)");
    EXPECT_EQ(Cell(t3, CBankingDlg::kColRecognition), "Bereits bezahlt: RE-400 (M\xFCller & <S\xF6hne>)");
}

TEST_P(BankingVariants, RemovingThreeAndTwentyFiveRowsAndRestoring) {
    BoxRecorder boxes;
    std::vector<DWORD> many;
    CloseFrame();
    for (int i = 0; i < 28; ++i) many.push_back(Tx(-(100 + i), "Kleinbetrag"));
    ForgetBanking();
    OpenFrame(1200, 760);
    Open();
    ASSERT_EQ(Rows().size(), 32u);

    Select({many[0], many[1], many[2]});
    Command(kCmdRemove);
    EXPECT_EQ(Rows().size(), 29u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsDone(many[size_t(i)])) << i;

    std::vector<DWORD> selected(many.begin() + 3, many.end());
    ASSERT_EQ(selected.size(), 25u);
    Select(selected);
    Command(kCmdRemove);
    EXPECT_EQ(Rows(), (std::vector<DWORD>{t1, t2, t3, t4}));
    for (DWORD id : selected) EXPECT_TRUE(IsDone(id)) << id;
    EXPECT_FALSE(IsDone(t1));
    EXPECT_EQ(boxes.texts.size(), 2u) << "each removal asked once";

    // Restoring puts two of them back among the new transactions.
    Page()->SelectTab(CBankingDlg::kGebucht);
    EXPECT_EQ(Rows().size(), 29u); // the 28 and t6
    Select({many[0], many[10]});
    EXPECT_EQ(State(kCmdRestore).enabled, 1);
    Command(kCmdRestore);
    EXPECT_EQ(Rows().size(), 27u);
    EXPECT_FALSE(IsDone(many[0]));
    EXPECT_FALSE(IsDone(many[10]));
    Page()->SelectTab(CBankingDlg::kNeu);
    EXPECT_EQ(Rows().size(), 6u);
}

TEST_P(BankingVariants, PrintAndCsv) {
    BoxRecorder boxes;
    Open();
    Command(32834);
    PumpUntil([&] { return frame->GetCurrentPage() == 7; }, 2000);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    bool title = false, name = false;
    for (int i = 0; i < PortraitPrintDoc.GetElementCount(); ++i) {
        const CString& text = PortraitPrintDoc.GetElement(i)->m_text;
        title = title || text == "Neue Ums\xE4tze";
        name = name || text.Find("<S\xF6hne> RE-100") >= 0;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(name) << "outside text prints as written";

    Command(ID_BACK);
    ASSERT_NE(Page(), nullptr);
    const std::string path = Path("umsatz.csv");
    SaveAnswer save(path);
    Command(32883);
    EXPECT_EQ(save.asked, "bankumsatz.csv");
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts.back().find("CSV-Datei erstellt"), std::string::npos);
    std::ifstream in(path);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv.find("Erkennung"), std::string::npos) << csv;
    EXPECT_NE(csv.find("M\xFCller & <S\xF6hne> RE-100"), std::string::npos) << csv;
    EXPECT_NE(csv.find("-119,00"), std::string::npos) << csv;
}

// "CSV-Datei" through the real save dialog: the name typed without a suffix gets the proposed
// name's (".csv"), though the dialog lists text files; a typed suffix stays as it is.
class BankingCsv : public BankingPageTest {
protected:
    void SetUp() override {
        BankingPageTest::SetUp();
        Prepare(1);
    }
};

TEST_F(BankingCsv, ANameTypedWithoutASuffixGetsTheProposedNamesSuffix) {
    std::filesystem::create_directories(Path("home/Documents"));
    HomeFolder home(Path("home"));
    CDesktopShellUi shell;
    shell.Register();
    BoxRecorder boxes;
    Open();
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"umsatz-april", "umsatz-april.csv"}, {"umsatz.txt", "umsatz.txt"}};
    for (const Case& c : cases) {
        std::string filter, proposed;
        WhenFileDialogOpens([&](QFileDialog* dialog) {
            filter = dialog->selectedNameFilter().toStdString();
            const auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            proposed = edit ? edit->text().toStdString() : "";
            if (!EnterName(dialog, c.typed, [dialog] { return !dialog->isVisible(); })) dialog->reject();
        });
        Command(32883);
        EXPECT_EQ(filter, "Textdatei (*.txt)");
        EXPECT_EQ(proposed, "bankumsatz.csv");
        const std::string written = Path("home/Documents/") + c.written;
        EXPECT_TRUE(std::filesystem::exists(written)) << c.typed;
        std::ifstream in(written);
        const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(csv.find("\"Erkennung\""), std::string::npos) << csv;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("home/Documents/umsatz-april.txt")));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts.back().find("CSV-Datei erstellt"), std::string::npos);
    shell.Unregister();
}

INSTANTIATE_TEST_SUITE_P(Variant, BankingVariants, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

// The refresh of variant 3 through a stand-in banking program: exit code 0 leaves the page as
// it is, another code rebuilds it; a program that cannot run here (none, or a file without the
// execute right such as the other system's program) is said so, and the files are read again.
class BankingRefresh : public BankingPageTest {
protected:
    void SetUp() override {
        BankingPageTest::SetUp();
        Prepare(3);
    }
    void StandIn(int exitCode, bool executable = true) {
        const std::string program = Bank("fundix3.exe");
        std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = /refresh ] || exit 9\nsleep 0.2\nexit " << exitCode
                               << "\n";
        std::filesystem::permissions(program, executable ? std::filesystem::perms::owner_all
                                                         : std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);
    }
};

TEST_F(BankingRefresh, ExitCodeDecidesWhetherThePageIsRebuilt) {
    BoxRecorder boxes;
    Open();
    ASSERT_EQ(Rows().size(), 4u);
    const DWORD later = Tx(-777, "Neu abgerufen"); // what the banking program fetched

    StandIn(0);
    Command(kCmdRefresh);
    EXPECT_TRUE(Page()->m_watch.running);
    PumpUntil([&] { return !Page()->m_watch.running; });
    Pump();
    EXPECT_EQ(Rows().size(), 4u) << "exit code 0: the page stays";

    StandIn(3);
    CBankingDlg* before = Page();
    before->m_recognised = -7; // a mark the rebuilt page does not carry
    Command(kCmdRefresh);
    PumpUntil([&] { return Page() && Page()->m_recognised != -7; });
    ASSERT_NE(Page(), nullptr);
    EXPECT_NE(RowOf(later), -1) << "exit code 3: the page reads the files again";
    EXPECT_EQ(frame->GetCurrentPage(), 13u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(BankingRefresh, AProgramThatCannotRunIsReportedAndTheFilesAreReadAgain) {
    BoxRecorder boxes;
    Open();
    for (bool present : {false, true}) {
        if (present) StandIn(0, false); // there, but not to be run here
        const DWORD later = Tx(-555, "Neu");
        Command(kCmdRefresh);
        ASSERT_EQ(boxes.texts.size(), present ? 2u : 1u);
        EXPECT_NE(boxes.texts.back().find("konnte nicht gestartet werden"), std::string::npos);
        EXPECT_FALSE(Page()->m_watch.running);
        EXPECT_NE(RowOf(later), -1) << present;
    }
}

TEST_F(BankingRefresh, TheWatchEndsWithThePage) {
    StandIn(3);
    Open();
    Command(kCmdRefresh);
    ASSERT_TRUE(Page()->m_watch.running);
    Command(ID_PAGE_OPEN); // another page while the banking program runs
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Pump();
    EXPECT_EQ(frame->GetCurrentPage(), 1u) << "no notice of the closed page's watch";
}

// Neither data file nor program: the page does not open, the message says where to get it.
TEST_F(BankingPageTest, WithoutTheBankingDataThePageDoesNotOpen) {
    BoxRecorder boxes;
    UseVariant(3);
    OpenFrame(1000, 700);
    ASSERT_TRUE(frame->ShowPage(1, FALSE));
    Command(kCmdBankStatements);
    EXPECT_EQ(frame->GetCurrentPage(), 1u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("MyFundix nicht gefunden"), std::string::npos);
}

} // namespace
