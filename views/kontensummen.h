// CKontenSummen: the sums of the sums page: net and gross per (invoice group, VAT rate) of the
// invoices of a period, and the rates the rate filter offers. Invariants:
// 1. Pairs stand in the order of their first amount; a hash map finds a pair. Net and gross
//    pairs are kept apart: a pair appears only once an amount that is not 0 reached it.
// 2. Sums are 64-bit.
// 3. The rate list starts with the three configured rates in slot order; a slot rate of a
//    taken invoice that differs from the configured rate of its slot is added once, whatever
//    the filter and the amount; a filter rate that is not there is added; then it is sorted.
// 4. Rows come from the gross pairs of groups 0..399, in their order; an invoice without a
//    group is in no row.
#pragma once

#include "core/daterange.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CZulauf;

class CKontenSummen {
public:
    static constexpr int kAllRates = 10000;

    struct Row {
        int group = 0;
        int rate = 0;
        int64_t net = 0;
        int64_t gross = 0;
    };

    // Walks the record store.
    void Fill(const CDateRange& period, int rateFilter);
    void Begin(int rateFilter);
    void AddInvoice(const CZulauf& invoice);
    void Finish();

    std::vector<Row> GetRows() const;
    const std::vector<int>& GetRates() const { return m_rates; }

private:
    struct Pairs {
        std::vector<std::pair<uint64_t, int64_t>> sums; // (group, rate) key and sum
        std::unordered_map<uint64_t, size_t> index;
        void Add(uint64_t key, int64_t amount);
        int64_t Find(uint64_t key) const;
    };
    static uint64_t Key(int group, int rate) { return uint64_t(uint32_t(group)) << 32 | uint32_t(rate); }
    void NoteRate(int slot, int rate);

    int m_filter = kAllRates;
    Pairs m_net, m_gross;
    std::vector<int> m_rates;
};
