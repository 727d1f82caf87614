// The journal's rows over a real record store: one row per VAT slot with an amount, the
// group's account of that slot, and the texts of every column.
#include "views/journaldlg.h"

#include "store/firmencache.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "tests/store/invoicefixture.h"

namespace {

class JournalRowsTest : public InvoiceFolder {};

TEST_F(JournalRowsTest, AMultiRateInvoiceGivesARowPerRateWithItsAccount) {
    GetZulaufgruppen().SetEntry(3, "Miete", 2, 4100, 4200, 4300);
    CFirmenCache::AddCompany(77, "Hausverwaltung <b>Nord</b>", 1234);
    CZulauf z;
    z.m_id = 0x1234567; // only the low 24 bits go into the item data
    z.m_datum.Set(31, 3, 2025);
    z.m_nummer = "R-1";
    z.m_text = "M\xE4rz";
    z.m_firmaId = 77;
    z.m_gruppe = 3;
    z.m_mehrereSaetze = 1;
    z.m_mwstSatz[1] = 700;
    z.m_mwstSatz[2] = 1900;
    z.m_betrag[1] = 10000;
    z.m_betrag[2] = 20000;
    struct Row {
        int slot;
        const char* account;
        const char* rate;
        const char* net;
        const char* vat;
        const char* gross;
    } rows[] = {{1, "4200", "7,00 %", "100,00", "7,00", "107,00"},
                {2, "4300", "19,00 %", "200,00", "38,00", "238,00"}};
    for (const Row& r : rows) {
        CStringArray texts;
        CJournalDlg::RowTexts(z, r.slot, texts);
        ASSERT_EQ(texts.GetSize(), 11);
        EXPECT_EQ(texts[1], "R-1");
        EXPECT_EQ(texts[3], r.account);
        EXPECT_EQ(texts[4], "Miete");
        EXPECT_EQ(texts[5], "1234");
        EXPECT_EQ(texts[6], "Hausverwaltung &lt;b>Nord&lt;/b>");
        EXPECT_EQ(texts[7], r.rate);
        EXPECT_EQ(texts[8], r.net);
        EXPECT_EQ(texts[9], r.vat);
        EXPECT_EQ(texts[10], r.gross);
    }
    // Only the shown columns' texts are made; a reused array loses the others.
    CStringArray some;
    CJournalDlg::RowTexts(z, 2, some);
    CJournalDlg::RowTexts(z, 2, some, 1u << 1 | 1u << 9);
    ASSERT_EQ(some.GetSize(), 11);
    for (int id = 0; id < 11; ++id) EXPECT_EQ(some[id].IsEmpty(), id != 1 && id != 9) << id;
    EXPECT_EQ(some[9], "38,00");
    EXPECT_EQ(CJournalDlg::ItemData(z.m_id, 1) & 0xFFFFFF, CJournalDlg::ItemData(z.m_id, 2) & 0xFFFFFF);
    EXPECT_EQ(CJournalDlg::ItemData(z.m_id, 2), DWORD(2) << 24 | 0x234567);
}

TEST_F(JournalRowsTest, AnInvoiceWithoutAGroupHasNoAccountAndRateZeroNoVat) {
    GetZulaufgruppen().SetEntry(0, "Standard", 1, 3000, 3100, 3200);
    CZulauf z;
    z.m_gruppe = -1;
    z.m_betrag[0] = 5000;
    CStringArray texts;
    CJournalDlg::RowTexts(z, 0, texts);
    EXPECT_EQ(texts[3], "") << "not group 0's account";
    EXPECT_EQ(texts[4], "");
    EXPECT_EQ(texts[5], "0");
    EXPECT_EQ(texts[7], "0,00 %");
    EXPECT_EQ(texts[9], "");
    EXPECT_EQ(texts[10], "50,00");
}

} // namespace
