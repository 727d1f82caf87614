// The invoice detail page on a real store with real documents: the heading and both blocks,
// the document's pages and the page kept between visits, the stored name cut to its file name,
// paying through the amounts block and the real payment dialog, editing by a click on the
// document, printing on the recording printer, saving a copy (and a failed copy reported),
// and mailing through a recorder standing in for xdg-email; a document that is a link is
// refused by each of them, in words, without reading the file behind it, and a refused document
// is named as refused on the page and in the preview.
#include "tests/views/listpage_fixture.h"

#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "documents/pdfdocumentservices.h"
#include "documents/vorschaudlg.h"
#include "entry/rechnungdlg.h"
#include "entry/zahlungeditdlg.h"
#include "platform/win/filedialog.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"
#include "tests/common/fifotrap.h"
#include "tests/documents/pdfmaker.h"
#include "tests/ui/recorded.h"
#include "ui/desktopshellui.h"
#include "ui/htmltextctrl.h"
#include "views/detaildlg.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct StateProbe : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

PdfMaker Pages(int count) {
    PdfMaker m;
    for (int i = 0; i < count; ++i) {
        PageSpec p;
        p.items.push_back({40, 760, "Rechnung Seite " + std::to_string(i + 1), 30});
        m.pages.push_back(p);
    }
    return m;
}

class DetailPageTest : public ListPageTest {
protected:
    CDetailDlg* detail = nullptr;
    uint32_t company = 0;

    void SetUp() override {
        ListPageTest::SetUp();
        CurrentInvoiceId() = 0;
        CurrentDetailPage() = 0;
        DetailZoom() = 1;
        company = StoreCompany(4711, "M\xFCller & <S\xF6hne>");
    }
    void TearDown() override {
        CloseDetail();
        platform::win::SetFileDialogHook(nullptr);
        gdi::SetPrintDialogHook(nullptr);
        ::unsetenv("ZULAUF_XDG_EMAIL");
        ListPageTest::TearDown();
    }
    // An invoice of 119,00 EUR at 19 % of the company, with a document of `pages` pages
    // stored under `name` (no document for 0 pages).
    uint32_t StoreWithDocument(int pages, const char* name = "re1.pdf", const char* storedName = nullptr) {
        InvoiceSpec spec{"RE 1", D(1, 12, 2026), D(15, 12, 2026), 11900};
        spec.text = "B\xFCromaterial";
        spec.company = company;
        const uint32_t id = Store(spec);
        if (pages == 0) return id;
        std::ofstream(std::string(GetPdfFolderPath(name)), std::ios::binary) << Pages(pages).Build();
        CZulauf z;
        EXPECT_TRUE(GetMainStore().LoadById(z, id));
        z.m_dokument = storedName ? storedName : name;
        EXPECT_TRUE(GetMainStore().Save(z));
        return id;
    }
    void OpenDetail(uint32_t id) {
        CloseDetail();
        CurrentInvoiceId() = id;
        detail = new CDetailDlg;
        ASSERT_TRUE(detail->Create(kDetailTemplate, &mainWnd));
        detail->SetWindowPos(nullptr, 0, 0, 1100, 700, SWP_NOZORDER);
        detail->ShowWindow(SW_SHOW);
        detail->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpEvents();
    }
    void CloseDetail() {
        if (!detail) return;
        detail->DestroyWindow();
        delete detail;
        detail = nullptr;
        PumpEvents();
    }
    std::string Text(int id) const {
        CString text;
        detail->GetDlgItemText(id, text);
        return text.GetString();
    }
    int Enabled(UINT command) {
        StateProbe probe;
        probe.m_nID = command;
        detail->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.enabled;
    }
    std::string Value(const char* label) const {
        for (int r = 0; r < detail->m_amounts.m_count; ++r)
            if (detail->m_amounts.m_rows[r].label == label)
                return detail->m_amounts.m_rows[r].value.GetString();
        return "(none)";
    }
    int RowOf(const char* label) const {
        for (int r = 0; r < detail->m_amounts.m_count; ++r)
            if (detail->m_amounts.m_rows[r].label == label) return r;
        return -1;
    }
    // A mouse click in the middle of the value of an amounts row.
    void ClickAmountRow(int row) {
        CFieldCtrl& block = detail->m_amounts;
        RECT client;
        block.GetClientRect(&client);
        const int title = block.m_showTitle ? 1 : 0;
        const int y =
            block.m_spacing + (block.m_spacing + block.m_rowHeight) * (row + title) + block.m_rowHeight / 2;
        Click(detail, CDetailDlg::kAmountsBlock, QPoint((block.m_valueStart + client.right) / 2, y));
        PumpEvents();
    }
    // The invoice as the store holds it.
    std::unique_ptr<CZulauf> Stored(uint32_t id) {
        auto z = std::make_unique<CZulauf>();
        EXPECT_TRUE(GetMainStore().LoadById(*z, id));
        return z;
    }
    void PayInDialog() {
        Inside([] {
            auto* dlg = OpenDialog<CZahlungEditDlg>();
            if (dlg) Click(dlg, IDOK);
        });
    }
};

