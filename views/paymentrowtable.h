// PaymentRowTable: the payment journal's rows behind its owner-data list, one record per payment
// shown: the fields of the payment and of its invoice that the journal's columns show, kept
// compactly (number and texts in one character pool). Invariants:
// 1. A record's index is the page's reference index of its payment (the row's item data); it
//    stays until RowsCleared.
// 2. A row's texts are exactly CZahlungJournalDlg::RowTexts of the payment, its image the
//    payment method's symbol.
// 3. The date (id 0) and the amount (id 5) sort as numbers; number, company and text by their
//    plain texts; m_sum is the 64-bit sum of the amounts of the payments the list holds.
#pragma once

#include "core/date.h"
#include "ui/listrowsource.h"

#include <string>
#include <vector>

class CNewListCtrl4;
class CZahlung;
class CZulauf;

class PaymentRowTable : public ListRowSource {
public:
    explicit PaymentRowTable(CNewListCtrl4& list) : m_list(list) {}

    // Keeps payment `payment` of the invoice as record `record` (appended when it is the next).
    void Set(int record, const CZulauf& invoice, int payment);

    int GetRowTexts(int record, CStringArray& texts) override;
    bool GetSortNumber(int record, int column, long long& number) override;
    bool GetSortText(int record, int column, CString& text) override;
    void BeginSortKeys(int column) override;
    void EndSortKeys() override { m_keyColumn = -1; }
    bool GetColumnSum(int column, long long& sum) override;
    void RowRemoved(int record) override;
    void RowsCleared() override;

private:
    struct Record {
        int32_t amount;
        int32_t method;
        uint32_t company;
        uint32_t number; // pool offsets of NUL-terminated texts
        uint32_t text;
        bool listed;
        CDate date;
    };
    void Restore(const Record& r, CZahlung& payment) const;
    const char* Pooled(uint32_t offset) const { return m_pool.data() + offset; }
    // The column id at a display position (the sort's own looked up once per sort).
    int IdOf(int column) const;

    CNewListCtrl4& m_list;
    std::vector<Record> m_records;
    std::string m_pool;
    int m_keyColumn = -1;
    int m_keyId = -1;
    long long m_sum = 0;
    CStringArray m_byId;
};
