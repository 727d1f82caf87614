/*
 * Reads invoices and companies from the store and adds them up for the statistics page: by month
 * for the bars, by group or company for the pies. SumMonths passes each invoice to AddToMonths;
 * SumGroups and SumFirms preset their keys and then add InvoiceAmount for the invoices that match.
 * Results go to the caller, and nothing is kept between calls.
 */
#include "views/statistikdaten.h"

#include "core/translationtable.h"
#include "store/firma.h"
#include "store/vatrules.h"
#include "store/zulauf.h"

#include <algorithm>
#include <climits>

namespace {
constexpr UINT IDS_NO_ENTRY = 285; // "Ohne Angabe"
constexpr UINT IDS_OTHERS = 286;   // "Sonstige"
} // namespace

int64_t CStatistikDaten::InvoiceAmount(const CZulauf& z, bool net) {
    if (z.m_mehrereSaetze) {
        if (net) return int64_t(z.m_betrag[0]) + z.m_betrag[1] + z.m_betrag[2];
        return int64_t(z.m_betrag[0]) + VatGrossFromNet(z.m_betrag[1], z.m_mwstSatz[1]) +
               VatGrossFromNet(z.m_betrag[2], z.m_mwstSatz[2]);
    }
    // Without several rates the slots hold gross amounts and slot 2 wins over slot 1; when both
    // are 0, slot 0 is returned unchanged, for net as for gross.
    for (int slot : {2, 1}) {
        if (z.m_betrag[slot] == 0) continue;
        return net ? VatNetFromGross(z.m_betrag[slot], z.m_mwstSatz[slot]) : z.m_betrag[slot];
    }
    return z.m_betrag[0];
}

int CStatistikDaten::ChartValue(int64_t sum) {
    // A sum of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

CString CStatistikDaten::OtherLabel() {
    CString text;
    LoadText(text, IDS_OTHERS);
    return text;
}

CString CStatistikDaten::NoEntryLabel() {
    CString text;
    LoadText(text, IDS_NO_ENTRY);
    return text;
}

void CStatistikDaten::AddToMonths(MonthTotals& totals, const CZulauf& z, int year, int group) {
    const CDate date = z.GetDatum();
    const int month = date.GetMonth();
    // The month test also keeps the index inside the twelve places.
    if (date.GetYear() == year && (group == kAllGroups || group == z.m_gruppe) && month >= 1 && month <= 12)
        totals.invoices[month - 1] += z.GetBrutto();
    // Payments are counted apart from the invoice's own date: a December 2023 invoice paid in
    // January 2024 adds its payment to January 2024.
    for (int i = 0; i < z.m_zahlungen.GetCount(); ++i) {
        const CZahlung& pay = z.m_zahlungen.GetAt(i);
        const int m = pay.m_datum.GetMonth();
        if (pay.m_datum.IsSet() && pay.m_datum.GetYear() == year && m >= 1 && m <= 12)
            totals.payments[m - 1] += pay.m_betrag;
    }
}

CStatistikDaten::MonthTotals CStatistikDaten::SumMonths(int year, int group) {
    MonthTotals totals;
    CZulauf z;
    while (z.GetNext()) AddToMonths(totals, z, year, group);
    return totals;
}

void CStatistikDaten::SumGroups(CPieTable& table, const CDateRange& period, bool net) {
    table.Clear();
    table.Reserve(kNoGroupKey + 1);
    for (int key = 0; key <= kNoGroupKey; ++key) table.Preset(key);
    CZulauf z;
    while (z.GetNext()) {
        if (!period.Contains(z.GetDatum())) continue;
        const int key = z.m_gruppe >= 0 && z.m_gruppe < kNoGroupKey ? z.m_gruppe : kNoGroupKey;
        table.Add(key, InvoiceAmount(z, net));
    }
}

void CStatistikDaten::SumFirms(CPieTable& table, std::vector<std::pair<uint32_t, CString>>& names,
                               const CDateRange& period, int group, bool net) {
    table.Clear();
    names.clear();
    CFirma firma;
    while (firma.GetNext()) {
        table.Preset(firma.m_id);
        names.emplace_back(firma.m_id, firma.GetName());
    }
    table.Preset(0);
    names.emplace_back(0, NoEntryLabel());
    CZulauf z;
    while (z.GetNext()) {
        if (!period.Contains(z.GetDatum())) continue;
        if (group != kAllGroups && group != z.m_gruppe) continue;
        // An id without a company record is appended as a new key, which then has no entry in
        // names.
        table.Add(uint32_t(z.m_firmaId), InvoiceAmount(z, net));
    }
}
