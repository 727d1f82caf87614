#include "views/invoicecommands.h"

#include "store/recordhelpers.h"

int CreateInvoicesFromClipboard(CWnd* parent, uint32_t firmaId, const std::function<void(CZulauf&)>& stored) {
    CStringArray files;
    GetClipboardDocFiles(files);
    int made = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        CZulauf z;
        if (!z.CreateFromPdf(parent, firmaId, files[i])) break;
        ++made;
        stored(z);
    }
    return made;
}

bool CreateDuplicateInvoice(CWnd* parent, CZulauf& source, CZulauf& copy) {
    copy.Duplicate(source);
    copy.m_zahlungen.RemoveAll();
    return copy.CreateNew(parent);
}