TEST_F(DetailPageTest, WithoutAnInvoiceTheHeadingSaysSoAndTheCommandsWait) {
    OpenDetail(0);
    EXPECT_NE(Text(CDetailDlg::kHeading).find("Detailansicht - keine Rechnung gew\xE4hlt"),
              std::string::npos);
    for (int r = 0; r < detail->m_info.m_count; ++r) EXPECT_TRUE(detail->m_info.m_rows[r].value.IsEmpty());
    EXPECT_EQ(detail->m_info.m_rows[0].label, "Nummer");
    EXPECT_EQ(detail->m_amounts.m_count, 0);
    EXPECT_EQ(Text(CDetailDlg::kPageLine), "<h1>Kein Dokument zu dieser Rechnung")
        << "no page of no document";
    for (UINT command : {32793u, 32836u, 32840u, 32838u, 32842u, 32834u, 32833u, 32832u})
        EXPECT_EQ(Enabled(command), 0) << command;
    EXPECT_EQ(Enabled(32783), 1);
    // A stored invoice that no longer loads counts as none.
    OpenDetail(9999);
    EXPECT_NE(Text(CDetailDlg::kHeading).find("keine Rechnung"), std::string::npos);
}

TEST_F(DetailPageTest, HeadingBlocksAndTheDocumentsPagesKeptBetweenVisits) {
    const uint32_t id = StoreWithDocument(3);
    OpenDetail(id);
    // Outside texts are escaped, so the company's "<S\xF6hne>" is no tag.
    EXPECT_EQ(Text(CDetailDlg::kHeading), "<h1>M\xFC"
                                          "ller &amp; &lt;S\xF6hne> RE 1 - B\xFCromaterial");
    const char* info[] = {"RE 1",      "01.12.2026", "B\xFCromaterial", "4711", "M\xFCller & <S\xF6hne>",
                          "15.12.2026"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(detail->m_info.m_rows[r].value, info[r]) << r;
    EXPECT_EQ(Value("Netto"), "100,00 EUR");
    EXPECT_EQ(Value("Gesamt"), "119,00 EUR");
    EXPECT_EQ(Value("Offen"), "119,00 EUR");
    EXPECT_EQ(detail->m_view.m_nPageCount, 3);
    EXPECT_EQ(Text(CDetailDlg::kPageLine), "<h1>Seite 1 von 3");
    for (UINT command : {32793u, 32836u, 32838u, 32842u, 32834u, 32833u, 32832u})
        EXPECT_EQ(Enabled(command), 1) << command;
    EXPECT_EQ(Enabled(32840), 0) << "no discount";

    // The step arrows move within the document and the page outlives the page object.
    auto* line = dynamic_cast<CHtmlTextCtrl*>(detail->GetDlgItem(CDetailDlg::kPageLine));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->m_arrows, 1);
    for (int arrow : {1, 1, 1}) {
        line->m_pressedArrow = arrow;
        detail->SendMessage(WM_COMMAND, CDetailDlg::kPageLine, 0);
    }
    EXPECT_EQ(CurrentDetailPage(), 2);
    EXPECT_EQ(Text(CDetailDlg::kPageLine), "<h1>Seite 3 von 3");
    line->m_pressedArrow = 0;
    detail->SendMessage(WM_COMMAND, CDetailDlg::kPageLine, 0);
    OpenDetail(id);
    EXPECT_EQ(detail->m_view.m_nCurrentPage, 1);
    EXPECT_EQ(Text(CDetailDlg::kPageLine), "<h1>Seite 2 von 3");
    // A shorter document than the kept page starts on its first page, without arrows.
    std::ofstream(std::string(GetPdfFolderPath("re1.pdf")), std::ios::binary) << Pages(1).Build();
    OpenDetail(id);
    EXPECT_EQ(CurrentDetailPage(), 0);
    EXPECT_EQ(Text(CDetailDlg::kPageLine), "<h1>Seite 1 von 1");
    EXPECT_EQ(dynamic_cast<CHtmlTextCtrl*>(detail->GetDlgItem(CDetailDlg::kPageLine))->m_arrows, 0);
}

