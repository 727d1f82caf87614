// Booking bank transactions as payments of invoices. Invariants:
// 1. BookToInvoice changes the invoice in memory only: an unpaid invoice gets a payment of the
//    transaction's amount negated (method 1, the booking date, "Konto-Nr.: <account>"); a paid
//    invoice with exactly one payment gets that payment's date and text instead; any other paid
//    invoice stays as it is.
// 2. BookTransaction saves the invoice first and marks the transaction (invoice id and done mark)
//    only when that worked; a failed save of either is reported once with the file-error text
//    and leaves the transaction unmarked. Nothing else of the transaction's record changes.
// 3. After a booking the open-invoice table takes the invoice's new figures, so a booked
//    invoice counts as paid for every later transaction.
// 4. Automatic booking books only transactions whose match is exactly one unpaid invoice;
//    matches to paid invoices (also those booked by an earlier transaction of the same run)
//    and ambiguous ones are left for the user, each with its reason in the outcome. It stops at
//    the first failed save; when the invoices' transaction is rolled back, the outcome names
//    neither booked nor skipped transactions.
// 5. Removing and restoring change only the done mark (and, restoring, the invoice id); they
//    stop at the first failed save, which is reported once. Removing many transactions walks
//    the banking file once against a set of their ids instead of looking each one up.
#pragma once

#include "core/mydwordarray.h"

#include <vector>

class CBankingItem2;
class CZulauf;
class OpenInvoiceTable;

enum class BookingResult {
    kBooked,
    kTransactionNotFound, // nothing changed
    kInvoiceNotFound,     // nothing changed
    kInvoiceNotSaved,     // reported; nothing changed on disk
    kTransactionNotSaved, // reported; the invoice holds the payment, the transaction is unmarked
};

// The note of a booked payment: "Konto-Nr.: %s" with the transaction's account.
CString BookingText(const CBankingItem2& transaction);
void BookToInvoice(const CBankingItem2& transaction, CZulauf& invoice);
// Books the transaction with that id to the invoice with that id and marks it booked; the
// table (may be null) takes the invoice's new figures.
BookingResult BookTransaction(DWORD transactionId, DWORD invoiceId, OpenInvoiceTable* table);

// Why the automatic booking left a transaction as it was.
enum class SkipReason {
    kGone,            // no longer in the banking file
    kNoMatch,         // no invoice matches it (any more)
    kAmbiguous,       // several invoices match it
    kPaid,            // its only match was paid before the run
    kBookedInThisRun, // an earlier transaction of the run was booked to its only match
};

struct SkippedTransaction {
    DWORD id = 0;
    SkipReason why = SkipReason::kGone;
    DWORD invoiceId = 0; // the only match (kPaid, kBookedInThisRun), else 0
};

struct AutoBookingOutcome {
    std::vector<DWORD> done;                 // transactions dealt with (booked, or their invoice was gone)
    std::vector<SkippedTransaction> skipped; // left as they were, in the order given
    bool failed = false;                     // a save failed (reported); the rest was not tried
};
// "Alle automatisch buchen" over the given transactions, in order.
AutoBookingOutcome AutoBookTransactions(const std::vector<DWORD>& transactionIds, OpenInvoiceTable& table);

// Restores a booked transaction: invoice id 0, done mark cleared (the invoice's payment
// stays); false when it is gone or could not be saved (reported).
bool RestoreTransaction(DWORD transactionId);

// From this many transactions on, removing walks the file once instead of a lookup per id.
constexpr size_t kRemoveInOnePass = 20;

struct RemoveOutcome {
    std::vector<DWORD> done; // marked done, in the order given (one pass: in file order)
    std::vector<DWORD> gone; // no longer in the file
    bool failed = false;     // a save failed (reported); the rest was not tried
};
// "Markierte Umsätze entfernen": sets the done mark of each transaction.
RemoveOutcome RemoveTransactions(const std::vector<DWORD>& transactionIds);
