/*
 * Keeps the view state in function-local statics handed out by reference, so callers read and
 * write through the same function. ShowInvoice and ShowCompany fill in that state and then post a
 * page command to the main window.
 */
#include "frame/pagestate.h"

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cwinapp.h"
#include "resources/resource.h"

namespace {
void PostPageCommand(UINT command) {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->PostMessage(WM_COMMAND, command, 0);
}
} // namespace

int& ListPageMode() {
    static int mode = 0;
    return mode;
}

CString& SearchText() {
    static CString text;
    return text;
}

int& ListGroupFilter() {
    static int group = kAllGroups;
    return group;
}

uint32_t& SelectInvoiceId() {
    static uint32_t id = 0;
    return id;
}

uint32_t& CurrentInvoiceId() {
    static uint32_t id = 0;
    return id;
}

int& CurrentDetailPage() {
    static int page = 0;
    return page;
}

uint32_t& CurrentCompanyId() {
    static uint32_t id = 0;
    return id;
}

// The ids are set first because the posted command is handled later, from the message queue.
// Without a main window the state still changes but no page is requested.
void ShowInvoice(uint32_t id) {
    CurrentInvoiceId() = id;
    CurrentDetailPage() = 0;
    PostPageCommand(ID_PAGE_INVOICEDETAILS);
}

void ShowCompany(uint32_t id) {
    CurrentCompanyId() = id;
    PostPageCommand(ID_PAGE_COMPANYACCOUNT);
}