TEST_F(DetailPageTest, StoredNamesWithFoldersAreCutOnceAndUnsafeNamesShowNothing) {
    const struct {
        const char* stored;
        const char* kept; // the stored name afterwards
        bool shown;
        bool commands; // print, save and mail offered
    } cases[] = {
        {"..\\..\\alt\\re1.pdf", "re1.pdf", true, true},
        {"C:\\Rechnungen/re1.pdf", "re1.pdf", true, true},
        {"..", "..", false, false},
        {"fehlt.pdf", "fehlt.pdf", false, true}, // named, so offered: a copy then reports the error
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const uint32_t id = StoreWithDocument(2, "re1.pdf", c.stored);
        OpenDetail(id);
        EXPECT_EQ(Stored(id)->m_dokument, c.kept);
        EXPECT_EQ(detail->m_view.IsLoaded(), c.shown);
        EXPECT_EQ(Enabled(32833), c.commands ? 1 : 0);
    }
}

TEST_F(DetailPageTest, TheAmountsBlockPaysInFullOrWithTheDiscount) {
    const struct {
        const char* row;
        int skonto;
        int expectedPaid;
    } cases[] = {
        {"Offen", 0, 11900},    // no discount: the open row pays in full
        {"Gesamt", 200, 11900}, // discount running: the total pays in full
        {"Offen", 200, 11662},  // ... and the open row pays less the discount
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.skonto));
        InvoiceSpec spec{"RE 2", D(1, 12, 2026), D(31, 12, 2026), 11900, 0, c.skonto, D(20, 12, 2026)};
        spec.company = company;
        const uint32_t id = Store(spec);
        OpenDetail(id);
        EXPECT_EQ(Enabled(32840), c.skonto ? 1 : 0);
        // A click on a label pays nothing.
        Click(detail, CDetailDlg::kAmountsBlock, QPoint(8, detail->m_amounts.m_rowHeight));
        EXPECT_EQ(Stored(id)->m_zahlungen.GetCount(), 0);
        PayInDialog();
        ClickAmountRow(RowOf(c.row));
        const auto z = Stored(id);
        ASSERT_EQ(z->m_zahlungen.GetCount(), 1);
        EXPECT_EQ(z->m_zahlungen.GetAt(0).m_betrag, c.expectedPaid);
        EXPECT_EQ(Value("Offen"), "0,00 EUR");
        EXPECT_EQ(Value("Zahlungen"), c.expectedPaid == 11900 ? "119,00 EUR" : "116,62 EUR");
    }
}

