// FirmenRowTable: the company list's rows behind its owner-data report list: per row the
// company's id and the sums the fill counted for it; number and name are read from the company
// caches when the list asks for a row's texts. Invariants:
// 1. A record is written once by Add; its index never changes until RowsCleared, so the list's
//    rows may name it.
// 2. The texts of a record are exactly CFirmenListeDlg::RowTexts of the company's cached number
//    and name and the record's sums.
// 3. The number (id 0) and the amount columns (ids 2 to 4) sort by their numbers, the name
//    (id 1) by the cached name: the keys the list would read from the cells (an amount is
//    written with two decimals, so its key is its cents; an empty cell reads 0).
// 4. m_totals holds the 64-bit sums of the amount columns over the records the list holds: Add
//    adds, RowRemoved takes away, RowsCleared empties.
#pragma once

#include "ui/listrowsource.h"
#include "views/firmensummen.h"

#include <cstdint>
#include <vector>

class CNewListCtrl4;

class FirmenRowTable : public ListRowSource {
public:
    static constexpr int kColumns = 5;

    explicit FirmenRowTable(CNewListCtrl4& list) : m_list(list) {}

    // Keeps a company's row with its sums (null: none counted); its record index.
    int Add(uint32_t companyId, const CFirmenSummen::Sums* sums);

    int GetRowTexts(int record, CStringArray& texts) override;
    bool GetSortNumber(int record, int column, long long& number) override;
    bool GetSortText(int record, int column, CString& text) override;
    bool GetColumnSum(int column, long long& sum) override;
    void RowRemoved(int record) override;
    void RowsCleared() override;

private:
    struct Record {
        uint32_t id;
        bool hasSums;
        CFirmenSummen::Sums sums;
    };
    // The amount of column `id` (2 to 4) of a record, 0 for an empty cell; false for another id.
    static bool Amount(const Record& r, int id, long long& cents);
    void Total(const Record& r, int sign);

    CNewListCtrl4& m_list;
    std::vector<Record> m_records;
    long long m_totals[kColumns] = {};
    CStringArray m_byId;
};
