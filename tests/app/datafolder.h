// A program folder with a record store of invoices and companies, for the start-up tests and
// the start-up benchmark: "daten/zulauf3.vdt" and an empty "daten/data.ini" below `folder`.
#pragma once

#include "core/programfolders.h"
#include "store/firma.h"
#include "store/varbase.h"
#include "store/zulauf.h"

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

// Writes the store in `folder` (made when missing); the current directory is left as it was.
inline bool MakeInvoiceDataFolder(const std::string& folder, int invoices, int companies) {
    namespace fs = std::filesystem;
    for (const char* sub : {"daten", "pdf", "tmp", "backup"}) fs::create_directories(fs::path(folder) / sub);
    CVarBase store(CString((folder + "/daten/zulauf3.vdt").c_str()));
    if (!store.Open()) return false;
    std::mt19937 rng(7);
    std::vector<uint32_t> ids;
    for (int c = 0; c < companies; ++c) {
        CFirma firma;
        firma.m_nummer = c + 1;
        firma.m_name.Format("Lieferant %04d GmbH", c + 1);
        firma.m_angelegt.Set(1, 1 + c % 12, 2024);
        if (!store.Insert(firma, TRUE)) return false;
        ids.push_back(firma.m_id);
    }
    for (int i = 0; i < invoices; ++i) {
        CZulauf z;
        z.m_nummer.Format("RE-%06d", i + 1);
        z.m_datum.Set(1 + i % 28, 1 + (i / 28) % 12, 2025 + i % 2);
        z.m_faellig = z.m_datum;
        z.m_faellig.AddDays(14);
        z.m_text = "Wareneingang";
        z.m_firmaId = companies ? int32_t(ids[rng() % ids.size()]) : 0;
        z.m_betrag[2] = int32_t(rng() % 500000);
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        z.m_gruppe = 0;
        if (!store.Insert(z, TRUE)) return false;
    }
    store.Close();
    return true;
}