TEST_F(DetailPageTest, AClickOnTheDocumentEditsTheInvoice) {
    const uint32_t id = StoreWithDocument(1);
    OpenDetail(id);
    Inside([] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        if (!dlg) return;
        Type(dlg, CRechnungDlg::kNumber, "RE 1-neu");
        Click(dlg, IDOK);
    });
    Click(detail, CDetailDlg::kView, QPoint(50, 50));
    PumpEvents();
    EXPECT_EQ(Stored(id)->m_nummer, "RE 1-neu");
    EXPECT_NE(Text(CDetailDlg::kHeading).find("RE 1-neu"), std::string::npos);
    EXPECT_EQ(detail->m_info.m_rows[0].value, "RE 1-neu");
}

TEST_F(DetailPageTest, PrintSaveCopyAndMailTheDocument) {
    const uint32_t id = StoreWithDocument(2);
    OpenDetail(id);

    // Printing: both pages on the printer the print dialog gave.
    std::vector<std::string> printed;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.settings = r.settings;
        a.dc = gdi::CreateRecordingPrinterDC(gdi::PrinterGeometry{150, 150, 1240, 1754, 0, 0, 1240, 1754});
        gdi::AddDeleteHook(
            a.dc,
            [](HDC__* dc, void* log) {
                *static_cast<std::vector<std::string>*>(log) = gdi::RecordedCalls(dc);
            },
            &printed);
        return a;
    });
    detail->SendMessage(WM_COMMAND, 32834, 0);
    EXPECT_EQ(LetterWalk(printed, {{"StartDoc", 'D'}, {"StartPage", 'S'}, {"EndPage", 'E'}, {"EndDoc", 'd'}}),
              "DSESEd");

    // Saving a copy: the proposed name, the copy, and a copy that fails is reported by name.
    std::vector<platform::win::FileDialogRequest> asked;
    std::string target = dir / "kopie.pdf";
    platform::win::SetFileDialogHook([&](const platform::win::FileDialogRequest& r) {
        asked.push_back(r);
        platform::win::FileDialogAnswer a;
        a.accepted = true;
        a.paths = {target};
        return a;
    });
    CDesktopShellUi shell;
    shell.Register();
    detail->SendMessage(WM_COMMAND, 32833, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].fileName, "mullersohne_re1");
    EXPECT_EQ(dir.Read("kopie.pdf"), Pages(2).Build());
    EXPECT_TRUE(boxes.empty());
    target = dir / "fehlt/kopie.pdf";
    detail->SendMessage(WM_COMMAND, 32833, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("kopie.pdf"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("<h1>Dateifehler</h1>"), 0u) << boxes[0];

    // Mailing: the subject is one argument however it reads, the document is the attachment.
    dir.Write("bin/xdg-email",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"" + (dir / "args") + "\"; done\n");
    fs::permissions(dir / "bin/xdg-email", fs::perms::owner_all);
    ::setenv("ZULAUF_XDG_EMAIL", (dir / "bin/xdg-email").c_str(), 1);
    detail->SendMessage(WM_COMMAND, 32832, 0);
    std::vector<std::string> args;
    const std::string log = dir.Read("args");
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\0', at);
        args.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    // The mail program gets a copy of the document in a folder of the program's own: it reads
    // its attachment later, by name, where no one else can put anything.
    const std::string subject = "M\xC3\xBCller & <S\xC3\xB6hne> - RE 1";
    const std::string copy = std::string(GetPrivateTempFolder("pdfmail-")) + "/re1.pdf";
    EXPECT_EQ(args, (std::vector<std::string>{"--utf8", "--subject", subject, "--body", subject, "--attach",
                                              copy}));
    std::ifstream sent(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sent), {}), Pages(2).Build());
}

