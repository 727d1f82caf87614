/*
 * Links bank transactions to invoices that live in two separate stores. Single and automatic
 * booking share the same steps: BookToInvoice changes the loaded invoice, the main store saves it,
 * and then MarkBooked marks the transaction in the banking file. The invoice goes first because no
 * common transaction spans both files. Removing and restoring touch the banking file alone. Before
 * a save the count of shown file errors is noted, so that a failure already reported by the store
 * is not reported twice.
 */
#include "intake/banking/bankingbooking.h"

#include "intake/banking/bankingitem2.h"
#include "intake/banking/openinvoicetable.h"
#include "store/storeos.h"
#include "store/storetexts.h"
#include "store/varbase.h"
#include "store/zulauf.h"

#include <optional>
#include <unordered_set>

namespace {

constexpr int kBankTransfer = 1; // the second payment method

// Find loads the record into t again, replacing what the caller had read; the two marks are then
// set on fresh data.
BOOL MarkBooked(CBankingItem2& t, DWORD transactionId, DWORD invoiceId) {
    // The record as it is now: the banking product may have changed it since it was read.
    if (!t.Find(transactionId)) return FALSE;
    t.SetRechnungId(invoiceId);
    t.SetErledigt(true);
    return t.Save();
}

// Why the automatic booking leaves the transaction; nothing when it books it to its only
// match, matches[0]. `t` is read.
std::optional<SkippedTransaction> WhyLeft(DWORD id, CBankingItem2& t, const OpenInvoiceTable& table,
                                          const std::unordered_set<DWORD>& bookedInRun,
                                          CMyDWordArray& matches) {
    // On success t stays loaded, and the automatic booking takes the payment's data from it.
    if (!t.Find(id)) return SkippedTransaction{id, SkipReason::kGone, 0}; // its row stays
    const int count = table.FindMatchingInvoices(t, matches);
    if (count == 0) return SkippedTransaction{id, SkipReason::kNoMatch, 0};
    if (count > 1) return SkippedTransaction{id, SkipReason::kAmbiguous, 0};
    // A paid invoice, or one booked in this run already, is left for the details dialog.
    if (bookedInRun.count(matches[0]))
        return SkippedTransaction{id, SkipReason::kBookedInThisRun, matches[0]};
    if (table.IsPaidInvoice(matches[0])) return SkippedTransaction{id, SkipReason::kPaid, matches[0]};
    return std::nullopt;
}

} // namespace

CString BookingText(const CBankingItem2& transaction) {
    // The account is put in place of "%s" without formatting: the text comes from a language file.
    CString text = StoreText(331, "Konto-Nr.: %s");
    // Replaces the first "%s": account 12345 gives "Konto-Nr.: 12345". A translation without the
    // placeholder gets the account appended after a space.
    int at = text.Find("%s");
    return at < 0 ? text + " " + transaction.GetKontoName()
                  : text.Left(at) + transaction.GetKontoName() + text.Mid(at + 2);
}

void BookToInvoice(const CBankingItem2& transaction, CZulauf& invoice) {
    const CString text = BookingText(transaction);
    const CDate date = transaction.GetDatum();
    if (!invoice.IsPaid()) {
        CZahlung payment;
        payment.m_datum = date;
        payment.m_zahlart = kBankTransfer;
        // Negating as unsigned avoids signed overflow: -5000 becomes 5000, while the smallest
        // 32-bit value, which has no positive counterpart, stays as it is.
        payment.m_betrag = int32_t(0u - uint32_t(transaction.GetBetrag()));
        payment.m_text = text;
        payment.m_markiert = 0;
        invoice.m_zahlungen.Add(payment);
        return;
    }
    // GetSlot points into the invoice's own list, so the changes below reach the invoice that the
    // caller saves. With several payments, or none, it is unclear which one to change.
    CZahlung* only = invoice.m_zahlungen.GetCount() == 1 ? invoice.m_zahlungen.GetSlot(0) : nullptr;
    if (!only) return;
    if (only->m_datum.IsDifferent(date)) only->m_datum = date;
    if (only->GetText() != text) only->SetText(text);
}

BookingResult BookTransaction(DWORD transactionId, DWORD invoiceId, OpenInvoiceTable* table) {
    CBankingItem2 t;
    if (!t.Find(transactionId)) return BookingResult::kTransactionNotFound;
    CVarBase& invoices = GetMainStore();
    CZulauf z;
    if (!invoices.LoadById(z, invoiceId)) return BookingResult::kInvoiceNotFound;
    BookToInvoice(t, z);
    uint32_t shown = StoreFileErrorsShown();
    if (!invoices.Save(z)) {
        ShowFileErrorUnlessShown(shown, invoices.GetPath());
        return BookingResult::kInvoiceNotSaved;
    }
    // The table is updated before the marking is tried, because the invoice already holds the
    // payment on disk even if the marking fails.
    if (table) table->UpdateInvoice(z);
    shown = StoreFileErrorsShown();
    if (!MarkBooked(t, transactionId, z.m_id)) {
        ShowFileErrorUnlessShown(shown, CBankingItem2::GetSourcePath());
        return BookingResult::kTransactionNotSaved;
    }
    return BookingResult::kBooked;
}

