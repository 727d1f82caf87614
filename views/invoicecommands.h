// The invoice commands the invoice pages (invoice list, journal, company account, detail page)
// share: one set, which each page binds to its own selected invoice and its own refresh.
// Invariants:
// 1. A command on the selected invoice does nothing when the page has none selected.
// 2. Each invoice a command stores is handed to the page's refresh, once, as it was stored; a
//    cancelled or failed dialog ends a run of several.
// 3. New invoices from the clipboard belong to the page's company when it names one (the
//    company account); a page that needs a company and has none makes none.
// 4. Deleting asks the two questions (the invoices, then their payments) first; the page
//    deletes its rows itself, as they differ per page.
#pragma once

#include "store/zulauf.h"

#include <functional>

// Each document file on the clipboard becomes a new invoice (of company `firmaId` when it is
// not 0); `stored` runs for each one stored. The number stored.
int CreateInvoicesFromClipboard(CWnd* parent, uint32_t firmaId, const std::function<void(CZulauf&)>& stored);
// A copy of `source` without its payments; true when the user stored it into `copy`.
bool CreateDuplicateInvoice(CWnd* parent, CZulauf& source, CZulauf& copy);

class CInvoiceCommands {
public:
    // Loads the page's selected invoice; false without one.
    using Selected = std::function<bool(CZulauf&)>;
    // Shows an invoice the command stored.
    using Refresh = std::function<void(CZulauf&)>;

    CInvoiceCommands(CWnd* page, Selected selected, Refresh refresh);

    // The company of new invoices from the clipboard (0: none); with `required` set, the
    // clipboard makes no invoice without one.
    void SetCompany(std::function<uint32_t()> company, bool required);

    void ShowCompany();
    void Duplicate();
    void InsertPdf();
    void ChooseFile();
    void Scan();
    // The two questions before the selected invoices are deleted; true when both were answered
    // with OK.
    static bool ConfirmDelete();

private:
    CWnd* m_page;
    Selected m_selected;
    Refresh m_refresh;
    std::function<uint32_t()> m_company;
    bool m_companyRequired = false;
};
