// A program folder with the invoice store and a banking product's install folder beside it
// ("bank/"), a registry file of the test's own, and helpers that write the banking product's
// files through the program's own record classes.
#pragma once

#include "core/registryvalues.h"
#include "intake/banking/bankingbase.h"
#include "intake/banking/bankingitem.h"
#include "intake/banking/bankingkonto.h"
#include "intake/banking/fundixpaths.h"
#include "intake/banking/umsatz.h"
#include "intake/banking/umsatzbase.h"
#include "store/stammdaten.h"
#include "store/storeos.h"
#include "tests/intake/umsatztext.h"
#include "tests/store/invoicefixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

// Each test gets the invoice folder of the base fixture and an empty "bank/" beside it. A test
// calls UseVariant, then CreateDataFile, then the Add helpers, and ForgetBanking before it reads
// what they wrote. The record bases and the found folders are global to the process, so they are
// dropped both before and after each test.
class BankingFolder : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        ::setenv("ZULAUF_REGISTRY_FILE", Path("registry.ini").c_str(), 1);
        // The deepest folder is made at once, which also makes "daten/" for variants 2 and 3; an
        // ofstream creates files but no folders.
        std::filesystem::create_directories(Bank("daten/000001"));
        ForgetBanking();
    }
    // Undoes SetUp in reverse order: the banking files are let go while the registry variable and
    // the folder still stand.
    void TearDown() override {
        ForgetBanking();
        ::unsetenv("ZULAUF_REGISTRY_FILE");
        InvoiceFolder::TearDown();
    }

    // Needed after every change of variant or path, since a folder once found is kept, and before
    // reading back, so that the next access starts from the file.
    static void ForgetBanking() {
        GetUmsatzBase().Reset();
        GetBankingBase().ReleaseFile();
        GetBankingBase3().ReleaseFile();
        ResetFundixFolders();
    }

    std::string Bank(const std::string& name = "") const { return Path("bank/" + name); }

    // Variant n installed in bank/ and chosen in the settings.
    void UseVariant(int n) {
        CStammdaten settings;
        settings.SetGlobalInt("UseFundixVersion", n);
        settings.SetProgramManuell(n, 1);
        settings.SetProgramPath(n, Bank().c_str());
        // Without this the bases would go on with the folder found under the earlier settings.
        ForgetBanking();
    }

    // An empty data file of the variant (the program never creates one).
    void CreateDataFile(int variant) {
        // The temporary stream opens and closes at once, leaving zero bytes; a second call would
        // empty a filled file.
        std::ofstream(variant == 1 ? Bank("daten/000001/umsatz.dat")
                                   : Bank(variant == 2 ? "daten/fundix2.vdt" : "daten/fundix3.vdt"));
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // A transaction of variant 2 or 3 with every kept field filled, inserted into store.
    template <class Item>
    static uint32_t AddItem(int32_t konto, int betrag, const char* zweck, bool extended = true,
                            const CDate& datum = CDate(20261203)) {
        // The record type picks its own store, so Item must fit the variant in use: CBankingItem
        // for 2, CBankingItem3 for 3.
        Item item;
        item.m_kept1 = 0x11223344;
        item.m_kontoId = konto;
        item.SetDatum(datum);
        item.m_timePacked = 0x1E0E;
        item.m_betrag = betrag;
        item.m_kept6 = -77;
        item.m_text7 = "sieben";
        item.m_kept8 = 8;
        item.m_zweck = zweck;
        item.m_name = "Lieferant GmbH";
        item.m_text11 = "elf";
        item.m_text12 = "zw\xF6lf";
        item.m_zweckAlt = "alt";
        item.m_zusatz = "Notiz";
        // Bits 0, 5 and 15 surround the done bit 3, which stays clear, so the transaction is new
        // and a booking that disturbs its neighbours shows.
        item.m_flags[0] = item.m_flags[5] = item.m_flags[15] = 1;
        item.m_flags[CBankingItem::kExtendedFlag] = extended ? 1 : 0;
        item.m_kept17 = 17;
        item.m_text18 = "achtzehn";
        item.m_kept19 = -19;
        if (extended) {
            item.m_extended[0] = "e1", item.m_extended[3] = "e4";
            item.m_extendedNumbers[0] = 20, item.m_extendedNumbers[1] = -21;
        }
        // Bytes behind the known fields, which a save has to carry through; sizeof also counts the
        // literal's closing zero.
        const char future[] = "\x05later\x00field";
        item.m_rest.SetSize(sizeof future);
        std::memcpy(item.m_rest.GetData(), future, sizeof future);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(item.GetStore()->Insert(item, TRUE));
        return item.m_id;
    }

    // The id returned is what an item's m_kontoId must hold for the account's name to be found.
    template <class Konto> static uint32_t AddKonto(const char* name) {
        Konto konto;
        konto.m_name = name;
        konto.m_scrambled[0] = "0a1b2c";
        konto.m_flags11 = 0xC5;
        EXPECT_TRUE(konto.GetStore()->Insert(konto, TRUE));
        return konto.m_id;
    }

    // A variant-1 transaction appended to "umsatz.dat"; its slot.
    static int AddUmsatz(int betrag, const char* zweck, const char* konto = "4711",
                         const CDate& datum = CDate(20261203)) {
        CUmsatz u;
        u.SetDatum(datum);
        u.m_betrag = betrag;
        FillUmsatzText(u.m_zweck, zweck);
        FillUmsatzText(u.m_konto, konto);
        FillUmsatzText(u.m_auftraggeber, "Lieferant GmbH");
        FillUmsatzText(u.m_name, "alt");
        // Neighbouring bytes differ (1, 8, 15, ...), so a shifted or lost byte shows in a
        // comparison.
        for (size_t i = 0; i < sizeof u.m_kept26; ++i) u.m_kept26[i] = char(i * 7 + 1);
        u.m_kept11[8] = 'x';
        u.m_kept9 = 0x5A5A5A5A;
        u.m_kept20 = 2;
        // Bit 0x10, the done mark, is clear here; booking turns 0x81 into 0x91.
        u.m_flags = 0x81;
        u.m_kept24 = 0x01020304;
        EXPECT_TRUE(u.Append());
        // Slots count from 0, and slot n begins at byte n * 512 of the file.
        return u.m_recordNumber;
    }
};