// A link planted in the document folder under an invoice's document name (to a FIFO that tells
// whether anything opened it): the page's view, printing, saving a copy, mailing and the
// invoice dialog's preview and "Anzeigen" each refuse it in the file-error box that names the
// document, and nothing ever opens the file behind the link.
TEST_F(DetailPageTest, ADocumentThatIsALinkIsNeverReadAndEachRefusalIsTold) {
    const uint32_t id = StoreWithDocument(2);
    struct Services {
        IDocumentServices* before = GetDocumentServices();
        Services() { RegisterPdfDocumentServices(); }
        ~Services() { SetDocumentServices(before); }
    } services;
    fs::create_directories(dir / "outside");
    FifoTrap trap(dir / "outside/re1.pdf");
    ASSERT_TRUE(trap.Made());
    fs::remove(std::string(GetPdfFolderPath("re1.pdf")));
    fs::create_symlink(dir / "outside/re1.pdf", std::string(GetPdfFolderPath("re1.pdf")));
    size_t told = 0;
    auto expectTold = [&](const char* what) {
        ASSERT_GT(boxes.size(), told) << what;
        const std::string& box = boxes[told++];
        EndFileErrorCommand(); // the user's next command (the program's idle time ends one)
        EXPECT_EQ(box.find("<h1>Dateifehler</h1>"), 0u) << what << ": " << box;
        EXPECT_NE(box.find("Verkn\xFCpfung"), std::string::npos) << what << ": " << box;
        EXPECT_NE(box.find(std::string(GetPdfFolderPath("re1.pdf"))), std::string::npos)
            << what << ": " << box;
    };

    OpenDetail(id);
    expectTold("the page's view");
    EXPECT_EQ(boxes.size(), told);
    EXPECT_EQ(detail->m_view.m_nPageCount, 0);

    bool printerAsked = false;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest&) {
        printerAsked = true;
        return gdi::PrintDialogAnswer();
    });
    detail->SendMessage(WM_COMMAND, 32834, 0);
    expectTold("printing");
    EXPECT_EQ(boxes.size(), told);
    EXPECT_FALSE(printerAsked);

    platform::win::SetFileDialogHook([&](const platform::win::FileDialogRequest&) {
        platform::win::FileDialogAnswer a;
        a.accepted = true;
        a.paths = {dir / "kopie.pdf"};
        return a;
    });
    CDesktopShellUi shell;
    shell.Register();
    detail->SendMessage(WM_COMMAND, 32833, 0);
    expectTold("saving a copy");
    EXPECT_EQ(boxes.size(), told);
    EXPECT_FALSE(fs::exists(dir / "kopie.pdf"));

    dir.Write("bin/xdg-email", "#!/bin/sh\ntouch \"" + (dir / "mailed") + "\"\n");
    fs::permissions(dir / "bin/xdg-email", fs::perms::owner_all);
    ::setenv("ZULAUF_XDG_EMAIL", (dir / "bin/xdg-email").c_str(), 1);
    detail->SendMessage(WM_COMMAND, 32832, 0);
    expectTold("mailing");
    EXPECT_EQ(boxes.size(), told);
    EXPECT_FALSE(fs::exists(dir / "mailed"));

    // The invoice dialog (a click on the document) shows the document in its preview, and its
    // menu's "Anzeigen" in the large view.
    bool previewed = false;
    WhenDialogOpens<CRechnungDlg>([&](CRechnungDlg* dlg) {
        if (!dlg) return;
        WhenDialogOpens<CVorschauDlg>([&](CVorschauDlg* view) {
            previewed = view != nullptr;
            if (view) view->EndDialog(IDCANCEL);
            if (auto* invoice = OpenDialog<CRechnungDlg>()) invoice->EndDialog(IDCANCEL);
        });
        EndFileErrorCommand(); // the dialog waits for the user's click on "Anzeigen"
        dlg->PostMessage(WM_COMMAND, CRechnungDlg::kPreview, 0);
    });
    Click(detail, CDetailDlg::kView, QPoint(50, 50));
    PumpEvents();
    EXPECT_TRUE(previewed);
    expectTold("the invoice dialog's preview");
    expectTold("Anzeigen");
    EXPECT_EQ(boxes.size(), told);
    EXPECT_FALSE(trap.Opened()) << "the file behind the link was opened";
}

} // namespace

