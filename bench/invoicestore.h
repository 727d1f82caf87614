// A store of 100,000 invoices of 5,000 companies in a temporary program folder, made once per
// benchmark program: the invoices stay in memory as well, and the company caches hold the
// companies. The folder is removed when the program ends.
#pragma once

#include "core/amounttext.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "ui/theme.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

constexpr int kInvoices = 100000;
constexpr int kCompanies = 5000;

struct InvoiceStore {
    std::string folder;
    std::vector<std::unique_ptr<CZulauf>> invoices;
    InvoiceStore() {
        char tmpl[] = "/tmp/zulauf-bench-XXXXXX";
        folder = ::mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/daten");
        if (::chdir(folder.c_str()) != 0) std::abort();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        VatRateCache::SetForTest(700, 1900);
        GetDecimalSeparator(",");
        GetCurrencySymbol("EUR");
        std::mt19937 rng(7);
        for (int c = 0; c < kCompanies; ++c) {
            CString name;
            name.Format("Lieferant %d GmbH", c);
            CFirmenCache::AddCompany(uint32_t(100000 + c * 3), name, uint32_t(c + 1));
        }
        for (int i = 0; i < kInvoices; ++i) {
            auto z = std::make_unique<CZulauf>();
            z->m_nummer.Format("RE-%06d", i);
            z->m_datum.Set(1 + i % 28, 1 + i % 12, 2024);
            z->m_text = "Material und Leistungen";
            z->m_firmaId = int32_t(100000 + (rng() % kCompanies) * 3);
            z->m_betrag[2] = int(rng() % 1000000);
            z->m_mwstSatz[1] = 700, z->m_mwstSatz[2] = 1900;
            z->m_skonto = i % 3 == 0 ? 200 : 0;
            z->m_gruppe = 0;
            invoices.push_back(std::move(z));
        }
        GetMainStore().Open();
        uint8_t header[CVarBase::kBlock];
        GetMainStore().AcquireHeader(header);
        for (auto& z : invoices) GetMainStore().Insert(*z, TRUE);
        GetMainStore().ReleaseHeader(header, FALSE);
        GetMainStore().Close();
    }
    ~InvoiceStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The store made once, an application object, the look and texts, and the list period of the
// invoices' year with every group: what the list pages need before they are filled.
inline void PrepareListPages(const char* programName) {
    static InvoiceStore store;
    static CWinApp* app = AfxGetApp() ? nullptr : new CWinApp(programName);
    (void)app;
    InitThemeColors();
    InitTranslationTable();
    GetListPeriod().m_from.Set(1, 1, 2024);
    GetListPeriod().m_to.Set(31, 12, 2024);
    ListGroupFilter() = kAllGroups;
}

} // namespace bench
