// Companies and their caches, the group lists and the settings accessors.
#include "invoicefixture.h"
#include "storetest.h"
#include "store/storeos.h"

#include "store/firma.h"
#include "store/idindex.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"

#include <fstream>

TEST_F(InvoiceFolder, CompanyCachesAndNumbers) {
    EXPECT_EQ(1u, CFirmenCache::NextFreeNumber());
    CFirmenCache::AddCompany(10, "B", 3);
    CFirmenCache::AddCompany(11, "A", 1);
    CFirmenCache::AddCompany(12, "C", 2);
    EXPECT_EQ(4u, CFirmenCache::NextFreeNumber());
    EXPECT_EQ(0u, CFirmenCache::GetNumber(99));
    EXPECT_TRUE(CFirmenCache::GetName(99).IsEmpty());
    CFirmenCache::RemoveCompany(11);
    EXPECT_TRUE(CFirmenCache::GetName(11).IsEmpty());
    EXPECT_EQ(0u, CFirmenCache::GetNumber(11));
    for (uint32_t id : {10u, 12u}) {
        EXPECT_EQ(CFirmenCache::GetNameLinear(id), CFirmenCache::GetName(id));
        EXPECT_EQ(CFirmenCache::GetNumberLinear(id), CFirmenCache::GetNumber(id));
    }
    CFirmenCache::UpdateCompany(12, "D", 9);
    EXPECT_STREQ("D", CFirmenCache::GetName(12));
    EXPECT_EQ(9u, CFirmenCache::GetNumber(12));
}

// The hash index must answer as the walk from the first entry does, over many companies (the
// index grows), after removals (it is rebuilt) and for an id given twice (the first entry wins).
TEST_F(InvoiceFolder, CompanyCachesAgreeWithTheLinearWalk) {
    for (uint32_t i = 0; i < 3000; ++i)
        CFirmenCache::AddCompany(i * 4096u, ("n" + std::to_string(i)).c_str(), i);
    CFirmenCache::AddCompany(8192u, "second entry of an id", 77777);
    CFirmenCache::AddCompany(0xFFFFFFFFu, "highest id", 5);
    CFirmenCache::RemoveCompany(0);
    CFirmenCache::RemoveCompany(4096u * 5);
    for (uint32_t id : {0u, 4096u, 8192u, 4096u * 5, 4096u * 2999, 4096u * 3000, 0xFFFFFFFFu, 1u}) {
        EXPECT_EQ(CFirmenCache::GetNameLinear(id), CFirmenCache::GetName(id)) << id;
        EXPECT_EQ(CFirmenCache::GetNumberLinear(id), CFirmenCache::GetNumber(id)) << id;
    }
    EXPECT_STREQ("n2", CFirmenCache::GetName(8192u));
    EXPECT_EQ(77777u, CFirmenCache::GetNumber(8192u));
    EXPECT_STREQ("n2999", CFirmenCache::GetName(4096u * 2999));
    EXPECT_STREQ("highest id", CFirmenCache::GetName(0xFFFFFFFFu));
    EXPECT_TRUE(CFirmenCache::GetName(4096u * 5).IsEmpty());
    EXPECT_EQ(-1, CFirmenCache::FindNameIndex(4096u * 3000));
}

TEST(IdIndex, FirstPositionWinsAndEveryIdIsFound) {
    IdIndex index;
    EXPECT_EQ(-1, index.Find(0));
    for (int i = 0; i < 5000; ++i) index.Insert(uint32_t(i) << 19 | 7u, i); // ids alike in their low bits
    index.Insert(7u, 99999);
    index.Insert(0xFFFFFFFFu, 3);
    index.Insert(0xFFFFFFFFu, 4);
    for (int i = 0; i < 5000; i += 7) ASSERT_EQ(i, index.Find(uint32_t(i) << 19 | 7u)) << i;
    EXPECT_EQ(3, index.Find(0xFFFFFFFFu));
    EXPECT_EQ(-1, index.Find(8u));
    index.Clear();
    EXPECT_EQ(-1, index.Find(7u));
    index.Insert(7u, 1);
    EXPECT_EQ(1, index.Find(7u));
}

