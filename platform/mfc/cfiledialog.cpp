// CFileDialog (rules in cfiledialog.h).
#include "platform/mfc/cfiledialog.h"

#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/win/filedialog.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CObject)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd) {
    m_ofn.lStructSize = sizeof m_ofn;
    // m_ofn points into this object's own buffers, so the object must stay alive and in place for
    // as long as m_ofn is used.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        // The pointer goes to the member copy, so the caller's string need not outlive the
        // constructor.
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName) {
        // strncpy leaves no terminator when the name fills the buffer, so the last byte is set by
        // hand.
        strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
        m_szFileName[sizeof m_szFileName - 1] = 0;
    }
    if (lpszFilter) {
        m_strFilter = platform::win::FileFilterFromBars(lpszFilter);
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = m_pParentWnd->GetSafeHwnd();
    if (!owner)
        if (CWinApp* app = AfxGetApp()) owner = app->m_pMainWnd->GetSafeHwnd();
    m_ofn.hwndOwner = owner;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

// A position is a pointer into the name buffer itself; an empty buffer gives nullptr, so a walk
// ends before it starts.
POSITION CFileDialog::GetStartPosition() const {
    return m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* p = reinterpret_cast<const char*>(pos);
    if (!p) return CString();
    const char* buffer = m_ofn.lpstrFile;
    // With several files the buffer holds the folder, then each name, all ended by NUL, with an
    // empty string last. In "/data\0a.txt\0b.txt\0\0" nFileOffset is 6 and byte 5 is NUL; for the
    // single path "/data/a.txt" byte 5 is "/".
    bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 &&
                   buffer[m_ofn.nFileOffset - 1] == '\0';
    if (!several) {
        pos = nullptr;
        return CString(buffer);
    }
    // The folder comes first; the position walks the names after it.
    if (p == buffer) p = buffer + m_ofn.nFileOffset;
    CString path(buffer);
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/') path += "/";
    path += p;
    // In that example the first call returns "/data/a.txt" and moves pos to "b.txt"; the second
    // returns "/data/b.txt" and finds the empty string, so pos becomes nullptr.
    const char* next = p + strlen(p) + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    return path;
}

CString CFileDialog::GetPathName() const {
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    // ReverseFind gives -1 when nothing is found, so a path without a separator is returned whole
    // by Mid(0).
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz".
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    CString path = GetPathName();
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? CString() : path.Left(slash);
}
