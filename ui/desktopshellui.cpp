/*
 * Gives the core code file dialogs, clipboard output and font metrics through the registered shell
 * interface. Registration stores a plain pointer to this object, so the destructor withdraws it.
 */
#include "ui/desktopshellui.h"

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cfiledialog.h"
#include "ui/xfont.h"

#include <cstring>

CDesktopShellUi::~CDesktopShellUi() {
    Unregister();
}

void CDesktopShellUi::Register() {
    SetShellUi(this);
}

void CDesktopShellUi::Unregister() {
    if (GetShellUi() != this) return;
    SetShellUi(nullptr);
}

bool CDesktopShellUi::RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) {
    // A null extension tells the dialog to append none.
    const char* extension =
        request.defaultExtension.IsEmpty() ? nullptr : static_cast<const char*>(request.defaultExtension);
    CFileDialog dialog(request.save ? FALSE : TRUE, extension, request.initialName, request.flags,
                       request.filter);
    if (dialog.DoModal() != IDOK) return false;
    // Written only after OK; a cancelled dialog leaves both strings unchanged.
    path = dialog.GetPathName();
    name = dialog.GetFileName();
    return true;
}

bool CDesktopShellUi::SetClipboardText(const CString& text) {
    // CF_TEXT data must end with a zero, so the terminator is counted and copied too.
    const size_t size = size_t(text.GetLength()) + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    void* bytes = ::GlobalLock(block);
    // Until the clipboard takes the block it belongs to this method, so the early returns from
    // here on free it.
    if (!bytes) {
        ::GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, static_cast<const char*>(text), size);
    ::GlobalUnlock(block);
    CWnd* main = AfxGetMainWnd();
    if (!::OpenClipboard(main ? main->GetSafeHwnd() : nullptr)) {
        ::GlobalFree(block);
        return false;
    }
    if (!::EmptyClipboard()) {
        ::CloseClipboard();
        ::GlobalFree(block);
        return false;
    }
    // The clipboard owns the block once it took it.
    if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
    ::CloseClipboard();
    return true;
}

bool CDesktopShellUi::GetUiFontMetrics(int points, int& averageWidth, int& height) {
    TEXTMETRIC tm{};
    ::GetUiFontMetrics(&tm, points * 10);
    // tm starts zeroed, so a height still at 0 means no metrics were obtained; both outputs then
    // stay unchanged.
    if (tm.tmHeight <= 0) return false;
    averageWidth = tm.tmAveCharWidth;
    height = tm.tmHeight;
    return true;
}
