// The banking product's data sources: variant and folder choice, the three readers, the record
// layouts byte for byte, and that reading neither creates nor repairs anything on disk.
#include "bankingfixture.h"

#include "intake/banking/bankingitem2.h"
#include "store/recordbuffer.h"

#include <gtest/gtest.h>

namespace {
// One key per variant; the lookup reads the folder from its "Path" value.
const char* const kKey1 = "HKEY_CURRENT_USER/Software/Quandor/MyFundix/MyFundix";
const char* const kKey2 = "HKEY_CURRENT_USER/Software/Quandor/MyFundix2/MyFundix2";
const char* const kKey3 = "HKEY_CURRENT_USER/Software/Quandor/MyFundix3/MyFundix3";

// Two lower-case digits per byte in memory order, so a little-endian number reads backwards: 7 as
// four bytes gives "07000000".
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) out += digits[bytes[i] >> 4], out += digits[bytes[i] & 15];
    return out;
}

// Bare file names from all levels, folders left out. The iterator promises no order, so the result
// suits comparisons with no file or a single one.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    return names;
}
} // namespace

TEST_F(BankingFolder, VariantDetection) {
    // A non-zero override wins even when that variant is not installed, as in {2, false, false,
    // true, 2}. With 0 the highest installed variant is taken, and 3 when there is none.
    struct Case {
        int override;
        bool v1, v2, v3;
        int expected;
    } cases[] = {
        {0, false, true, true, 3}, {0, false, false, false, 3}, {0, true, false, false, 1},
        {0, true, true, false, 2}, {2, false, false, true, 2},  {1, false, false, true, 1},
    };
    // All three values are written for each case, so nothing is left from the case before; an
    // empty path counts as not installed.
    for (const Case& c : cases) {
        WriteRegistryValue(kKey1, "Path", c.v1 ? "/opt/fundix1" : "");
        WriteRegistryValue(kKey2, "Path", c.v2 ? "/opt/fundix2" : "");
        WriteRegistryValue(kKey3, "Path", c.v3 ? "/opt/fundix3" : "");
        EXPECT_EQ(c.expected, GetFundixVersion(c.override)) << c.override << c.v1 << c.v2 << c.v3;
    }
    // 0 means that no variant is set, which leaves the choice to the detection above.
    EXPECT_EQ(0, GetUseFundixVersion());
    CStammdaten().SetGlobalInt("UseFundixVersion", 2);
    EXPECT_EQ(2, GetUseFundixVersion());
}

// Variant 2 has both a manual path and a registry path, and the manual one must win; variant 3 has
// only the registry to go by.
TEST_F(BankingFolder, FoldersComeFromTheManualChoiceOrTheRegistry) {
    WriteRegistryValue(kKey2, "Path", "/registry/fundix2");
    WriteRegistryValue(kKey3, "Path", "/registry/fundix3/");
    CStammdaten settings;
    settings.SetProgramManuell(2, 1);
    settings.SetProgramPath(2, "/srv/bank");
    ForgetBanking();
    // The missing end slash is added, while variant 3's path already has one and does not get a
    // second.
    EXPECT_STREQ("/srv/bank/", GetFundix2Path());
    EXPECT_STREQ("/srv/bank/daten/fundix2.vdt", GetFundix2File());
    EXPECT_STREQ("/registry/fundix3/", GetFundix3Path());
    EXPECT_STREQ("/registry/fundix3/daten/fundix3.vdt", GetFundix3File());

    // A found folder stays for the run; the options' reset looks again.
    settings.SetProgramPath(2, "C:\\Bank\\");
    // The new setting has no effect yet, because the folder found at the first call is still kept.
    EXPECT_STREQ("/srv/bank/", GetFundix2Path());
    ResetFundixFolders();
    // A backslash at the end counts as a separator too, so no slash is appended.
    EXPECT_STREQ("C:\\Bank\\", GetFundix2Path());

    // No folder anywhere: no path at all, never one below the root or the current folder.
    EXPECT_STREQ("", GetFundixPath());
    EXPECT_STREQ("", GetFundixUmsatzFile());
    WriteRegistryValue(kKey1, "Path", "/late");
    EXPECT_STREQ("/late/daten/000001/umsatz.dat", GetFundixUmsatzFile()); // an empty one is looked up again
}

