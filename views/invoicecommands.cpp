/*
 * Turns clipboard files, a chosen file, a scan or an existing invoice into new stored invoices,
 * and asks before a delete. Commands on an existing invoice first load it through the page's
 * m_selected callback. The commands that make an invoice pass it to m_refresh only after the
 * create call has reported success.
 */
#include "views/invoicecommands.h"

#include "frame/pagestate.h"
#include "store/recordhelpers.h"
#include "ui/htmlmessagebox.h"

namespace {
constexpr UINT kDeleteQuestion = 162, kDeleteWithPayments = 213;
constexpr UINT kDeleteStyle = 0x121; // OK and Cancel, question icon, Cancel the default
} // namespace

int CreateInvoicesFromClipboard(CWnd* parent, uint32_t firmaId, const std::function<void(CZulauf&)>& stored) {
    CStringArray files;
    GetClipboardDocFiles(files);
    int made = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        CZulauf z;
        // The first failure ends the run: with three files and the second cancelled, the result is
        // 1 and the third is not tried.
        if (!z.CreateFromPdf(parent, firmaId, files[i])) break;
        ++made;
        stored(z);
    }
    return made;
}

bool CreateDuplicateInvoice(CWnd* parent, CZulauf& source, CZulauf& copy) {
    copy.Duplicate(source);
    // Has to follow Duplicate, so that CreateNew gets the copy without payments.
    copy.m_zahlungen.RemoveAll();
    return copy.CreateNew(parent);
}

CInvoiceCommands::CInvoiceCommands(CWnd* page, Selected selected, Refresh refresh)
    : m_page(page), m_selected(std::move(selected)), m_refresh(std::move(refresh)) {}

void CInvoiceCommands::SetCompany(std::function<uint32_t()> company, bool required) {
    m_company = std::move(company);
    m_companyRequired = required;
}

void CInvoiceCommands::ShowCompany() {
    CZulauf z;
    if (m_selected(z) && z.m_firmaId > 0) ::ShowCompany(uint32_t(z.m_firmaId));
}

void CInvoiceCommands::Duplicate() {
    CZulauf source;
    if (!m_selected(source)) return;
    CZulauf copy;
    if (CreateDuplicateInvoice(m_page, source, copy)) m_refresh(copy);
}

void CInvoiceCommands::InsertPdf() {
    const uint32_t company = m_company ? m_company() : 0;
    // Without a company callback the number is 0, which stops only pages that require a company.
    if (m_companyRequired && company == 0) return;
    CreateInvoicesFromClipboard(m_page, company, m_refresh);
}

void CInvoiceCommands::ChooseFile() {
    CZulauf z;
    if (z.CreateFromChosenFile(m_page)) m_refresh(z);
}

void CInvoiceCommands::Scan() {
    CZulauf z;
    if (z.CreateFromScan(m_page)) m_refresh(z);
}

bool CInvoiceCommands::ConfirmDelete() {
    // The second question is skipped unless the first is answered with OK.
    return HtmlMessageBoxId(kDeleteQuestion, kDeleteStyle) == IDOK &&
           HtmlMessageBoxId(kDeleteWithPayments, kDeleteStyle) == IDOK;
}
