// The recognition-rule editor and the rule list driven as a user drives them: the choice lists
// made from a sample's text, the order of OK's checks, new, edit and delete in the list, the
// stored number position kept on re-saving, a new rule filling an invoice from that supplier's
// next PDF, and pictures of the preview dialog and the editor on a real invoice.
#include "core/shellui.h"
#include "documents/pdfaccess.h"
#include "documents/pdfdocumentservices.h"
#include "documents/pdfregel.h"
#include "documents/pdfregeledit.h"
#include "documents/pdfregeleditorui.h"
#include "documents/regelndlg.h"
#include "documents/vorschaudlg.h"
#include "entry/firmawaehlendlg.h"
#include "entry/rechnungdlg.h"
#include "pdfmaker.h"
#include "store/zulauf.h"
#include "tests/app/spawnprogram.h"
#include "tests/entry/entryfixture.h"
#include "ui/htmltextctrl.h"
#include "ui/newlistctrl2.h"

#include <QImage>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace regeledit;

// The file dialog answers with the next path queued (cancel when none).
class FakeShell : public IShellUi {
public:
    std::deque<std::string> files;
    int asked = 0;
    bool RunFileDialog(const FileDialogRequest&, CString& path, CString& name) override {
        ++asked;
        if (files.empty()) return false;
        path = files.front().c_str();
        name = fs::path(files.front()).filename().c_str();
        files.pop_front();
        return true;
    }
    bool SetClipboardText(const CString&) override { return true; }
    bool GetUiFontMetrics(int, int&, int&) override { return false; }
};

// An invoice of the supplier with the runs the editor cuts its choices from.
PdfMaker Invoice(const std::string& number, const std::string& date, const std::string& total) {
    PdfMaker m;
    PageSpec p;
    p.items = {{50, 800, "Muster Lieferant GmbH"}, {350, 760, "Rechnungsnummer " + number},
               {350, 745, "Datum " + date},        {50, 600, "Summe " + total},
               {400, 600, total + " EUR"},         {50, 100, "Tel. 0123 4567"}};
    m.pages.push_back(p);
    return m;
}

std::vector<std::string> Entries(CWnd* dlg, int id) {
    std::vector<std::string> out;
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString s;
        combo->GetLBText(i, s);
        out.push_back(s.GetString());
    }
    return out;
}

bool Has(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

class RuleEditorTest : public EntryTest {
protected:
    CPdfRegelEditorUi editorUi;
    FakeShell shell;
    IShellUi* previousShell = nullptr;
    uint32_t firma = 0;

    void SetUp() override {
        EntryTest::SetUp();
        editorUi.Register();
        previousShell = SetShellUi(&shell);
        RegisterPdfDocumentServices();
        firma = StoreCompany(12, "Muster Lieferant GmbH");
    }
    void TearDown() override {
        SetShellUi(previousShell);
        editorUi.Unregister();
        EntryTest::TearDown();
    }
    std::string Write(const std::string& name, const PdfMaker& m) {
        const std::string path = (fs::path(dir.path()) / name).string();
        std::ofstream(path, std::ios::binary) << m.Build();
        return path;
    }
    // Answers the company chooser with the stored company (or cancels it).
    void AnswerChooser(bool choose) {
        Inside([this, choose] {
            auto* chooser = OpenDialog<CFirmaWaehlenDlg>();
            ASSERT_NE(chooser, nullptr);
            if (choose) chooser->m_nFirmaId = firma;
            chooser->EndDialog(choose ? IDOK : IDCANCEL);
        });
    }
    // Fills the editor on the sample invoice "2024-117" of the stored company (its number run
    // as digits only, the first amount) and confirms it.
    void ConfirmNewRule(CWnd* dlg, const char* name) {
        Type(dlg, kName, name);
        Type(dlg, kText, "Wareneingang");
        dlg->SetDlgItemText(kRecognition, "Muster Lieferant GmbH");
        const int row = int(dlg->SendDlgItemMessage(kNumber, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                    LPARAM("Rechnungsnummer 2024-117")));
        Select(dlg, kNumber, row);
        Click(dlg, kDigitsOnly);
        PumpEvents();
        Select(dlg, kAmount, 0);
        AnswerChooser(true);
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    }
    void Select(CWnd* dlg, int id, int index) {
        dlg->SendDlgItemMessage(id, CB_SETCURSEL, WPARAM(index), 0);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(dlg->GetDlgItem(id)->m_hWnd));
    }
    int SelectedData(CWnd* dlg, int id) {
        const LRESULT row = dlg->SendDlgItemMessage(id, CB_GETCURSEL, 0, 0);
        return row < 0 ? -1 : int(dlg->SendDlgItemMessage(id, CB_GETITEMDATA, WPARAM(row), 0));
    }
};

