// The invoice operations with fake dialogs, message box, clipboard and document services.
#include "fakeservices.h"
#include "invoicefixture.h"

#include "store/firma.h"
#include "store/gruppen.h"
#include "store/zulauf.h"

#include <fstream>

namespace {
// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
// A file that is missing reads as an empty string, so comparing the contents also shows that the
// file is there.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
bool Exists(const CString& path) {
    return std::filesystem::exists(path.str());
}
} // namespace

TEST_F(InvoiceFolder, CreateNewWithImmediatePayment) {
    FakeDialogs dialogs;
    dialogs.onRechnung = [](RechnungDlgData& d) {
        // A payment amount of 0 leaves the sum to the program: 11900 less 3.00 % discount (300 in
        // hundredths) is 11900 - 357 = 11543, paid on the invoice's own date.
        d.brutto[2] = 11900, d.skonto = 300, d.zahlart = 1, d.zahlBetrag = 0;
        d.datum.Set(31, 1, 2025);
    };
    CZulauf z;
    ASSERT_TRUE(z.CreateNew(nullptr));
    EXPECT_NE(0u, z.m_id);
    EXPECT_EQ(1900, dialogs.rechnungIn.mwstSatz[2]);
    EXPECT_EQ(0, dialogs.rechnungIn.gruppe); // the default group
    ASSERT_EQ(1, z.m_zahlungen.GetCount());
    EXPECT_EQ(11543, z.m_zahlungen.GetAt(0).m_betrag);
    EXPECT_STREQ("Automatische Zahlung", z.m_zahlungen.GetAt(0).m_text);
    EXPECT_TRUE(z.m_zahlungen.GetAt(0).m_datum.IsEqual(z.m_datum));

    // An existing invoice gets no payment from the dialog's method.
    dialogs.onRechnung = [](RechnungDlgData& d) { d.zahlart = 2; };
    ASSERT_TRUE(z.Edit(nullptr));
    EXPECT_EQ(1, z.m_zahlungen.GetCount());

    dialogs.result = 2; // cancelled: nothing inserted
    CZulauf cancelled;
    EXPECT_FALSE(cancelled.CreateNew(nullptr));
    EXPECT_EQ(0u, cancelled.m_id);
}

TEST_F(InvoiceFolder, EditTakesAndRemovesDocuments) {
    FakeDialogs dialogs;
    FakeMessageBox box;
    WriteFile(Path("Re 1.pdf"), "%PDF-one");
    CZulauf z;
    // m_quelldatei names a document still waiting. Edit copies it into the PDF folder, records the
    // stored name and then empties the field, so a later Edit does not copy it again.
    z.m_quelldatei = Path("Re 1.pdf").c_str();
    dialogs.onRechnung = [](RechnungDlgData& d) { d.ursprungsname = "Re 1.pdf"; };
    ASSERT_TRUE(z.Edit(nullptr));
    EXPECT_FALSE(z.GetDokument().IsEmpty());
    EXPECT_EQ("%PDF-one", ReadFile(z.GetDocumentPath().str()));
    EXPECT_TRUE(z.m_quelldatei.IsEmpty());
    // Kept for comparison: the second invoice, the repeated document and the failed copy must all
    // leave this name as it is.
    const CString first = z.GetDokument();

    // A second invoice whose document maps to the same name keeps the first file intact.
    WriteFile(Path("Re_1.pdf"), "%PDF-two");
    CZulauf other;
    other.m_quelldatei = Path("Re_1.pdf").c_str();
    ASSERT_TRUE(other.Edit(nullptr));
    EXPECT_NE(first, other.GetDokument());
    EXPECT_EQ("%PDF-one", ReadFile(z.GetDocumentPath().str()));
    EXPECT_EQ("%PDF-two", ReadFile(other.GetDocumentPath().str()));

    // The invoice's own document handed in again (other case) is not copied.
    CString own = z.GetDocumentPath();
    own.MakeUpper();
    z.m_quelldatei = GetPdfFolderPath(z.GetDokument());
    ASSERT_TRUE(z.Edit(nullptr));
    EXPECT_EQ(first, z.GetDokument());

    // A failed copy keeps the old document and tells the user.
    z.m_quelldatei = Path("missing.pdf").c_str();
    // Edit still succeeds when only the copy fails; the other changes to the invoice are not held
    // back by it.
    ASSERT_TRUE(z.Edit(nullptr));
    EXPECT_EQ(first, z.GetDokument());
    // The count covers the whole test so far, so it also shows that the earlier edits raised no
    // box.
    EXPECT_EQ(1u, box.texts.size());

    // Removing the document in the dialog clears both names (the file goes to the trash).
    dialogs.onRechnung = [](RechnungDlgData& d) { d.dokumentPfad.Empty(); };
    ASSERT_TRUE(z.Edit(nullptr));
    EXPECT_TRUE(z.GetDokument().IsEmpty());
    EXPECT_TRUE(z.m_ursprungsname.IsEmpty());
}