TEST_F(InvoiceFolder, FindOrCreateFindsByCaseAndNumbersFromTheCache) {
    CFirmenCache::Load(); // filled from the store, as at the start (so nothing to catch up)
    CFirmenCache::AddCompany(90, "Elsewhere", 41); // the cache alone decides the next number
    uint32_t id = CFirma::FindOrCreate("M\xFCller GmbH");
    ASSERT_NE(0u, id);
    EXPECT_EQ(42u, CFirmenCache::GetNumber(id));
    EXPECT_EQ(id, CFirma::FindOrCreate("m\xFCLLER gmbh"));
    CFirmenCache::Load();
    EXPECT_EQ(1, int(CFirmenCache::GetNameList().m_names.GetSize()));
}

namespace {

// The caches as the calls see them: every entry of the name list with its number.
std::vector<std::string> CacheEntries() {
    std::vector<std::string> entries;
    const CNameIdList& names = CFirmenCache::GetNameList();
    for (INT_PTR i = 0; i < names.m_names.GetSize(); ++i)
        entries.push_back(std::to_string(names.m_ids[i]) + " " + names.m_names[i].str() + " " +
                          std::to_string(CFirmenCache::GetNumber(names.m_ids[i])));
    return entries;
}

} // namespace

// Caches waiting for their first load are filled along a pass over the invoices, or whole at
// their first use; either way they end as a load of their own fills them, never half filled and
// never with a company twice.
TEST_F(InvoiceFolder, CompanyCachesReadAlongAnInvoicePass) {
    // Companies between the invoices, one long enough for several blocks.
    uint32_t firstId = 0;
    for (int i = 0; i < 40; ++i) {
        CFirma firma;
        firma.m_nummer = 100 + i;
        firma.m_name.Format("Lieferant %d", i);
        if (i == 7) firma.m_name += CString(std::string(3000, 'x').c_str());
        ASSERT_TRUE(GetMainStore().Insert(firma, TRUE));
        if (i == 0) firstId = firma.m_id;
        for (int k = 0; k < 2; ++k) {
            CZulauf z;
            z.m_nummer.Format("RE-%d-%d", i, k);
            z.m_firmaId = int32_t(firma.m_id);
            ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
        }
    }
    CFirmenCache::Load();
    const std::vector<std::string> whole = CacheEntries();
    ASSERT_EQ(whole.size(), 40u);

    const struct Case {
        const char* name;
        int useAfter;      // a name asked for after this many invoices of the pass (-1: none)
        bool walkToTheEnd; // else the pass is left before its first record
    } cases[] = {
        {"read along", -1, true},
        {"used in the middle of the pass", 30, true},
        {"pass given up", -1, false},
    };
    for (const Case& c : cases) {
        CFirmenCache::LoadLater();
        CZulauf z;
        z.ShareWalk(CFirmenCache::ReadAlong());
        ASSERT_TRUE(z.m_companion != nullptr) << c.name;
        int invoices = 0;
        if (c.walkToTheEnd) {
            while (z.GetNext()) {
                if (++invoices == c.useAfter) {
                    EXPECT_STREQ("Lieferant 0", CFirmenCache::GetName(firstId)) << c.name;
                }
            }
            EXPECT_EQ(invoices, 80) << c.name;
        }
        z.ShareWalk(nullptr);
        CFirmenCache::EndReadAlong(c.walkToTheEnd);
        EXPECT_TRUE(CFirmenCache::HoldsTheStore()) << c.name;
        EXPECT_EQ(CacheEntries(), whole) << c.name;
    }

    // A pass cut short by a failed read of the record file leaves the caches waiting: they load
    // whole at their first use instead of keeping what the pass read along.
    {
        CFirmenCache::LoadLater();
        GetMainStore().ReleaseFile();
        SetStoreFileErrorSink(RecordFileError);
        StoreOs failing = DefaultStoreOs();
        static void* s_records = nullptr;
        failing.open = [](const char* path, bool create) -> void* {
            void* file = DefaultStoreOs().open(path, create);
            if (std::string(path).ends_with(".vdt")) s_records = file;
            return file;
        };
        failing.read = [](void* file, uint64_t pos, void* buffer, uint32_t count, uint32_t* got) {
            // The pass's windows fail; the header's single block still reads.
            if (file == s_records && count > CVarBase::kBlock) return SetLastError(ERROR_READ_FAULT), false;
            return DefaultStoreOs().read(file, pos, buffer, count, got);
        };
        SetStoreOs(&failing);
        CZulauf z;
        z.ShareWalk(CFirmenCache::ReadAlong());
        while (z.GetNext()) {
        }
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
        GetMainStore().ReleaseFile();
        z.ShareWalk(nullptr);
        EXPECT_FALSE(z.WalkedToTheEnd());
        CFirmenCache::EndReadAlong(z.WalkedToTheEnd());
        EXPECT_EQ(CacheEntries(), whole);
    }

    // Waiting caches load at their first use, and nothing reads along once they are loaded.
    CFirmenCache::LoadLater();
    EXPECT_EQ(CacheEntries(), whole);
    EXPECT_EQ(CFirmenCache::ReadAlong(), nullptr);
}