TEST(RuleEditorOffers, RunsAsNumbersAndRecognitionTexts) {
    struct Case {
        const char* run;
        bool number, recognition;
    } cases[] = {
        {"Rechnungsnummer 2024-117", true, true},
        {"Summe 119,00", false, true}, // an amount: two digits after the comma end the run
        {"119,00 EUR", false, false},  // two digits then a non-digit
        {"Tel. 0123 4567", true, false},
        {"Nr. 12,5", true, false},  // one digit after the comma
        {"Nr. 12,", true, false},   // nothing after the comma
        {"Nr. 1,234", true, false}, // three digits: no amount
        {"Rechnung", false, true},  // no digit
        {"\xC4rger", false, false}, // only ASCII letters count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPdfRegelEdit::OffersAsNumber(c.run), c.number) << c.run;
        EXPECT_EQ(CPdfRegelEdit::OffersAsRecognition(c.run), c.recognition) << c.run;
    }
}

TEST_F(RuleEditorTest, ChoicesFromTheSample) {
    const std::string sample = Write("muster.pdf", Invoice("2024-117", "03.04.2024", "119,00"));
    bool checked = false;
    Inside([&] {
        auto* dlg = OpenDialog<CPdfRegelEdit>();
        ASSERT_NE(dlg, nullptr);
        const auto dates = Entries(dlg, kDate);
        EXPECT_EQ(dates, (std::vector<std::string>{"03.04.2024 (1. Datum)", "- (2. Datum)", "- (3. Datum)",
                                                   "03.04.2024 (Gr\xF6sstes Datum)",
                                                   "03.04.2024 (Kleinstes Datum)"}));
        const auto amounts = Entries(dlg, kAmount);
        ASSERT_EQ(amounts.size(), 3u);
        EXPECT_EQ(amounts[0], "119,00 EUR (H\xF6"
                              "chster Betrag)");
        const auto numbers = Entries(dlg, kNumber);
        EXPECT_TRUE(Has(numbers, "Rechnungsnummer 2024-117"));
        EXPECT_TRUE(Has(numbers, "Tel. 0123 4567"));
        EXPECT_FALSE(Has(numbers, "Summe 119,00"));
        EXPECT_FALSE(Has(numbers, "119,00 EUR"));
        const auto texts = Entries(dlg, kRecognition);
        EXPECT_TRUE(Has(texts, "Rechnungsnummer 2024-117"));
        EXPECT_TRUE(Has(texts, "Summe 119,00"));
        EXPECT_FALSE(Has(texts, "Tel. 0123 4567"));
        // Choosing a number run shows its digits at once (with the digits-only flag).
        Click(dlg, kDigitsOnly);
        PumpEvents();
        const int row = int(dlg->SendDlgItemMessage(kNumber, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                    LPARAM("Rechnungsnummer 2024-117")));
        Select(dlg, kNumber, row);
        CString preview;
        dlg->GetDlgItemText(kDigitsPreview, preview);
        EXPECT_EQ(preview, CString("2024-117"));
        EXPECT_TRUE(dlg->GetDlgItem(kDigitsPreview)->IsWindowVisible());
        EXPECT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(dlg->GetDlgItem(kAskForPdf)->IsWindowVisible());
        checked = true;
        dlg->EndDialog(IDCANCEL);
    });
    CPdfRegel rule;
    rule.m_pendingSample = sample.c_str();
    EXPECT_FALSE(rule.Edit(&mainWnd));
    EXPECT_TRUE(checked);
    CPdfRegel none;
    EXPECT_FALSE(none.GetNext()) << "nothing stored";
}