TEST_F(InvoiceFolder, DeleteRemovesRecordThenDocumentAndIgnoresUnsafeNames) {
    WriteFile(GetPdfFolderPath("a.pdf").str(), "%PDF-");
    WriteFile(Path("outside.pdf"), "keep");
    CZulauf z;
    // An invoice with id 0 has no record in the store, and Delete refuses it.
    EXPECT_FALSE(z.Delete()); // no id
    z.m_dokument = "a.pdf";
    ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    ASSERT_TRUE(z.Delete());
    EXPECT_FALSE(Exists(GetPdfFolderPath("a.pdf")));
    CZulauf gone;
    EXPECT_FALSE(GetMainStore().LoadById(gone, z.m_id));

    CZulauf unsafe;
    // This name would lead out of the PDF folder. GetDocumentPath answers such a name with an
    // empty path, so Delete removes the record and touches no file.
    unsafe.m_dokument = "../outside.pdf";
    ASSERT_TRUE(GetMainStore().Insert(unsafe, TRUE));
    EXPECT_TRUE(unsafe.GetDocumentPath().IsEmpty());
    ASSERT_TRUE(unsafe.Delete());
    EXPECT_EQ("keep", ReadFile(Path("outside.pdf")));
}

TEST_F(InvoiceFolder, DuplicateKeepsIdAndMarksCopy) {
    CZulauf source;
    source.m_text = "Toner";
    source.m_dokument = "x.pdf";
    source.m_betrag[2] = 5;
    CZulauf copy;
    // The target's own id must outlast the copying, or saving the copy would write over another
    // record.
    copy.m_id = 44;
    copy.Duplicate(source);
    EXPECT_EQ(44u, copy.m_id);
    EXPECT_STREQ("Kopie Toner", copy.m_text);
    // The document is not shared with the copy: Delete removes an invoice's file, and the other
    // invoice would then point to nothing.
    EXPECT_TRUE(copy.GetDokument().IsEmpty());
    EXPECT_EQ(5, copy.m_betrag[2]);
}

TEST_F(InvoiceFolder, PaymentsPayCancelEdit) {
    FakeDialogs dialogs;
    FakeMessageBox box;
    CFirma company;
    // Method 4 is what the company used last; the payment dialog must open with it.
    company.m_nummer = 7, company.m_name = "ACME", company.m_zahlart = 4;
    ASSERT_TRUE(GetMainStore().Insert(company, TRUE));
    // The insert above goes straight to the store, so the name cache is told of the company by
    // hand.
    CFirmenCache::AddCompany(company.m_id, "ACME", 7);
    CZulauf z;
    z.m_firmaId = int32_t(company.m_id);
    z.m_nummer = "R9";
    z.m_betrag[2] = 10000, z.m_skonto = 200;
    // The user picks method 2 in place of the 4 offered, which shows below that the company takes
    // over the choice and not the preset.
    dialogs.onZahlung = [](ZahlungEditDlgData& d) { d.zahlart = 2; };
    ASSERT_TRUE(z.Pay(nullptr, true));
    // The open sum less 2.00 % discount: 10000 - 200 = 9800.
    EXPECT_EQ(9800, dialogs.zahlungIn.betrag);
    EXPECT_EQ(4, dialogs.zahlungIn.zahlart);
    EXPECT_EQ("7 ACME", dialogs.zahlungIn.companyText.str());
    // The mode tells the dialog its task: 0 for a new payment, 1 for a cancellation, 2 for
    // editing.
    EXPECT_EQ(0, dialogs.zahlungIn.mode);
    EXPECT_TRUE(box.texts.empty());
    CFirma reloaded;
    ASSERT_TRUE(GetMainStore().LoadById(reloaded, company.m_id));
    EXPECT_EQ(2, reloaded.m_zahlart); // the company remembers the latest method

    box.answer = 2; // paid with discount: asks, cancel gives false
    EXPECT_FALSE(z.Pay(nullptr, false));
    EXPECT_EQ(1u, box.texts.size());

    // With no hook nothing alters the dialog's data, so the checks below see just what
    // CancelPayment prepared.
    dialogs.onZahlung = nullptr;
    z.m_zahlungen.GetAt(0).m_text = "Rest";
    z.m_zahlungen.GetAt(0).m_betrag = 5000;
    // A cancellation leaves the old payment in place and appends a counter entry: the negated
    // amount, the same method, today's date. The result is the new entry's index.
    int at = z.CancelPayment(0, nullptr);
    ASSERT_EQ(1, at);
    EXPECT_EQ(-5000, z.m_zahlungen.GetAt(1).m_betrag);
    EXPECT_STREQ("Storno Rest", z.m_zahlungen.GetAt(1).m_text);
    EXPECT_EQ(2, z.m_zahlungen.GetAt(1).m_zahlart);
    CDate today;
    today.SetToday();
    EXPECT_TRUE(z.m_zahlungen.GetAt(1).m_datum.IsEqual(today));
    EXPECT_EQ(1, dialogs.zahlungIn.mode);

    // There are two payments by now, so index 5 is out of range and is turned down.
    EXPECT_FALSE(z.EditPayment(5, nullptr));
    EXPECT_TRUE(z.EditPayment(0, nullptr));
    EXPECT_EQ(2, dialogs.zahlungIn.mode);
    EXPECT_EQ(1, z.ShowPayments(nullptr));
    // The program's texts are single-byte Windows-1252, in which \xFC is the u umlaut.
    EXPECT_EQ("Alle Zahlungen f\xFCr Rechnung R9  (ACME)", dialogs.zahlungenIn.title.str());
}