TEST(Company, SearchMatches) {
    CFirma f;
    f.m_nummer = 123;
    f.m_name = "M\xFCller";
    EXPECT_TRUE(f.MatchesSearch("12"));
    EXPECT_TRUE(f.MatchesSearch("m\xFCl"));
    EXPECT_TRUE(f.MatchesSearch("M\xDCL"));
    EXPECT_FALSE(f.MatchesSearch("x"));
}

namespace {
void WriteData(const std::string& name, const std::string& text) {
    std::ofstream(GetDataFilePath(name.c_str()).str(), std::ios::binary) << text;
}
} // namespace

TEST_F(InvoiceFolder, GroupFileDefaults) {
    struct Case {
        const char* file;
        int expectedDefault;
    };
    const Case cases[] = {
        {"default=3\r\n0;1;A;0;0;0\r\n1;2;B;0;0;0\r\n", 0},
        {"default=9\r\n5;1;E;0;0;0\r\n6;1;F;0;0;0\r\n", 5},
        {"default=1\r\n0;1;A;0;0;0\r\n1;2;B;0;0;0\r\n", 1},
        {"0;1;A;0;0;0\r\nxdefault=1\r\n1;2;B;0;0;0\r\n", 0}, // only a leading default= counts
        {"default=2\r\n", 0},
    };
    for (const Case& c : cases) {
        WriteData("g.txt", c.file);
        CGruppen g;
        g.m_fileName = "g.txt";
        ASSERT_TRUE(g.Load());
        EXPECT_EQ(c.expectedDefault, g.m_default) << c.file;
    }
}