TEST_F(RuleEditorTest, AnUnreadableSampleIsReportedAndChangesNothing) {
    const std::string broken = (fs::path(dir.path()) / "kaputt.pdf").string();
    std::ofstream(broken) << "kein PDF";
    const std::string good = Write("gut.pdf", Invoice("77", "01.02.2025", "50,00"));
    Inside([&] {
        auto* dlg = OpenDialog<CPdfRegelEdit>();
        ASSERT_NE(dlg, nullptr);
        const auto numbers = Entries(dlg, kNumber);
        ASSERT_FALSE(numbers.empty());
        shell.files.push_back(broken);
        Click(dlg, kChoosePdf);
        PumpEvents();
        EXPECT_TRUE(Shown("Fehler beim \xD6"
                          "ffnen"));
        EXPECT_EQ(Entries(dlg, kNumber), numbers) << "the lists stay as they were";
        dlg->EndDialog(IDCANCEL);
    });
    CPdfRegel rule;
    rule.m_pendingSample = good.c_str();
    EXPECT_FALSE(rule.Edit(&mainWnd));
}

TEST_F(RuleEditorTest, OkChecksInOrder) {
    const std::string sample = Write("muster.pdf", Invoice("2024-117", "03.04.2024", "119,00"));
    Inside([&] {
        auto* dlg = OpenDialog<CPdfRegelEdit>();
        ASSERT_NE(dlg, nullptr);
        struct Step {
            std::function<void()> fill;
            const char* message; // the box shown by OK, null for none
            int focus;
        } steps[] = {
            {[] {}, "Bezeichnung fehlt", kName}, // before the company chooser is shown
            {[&] {
                 Type(dlg, kName, "Muster");
                 AnswerChooser(false); // the chooser is cancelled: the dialog stays open
             },
             nullptr, 0},
            {[&] { AnswerChooser(true); }, "Text eingeben", kText},
            {[&] { Type(dlg, kText, "Wareneingang"); }, "Erkennungstext fehlt", kRecognition},
        };
        for (const Step& s : steps) {
            boxes.clear();
            s.fill();
            dlg->SendMessage(WM_COMMAND, IDOK, 0);
            PumpEvents();
            ASSERT_TRUE(::IsWindow(dlg->m_hWnd));
            if (s.message) {
                ASSERT_EQ(boxes.size(), 1u) << s.message;
                EXPECT_TRUE(Shown(s.message)) << s.message;
                EXPECT_EQ(::GetDlgCtrlID(::GetFocus()) == s.focus ||
                              ::IsChild(dlg->GetDlgItem(s.focus)->m_hWnd, ::GetFocus()),
                          true)
                    << s.message;
            } else {
                EXPECT_TRUE(boxes.empty());
            }
        }
        dlg->SetDlgItemText(kRecognition, "Muster Lieferant GmbH");
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CPdfRegel rule;
    rule.m_pendingSample = sample.c_str();
    ASSERT_TRUE(rule.Edit(&mainWnd));
    EXPECT_EQ(rule.m_name, CString("Muster"));
    EXPECT_EQ(rule.m_firmaId, int32_t(firma));
    EXPECT_EQ(rule.m_erkennung, CString("Muster Lieferant GmbH"));
    EXPECT_TRUE(fs::exists(rule.GetSamplePdfPath().GetString()));
}

// From the options' rule list: a new rule made on one invoice fills the next invoice of that
// supplier; editing keeps the number's stored place; deleting two rules removes them.
TEST_F(RuleEditorTest, NewEditDeleteInTheListAndTheRuleFillsTheNextInvoice) {
    const std::string first = Write("erste.pdf", Invoice("2024-117", "03.04.2024", "119,00"));
    const std::string next = Write("zweite.pdf", Invoice("2024-230", "15.05.2024", "238,00"));
    CRegelnDlg* list = nullptr;
    Inside([&] {
        list = OpenDialog<CRegelnDlg>();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->GetDlgItem(kRegelnEdit)->IsWindowEnabled());
        Inside([&] {
            auto* dlg = OpenDialog<CPdfRegelEdit>();
            ASSERT_NE(dlg, nullptr);
            // Without a sample only the request for one is offered.
            EXPECT_TRUE(dlg->GetDlgItem(kAskForPdf)->IsWindowVisible());
            EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
            shell.files.push_back(first);
            Click(dlg, kAskForPdf);
            PumpEvents();
            ASSERT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
            ConfirmNewRule(dlg, "Muster");
        });
        Click(list, kRegelnNew);
        PumpEvents();
        CNewListCtrl2* rows = list->GetList();
        ASSERT_EQ(rows->GetItemCount(), 1);
        EXPECT_EQ(rows->GetCellText(0, 0), CString("Muster"));
        EXPECT_EQ(rows->GetCellText(0, 1), CString("12 Muster Lieferant GmbH"));
        EXPECT_EQ(rows->GetCellText(0, 2), CString("Wareneingang"));
        EXPECT_TRUE(list->GetDlgItem(kRegelnEdit)->IsWindowEnabled()) << "the new row is selected";
        list->EndDialog(IDOK);
    });
    CRegelnDlg(&mainWnd).DoModal();

    // The next invoice of the supplier is filled by the rule.
    CZulauf invoice;
    ASSERT_TRUE(invoice.ImportPdf(next.c_str()));
    EXPECT_EQ(invoice.m_nummer, CString("2024-230"));
    EXPECT_EQ(invoice.m_datum.Format(), CString("15.05.2024"));
    EXPECT_EQ(invoice.m_betrag[2], 23800);
    EXPECT_EQ(invoice.m_firmaId, int32_t(firma));
    EXPECT_EQ(invoice.m_text, CString("Wareneingang"));

    // Editing: the stored run index no longer fits the sample, the stored position wins and
    // re-saving keeps it.
    CPdfRegel stored;
    ASSERT_TRUE(stored.GetNext());
    const uint32_t position = stored.m_nummerPos;
    ASSERT_NE(position, 0u);
    stored.m_nummerWahl = 0; // the company line
    ASSERT_TRUE(GetMainStore().Save(stored));
    CPdfRegel second;
    second.m_name = "Zweite";
    second.m_erkennung = "Tel.";
    second.m_firmaId = int32_t(firma);
    ASSERT_TRUE(GetMainStore().Insert(second, TRUE));
    std::ofstream(second.GetSamplePdfPath().GetString(), std::ios::binary)
        << Invoice("1", "01.01.2024", "1,00").Build();
    Inside([&] {
        list = OpenDialog<CRegelnDlg>();
        ASSERT_NE(list, nullptr);
        CNewListCtrl2* rows = list->GetList();
        ASSERT_EQ(rows->GetItemCount(), 2);
        rows->SelectOnly(rows->FindItemData(stored.m_id));
        PumpEvents();
        Inside([&] {
            auto* dlg = OpenDialog<CPdfRegelEdit>();
            ASSERT_NE(dlg, nullptr);
            CString shown;
            dlg->GetDlgItemText(kNumber, shown);
            EXPECT_EQ(shown, CString("Rechnungsnummer 2024-117"));
            Type(dlg, kText, "Ware");
            dlg->SendMessage(WM_COMMAND, IDOK, 0);
        });
        Click(list, kRegelnEdit);
        PumpEvents();
        const int row = rows->FindItemData(stored.m_id);
        EXPECT_EQ(rows->GetCellText(row, 2), CString("Ware"));
        // Both rows selected: one question for both, then both rules and samples are gone.
        for (int i = 0; i < rows->GetItemCount(); ++i) rows->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        boxes.clear();
        Click(list, kRegelnDelete);
        PumpEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(Shown("Pdf-Erkennungsregeln l\xF6schen"));
        EXPECT_EQ(rows->GetItemCount(), 0);
        EXPECT_FALSE(list->GetDlgItem(kRegelnDelete)->IsWindowEnabled());
        list->EndDialog(IDOK);
    });
    const CString firstSample = stored.GetSamplePdfPath(), secondSample = second.GetSamplePdfPath();
    CRegelnDlg(&mainWnd).DoModal();
    CPdfRegel gone;
    EXPECT_FALSE(GetMainStore().LoadById(gone, stored.m_id));
    EXPECT_FALSE(fs::exists(firstSample.GetString()));
    EXPECT_FALSE(fs::exists(secondSample.GetString()));
}

// The invoice dialog previews its document, shows it large on a click, and its recognition
// link opens the rule editor: on a new rule made from the unrecognised document, after whose
// OK the document is analysed again and filled by that rule.
TEST_F(RuleEditorTest, TheInvoiceDialogPreviewsItsDocumentAndMakesARuleFromIt) {
    const std::string pdf = Write("eingang.pdf", Invoice("2024-117", "03.04.2024", "119,00"));
    CZulauf z;
    bool seen = false;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        seen = true;
        auto* preview =
            dynamic_cast<CPdfViewCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg->m_hWnd, 1001)));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->m_path, CString(pdf.c_str()));
        EXPECT_EQ(preview->m_nPageCount, 1);
        EXPECT_EQ(dlg->RegelId, 0u);
        EXPECT_TRUE(dlg->GetDlgItem(CRechnungDlg::kRecognitionIcon)->IsWindowVisible());
        // A click on the preview shows the document large.
        Inside([&] {
            auto* large = OpenDialog<CVorschauDlg>();
            ASSERT_NE(large, nullptr);
            EXPECT_EQ(large->m_strPath, CString(pdf.c_str()));
            EXPECT_EQ(large->GetPageCount(), 1);
            large->EndDialog(IDCANCEL);
        });
        Click(dlg, 1001, QPoint(20, 20));
        PumpEvents();
        // The link makes a rule from the shown document; its OK fills the dialog by it.
        Inside([&] {
            auto* editor = OpenDialog<CPdfRegelEdit>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->m_values.samplePath, CString(pdf.c_str()));
            ConfirmNewRule(editor, "Muster & <Co>");
        });
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CRechnungDlg::kRecognition, BN_CLICKED),
                         LPARAM(dlg->GetDlgItem(CRechnungDlg::kRecognition)->m_hWnd));
        PumpEvents();
        EXPECT_NE(dlg->RegelId, 0u);
        EXPECT_NE(dlg->RecognitionText().Find("<link>Muster &amp; &lt;Co></link>"), -1)
            << dlg->RecognitionText();
        EXPECT_EQ(dlg->Nummer, CString("2024-117"));
        EXPECT_EQ(dlg->FirmaId, firma);
        EXPECT_EQ(dlg->Titel, CString("Wareneingang"));
        EXPECT_EQ(dlg->PendingSource, CString(pdf.c_str()));
        dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpEvents();
        EXPECT_TRUE(platform::win::FrameWidgetOf(dlg->m_hWnd)
                        ->grab()
                        .toImage()
                        .save(PicturePath("invoice_dialog_recognised.png")));
        dlg->EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(z.CreateFromPdf(&mainWnd, 0, pdf.c_str()));
    EXPECT_TRUE(seen);
}

