// A program folder of its own for the invoice tests: data, document and temporary folders,
// the main store inside it, VAT rates 7 % and 19 %, "," and "EUR", empty company caches.
#pragma once

#include "core/amounttext.h"
#include "core/programfolders.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Makes the folders, enters the folder and points the main store and the settings at it.
inline bool PrepareInvoiceFolder(const TempDir& dir) {
    for (const char* sub : {"daten", "pdf", "tmp"}) std::filesystem::create_directories(dir / sub);
    if (::chdir(dir.path().c_str()) != 0) return false;
    ResetProgramFoldersForTest();
    GetMainStore().Close();
    GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
    VatRateCache::SetForTest(700, 1900);
    GetDecimalSeparator(",");
    GetCurrencySymbol("EUR");
    CFirmenCache::Clear();
    return true;
}

class InvoiceFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PrepareInvoiceFolder(m_dir)); }
    void TearDown() override {
        GetMainStore().Close();
        CFirmenCache::Clear();
    }
    std::string Path(const std::string& name) const { return m_dir / name; }

    TempDir m_dir;
};
