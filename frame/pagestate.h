// View state that the main frame and the pages hand to each other. Invariants:
// 1. The list page mode (0 open invoices, 1 all invoices, 2 search result) is set by the page
//    switch after the invoice list page object is made and before its window is created.
// 2. The search text is the text of the last search (empty at program start).
// 3. The group filter of the all-invoices list is 400 (all groups) until a page sets a group;
//    it outlives the page and the mode.
// 4. Record ids 0 mean none: the invoice to select after the next fill of the invoice list
//    (reset by that fill), the invoice of the detail page, the company of the account page.
// 5. Pages hand over to another page only by posting a page command to the main window.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

constexpr int kAllGroups = 400;

int& ListPageMode();
CString& SearchText();
int& ListGroupFilter();
uint32_t& SelectInvoiceId();
uint32_t& CurrentInvoiceId();
int& CurrentDetailPage();
uint32_t& CurrentCompanyId();

// Makes the invoice current on its first document page and asks for the invoice details.
void ShowInvoice(uint32_t id);
// Makes the company current and asks for its account page.
void ShowCompany(uint32_t id);