TEST_F(InvoiceFolder, GroupFileRoundTripAndSafeSave) {
    CGruppen g;
    g.m_fileName = "g.txt";
    ASSERT_TRUE(g.Load());
    g.SetEntry(0, "a;b", 4, 1, 2, 3);
    g.SetEntry(7, "Z", -1, 4000000000ul);
    g.m_default = 7;
    ASSERT_TRUE(g.Save());
    std::ifstream in(GetDataFilePath("g.txt").str(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("default=7\r\n0;4;ab;1;2;3\r\n7;-1;Z;4000000000;0;0\r\n", text);
    CGruppen back;
    back.m_fileName = "g.txt";
    ASSERT_TRUE(back.Load());
    EXPECT_STREQ("ab", back.GetName(0));
    EXPECT_EQ(4000000000ul, back.GetAccount(7, 0));
    EXPECT_EQ(7, back.m_default);
    EXPECT_EQ(1, back.FindFreeIndex());
    EXPECT_TRUE(back.GetName(400).IsEmpty());
    // Saving again replaces the file.
    back.SetEntry(1, "neu", 2);
    ASSERT_TRUE(back.Save());
    CGruppen again;
    again.m_fileName = "g.txt";
    ASSERT_TRUE(again.Load());
    EXPECT_STREQ("neu", again.GetName(1));

    // A list whose load failed never overwrites the file.
    std::filesystem::create_directories(GetDataFilePath("dir.txt").str());
    CGruppen broken;
    broken.m_fileName = "dir.txt";
    EXPECT_FALSE(broken.Load());
    EXPECT_FALSE(broken.Save());
}

TEST_F(InvoiceFolder, GroupFileAccountsStayInTheRecordRange) {
    std::ofstream(GetDataFilePath("g.txt").str(), std::ios::binary)
        << "default=0\r\n0;1;A;-1;4294967295;4294967296\r\n1;1;B;18446744073709551615;+5;12x\r\n";
    CGruppen g;
    g.m_fileName = "g.txt";
    ASSERT_TRUE(g.Load());
    const uint32_t want[2][3] = {{0, 4294967295u, 0}, {0, 0, 12}};
    for (int i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(want[i][a], g.GetAccount(i, a)) << i << "/" << a;
    g.m_fileName = "g2.txt";
    ASSERT_TRUE(g.Save());
    std::ifstream in(GetDataFilePath("g2.txt").str(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("default=0\r\n0;1;A;0;4294967295;0\r\n1;1;B;0;0;12\r\n", text);
}

TEST_F(InvoiceFolder, GroupListsWithoutFiles) {
    CZulaufgruppen groups;
    ASSERT_TRUE(groups.Load());
    EXPECT_STREQ("Standardgruppe", groups.GetName(0));
    EXPECT_EQ(7, groups.GetSymbol(0));
    EXPECT_FALSE(std::filesystem::exists(GetDataFilePath("regruppen.txt").str()));
    CZahlarten methods;
    ASSERT_TRUE(methods.Load());
    EXPECT_STREQ("\xDC"
                 "berweisung",
                 methods.GetName(1));
    EXPECT_STREQ("PayPal", methods.GetName(10));
    EXPECT_EQ(49, methods.GetSymbol(10));
    EXPECT_EQ(11, methods.FindFreeIndex());
}

TEST_F(InvoiceFolder, SettingsAccessors) {
    CStammdaten s(Path("data.ini").c_str());
    EXPECT_EQ(1900, s.GetMwst(2));
    EXPECT_EQ(0, s.GetMwst(3));
    s.SetGlobal("Mwst1", "abc");
    s.SetGlobal("Mwst2", "1600");
    EXPECT_EQ(1600, s.GetMwst(2));
    EXPECT_NE(0, s.GetMwst(1));
    s.SetGlobal("Komma", ".");
    EXPECT_STREQ(".", s.GetKomma());
    s.SetGlobal("Komma", "");
    EXPECT_STREQ(",", s.GetKomma());
    s.SetGlobal("DruckenRand", "1,2,3");
    int a, b, c, d;
    s.GetDruckenRand(a, b, c, d);
    EXPECT_EQ(40, a + b + c + d);
    s.SetDruckenRand(1, 2, 3, 4);
    s.GetDruckenRand(a, b, c, d);
    EXPECT_EQ(4, d);
    EXPECT_EQ(5, s.GetListSort(2, 5));
    s.SetListSort(2, 3);
    EXPECT_EQ(3, s.GetListSort(2, 5));
    CDateTime t;
    s.GetRulesChanged(t);
    EXPECT_FALSE(s.GetGlobal("RulesChanged", "").IsEmpty());
    EXPECT_EQ(0, s.GetXRechnungGroup());
}

TEST_F(InvoiceFolder, RecordHelpers) {
    const std::pair<int, const char*> percents[] = {{0, "0%"},       {1900, "19%"}, {750, "7,5%"},
                                                    {1050, "10,5%"}, {-200, "-2%"}, {205, "2,05 %"}};
    CString reused = "a text longer than any percent";
    for (auto& p : percents) {
        EXPECT_STREQ(p.second, FormatProzent(p.first));
        FormatProzentTo(reused, p.first);
        EXPECT_STREQ(p.second, reused);
    }
    EXPECT_EQ(FormatCents(5, "%"), FormatProzent(5));
    EXPECT_STREQ("mullersohne_12.pdf", MakeFileNameSafe("M\xFCller & S\xF6hne_12.PDF"));
    EXPECT_EQ(GetPdfFolderPath("doc0000042.pdf"), GetDocFileName(42));
    EXPECT_EQ(GetTempFolderPath("tmp.pdf"), GetDocFileName(0));
    EXPECT_TRUE(FormatBetragMarkup(-5).Find("<red>") == 0);
}
