// The company account page on a real store (today is 13.12.2026): the rows, the carried and
// the running balance of "Komplett" for Skonto cases and period boundaries, the other two
// views, deleting invoices and payments, the company that becomes current after a delete,
// escaped company names, and a picture of each view.
#include "companypage_fixture.h"

#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "ui/columnwnd.h"
#include "ui/htmltextctrl.h"
#include "views/firmendlg.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

class FirmenKontoTest : public CompanyPageTest<CFirmenDlg> {
protected:
    uint32_t muster = 0;

    void SetUp() override {
        CompanyPageTest::SetUp();
        FirmenKontoTab() = 0;
        FirmenKontoSelectId() = 0;
        muster = StoreCompany(10, "Muster GmbH");
        CurrentCompanyId() = muster;
    }
    void TearDown() override {
        CompanyPageTest::TearDown();
        CurrentCompanyId() = 0;
    }
    void OpenKonto(int tab) {
        FirmenKontoTab() = tab;
        OpenPage();
    }
    void Period(CDate from, CDate to, int openEnd = 0) {
        GetListPeriod().m_from = from;
        GetListPeriod().m_to = to;
        GetListPeriod().m_openEnd = openEnd;
    }
};

TEST_F(FirmenKontoTest, KomplettCarriesTheBalanceAndRunsItThroughTheRows) {
    const uint32_t other = StoreCompany(11, "Andere AG");
    // Before the period: unpaid (owes 100,00), and paid with Skonto (owes 98,00, paid 98,00).
    const uint32_t k1 = Store({"K1", D(20, 11, 2026), {}, 10000, 0, 0, {}, 0, "Toner", muster});
    const uint32_t k2 = Store({"K2", D(10, 11, 2026), {}, 10000, 0, 200, D(20, 11, 2026), 0, "", muster});
    Pay(k2, D(15, 11, 2026), 9800);
    // In the period: Skonto still open until tomorrow, Skonto deadline passed, a part payment
    // of K1 on the day of K4, an invoice after the period and one of another company.
    Store({"K3", D(5, 12, 2026), {}, 10000, 0, 200, D(14, 12, 2026), 0, "Papier", muster});
    Store({"K4", D(6, 12, 2026), {}, 10000, 0, 200, D(12, 12, 2026), 0, "", muster});
    Pay(k1, D(6, 12, 2026), 5000, "Teil <1>");
    Store({"K5", D(2, 1, 2027), {}, 10000, 0, 0, {}, 0, "", muster});
    Store({"X1", D(7, 12, 2026), {}, 10000, 0, 0, {}, 0, "", other});
    OpenKonto(0);
    const std::vector<std::string> rows = {
        "|Saldo am 30.11.2026|||||-100,00 EUR",
        "05.12.2026|Papier|K3|100,00 EUR|2,00 EUR||-198,00 EUR",
        "06.12.2026||K4|100,00 EUR|||-298,00 EUR",
        "06.12.2026|Teil <1>||||50,00 EUR|-248,00 EUR",
    };
    EXPECT_EQ(RowTexts(), rows);
    EXPECT_EQ(shown->GetCarriedBalance(), -10000);
    EXPECT_EQ(PageList().GetCellText(0, 6), "<red>-100,00 EUR") << "negative balances are red";
    EXPECT_EQ(PageList().GetCellText(3, 1), "Teil &lt;1>") << "the note enters escaped";
    EXPECT_EQ(Band(1), "<b>Saldo am 13.12.2026") << "a period end after today reads today";
    EXPECT_EQ(Band(6), "<b><red>-248,00 EUR");

    // A past period reads its end; the Skonto after its deadline is gone from the balance.
    Period(D(1, 11, 2026), D(30, 11, 2026));
    OpenKonto(0);
    EXPECT_EQ(RowTexts()[0], "|Saldo am 31.10.2026|||||0,00 EUR");
    EXPECT_EQ(Band(1), "<b>Saldo am 30.11.2026");
    EXPECT_EQ(Band(6), "<b><red>-100,00 EUR") << "K1 owed, K2 paid with Skonto";
}

