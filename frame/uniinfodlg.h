// CUniInfoDlg: the about box: the program's name, version and copyright line, the maker's web
// address as a link, the about picture and the maker's logo, adapted to the edition.
// Invariants:
// 1. The texts are set once in OnInitDialog; the copyright year is the clock's year then.
// 2. The logo image list is built on the first background paint and lives as long as the
//    dialog object; it is drawn above the link, never above the client area's top.
// 3. Pictures are drawn for 96 DPI and only ever enlarged for the screen, never shrunk.
// 4. A click on the link opens the web address through the checked link opener, never a shell.
#pragma once

#include "platform/mfc/cimagelist.h"
#include "ui/newdialog.h"

constexpr UINT kInfoDlgTemplate = 24612;
constexpr int kInfoPictureId = 49194;
constexpr int kInfoTextId = 49170;
constexpr int kInfoHintId = 49165;
constexpr int kInfoLinkId = 49197;
constexpr UINT kMakerLogoBitmap = 24613;
constexpr UINT kPartnerLogoBitmap = 24669;

class CUniInfoDlg : public CNewDialog {
public:
    explicit CUniInfoDlg(CWnd* pParent = nullptr);
    ~CUniInfoDlg() override;

    BOOL OnInitDialog() override;
    void DrawBackground(CDC* dc, const RECT& clip) override;

    // "3.06" for 306: the version number with a "." before its last two digits.
    static CString FormatVersion(int version);
    // The markup of the text block: title, version line, copyright line and web address.
    static CString MakeInfoText(const CString& title, const CString& versionLine, int year,
                                const CString& holder, const CString& address);
    // The address the box shows and opens: the maker's home page, or the edition firm's host.
    static CString GetShownAddress();

    CImageList m_logo;
    SIZE m_logoSize{};

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SetAboutPicture(UINT bitmapId);
    void MakeRoomForPartner();
    bool BuildLogo();
};

// The version number of the product record (string 100), 0 when it is not a number.
int GetProductVersionNumber();