TEST_F(RuleEditorTest, ReSavingKeepsTheStoredNumberPosition) {
    const std::string sample = Write("muster.pdf", Invoice("2024-117", "03.04.2024", "119,00"));
    CPdfRegel rule;
    rule.m_name = "Alt";
    rule.m_erkennung = "Muster";
    rule.m_text = "Text";
    rule.m_firmaId = int32_t(firma);
    PdfTextResult text;
    ASSERT_TRUE(PdfReadAllText(sample.c_str(), text));
    int date = -1;
    for (int i = 0; i < text.GetCount(); ++i)
        if (text.GetRun(i) == "Datum 03.04.2024") date = i;
    ASSERT_GT(date, 0);
    // The date line's place, stored with the run index of another line.
    rule.m_nummerPos = text.GetPosition(date);
    rule.m_nummerWahl = date - 1;
    ASSERT_TRUE(GetMainStore().Insert(rule, TRUE));
    fs::copy_file(sample, rule.GetSamplePdfPath().GetString());
    Inside([&] {
        auto* dlg = OpenDialog<CPdfRegelEdit>();
        ASSERT_NE(dlg, nullptr);
        CString shown;
        dlg->GetDlgItemText(kNumber, shown);
        EXPECT_EQ(shown, CString("Datum 03.04.2024"));
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(rule.Edit(&mainWnd));
    EXPECT_EQ(rule.m_nummerPos, text.GetPosition(date));
    EXPECT_EQ(rule.m_nummerWahl, date);
}

// Pictures for people to look at (build folder), on a real invoice.
TEST_F(RuleEditorTest, PicturesOfThePreviewAndTheEditor) {
    const char* data = std::getenv("ZULAUF_TESTDATA");
    const fs::path invoice = data ? fs::path(data) / "einvoice" / "pdf" / "EN16931_Einfach.pdf" : fs::path();
    if (invoice.empty() || !fs::exists(invoice)) GTEST_SKIP() << "no e-invoice samples in $ZULAUF_TESTDATA";
    const std::string suffix = std::getenv("ZULAUF_RULE_PICTURES") ? "_x11" : "";
    const auto shoot = [](CWnd* dlg, const std::string& name) {
        dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpEvents();
        QImage shot = platform::win::FrameWidgetOf(dlg->m_hWnd)->grab().toImage();
        EXPECT_TRUE(shot.save(PicturePath(name.c_str())));
    };
    Inside([&] {
        auto* dlg = OpenDialog<CVorschauDlg>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetPageCount(), 2);
        CString title;
        dlg->GetWindowText(title);
        EXPECT_EQ(title, CString("EN16931_Einfach.pdf"));
        EXPECT_EQ(dlg->PageLineText(), CString("<h1>Seite 1 von 2"));
        dlg->StepPage(1);
        dlg->StepPage(1); // the last page stays
        EXPECT_EQ(dlg->m_nPage, 1);
        dlg->StepPage(0);
        // Enlarging grows the view; the button row keeps its height at the right edge.
        RECT before, after, button;
        dlg->GetDlgItem(kVorschauView)->GetWindowRect(&before);
        dlg->SetWindowPos(nullptr, 0, 0, 1100, 800, SWP_NOMOVE | SWP_NOZORDER);
        PumpEvents();
        dlg->GetDlgItem(kVorschauView)->GetWindowRect(&after);
        EXPECT_GT(after.right - after.left, before.right - before.left);
        EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
        dlg->GetDlgItem(IDCANCEL)->GetWindowRect(&button);
        RECT client;
        dlg->GetClientRect(&client);
        POINT corner{client.right, client.bottom};
        dlg->ClientToScreen(&corner);
        EXPECT_NEAR(button.right, after.right, 1);
        EXPECT_LT(button.bottom, corner.y);
        shoot(dlg, "pdf_preview" + suffix + ".png");
        dlg->EndDialog(IDCANCEL);
    });
    CVorschauDlg preview(&mainWnd);
    preview.m_strPath = invoice.c_str();
    preview.DoModal();

    Inside([&] {
        auto* dlg = OpenDialog<CPdfRegelEdit>();
        ASSERT_NE(dlg, nullptr);
        Type(dlg, kName, "Lieferant");
        const int count = int(dlg->SendDlgItemMessage(kNumber, CB_GETCOUNT, 0, 0));
        EXPECT_GT(count, 0);
        shoot(dlg, "rule_editor" + suffix + ".png");
        dlg->EndDialog(IDCANCEL);
    });
    CPdfRegel rule;
    rule.m_pendingSample = invoice.c_str();
    rule.m_firmaId = int32_t(firma);
    rule.Edit(&mainWnd);
}

} // namespace

// The same pictures under an X server of its own: this test binary runs the picture test
// again with the X platform.
TEST(RuleEditorUnderX, Pictures) {
    const std::string server = "/usr/bin/Xvfb";
    if (!fs::exists(server) || std::getenv("ZULAUF_RULE_PICTURES"))
        GTEST_SKIP() << "Xvfb is not installed, or this is the inner run";
    const char* data = std::getenv("ZULAUF_TESTDATA");
    if (!data || !fs::exists(fs::path(data) / "einvoice" / "pdf")) GTEST_SKIP() << "no e-invoice samples";
    TempDir xdir;
    std::string output;
    EXPECT_EQ(RunUnderXvfb("RuleEditorTest.PicturesOfThePreviewAndTheEditor", {"ZULAUF_RULE_PICTURES=1"},
                           xdir.path(), output),
              0)
        << output;
    for (const char* name : {"pdf_preview_x11.png", "rule_editor_x11.png"})
        EXPECT_TRUE(fs::exists(PicturePath(name).toStdString())) << name;
}
