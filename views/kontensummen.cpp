/*
 * Adds up net and gross amounts per invoice group and VAT rate. Begin clears the sums and loads
 * the configured rates, AddInvoice feeds the three slots of one invoice, and Finish completes and
 * sorts the rate list; Fill runs all three over the store. GetRows then joins each gross pair with
 * its net.
 */
#include "views/kontensummen.h"

#include "store/vatrules.h"
#include "store/zulauf.h"

#include <algorithm>

void CKontenSummen::Pairs::Add(uint64_t key, int64_t amount) {
    // The offered position is the one a new pair gets from the push below; a known key keeps its
    // old position.
    const auto found = index.emplace(key, sums.size());
    if (found.second)
        sums.emplace_back(key, amount);
    else
        sums[found.first->second].second += amount;
}

int64_t CKontenSummen::Pairs::Find(uint64_t key) const {
    const auto found = index.find(key);
    return found == index.end() ? 0 : sums[found->second].second;
}

void CKontenSummen::Begin(int rateFilter) {
    m_filter = rateFilter;
    m_net = Pairs();
    m_gross = Pairs();
    const int* configured = VatRateCache::Get();
    m_rates.assign(configured, configured + 3);
}

void CKontenSummen::NoteRate(int slot, int rate) {
    if (rate == VatRateCache::GetRate(slot)) return;
    if (std::find(m_rates.begin(), m_rates.end(), rate) == m_rates.end()) m_rates.push_back(rate);
}

void CKontenSummen::AddInvoice(const CZulauf& z) {
    for (int slot = 0; slot < 3; ++slot) {
        const int rate = z.m_mwstSatz[slot];
        if (m_filter == kAllRates || m_filter == rate) {
            const int net = z.GetNetto(slot), gross = z.GetBruttoOfSlot(slot);
            if (net != 0) m_net.Add(Key(z.m_gruppe, rate), net);
            if (gross != 0) m_gross.Add(Key(z.m_gruppe, rate), gross);
        }
        NoteRate(slot, rate);
    }
}

void CKontenSummen::Finish() {
    if (m_filter != kAllRates && std::find(m_rates.begin(), m_rates.end(), m_filter) == m_rates.end())
        m_rates.push_back(m_filter);
    std::sort(m_rates.begin(), m_rates.end());
}

void CKontenSummen::Fill(const CDateRange& period, int rateFilter) {
    Begin(rateFilter);
    CZulauf z;
    while (z.GetNext())
        if (period.Contains(z.GetDatum())) AddInvoice(z);
    Finish();
}

std::vector<CKontenSummen::Row> CKontenSummen::GetRows() const {
    std::vector<Row> rows;
    for (const auto& pair : m_gross.sums) {
        // The casts bring back the signs Key packed away: group -1 is stored as 0xFFFFFFFF in the
        // upper half, returns as -1 and is skipped.
        const int group = int(int32_t(pair.first >> 32)), rate = int(int32_t(uint32_t(pair.first)));
        if (group < 0 || group >= 400) continue;
        // Find yields 0 for a pair that never received a net amount.
        rows.push_back(Row{group, rate, m_net.Find(pair.first), pair.second});
    }
    return rows;
}