TEST_F(BankingFolder, MissingSourcesYieldNothingAndCreateNothing) {
    // The variant is chosen but CreateDataFile is not called, so each reader meets a folder
    // without its data file.
    for (int variant = 1; variant <= 3; ++variant) {
        UseVariant(variant);
        CBankingItem2 t;
        EXPECT_FALSE(t.Next()) << variant;
        EXPECT_FALSE(t.Find(1)) << variant;
        EXPECT_FALSE(t.Save()) << variant;
    }
    // Only regular files count, so the folders made by SetUp do not disturb this.
    EXPECT_TRUE(Files(Bank()).empty());
    // Without any folder the program's own data folder is never taken for the banking one.
    CStammdaten().SetGlobalInt("UseFundixVersion", 3);
    // With the manual choice off and no registry entry there is no folder at all. A path built
    // from an empty folder would be "daten/fundix3.vdt", which is where the last check looks.
    CStammdaten().SetProgramManuell(3, 0);
    ForgetBanking();
    CBankingItem2 t;
    EXPECT_FALSE(t.Next());
    EXPECT_FALSE(std::filesystem::exists(Path("daten/fundix3.vdt")));
}

// Pins the fixed 512-byte record by offset. Data files on disk depend on these positions, and the
// booking test relies on two of them: the flags at 423 and the invoice id at 433.
TEST_F(BankingFolder, UmsatzRecordLayout) {
    CUmsatz u;
    u.m_belegt = 1;
    u.m_nummer = 0x01020304;
    u.SetDatum(CDate(20261203));
    u.m_betrag = -11662;
    FillUmsatzText(u.m_konto, "DE12345678");
    FillUmsatzText(u.m_zweck, "RE 1");
    u.SetErledigt(true);
    u.m_rechnungId = 0x0A0B0C0D;
    // The buffer is larger than a record, so the length check below shows that Serialize itself
    // stops at 512; mode 1 writes, and Rewind(0) later turns to reading.
    CRecordBuffer buffer(576, 1);
    u.Serialize(buffer);
    ASSERT_EQ(512, buffer.GetLength());
    const uint8_t* b = buffer.GetData();
    // One byte for m_belegt, then 0x01020304 with its low byte first.
    EXPECT_EQ("0104030201", Hex(b, 5));
    EXPECT_EQ("ffff", Hex(b + 51, 2)); // Symbol -1 of a cleared record
    // Day 3, month 12 (0c), then the year 2026 = 0x07EA with its low byte first.
    EXPECT_EQ("030cea07", Hex(b + 53, 4));
    // -11662 is 0xFFFFD272 in two's complement, stored low byte first.
    EXPECT_EQ("72d2ffff", Hex(b + 57, 4));
    // Ten characters and the closing zero fill these 11 bytes.
    EXPECT_EQ("4445313233343536373800", Hex(b + 65, 11));
    EXPECT_EQ("524520", Hex(b + 160, 3));
    EXPECT_EQ("00000000"
              "00000000"
              "ffffffff"
              "01",
              Hex(b + 410, 13));
    // The done mark is bit 0x10 of this byte; the other bits are clear in a new record.
    EXPECT_EQ("10", Hex(b + 423, 1));
    // One byte and two four-byte values come first, so the invoice id begins at 424 + 9 = 433.
    EXPECT_EQ("00"
              "00000000"
              "ffffffff"
              "0d0c0b0a",
              Hex(b + 424, 13));

    // The same Serialize reads the record back, so both directions have to agree on the layout.
    CUmsatz back;
    buffer.Rewind(0);
    back.Serialize(buffer);
    EXPECT_TRUE(back.IsErledigt());
    EXPECT_EQ(-11662, back.GetBetrag());
    EXPECT_STREQ("DE12345678", back.GetKontoName());
    EXPECT_TRUE(back.GetDatum().IsEqual(CDate(20261203)));
}

