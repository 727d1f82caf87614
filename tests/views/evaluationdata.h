// A year of invoices for the evaluation pages: twelve invoice groups with booking accounts in
// "regruppen.txt", fifteen suppliers, invoices through 2026 at 7 % and 19 % (some with net
// amounts at both rates, some without a group or a company) and their payments. Written into
// the main store of the current program folder.
#pragma once

#include "core/programfolders.h"
#include "store/firma.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Fills a store with repeatable sample data in three steps: a group file that is written and then
// loaded, the suppliers, and the invoices that refer to both. An index in this array is the group
// number, used in the file lines and in each invoice's group field, so reordering the names
// relabels the invoices. A failed file open or insert ends the run with false, and records
// inserted before that are not taken back here.
inline const char* const kEvaluationGroups[12] = {"B\xFCrobedarf", "Fahrzeuge", "Miete",       "Telefon",
                                                  "Software",      "Werbung",   "Reisekosten", "Versicherung",
                                                  "Wareneinkauf",  "Energie",   "Porto",       "Fortbildung"};

inline bool WriteEvaluationGroups() {
    FILE* f = std::fopen(GetDataFilePath("regruppen.txt").GetString(), "wb");
    if (!f) return false;
    std::fprintf(f, "default=0\r\n");
    // The second field repeats after eight groups. Group 1 gives "1;1;Fahrzeuge;3010;3310;3410".
    for (int g = 0; g < 12; ++g)
        std::fprintf(f, "%d;%d;%s;%d;%d;%d\r\n", g, g % 8, kEvaluationGroups[g], 3000 + g * 10, 3300 + g * 10,
                     3400 + g * 10);
    // Closing flushes the buffered lines, so it has to come before Load.
    std::fclose(f);
    GetZulaufgruppen().Load();
    return true;
}

// Companies and invoices of 2026 in the main store; false when a write fails.
inline bool WriteEvaluationYear(int invoices = 240) {
    if (!WriteEvaluationGroups()) return false;
    const char* names[15] = {"B\xFCromarkt M\xFCller GmbH",
                             "Autohaus Becker",
                             "Immobilien Schmidt KG",
                             "Telekom Service",
                             "Softwarehaus Nord",
                             "Druckerei Weber",
                             "Reiseb\xFCro Sonne",
                             "Allianz Agentur Krause",
                             "Gro\xDFhandel Fischer",
                             "Stadtwerke",
                             "Post & Paket",
                             "Akademie Wagner",
                             "Elektro Hoffmann",
                             "Papier Schulz",
                             "Caf\xE9 Wolf"};
    std::vector<uint32_t> ids;
    for (int c = 0; c < 15; ++c) {
        CFirma firma;
        firma.m_nummer = 10001 + c;
        firma.m_name = names[c];
        if (!GetMainStore().Insert(firma, TRUE)) return false;
        // The id is read after Insert; the invoices refer to it, not to the company number.
        ids.push_back(firma.m_id);
    }
    // The fixed seed repeats the same data on each run. An added or reordered draw changes the
    // values after it.
    std::mt19937 rng(11);
    for (int i = 0; i < invoices; ++i) {
        CZulauf z;
        z.m_nummer.Format("RE-2026-%04d", i + 1);
        const int month = 1 + i % 12;
        // Days stop at 28, so the date is valid in February too.
        z.m_datum.Set(1 + int(rng() % 28), month, 2026);
        z.m_faellig = z.m_datum;
        z.m_faellig.AddDays(14);
        z.m_text.Format("Rechnung %d", i + 1);
        const int c = int(rng() % 15);
        z.m_firmaId = i % 37 == 5 ? 0 : int32_t(ids[size_t(c)]);
        // Suppliers 12 to 14 share groups 0 to 2.
        z.m_gruppe = i % 41 == 7 ? -1 : c % 12;
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        // Amounts are in cents; for c = 4 they run from 2000 to 101999.
        const int amount = 2000 + int(rng() % (20000 * (1 + c % 5)));
        if (i % 9 == 0) {
            z.m_mehrereSaetze = 1;
            z.m_betrag[1] = amount / 3;
            z.m_betrag[2] = amount;
        } else {
            z.m_betrag[c % 4 == 3 ? 1 : 2] = amount;
        }
        if (month < 12 || i % 2 == 0) {
            CZahlung pay;
            pay.m_datum = z.m_datum;
            pay.m_datum.AddDays(10);
            // The gross depends on the rates and amounts, so they must be set first.
            pay.m_betrag = z.GetBrutto();
            pay.m_zahlart = 1;
            z.m_zahlungen.Add(pay);
        }
        if (!GetMainStore().Insert(z, TRUE)) return false;
    }
    return true;
}