TEST_F(FirmenKontoTest, CarriedBalanceFollowsThePeriodsStart) {
    Store({"M1", D(10, 3, 2026), {}, 5000, 0, 0, {}, 0, "", muster});
    Store({"M2", D(14, 3, 2026), {}, 2000, 2000, 0, {}, 0, "", muster});
    Store({"M3", D(15, 3, 2026), {}, 1000, 0, 0, {}, 0, "", muster});
    const struct {
        const char* name;
        CDate from, to;
        int openEnd;
        const char* carriedRow;
        int64_t carried;
        size_t rows;
    } cases[] = {
        // Mid-month: the day before the start, with everything dated before it.
        {"from the 15th", D(15, 3, 2026), D(31, 3, 2026), 0, "|Saldo am 14.03.2026|||||-50,00 EUR", -5000, 2},
        {"from the 14th", D(14, 3, 2026), D(31, 3, 2026), 0, "|Saldo am 13.03.2026|||||-50,00 EUR", -5000, 4},
        {"year start", D(1, 1, 2026), D(31, 12, 2026), 0, "|Saldo am 31.12.2025|||||0,00 EUR", 0, 5},
        // Until today: nothing is carried.
        {"until today", D(15, 3, 2026), D(13, 12, 2026), 1, "|Saldo am 14.03.2026|||||0,00 EUR", 0, 2},
    };
    for (const auto& c : cases) {
        Period(c.from, c.to, c.openEnd);
        OpenKonto(0);
        ASSERT_GE(RowTexts().size(), 1u) << c.name;
        EXPECT_EQ(RowTexts()[0], c.carriedRow) << c.name;
        EXPECT_EQ(shown->GetCarriedBalance(), c.carried) << c.name;
        EXPECT_EQ(RowTexts().size(), c.rows) << c.name;
        auto* title = dynamic_cast<CHtmlTextCtrl*>(shown->GetDlgItem(CFirmenDlg::kTitle));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->m_arrowsEnabled, c.openEnd ? 0 : 1) << c.name << ": arrows step a fixed period only";
    }
}

TEST_F(FirmenKontoTest, BalancesAndTotalsDoNotWrapAt32Bits) {
    // Two invoices of 15 million: the balance and the gross total pass the int32 range.
    Store({"G1", D(1, 12, 2026), {}, 1500000000, 0, 0, {}, 0, "", muster});
    Store({"G2", D(2, 12, 2026), {}, 1500000000, 0, 0, {}, 0, "", muster});
    Store({"G0", D(1, 11, 2026), {}, 1500000000, 0, 0, {}, 0, "", muster});
    OpenKonto(0);
    EXPECT_EQ(shown->GetCarriedBalance(), -1500000000);
    EXPECT_EQ(Band(6), "<b><red>-45000000,00 EUR");
    OpenKonto(1);
    const int gross = PageList().GetColumnPosition(13);
    ASSERT_GE(gross, 0);
    EXPECT_EQ(Band(gross), "30000000,00 EUR");
}

TEST_F(FirmenKontoTest, InvoiceAndPaymentViewsWithTheirTotals) {
    GetZahlarten().Load();
    const uint32_t r1 = Store({"R1", D(3, 12, 2026), D(20, 12, 2026), 11900, 0, 0, {}, 0, "Toner", muster});
    Store({"R2", D(4, 12, 2026), D(20, 12, 2026), 2380, 0, 0, {}, 0, "", muster});
    Pay(r1, D(10, 12, 2026), 4000, "erste Rate");
    Pay(r1, D(11, 11, 2026), 1000); // before the period: not listed
    OpenKonto(1);
    EXPECT_EQ(PageList().GetItemCount(), 2);
    EXPECT_EQ(Band(0), "Gesamt:");
    EXPECT_EQ(Band(1), "2 Rechnung(en)");
    EXPECT_EQ(Band(PageList().GetColumnPosition(13)), "142,80 EUR");

    OpenKonto(2);
    const std::vector<std::string> rows = {
        "10.12.2026|R1|" + std::string(GetZahlarten().GetName(0).GetString()) + "|40,00 EUR|erste Rate"};
    EXPECT_EQ(RowTexts(), rows);
    EXPECT_EQ(Band(0), "Gesamt:");
}

