/*
 * Sets up the invoice columns of a report list, makes the row texts and fills the totals band.
 * LoadInvoiceColumns settles which columns are visible; the row and totals functions then follow
 * that choice. Texts and column settings are indexed by fixed column id, while the totals band
 * counts only the visible columns.
 */
#include "views/invoicecolumns.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "store/recordhelpers.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "ui/columnwnd.h"
#include "core/markupescape.h"

namespace {
constexpr UINT kNettoCaption = 158, kUStCaption = 159, kTotalsCount = 164;

// Id 6 is the net column at 0 %. Rate slot 1 names ids 7 (net) and 9 (VAT), slot 2 names ids 8 and
// 10.
void SetVatCaptions(CNewListCtrl4& list) {
    list.m_columns[6].name = FormatTextNew(kNettoCaption, LPCTSTR(FormatProzent(0)));
    for (int slot = 1; slot <= 2; ++slot) {
        const CString rate = FormatProzent(VatRateCache::GetRate(slot));
        list.m_columns[6 + slot].name = FormatTextNew(kNettoCaption, LPCTSTR(rate));
        list.m_columns[8 + slot].name = FormatTextNew(kUStCaption, LPCTSTR(rate));
    }
}
} // namespace

void LoadInvoiceColumns(CNewListCtrl4& list, const char* definition) {
    list.LoadColumnDefs(kInvoiceFirstColumn, kInvoiceColumnCount);
    list.SetListDefinition(definition);
    bool anyVisible = false;
    for (int i = 0; i < kInvoiceColumnCount; ++i) anyVisible = anyVisible || list.m_columns[i].visible;
    // Checked only after the definition is applied, so a user's own choice stands as long as it
    // shows at least one column.
    if (!anyVisible)
        for (int id : {0, 1, 3, 4, 12, 13, 14, 20}) list.m_columns[id].visible = 1;
    SetVatCaptions(list);
}

int InvoiceListTexts(const CNewListCtrl4& list, const CZulauf& invoice, CStringArray& texts) {
    // Only the shown columns' texts: making the hidden ones would cost a large fill its time.
    const uint32_t wanted = list.GetVisibleIdMask();
    const int symbol = invoice.GetListTexts(texts, wanted);
    for (int id : {1, 2, 3, 4, 5})
        if (wanted & (1u << id)) texts[id] = EscapeMarkup(texts[id]);
    return symbol;
}

int SetInvoiceRow(CNewListCtrl4& list, const CZulauf& invoice, DWORD itemData, int row) {
    static CStringArray texts; // rows are written on the UI thread only; reused per row
    const int symbol = InvoiceListTexts(list, invoice, texts);
    return list.SetRow(texts, symbol, itemData, row);
}

// Cells advance only for visible columns: with ids 0, 1 and 12 shown, id 12 is cell 2, and that
// number also goes to GetColumnSum.
void WriteInvoiceTotals(CNewListCtrl4& list, bool (*summed)(int id)) {
    CColumnWnd* band = list.m_totals;
    if (!band) return;
    bool countShown = false;
    int cell = 0;
    for (int id = 0; id < list.m_nColumnCount && cell < CColumnWnd::kMaxCells; ++id) {
        if (!list.m_columns[id].visible) continue;
        if (id == 0) {
            band->SetTotalLabel(cell++, 0, 0);
            continue;
        }
        CString text;
        // The count comes before any sum, so the column carrying it gets no sum even if `summed`
        // accepts it.
        if (!countShown && (id == 1 || id == 3 || id == 4)) {
            FormatText(text, kTotalsCount, list.GetItemCount());
            countShown = true;
        } else if (summed(id)) {
            const long long sum = list.GetColumnSum(cell);
            if (sum != 0) text = FormatCentsWithCurrency64(sum);
        }
        // Written even when empty, otherwise a total from an earlier fill would remain.
        band->m_cellText[cell++] = text;
    }
    // The texts are kept even while the band has no window; only repainting needs one.
    if (band->m_hWnd) {
        band->Invalidate(TRUE);
        band->UpdateWindow();
    }
}