// These payloads have no fixed offsets, since texts are stored at their length with a closing
// zero; a field added, dropped or moved shifts all that follows.
TEST_F(BankingFolder, ItemAndAccountPayloads) {
    CBankingItem item;
    item.m_kontoId = 7;
    item.SetDatum(CDate(20261203));
    item.m_timePacked = 0x0F0E;
    item.m_betrag = -5000;
    item.m_zweck = "RE1";
    item.SetErledigt(true);
    item.m_rechnungId = 9;
    item.m_extended[0] = "dropped"; // not written without flag 8
    CVarArchive ar(1);
    item.Serialize(ar);
    // In order: kept value, account 7, date, packed time, amount -5000 (0xFFFFEC78) and so on. The
    // flag word "0800" is bit 3, the done mark, with the low byte first. The record ends after
    // m_kept19, as the extended block is left out.
    EXPECT_EQ("00000000"
              "07000000"
              "030cea07"
              "0e0f"
              "78ecffff"
              "00000000"
              "00"
              "00000000"
              "52453100"
              "00"
              "00"
              "00"
              "00"
              "00"
              "0800"
              "09000000"
              "00000000"
              "00"
              "00000000",
              Hex(ar.GetData(), size_t(ar.GetUsed())));

    item.m_flags[CBankingItem::kExtendedFlag] = 1;
    item.m_extendedNumbers[1] = 2;
    // Empties the archive and sets it to writing again; otherwise the second payload would follow
    // the first.
    ar.Reset(1);
    item.Serialize(ar);
    // The flag word starts at byte 36: 4+4+4+2+4+4+1+4 for the fields before the purpose, 4 for
    // "RE1" and 5 for five empty texts. Bits 3 and 8 together give 0x0108, stored as "0801". After
    // m_kept19 come the four extended texts and the two numbers.
    EXPECT_EQ("0801"
              "09000000"
              "00000000"
              "00"
              "00000000"
              "64726f7070656400"
              "000000"
              "00000000"
              "02000000",
              Hex(ar.GetData() + 36, size_t(ar.GetUsed() - 36)));

    // Reading a record without flag 8 leaves the extended block empty.
    item.m_flags[CBankingItem::kExtendedFlag] = 0;
    ar.Reset(1);
    item.Serialize(ar);
    ar.RewindForLoad();
    CBankingItem back;
    // Old values are put in first, so the checks prove that loading clears the block and does not
    // merely leave it alone.
    back.m_extended[2] = "old";
    back.m_extendedNumbers[0] = 5;
    back.Serialize(ar);
    EXPECT_TRUE(back.m_extended[2].IsEmpty());
    EXPECT_EQ(0, back.m_extendedNumbers[0]);
    EXPECT_TRUE(back.IsErledigt());
    EXPECT_EQ(9, back.m_rechnungId);

    CBankingKonto konto;
    konto.m_name = "Giro";
    ar.Reset(1);
    konto.Serialize(ar);
    // The sizes of these fields add up to 61 bytes with the five bytes of "Giro"; a longer name
    // would move everything behind it.
    EXPECT_EQ("00000000"
              "ffffffff"
              "4769726f00"
              "00000000"
              "0000"
              "00000000"
              "00000000"
              "00000000"
              "00000000"
              "00"
              "00"
              "00000000"
              "00"
              "00"
              "0900"
              "000000000000000000000000"
              "0e000000",
              Hex(ar.GetData(), 61));
    // 56 bytes of 0xff make 112 hex digits; the remaining fields start at 61 + 56 = 117.
    EXPECT_EQ(std::string(56 * 2, 'f'), Hex(ar.GetData() + 61, 56));
    EXPECT_EQ("000000000000000000000000"
              "5300"
              "4800"
              "00"
              "00"
              "00"
              "00",
              Hex(ar.GetData() + 117, size_t(ar.GetUsed() - 117)));
}

TEST_F(BankingFolder, ReadsVariantThreeWithAccounts) {
    UseVariant(3);
    CreateDataFile(3);
    uint32_t giro = AddKonto<CBankingKonto3>("Giro");
    uint32_t spar = AddKonto<CBankingKonto3>("Tagesgeld");
    uint32_t a = AddItem<CBankingItem3>(int32_t(giro), -11900, "RE 1");
    uint32_t b = AddItem<CBankingItem3>(int32_t(spar), 25000, "Gutschrift", false);
    uint32_t c = AddItem<CBankingItem3>(999, -100, "fremdes Konto");
    // Drops the stores that wrote the records, so the walk below has to open the file afresh.
    ForgetBanking();

    CBankingItem2 t;
    // BankingVariant counts from 0: 2 stands for variant 3, 1 for variant 2 and 0 for variant 1.
    EXPECT_EQ(2, BankingVariant);
    ASSERT_EQ(2, GetBankingAccounts().m_names.GetSize());
    std::vector<std::pair<DWORD, std::string>> seen;
    while (t.Next()) seen.emplace_back(t.GetId(), t.GetKontoName().str());
    // The walk follows the order of insertion. Account 999 does not exist, yet its transaction is
    // still delivered, with an empty account name.
    EXPECT_EQ((std::vector<std::pair<DWORD, std::string>>{{a, "Giro"}, {b, "Tagesgeld"}, {c, ""}}), seen);

    // Find works after the walk has run to its end, and b is the record without the extended
    // block.
    ASSERT_TRUE(t.Find(b));
    EXPECT_EQ(25000, t.GetBetrag());
    EXPECT_STREQ("Gutschrift", t.GetZweck());
    EXPECT_STREQ("alt", t.GetZweckAlt());
    EXPECT_STREQ("Notiz", t.GetZusatz());
    EXPECT_STREQ("Lieferant GmbH", t.GetName());
    EXPECT_TRUE(t.GetDatum().IsEqual(CDate(20261203)));
    EXPECT_FALSE(t.Find(12345));
    EXPECT_TRUE(Files(Bank()) == std::vector<std::string>{"fundix3.vdt"}); // no journal, no log
}