TEST_F(FirmenKontoTest, ACreditNoteRaisesTheBalanceAndIsNotOpen) {
    Store({"R1", D(3, 12, 2026), D(20, 12, 2026), 11900, 0, 0, {}, 0, "Toner", muster});
    Store({"G1", D(4, 12, 2026), D(20, 12, 2026), -23800, 0, 0, {}, 0, "Gutschrift", muster});
    OpenKonto(1);
    const int open = PageList().GetColumnPosition(20);
    ASSERT_GE(open, 0);
    for (int r = 0; r < PageList().GetItemCount(); ++r) {
        const bool credit = RowTexts()[size_t(r)].find("G1") != std::string::npos;
        EXPECT_EQ(PageList().GetItemText(r, open), credit ? "" : "119,00 EUR") << RowTexts()[size_t(r)];
    }
    OpenKonto(0); // the balance: -119,00 for the invoice, +238,00 for the credit note
    EXPECT_EQ(Band(6), "<b>119,00 EUR");
}

TEST_F(FirmenKontoTest, DeletesInvoicesOrPaymentsButNotBoth) {
    const uint32_t d1 = Store({"D1", D(1, 12, 2026), {}, 10000, 0, 0, {}, 0, "", muster});
    Store({"D2", D(2, 12, 2026), {}, 5000, 0, 0, {}, 0, "", muster});
    // 130 payments: their indexes pass what 7 bits of an item data can hold.
    CZulauf z;
    ASSERT_TRUE(GetMainStore().LoadById(z, d1));
    for (int i = 0; i < 130; ++i) {
        CZahlung p;
        p.m_datum = D(3, 12, 2026);
        p.m_betrag = i + 1;
        z.m_zahlungen.Add(p);
    }
    ASSERT_TRUE(GetMainStore().Save(z));
    OpenKonto(2);
    ASSERT_EQ(PageList().GetItemCount(), 130);
    auto rowOfAmount = [&](const char* amount) {
        for (int r = 0; r < PageList().GetItemCount(); ++r)
            if (PageList().GetItemText(r, 3) == amount) return r;
        return -1;
    };
    // Payments 0, 128 and 129 marked together: the right three go, the rest keeps its order.
    SelectRows({rowOfAmount("0,01 EUR"), rowOfAmount("1,29 EUR"), rowOfAmount("1,30 EUR")});
    PageCommand(32852);
    EXPECT_TRUE(Shown("Zahlung(en) l\xF6schen"));
    ASSERT_TRUE(GetMainStore().LoadById(z, d1));
    ASSERT_EQ(z.m_zahlungen.GetCount(), 127);
    EXPECT_EQ(z.m_zahlungen.GetAt(0).m_betrag, 2);
    EXPECT_EQ(z.m_zahlungen.GetAt(126).m_betrag, 128);
    EXPECT_EQ(PageList().GetItemCount(), 127);

    // An invoice and a payment together: nothing happens.
    OpenKonto(0);
    SelectRows({1, PageList().GetItemCount() - 1});
    boxes.clear();
    PageCommand(32852);
    EXPECT_TRUE(boxes.empty());
    // The invoice row alone, two questions, then it is gone with its payments.
    SelectRows({1});
    PageCommand(32852);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(GetMainStore().LoadById(z, d1));
    EXPECT_EQ(RowTexts().size(), 2u) << "the carried row and D2";
}