namespace {

// Dark pixels in the view's rendered page: the words of a refusal (an empty page has none).
int InkOnThePage(CPdfViewCtrl& view) {
    if (!view.m_bitmap) return -1;
    int ink = 0;
    for (int y = 0; y < view.m_nBitmapHeight / 2; y += 2)
        for (int x = 0; x < view.m_nBitmapWidth; x += 2) ink += view.m_bitmap->GetPixel(x, y) != 0xFFFFFF;
    return ink;
}

} // namespace

// A document that is there but refused (a link to a file outside, a FIFO in the document folder)
// is named as refused, not as missing: after its file-error box the page line says that it is not
// readable and counts no page, the view's empty page names the file with the box's reason, and the
// invoice dialog's preview does the same with "Drucken" disabled, so that its click neither asks
// for a printer nor does anything else. A document removed by hand is none, as before.
TEST_F(DetailPageTest, ARefusedDocumentIsNamedWithItsReasonOnThePageAndInThePreview) {
    const struct {
        const char* what;
        const char* reason; // in the box, on the page ("" for a missing document: no box)
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a link", "Verkn\xFCpfung",
         [&](const fs::path& p) {
             fs::create_directories(dir / "outside");
             std::ofstream(dir / "outside/re1.pdf", std::ios::binary) << Pages(2).Build();
             fs::create_symlink(dir / "outside/re1.pdf", p);
         }},
        {"a FIFO", "keine gew\xF6hnliche Datei, sondern eine benannte Pipe (FIFO)",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a missing document", "", [](const fs::path&) {}},
    };
    const uint32_t id = StoreWithDocument(2);
    const std::string path(GetPdfFolderPath("re1.pdf"));
    bool printerAsked = false;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest&) {
        printerAsked = true;
        return gdi::PrintDialogAnswer();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool refused = *c.reason != 0;
        fs::remove(path);
        c.make(path);
        EndFileErrorCommand();
        boxes.clear();
        OpenDetail(id);
        ASSERT_EQ(boxes.size(), refused ? 1u : 0u);
        EXPECT_EQ(detail->m_view.m_nPageCount, 0);
        EXPECT_EQ(Text(CDetailDlg::kPageLine),
                  refused ? "<h1>Dokument nicht lesbar" : "<h1>Kein Dokument zu dieser Rechnung");
        const std::string words = detail->m_view.GetRefusal().GetString();
        if (refused) {
            // The page's words name the file and give the box's reason.
            EXPECT_EQ(words.find("Das Dokument " + path + " konnte nicht gelesen werden.\n\n"), 0u) << words;
            const std::string reason = words.substr(words.rfind('\n') + 1);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << words;
            EXPECT_NE(boxes[0].find(std::string(EscapeMarkup(reason.c_str()))), std::string::npos)
                << boxes[0];
            EXPECT_GT(InkOnThePage(detail->m_view), 0) << "no words on the page";
        } else {
            EXPECT_EQ(words, "");
            EXPECT_EQ(InkOnThePage(detail->m_view), 0);
        }

        EndFileErrorCommand(); // the preview is a command of its own
        std::string line;
        int pages = -1, printable = -1;
        CString shownWords;
        WhenDialogOpens<CVorschauDlg>([&](CVorschauDlg* view) {
            if (!view) return;
            line = view->PageLineText().GetString();
            pages = view->GetPageCount();
            shownWords = view->m_view.GetRefusal();
            printable = view->GetDlgItem(kVorschauPrint)->IsWindowEnabled() ? 1 : 0;
            Click(view, kVorschauPrint);
            PumpEvents();
            view->EndDialog(IDCANCEL);
        });
        CVorschauDlg preview(detail);
        preview.m_strPath = path.c_str();
        preview.DoModal();
        EXPECT_EQ(line, refused ? "<h1>Dokument nicht lesbar" : "<h1>Seite 1 von 1");
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(std::string(shownWords.GetString()), words);
        EXPECT_EQ(printable, 0) << "\"Drucken\" over no document";
        EXPECT_EQ(boxes.size(), refused ? 2u : 0u) << "the preview's box, and none for the click";
        EXPECT_FALSE(printerAsked);
    }
}