TEST_F(InvoiceFolder, CreateFromSources) {
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeDocuments documents;
    CZulauf z;
    clipboard.offer.hasText = true; // copied text: no document, no dialog
    // Without a path the clipboard is the source.
    EXPECT_FALSE(z.CreateFromPdf(nullptr, 0, nullptr));
    EXPECT_TRUE(dialogs.calls.empty());

    // Name and content are set against each other: one file has an upper-case suffix and a PDF
    // header, the other a proper suffix but foreign bytes.
    WriteFile(Path("scan.PDF"), "%PDF-1.4");
    WriteFile(Path("fake.pdf"), "MZ not a pdf");
    clipboard.offer.hasText = false, clipboard.offer.hasFiles = true;
    clipboard.offer.files.Add(Path("fake.pdf").c_str());
    clipboard.offer.files.Add(Path("scan.PDF").c_str());
    CStringArray files;
    // The list drops the file whose content is no PDF and keeps one of the two, while
    // CreateFromPdf below goes by the first file offered and fails.
    EXPECT_EQ(1, GetClipboardDocFiles(files));
    EXPECT_FALSE(z.CreateFromPdf(nullptr, 0, nullptr)); // the first file is no PDF

    dialogs.result = 1;
    CZulauf fromPath;
    // A path given by the caller goes before the clipboard, which still offers its files, and 12
    // becomes the invoice's company.
    ASSERT_TRUE(fromPath.CreateFromPdf(nullptr, 12, Path("scan.PDF").c_str()));
    EXPECT_EQ(12, fromPath.m_firmaId);
    EXPECT_FALSE(fromPath.GetDokument().IsEmpty());

    // The scan hands over the same file as before, so the second stored document needs a different
    // name.
    documents.scanned = Path("scan.PDF").c_str();
    CZulauf scanned;
    ASSERT_TRUE(scanned.CreateFromScan(nullptr));
    EXPECT_NE(fromPath.GetDokument(), scanned.GetDokument());
    // An empty path means that the scan brought nothing, and no invoice is made.
    documents.scanned.Empty();
    CZulauf none;
    EXPECT_FALSE(none.CreateFromScan(nullptr));
    EXPECT_FALSE(none.CreateFromChosenFile(nullptr)); // no file dialog registered
}

TEST_F(InvoiceFolder, DeleteCompanyWithInvoices) {
    CFirma a, b;
    a.m_nummer = 1, a.m_name = "A";
    b.m_nummer = 2, b.m_name = "B";
    ASSERT_TRUE(GetMainStore().Insert(a, TRUE));
    ASSERT_TRUE(GetMainStore().Insert(b, TRUE));
    // The cache is read from the store, so this has to follow both inserts.
    CFirmenCache::Load();
    // Two invoices for the first company and one for the second, so a deletion that goes too far
    // or not far enough shows in the count at the end.
    for (CFirma* f : {&a, &a, &b}) {
        CZulauf z;
        z.m_firmaId = int32_t(f->m_id);
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    }
    CFirma none;
    EXPECT_FALSE(none.DeleteWithInvoices());
    ASSERT_TRUE(a.DeleteWithInvoices());
    // The cache must forget the company as well: an unknown id gives an empty name and the number
    // 0.
    EXPECT_TRUE(CFirmenCache::GetName(a.m_id).IsEmpty());
    EXPECT_EQ(0u, CFirmenCache::GetNumber(a.m_id));
    EXPECT_STREQ("B", CFirmenCache::GetName(b.m_id));
    EXPECT_EQ(2u, CFirmenCache::GetNumber(b.m_id));
    int left = 0;
    // GetNext starts from a fresh invoice and walks through the stored ones; only that of company
    // B may be left.
    CZulauf z;
    while (z.GetNext()) ++left;
    EXPECT_EQ(1, left);
}

TEST_F(InvoiceFolder, GroupEntriesThroughTheDialog) {
    FakeDialogs dialogs;
    FakeMessageBox box;
    CGruppen g;
    g.m_fileName = "g.txt";
    ASSERT_TRUE(g.Load());
    // Each new group asks to be the default, so the default moves on to the latest one, index 1.
    dialogs.onGruppe = [](GruppeEditDlgData& d) { d.name = "Neu", d.symbol = 3, d.isDefault = 1; };
    EXPECT_EQ(0, g.AddEntry(nullptr));
    EXPECT_EQ(1, g.AddEntry(nullptr));
    EXPECT_EQ(1, g.m_default);
    // Fills all kMax places, so the next AddEntry finds none free, reports it in a box and returns
    // -1.
    for (int i = 0; i < CGruppen::kMax; ++i) g.SetEntry(i, "x", 0);
    EXPECT_EQ(-1, g.AddEntry(nullptr));
    EXPECT_EQ(1u, box.texts.size());
}