TEST_F(FirmenKontoTest, DeletingTheCurrentCompanyMakesItsNeighbourCurrent) {
    const struct {
        std::vector<const char*> names; // stored in this order
        const char* deleted;
        const char* next; // "" none
    } cases[] = {
        {{"Gamma", "Alpha", "Beta"}, "Beta", "Alpha"},
        {{"Gamma", "Alpha", "Beta"}, "Alpha", "Beta"},
        {{"Gamma", "Alpha", "Beta"}, "Gamma", "Beta"},
        {{"Solo"}, "Solo", ""},
    };
    for (const auto& c : cases) {
        ClosePage();
        // A fresh book of companies for each case.
        CFirma f;
        std::vector<uint32_t> all;
        while (f.GetNext()) all.push_back(f.m_id);
        for (uint32_t id : all) {
            CFirma gone;
            ASSERT_TRUE(GetMainStore().LoadById(gone, id));
            ASSERT_TRUE(gone.DeleteWithInvoices());
        }
        std::map<std::string, uint32_t> ids;
        for (const char* name : c.names) ids[name] = StoreCompany(int(ids.size()) + 1, name);
        const uint32_t invoice = Store({"F1", D(1, 12, 2026), {}, 100, 0, 0, {}, 0, "", ids[c.deleted]});
        CurrentCompanyId() = 0;
        CStammdaten().SetFirmenID(0);
        OpenKonto(0); // no company current: the first by name
        const char* first =
            *std::min_element(c.names.begin(), c.names.end(),
                              [](const char* x, const char* y) { return std::strcmp(x, y) < 0; });
        EXPECT_EQ(CFirmenCache::GetName(CurrentCompanyId()), first);
        CurrentCompanyId() = ids[c.deleted];
        OpenKonto(0);
        boxes.clear();
        PageCommand(32860);
        ASSERT_EQ(boxes.size(), 1u) << c.deleted;
        EXPECT_EQ(CFirmenCache::GetName(CurrentCompanyId()), c.next) << c.deleted;
        CZulauf z;
        EXPECT_FALSE(GetMainStore().LoadById(z, invoice)) << "its invoices go with it";
    }
}

TEST_F(FirmenKontoTest, CompanyNamesEnterMarkupEscaped) {
    const uint32_t evil = StoreCompany(66, "<b>B\xF6se</b> & Co");
    CurrentCompanyId() = evil;
    OpenKonto(0);
    CString caption;
    shown->GetDlgItemText(CFirmenDlg::kCaption, caption);
    EXPECT_EQ(caption, "<h1>66  <link>&lt;b>B\xF6se&lt;/b> &amp; Co</link>");
    answers = {IDCANCEL};
    PageCommand(32860);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("66 &lt;b>B\xF6se"), std::string::npos) << boxes[0];
    ClosePage();
    EXPECT_EQ(CStammdaten().GetGlobal("FirmenID"), std::to_string(evil).c_str()) << "kept between runs";
}

TEST_F(FirmenKontoTest, PicturesOfTheThreeViews) {
    GetZahlarten().Load();
    const uint32_t a =
        Store({"2026-1187", D(2, 12, 2026), D(16, 12, 2026), 35700, 0, 0, {}, 0, "Toner", muster});
    Store(
        {"2026-1203", D(4, 12, 2026), D(18, 12, 2026), 11900, 0, 200, D(14, 12, 2026), 1, "Papier", muster});
    Store({"2026-1099", D(10, 11, 2026), {}, 23800, 0, 0, {}, 0, "Wartung", muster});
    Pay(a, D(9, 12, 2026), 20000, "Abschlag");
    const char* files[] = {"konto-komplett.png", "konto-rechnungen.png", "konto-zahlungen.png"};
    for (int tab = 0; tab < 3; ++tab) {
        OpenKonto(tab);
        EXPECT_TRUE(
            platform::win::ClientWidgetOf(shown->m_hWnd)->grab().toImage().save(PicturePath(files[tab])));
    }
}

} // namespace