// The invoices take their payments in one transaction of the store: all of them or, when one
// cannot be saved, none. Only then are the transactions marked booked (in the banking product's
// file, which the transaction does not cover).
AutoBookingOutcome AutoBookTransactions(const std::vector<DWORD>& transactionIds, OpenInvoiceTable& table) {
    AutoBookingOutcome outcome;
    CMyDWordArray matches;
    CVarBase& invoices = GetMainStore();
    std::vector<std::pair<DWORD, DWORD>> booked; // transaction, invoice
    // The table learns of the new payments only after the commit, so until then this set keeps a
    // second transaction from being booked to the same invoice.
    std::unordered_set<DWORD> bookedInvoices;
    uint32_t shown = StoreFileErrorsShown();
    bool saved = true;
    {
        CVarBase::Transaction bookings(invoices);
        saved = bool(bookings);
        for (size_t k = 0; saved && k < transactionIds.size(); ++k) {
            const DWORD id = transactionIds[k];
            CBankingItem2 t;
            if (const auto left = WhyLeft(id, t, table, bookedInvoices, matches)) {
                outcome.skipped.push_back(*left);
                continue;
            }
            const DWORD invoiceId = matches[0];
            CZulauf z;
            if (!invoices.LoadById(z, invoiceId)) {
                // Counted as dealt with although nothing was booked; the transaction is not marked
                // either.
                outcome.done.push_back(id); // its invoice is gone
                continue;
            }
            BookToInvoice(t, z);
            shown = StoreFileErrorsShown();
            saved = invoices.Save(z);
            if (!saved) break;
            booked.emplace_back(id, z.m_id);
            bookedInvoices.insert(z.m_id);
        }
        // The count is taken anew for the commit only if the saves worked; after a failed save the
        // count from before that save must stand, or its message could appear twice.
        if (saved) shown = StoreFileErrorsShown();
        saved = saved && bookings.Commit();
    } // rolled back unless committed
    if (!saved) {
        ShowFileErrorUnlessShown(shown, invoices.GetPath());
        outcome.done.clear(); // none was booked
        outcome.skipped.clear();
        outcome.failed = true;
        return outcome;
    }
    // From here on the invoices are final. If a marking fails, outcome.done holds the transactions
    // marked up to then, and the payments of the others stay in their invoices.
    for (const auto& [transactionId, invoiceId] : booked) {
        CZulauf z;
        if (invoices.LoadById(z, invoiceId)) table.UpdateInvoice(z);
        CBankingItem2 t;
        const uint32_t shown = StoreFileErrorsShown();
        if (!MarkBooked(t, transactionId, invoiceId)) {
            ShowFileErrorUnlessShown(shown, CBankingItem2::GetSourcePath());
            outcome.failed = true;
            return outcome;
        }
        outcome.done.push_back(transactionId);
    }
    return outcome;
}

bool RestoreTransaction(DWORD transactionId) {
    CBankingItem2 t;
    if (!t.Find(transactionId)) return false;
    t.SetRechnungId(0);
    t.SetErledigt(false);
    const uint32_t shown = StoreFileErrorsShown();
    if (t.Save()) return true;
    ShowFileErrorUnlessShown(shown, CBankingItem2::GetSourcePath());
    return false;
}

RemoveOutcome RemoveTransactions(const std::vector<DWORD>& transactionIds) {
    RemoveOutcome outcome;
    auto markDone = [&outcome](CBankingItem2& t) {
        t.SetErledigt(true);
        const uint32_t shown = StoreFileErrorsShown();
        if (t.Save()) {
            outcome.done.push_back(t.GetId());
            return true;
        }
        ShowFileErrorUnlessShown(shown, CBankingItem2::GetSourcePath());
        outcome.failed = true;
        return false;
    };
    // 19 ids are looked up one by one, 20 are handled in a single walk. An id given twice is saved
    // and listed twice by lookup, but once by the walk, because the set holds it once.
    if (transactionIds.size() < kRemoveInOnePass) {
        for (DWORD id : transactionIds) {
            CBankingItem2 t;
            if (!t.Find(id)) {
                outcome.gone.push_back(id);
                continue;
            }
            if (!markDone(t)) break;
        }
        return outcome;
    }
    std::unordered_set<DWORD> wanted(transactionIds.begin(), transactionIds.end());
    CBankingItem2 t;
    // erase returns 1 for a wanted record and 0 otherwise, so markDone runs for wanted ones only.
    // The walk ends early once the set is empty; after a failed save the remaining ids are not
    // reported as gone, since they were not searched for to the end.
    while (!wanted.empty() && t.Next())
        if (wanted.erase(t.GetId()) && !markDone(t)) return outcome;
    outcome.gone.assign(wanted.begin(), wanted.end());
    return outcome;
}
