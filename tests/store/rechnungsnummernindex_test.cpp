// The invoice-number index behind the duplicate question: blanks and letter case ignored, one
// pass over the store for many answers, the process's own inserts and deletes (and the companies
// it makes) noted without a new pass, and an insert it did not note (another program copy) seen
// at the next answer.
#include "invoicefixture.h"

#include "store/firma.h"
#include "store/rechnungsnummernindex.h"
#include "store/zulauf.h"

#include <vector>

namespace {

uint32_t Insert(int32_t firma, const char* nummer) {
    CZulauf z;
    z.m_firmaId = firma;
    z.m_nummer = nummer;
    EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
    return z.m_id;
}

TEST_F(InvoiceFolder, InvoiceNumberIndexAnswersWithoutAPassPerQuestion) {
    CRechnungsnummernIndex::Invalidate();
    Insert(1, "re1234");
    Insert(2, "A-7");
    const int builds = CRechnungsnummernIndex::GetBuildCount();
    struct Case {
        uint32_t firma;
        const char* nummer;
        bool found;
    } cases[] = {
        {1, "RE 12 34", true}, {1, " re1234 ", true}, {2, "RE 12 34", false},
        {1, "re12-34", false}, {2, "a-7", true},      {3, "A-7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRechnungsnummernIndex::Contains(c.firma, c.nummer), c.found) << c.nummer;
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds + 1);

    // This process's own insert and delete are noted: no new pass.
    CZulauf own;
    own.m_firmaId = 3;
    own.m_nummer = "N 1";
    ASSERT_TRUE(GetMainStore().Insert(own, TRUE));
    CRechnungsnummernIndex::Note(own, true);
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(3, "n1"));
    ASSERT_TRUE(own.Delete());
    EXPECT_FALSE(CRechnungsnummernIndex::Contains(3, "n1"));
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds + 1);

    // A company this process makes (from the invoice dialog) costs the next answer no pass.
    CFirma firma;
    firma.m_name = "Neu GmbH";
    ASSERT_TRUE(firma.Store());
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(2, "a - 7"));
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds + 1);

    // An insert nobody noted (another program copy) is found by the next answer, also when it
    // came before a company of this process.
    Insert(4, "X9");
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(4, "x 9"));
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds + 2);
    Insert(5, "Y1");
    CFirma later;
    later.m_name = "Danach GmbH";
    ASSERT_TRUE(later.Store());
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(5, "y1"));
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds + 3);
}

// More invoices than the smallest table has places, many of one company: every number is found
// for its company only, a renumbered invoice only by its new number, and a deleted one no more.
TEST_F(InvoiceFolder, InvoiceNumberIndexOverManyInvoicesAndChanges) {
    CRechnungsnummernIndex::Invalidate();
    std::vector<uint32_t> ids;
    for (int i = 0; i < 1500; ++i) {
        CString nummer;
        nummer.Format("R %d", i);
        ids.push_back(Insert(1 + i % 3, nummer));
    }
    for (int i = 0; i < 1500; i += 7) {
        CString nummer;
        nummer.Format("r%d", i);
        EXPECT_TRUE(CRechnungsnummernIndex::Contains(uint32_t(1 + i % 3), nummer)) << i;
        EXPECT_FALSE(CRechnungsnummernIndex::Contains(uint32_t(1 + (i + 1) % 3), nummer)) << i;
    }
    EXPECT_FALSE(CRechnungsnummernIndex::Contains(1, "R 1500"));
    const int builds = CRechnungsnummernIndex::GetBuildCount();

    CZulauf z;
    ASSERT_TRUE(GetMainStore().LoadById(z, ids[9])); // company 1, "R 9"
    z.m_nummer = "Neu 9";
    ASSERT_TRUE(GetMainStore().Save(z));
    CRechnungsnummernIndex::Note(z, false);
    EXPECT_FALSE(CRechnungsnummernIndex::Contains(1, "R 9"));
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(1, "NEU9"));
    ASSERT_TRUE(GetMainStore().LoadById(z, ids[12]));
    ASSERT_TRUE(z.Delete());
    EXPECT_FALSE(CRechnungsnummernIndex::Contains(1, "R 12"));
    EXPECT_TRUE(CRechnungsnummernIndex::Contains(1, "R 15"));
    EXPECT_EQ(CRechnungsnummernIndex::GetBuildCount(), builds) << "the changes were noted, not read again";
}

} // namespace
