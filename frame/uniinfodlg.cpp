/*
 * Builds the about box for one of two editions, chosen by a setting that is looked up again at
 * each use. OnInitDialog collects title, version and address, fills the controls, and then swaps
 * in a picture or enlarges the window where the settings ask for it. DrawBackground paints
 * separately and places the logo by the link's current position, so moving the controls needs no
 * further bookkeeping. The address shown and the address opened come from the same function.
 */
#include "frame/uniinfodlg.h"

#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "core/webaddresses.h"
#include "platform/mfc/ctime.h"
#include "platform/win/resources.h"
#include "ui/htmltextctrl.h"
#include "ui/linkopen.h"
#include "ui/newbitmapx.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kTitleText = 57344;
constexpr UINT kVersionFormat = 29060;
constexpr int kPartnerExtraHeight = 30; // dialog units

bool PartnerEdition() {
    return GetUniLibSettings().m_edition != 0;
}

} // namespace

// A string that cannot be loaded and one without a leading number both end as 0, which
// FormatVersion shows as "0.00"; atoi ignores anything after the leading digits.
int GetProductVersionNumber() {
    CString text;
    if (!LoadText(text, UINT(GetUniLibSettings().m_versionTextId))) return 0;
    return std::atoi(text);
}

CUniInfoDlg::CUniInfoDlg(CWnd* pParent) : CNewDialog(kInfoDlgTemplate, pParent) {}

CUniInfoDlg::~CUniInfoDlg() {
    m_logo.DeleteImageList();
}

// Padding to three digits keeps at least one before the point: 306 splits into "3" and "06", 5
// becomes "005" and then "0.05", 1234 gives "12.34".
CString CUniInfoDlg::FormatVersion(int version) {
    CString digits;
    digits.Format("%03d", version);
    return digits.Left(digits.GetLength() - 2) + "." + digits.Right(2);
}

CString CUniInfoDlg::MakeInfoText(const CString& title, const CString& versionLine, int year,
                                  const CString& holder, const CString& address) {
    CString copyright;
    // The space after \xA9 also ends the hex escape, which would otherwise take in hex digits that
    // follow it.
    copyright.Format("\xA9 %04d %s", year, holder.GetString());
    return "<h1>" + title + "</h1><br>" + versionLine + "<br>" + copyright + "<br>" + address;
}

CString CUniInfoDlg::GetShownAddress() {
    return PartnerEdition() ? GetEditionDomain() : GetHomepageUrl();
}

BOOL CUniInfoDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    const int year = CTime::GetCurrentTime().GetYear();
    CString title;
    LoadText(title, kTitleText);
    CString versionLine;
    FormatText(versionLine, kVersionFormat, FormatVersion(GetProductVersionNumber()).GetString());
    const CString address = GetShownAddress();

    CString link;
    link.Format("<link>%s</link>", address.GetString());
    SetDlgItemText(kInfoLinkId, link);
    if (auto* linkCtrl = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kInfoLinkId)))
        linkCtrl->m_backColor = CHtmlTextCtrl::kParentPaints;

    const CString holder = PartnerEdition() ? CString(WebHostNames::kEditionName) : CString("Quandor");
    SetDlgItemText(kInfoTextId, MakeInfoText(title, versionLine, year, holder, address));

    if (UINT picture = UINT(GetUniLibSettings().m_aboutBitmap)) SetAboutPicture(picture);
    if (PartnerEdition()) MakeRoomForPartner();
    return TRUE;
}

// The picture is drawn for 96 DPI; on a finer screen it is enlarged before it is shown.
void CUniInfoDlg::SetAboutPicture(UINT bitmapId) {
    CNewBitmapX bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return;
    const SIZE size = bitmap.GetSize();
    const SIZE scaled = ScaleSizeForDpi(size.cx, size.cy);
    if (scaled.cx > size.cx) bitmap.Resize(kKeyColor, scaled.cx, scaled.cy);
    // A picture static shows every pixel, so the transparent ones take the background.
    bitmap.ReplaceColor(kKeyColor, m_crFrameBack);
    CWnd* picture = GetDlgItem(kInfoPictureId);
    if (!picture) return;
    // Detach gives the bitmap up, so the local object no longer deletes what the static shows.
    // STM_SETIMAGE returns the image shown before, which the static does not free itself.
    HGDIOBJ old =
        reinterpret_cast<HGDIOBJ>(picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap.Detach())));
    if (old) ::DeleteObject(old);
}

void CUniInfoDlg::MakeRoomForPartner() {
    CString hint;
    GetDlgItemText(kInfoHintId, hint);
    SetDlgItemText(kInfoHintId, BrandText(hint));
    // Eight vertical dialog units make one line height: with 16-pixel lines, 30 units become 60
    // pixels. Without a line height the 30 is used as pixels.
    const int dy = m_nLineHeight > 0 ? MulDiv(kPartnerExtraHeight, m_nLineHeight, 8) : kPartnerExtraHeight;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    // The controls move down by exactly what the window gained, so the bottom margin stays and the
    // new strip opens at the top, where the logo above the link needs it.
    for (int id : {kInfoPictureId, kInfoLinkId, kInfoTextId, kInfoHintId, int(IDOK)}) {
        CWnd* child = GetDlgItem(id);
        if (!child) continue;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        child->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

// The logo is built once, for the dialog's background: at 96 DPI as it is stored, on a finer
// screen enlarged with its transparent parts filled with the background first.
bool CUniInfoDlg::BuildLogo() {
    if (m_logo.m_hImageList) return true;
    CNewBitmapX bitmap;
    if (!bitmap.LoadBitmap(PartnerEdition() ? kPartnerLogoBitmap : kMakerLogoBitmap)) return false;
    SIZE size = bitmap.GetSize();
    const SIZE scaled = ScaleSizeForDpi(size.cx, size.cy);
    if (scaled.cx > size.cx) {
        bitmap.ReplaceColor(kKeyColor, m_crFrameBack);
        // When enlarging fails, size stays that of the stored bitmap, so the image list created
        // from it still matches the bitmap that is added.
        if (bitmap.Resize(kKeyColor, scaled.cx, scaled.cy)) size = scaled;
    }
    if (!m_logo.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 0)) return false;
    m_logoSize = size;
    return m_logo.Add(&bitmap, kKeyColor) >= 0;
}

void CUniInfoDlg::DrawBackground(CDC* dc, const RECT& clip) {
    const int saved = dc->SaveDC();
    if (!::IsRectEmpty(&clip)) dc->IntersectClipRect(&clip);
    const bool haveLogo = BuildLogo();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_crFrameBack);
    CWnd* link = GetDlgItem(kInfoLinkId);
    if (link && haveLogo) {
        CRect r;
        link->GetWindowRect(&r);
        ScreenToClient(&r);
        // With the link at 80 a logo 60 high starts at 20; one 100 high would start at -20 and is
        // held at 0.
        POINT at{r.left - 2, std::max<int>(client.top, r.top - m_logoSize.cy)};
        m_logo.Draw(dc, 0, at, ILD_TRANSPARENT);
    }
    dc->RestoreDC(saved);
}

BOOL CUniInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kInfoLinkId) {
        OpenWebLink(GetShownAddress());
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}
