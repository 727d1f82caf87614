// CFileDialog: the class library's file open and save dialog over GetOpenFileName and
// GetSaveFileName.
//
// 1. Filters come in the class library's form "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"
//    and are kept in the Win32 form that m_ofn points to.
// 2. The chosen names are read from m_ofn's buffer: GetPathName is the first full path;
//    GetStartPosition/GetNextPathName walk all of them with OFN_ALLOWMULTISELECT. A caller that
//    expects many files points m_ofn.lpstrFile at a bigger buffer of its own before DoModal.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"
#include "platform/win/winuser.h"

#include <string>

class CWnd;

class CFileDialog : public CObject {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, else IDCANCEL.
    virtual INT_PTR DoModal();

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAME m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    std::string m_strFilter;
    CString m_strDefExt;
    char m_szFileName[MAX_PATH * 4]{};
    char m_szFileTitle[MAX_PATH]{};
};
