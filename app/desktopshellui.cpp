/*
 * Each call builds the dialog, clipboard block or font it needs, takes the result and lets go of
 * it before returning, so nothing is kept between calls. The main window serves as owner of the
 * file dialog and the clipboard. The bool result tells the caller whether the values handed back
 * can be used.
 */
#include "app/desktopshellui.h"

#include "platform/mfc/cdc.h"
#include "platform/mfc/cfiledialog.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/gdiobjects.h"
#include "platform/mfc/windowdcs.h"
#include "ui/xfont.h"

#include <cstring>

bool CDesktopShellUi::RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) {
    // Empty request fields are passed as null, so that the dialog takes them as not given.
    CFileDialog dialog(request.save ? FALSE : TRUE,
                       request.defaultExtension.IsEmpty() ? nullptr : LPCTSTR(request.defaultExtension),
                       request.initialName.IsEmpty() ? nullptr : LPCTSTR(request.initialName), request.flags,
                       request.filter.IsEmpty() ? nullptr : LPCTSTR(request.filter), AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    name = dialog.GetFileName();
    return true;
}

bool CDesktopShellUi::SetClipboardText(const CString& text) {
    HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    // One byte more than the text, for the ending zero that CF_TEXT needs.
    size_t size = size_t(text.GetLength()) + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    bool ok = false;
    if (memory) {
        if (void* bytes = ::GlobalLock(memory)) {
            std::memcpy(bytes, LPCTSTR(text), size);
            ::GlobalUnlock(memory);
            ok = ::SetClipboardData(CF_TEXT, memory) != nullptr;
        }
        // Once SetClipboardData succeeds the system owns the memory; only a block it did not take
        // is freed here.
        if (!ok) ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return ok;
}

bool CDesktopShellUi::GetUiFontMetrics(int points, int& averageWidth, int& height) {
    CClientDC dc(nullptr);
    CFont font;
    // CreatePointFont counts in tenths of a point: 9 points go in as 90.
    if (!font.CreatePointFont(points * 10, GetUiFontName(), &dc)) return false;
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    bool ok = dc.GetTextMetrics(&tm) != FALSE;
    // The font is destroyed before dc, so it must be out of the device context by then.
    dc.SelectObject(old);
    averageWidth = tm.tmAveCharWidth;
    height = tm.tmHeight;
    return ok;
}
