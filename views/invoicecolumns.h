// The 21 invoice columns of the report list, shared by the invoice list page and the invoice
// view of the company account. Invariants:
// 1. The columns are defined by strings 1024 to 1044; a list definition that shows none of them
//    shows date, number, company, text, VAT, gross, due date and open amount.
// 2. The captions of the per-rate columns carry the configured rates ("Netto %s", "USt. %s").
// 3. Number, company number, company, text and group are outside texts: they enter the cells
//    escaped, so no company name can act as a cell tag.
// 4. The totals band shows "Gesamt:" under the date, the row count under the first shown of
//    number, company and text, and the 64-bit sum of each summed column when it is not 0.
#pragma once

#include "views/newlistctrl4.h"

class CZulauf;

constexpr UINT kInvoiceFirstColumn = 1024;
constexpr int kInvoiceColumnCount = 21;

// Loads the column table, applies the stored definition (invariant 1) and the rate captions.
void LoadInvoiceColumns(CNewListCtrl4& list, const char* definition);
// The list texts of the invoice by column id, only those the list shows, outside texts escaped
// (invariant 3); the row's image.
int InvoiceListTexts(const CNewListCtrl4& list, const CZulauf& invoice, CStringArray& texts);
// Writes the invoice into `row` (-1 appends); the row, -1 when none was added.
int SetInvoiceRow(CNewListCtrl4& list, const CZulauf& invoice, DWORD itemData, int row);
// Invariant 4; `summed` tells which column ids get their sum.
void WriteInvoiceTotals(CNewListCtrl4& list, bool (*summed)(int id));