TEST_F(BankingFolder, VariantTwoUsesItsOwnFile) {
    UseVariant(2);
    CreateDataFile(2);
    // The literal is split because "f" is a hex digit: unsplit, the escape would run on into the
    // next letter.
    uint32_t konto = AddKonto<CBankingKonto>("Gesch\xE4"
                                             "ftskonto");
    uint32_t id = AddItem<CBankingItem>(int32_t(konto), -4200, "RE 7");
    ForgetBanking();
    CBankingItem2 t;
    EXPECT_EQ(1, BankingVariant);
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(id, t.GetId());
    EXPECT_STREQ("Gesch\xE4"
                 "ftskonto",
                 t.GetKontoName());
    EXPECT_FALSE(t.Next());
}

TEST_F(BankingFolder, ReadsVariantOneWithoutRepairingIt) {
    UseVariant(1);
    CreateDataFile(1);
    AddUmsatz(-11900, "RE 1");
    // The account comes back as "1234567890": ten characters and a closing zero fill its 11 bytes.
    int second = AddUmsatz(-500, "RE 2", "12345678901234"); // the account is cut to its array
    // A record the record base would call damaged: Belegt 7, Nummer -5, a name without end.
    CUmsatz odd;
    odd.m_betrag = -1;
    std::memset(odd.m_name, 'N', sizeof odd.m_name);
    // Append first gives the record its slot; WriteRecord then puts the odd values over it in the
    // same place.
    ASSERT_TRUE(odd.Append());
    odd.m_belegt = 7;
    odd.m_nummer = -5;
    ASSERT_TRUE(GetUmsatzBase().WriteRecord(odd));
    CUmsatz freed;
    ASSERT_TRUE(freed.Append());
    // m_belegt 0 marks a slot as free, so this one exists in the file but holds no transaction.
    freed.m_belegt = 0;
    ASSERT_TRUE(GetUmsatzBase().WriteRecord(freed));
    ForgetBanking();
    // Taken after the files were let go and before the first read, so that any write made by
    // reading would show.
    const std::string before = ReadBytes(Bank("daten/000001/umsatz.dat"));
    ASSERT_EQ(4u * 512u, before.size());

    CBankingItem2 t;
    EXPECT_EQ(0, BankingVariant);
    std::vector<DWORD> ids;
    while (t.Next()) ids.push_back(t.GetId());
    // The ids are the slots. Slot 2 is delivered although its m_belegt is 7, since only 0 means
    // free.
    EXPECT_EQ((std::vector<DWORD>{0, 1, 2}), ids); // the free slot is no transaction
    ASSERT_TRUE(t.Find(DWORD(second)));
    EXPECT_STREQ("1234567890", t.GetKontoName());
    EXPECT_STREQ("RE 2", t.GetZweck());
    ASSERT_TRUE(t.Find(2));
    // The 40 bytes have no closing zero, so the reader must stop at the end of the array. Variant
    // 1 delivers m_name as the old purpose.
    EXPECT_EQ(std::string(40, 'N'), t.GetZweckAlt().str());
    // Slot 3 is the freed one and slot 4 lies behind the end of the file; neither is found.
    EXPECT_FALSE(t.Find(3));
    EXPECT_FALSE(t.Find(4));
    EXPECT_EQ(before, ReadBytes(Bank("daten/000001/umsatz.dat")));

    // A walk given up half-way does not leave the next one in the middle of the file.
    {
        CBankingItem2 partial;
        ASSERT_TRUE(partial.Next());
    }
    CBankingItem2 again;
    ASSERT_TRUE(again.Next());
    EXPECT_EQ(0u, again.GetId());
}
