/*
 * Runs the page that shows the current invoice, its amounts and its document, and carries out the
 * commands on it. ShowInvoiceDetails is the centre: it loads the invoice by the shared current id,
 * fills heading and blocks, and has ShowDocument open the file; UpdatePageHeader must follow,
 * because the page line depends on the page count of the view. Commands load a fresh copy, change
 * it, save it and come back through the same two calls. The current id, page number and zoom flag
 * live outside the dialog, while the document name and pay rows describe the last fill and steer
 * the command states.
 */
#include "views/detaildlg.h"
#include "views/invoicecommands.h"

#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/simplemapimail.h"
#include "documents/viewscroll.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/storeos.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "ui/theme.h"

IMPLEMENT_DYNAMIC(CDetailDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdNew = 32783, kCmdInsertPdf = 32858, kCmdEdit = 32793, kCmdPayMenu = 32990, kCmdPay = 32836,
               kCmdPayDiscount = 32840, kCmdPayments = 32838, kCmdCompany = 32842, kCmdSearch = 32822,
               kCmdOutput = 32887, kCmdPrint = 32834, kCmdSaveCopy = 32833, kCmdMail = 32832,
               kCmdZoom = 32874;
constexpr UINT kPayMenu = 256, kOutputMenu = 253;
constexpr UINT kNoInvoiceText = 181, kMailFallbackSubject = 182, kPageOfText = 149, kNoDocumentText = 3906;

const COLORREF kBlockBack = RGB(240, 240, 240);
const COLORREF kBlockText = RGB(60, 60, 60);
const COLORREF kBlockLine = RGB(160, 160, 160);
const COLORREF kInfoRowLine = RGB(220, 220, 220);
const COLORREF kAmountsRowLine = RGB(240, 240, 240);
constexpr int kAlignRightText = 2; // DT_RIGHT

// The German text stands in both when the entry does not load and when it loads empty.
CString Loaded(UINT id, const char* german) {
    CString text;
    return LoadText(text, id) && !text.IsEmpty() ? text : CString(german);
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// The colon counts as well, so a drive-relative name such as C:a.pdf is recognised although it has
// no slash.
bool HasFolderPart(const CString& name) {
    return name.FindOneOf("\\/:") >= 0;
}

void StyleBlock(CFieldCtrl& block, COLORREF rowLine) {
    block.m_showTitle = 0;
    block.m_separatorStyle = 1;
    block.m_background = kBlockBack;
    block.m_frameColor = block.m_titleColor = GetThemeColor(ThemeColor::PageBack);
    block.m_labelColor = block.m_titleTextColor = kBlockText;
    block.m_rowLineColor = rowLine;
    block.m_lineColor = kBlockLine;
}

} // namespace

int& DetailZoom() {
    static int zoom = 1;
    return zoom;
}

BEGIN_MESSAGE_MAP(CDetailDlg, CMainChildDlg)
ON_COMMAND(kCmdNew, OnNewInvoice)
ON_COMMAND(kCmdInsertPdf, OnInsertPdf)
ON_COMMAND(kCmdEdit, OnEditInvoice)
ON_COMMAND(kCmdPay, OnPay)
ON_COMMAND(kCmdPayDiscount, OnPayWithDiscount)
ON_COMMAND(kCmdPayments, OnShowPayments)
ON_COMMAND(kCmdCompany, OnShowCompany)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdSaveCopy, OnSaveCopy)
ON_COMMAND(kCmdMail, OnMail)
ON_COMMAND(kCmdZoom, OnZoom)
ON_UPDATE_COMMAND_UI(kCmdNew, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdZoom, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdInsertPdf, OnUpdateInsertPdf)
ON_UPDATE_COMMAND_UI(kCmdEdit, OnUpdateHasInvoice)
ON_UPDATE_COMMAND_UI(kCmdPayMenu, OnUpdateHasInvoice)
ON_UPDATE_COMMAND_UI(kCmdPay, OnUpdateHasInvoice)
ON_UPDATE_COMMAND_UI(kCmdPayments, OnUpdateHasInvoice)
ON_UPDATE_COMMAND_UI(kCmdCompany, OnUpdateHasInvoice)
ON_UPDATE_COMMAND_UI(kCmdPayDiscount, OnUpdateHasDiscount)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateHasDocument)
ON_UPDATE_COMMAND_UI(kCmdSaveCopy, OnUpdateHasDocument)
ON_UPDATE_COMMAND_UI(kCmdMail, OnUpdateHasDocument)
END_MESSAGE_MAP()

CDetailDlg::CDetailDlg() : CMainChildDlg(kDetailTemplate) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdNew, kBarNoImage, 0);
    AddBarItem(kCmdInsertPdf, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdEdit, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdPayMenu, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdPayments, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdCompany, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdZoom, kBarAlignRight | kBarNoImage, 0);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    // The pay and output buttons open menus. The pay button has only a state entry in the message
    // map above, while the pay commands have handlers of their own.
    SetCommandMenu(kCmdPayMenu, kPayMenu);
    SetCommandMenu(kCmdOutput, kOutputMenu);
}

// Looks only at permanent window objects, so a control that has no C++ object yet gives null, as
// does one of another class or a page without a window. Callers must test the result.
CHtmlTextCtrl* CDetailDlg::Markup(int id) const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    return h ? dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

BOOL CDetailDlg::OnInitDialog() {
    // The base class runs first; the controls are looked up and subclassed after it. The first
    // fill comes last, because it writes into the blocks and the view prepared here.
    CMainChildDlg::OnInitDialog();
    for (int id : {int(kHeading), int(kInfoHeading), int(kAmountsHeading)})
        if (CHtmlTextCtrl* text = Markup(id)) text->m_headingSize = ScalePixels(140, 130);
    if (CHtmlTextCtrl* line = Markup(kPageLine)) {
        line->m_headingSize = ScalePixels(120, 110);
        line->m_arrows = 1;
    }
    if (m_info.SubclassDlgItem(kInfoBlock, this)) {
        m_info.LoadInfoLabels();
        StyleBlock(m_info, kInfoRowLine);
        for (int row = 0; row < m_info.m_count; ++row) m_info.m_rows[row].alignment = kAlignRightText;
        m_info.m_rows[0].bold = 1;
    }
    if (m_amounts.SubclassDlgItem(kAmountsBlock, this)) {
        m_amounts.LoadFromText();
        StyleBlock(m_amounts, kAmountsRowLine);
        // FillDetailAmounts resets weight, link and colour on every fill but leaves the alignment
        // alone, so setting it once for all rows is enough, including rows not in use yet.
        for (CFieldCtrl::Row& row : m_amounts.m_rows) row.alignment = kAlignRightText;
    }
    if (m_view.SubclassDlgItem(kView, this)) {
        m_view.ModifyStyle(0, WS_VSCROLL);
        // A range of 0 to 0 with a page of 1 leaves nothing to scroll, so Windows hides the bar
        // until a larger range is set.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 1, 0, 0};
        ::SetScrollInfo(m_view.m_hWnd, SB_VERT, &si, FALSE);
    }
    // Taken over before the first document is loaded, so a page opened later starts with the zoom
    // chosen earlier.
    m_view.m_bFitWidth = DetailZoom();
    ShowInvoiceDetails();
    UpdatePageHeader();
    return TRUE;
}

bool CDetailDlg::LoadCurrent(CZulauf& invoice) const {
    // Id 0 means no invoice and is ruled out before the store is asked.
    return CurrentInvoiceId() != 0 && GetMainStore().LoadById(invoice, CurrentInvoiceId());
}

// Tests the stored name, not whether the view could open the file, so printing and saving a copy
// remain available for a document that failed to open.
bool CDetailDlg::HasDocument() const {
    return CurrentInvoiceId() != 0 && !m_documentName.IsEmpty();
}

void CDetailDlg::ClearDetails() {
    m_info.Clear();
    m_amounts.Clear();
    m_amounts.m_count = 0;
    // Both pay rows return to -1, so a click on the emptied block cannot start a payment.
    m_payRows = DetailAmountRows();
    SetDlgItemText(kHeading, "<h1>" + Loaded(kNoInvoiceText, "Detailansicht - keine Rechnung gew\xE4hlt"));
    m_view.Empty();
}

void CDetailDlg::ShowInvoiceDetails() {
    // Emptied before loading, so if the load fails or there is no document, the name of the
    // previous invoice does not keep the document commands enabled.
    m_documentName.Empty();
    CZulauf z;
    if (!LoadCurrent(z)) {
        ClearDetails();
    } else {
        if (HasFolderPart(z.m_dokument)) {
            // A store restored from elsewhere may name its documents with their old folders;
            // only the file name inside the document folder ever counts.
            const CString stored = z.m_dokument;
            // A stored D:\\old\\a.pdf becomes a.pdf. The error count is read before the save
            // because ShowFileErrorUnlessShown needs the state from before it. If the save fails,
            // the old name goes back into the record, and ShowDocument then refuses it for its
            // folder part.
            z.m_dokument = GetFileNamePart(stored);
            const uint32_t shown = StoreFileErrorsShown();
            if (!GetMainStore().Save(z)) {
                ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
                z.m_dokument = stored;
            }
        }
        const uint32_t company = uint32_t(z.m_firmaId);
        const CString& companyName = CFirmenCache::GetName(company);
        SetDlgItemText(kHeading, "<h1>" + EscapeMarkup(companyName) + " " + EscapeMarkup(z.m_nummer) + " - " +
                                     EscapeMarkup(z.m_text));
        // The order must match the info rows labelled by LoadInfoLabels. The due date stays blank
        // when its day is 0. The loop is bounded by both the six values and the row count, so a
        // block without rows is left untouched.
        const CString values[] = {
            z.m_nummer,  z.m_datum.Format(),
            z.m_text,    FormatNew("%lu", (unsigned long)CFirmenCache::GetNumber(company)),
            companyName, z.m_faellig.GetDay() > 0 ? z.m_faellig.Format() : CString()};
        for (int row = 0; row < 6 && row < m_info.m_count; ++row) m_info.m_rows[row].value = values[row];
        // Row numbers move with the number of rates, so the pay rows are replaced together with
        // the rows they point to.
        m_payRows = FillDetailAmounts(m_amounts, z, Today());
        ShowDocument(z);
    }
    m_info.RequestLayout();
    m_amounts.RequestLayout();
    // A control that could not be subclassed has no window and is skipped.
    if (m_info.m_hWnd) m_info.Invalidate(FALSE);
    if (m_amounts.m_hWnd) m_amounts.Invalidate(FALSE);
    if (m_view.m_hWnd) m_view.Invalidate(FALSE);
    if (CWnd* heading = GetDlgItem(kHeading)) heading->Invalidate();
}

void CDetailDlg::ShowDocument(const CZulauf& z) {
    const CString path = HasFolderPart(z.m_dokument) ? CString() : z.GetDocumentPath();
    if (path.IsEmpty()) {
        m_view.Empty();
        return;
    }
    // Set before loading, and only when there is a path, so HasDocument holds even if the file
    // does not open.
    m_documentName = z.m_dokument;
    // A document that does not open leaves an empty view that keeps its path: printing it
    // tries the file again and tells why it cannot.
    m_view.LoadFile(path);
    // Page numbers count from 0. Page 4 kept from an earlier document falls back to 0 in a
    // document of 3 pages, while page 2 is kept.
    if (CurrentDetailPage() < 0 || CurrentDetailPage() >= m_view.m_nPageCount) CurrentDetailPage() = 0;
    m_view.SetPage(CurrentDetailPage());
}

CString CDetailDlg::PageLineText() const {
    // An invoice without a document has no pages to count, nor has one whose file was refused.
    if (m_view.IsRefused()) return "<h1>" + CPdfViewCtrl::RefusedPageLine();
    if (m_view.m_nPageCount <= 0) return "<h1>" + Loaded(kNoDocumentText, "Kein Dokument zu dieser Rechnung");
    // The stored page counts from 0 and the text from 1: page 0 of 5 reads as 1 of 5.
    return "<h1>" + FormatTextOr(kPageOfText, "Seite %d von %d", CurrentDetailPage() + 1, m_view.m_nPageCount);
}

void CDetailDlg::UpdatePageHeader() {
    CHtmlTextCtrl* line = Markup(kPageLine);
    if (!line) return;
    // Arrows appear only from two pages on, as there is nowhere to step otherwise.
    line->m_arrows = m_view.m_nPageCount > 1 ? 1 : 0;
    line->SetWindowText(PageLineText());
    line->Invalidate();
}

void CDetailDlg::StepPage(int arrow) {
    const int page = SteppedPage(CurrentDetailPage(), arrow, m_view.m_nPageCount);
    // No change of page means nothing to redraw; this covers steps that SteppedPage does not carry
    // out.
    if (page == CurrentDetailPage()) return;
    CurrentDetailPage() = page;
    m_view.SetPage(page);
    m_view.Invalidate(FALSE);
    UpdatePageHeader();
}

void CDetailDlg::MakeCurrent(uint32_t id) {
    CurrentInvoiceId() = id;
    // Must come before the details are shown: ShowDocument keeps a page number that fits the new
    // document, so the new invoice would otherwise open at the page of the old one.
    CurrentDetailPage() = 0;
    ShowInvoiceDetails();
    UpdatePageHeader();
}

void CDetailDlg::SaveAndShow(CZulauf& z) {
    const uint32_t shown = StoreFileErrorsShown();
    if (!GetMainStore().Save(z)) ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
    // Reloading also after a failed save replaces the changes held in z with what the store has,
    // so the page does not show a payment that was never written.
    ShowInvoiceDetails();
    UpdatePageHeader();
}

// ---- Commands ---------------------------------------------------------------------------------

BOOL CDetailDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // A non-zero lParam marks a message from a control. The test is needed because BN_CLICKED is
    // 0, the same high word that a menu command carries.
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        if (id == kView) {
            OnEditInvoice();
            return TRUE;
        }
        if (id == kAmountsBlock) {
            OnAmountsClick();
            return TRUE;
        }
    }
    // Any notification from the page line counts as a step; the direction is the arrow the control
    // last recorded as pressed.
    if (id == kPageLine) {
        if (CHtmlTextCtrl* line = Markup(kPageLine)) StepPage(line->m_pressedArrow);
        return TRUE;
    }
    return CMainChildDlg::OnCommand(wParam, lParam);
}

void CDetailDlg::OnAmountsClick() {
    const int row = m_amounts.m_lastClickedRow;
    // Unused pay rows hold -1 as well. Without this test a click that hit no row would match
    // fullRow and start a payment.
    if (row < 0) return;
    if (row == m_payRows.fullRow)
        Pay(false);
    else if (row == m_payRows.discountRow)
        Pay(true);
}

void CDetailDlg::OnNewInvoice() {
    CZulauf z;
    // The id is taken from the record after CreateNew succeeds; if it returns false, the page
    // stays on the invoice it shows.
    if (z.CreateNew(this)) MakeCurrent(z.m_id);
}

void CDetailDlg::OnInsertPdf() {
    m_commands.InsertPdf();
}

void CDetailDlg::OnEditInvoice() {
    CZulauf z;
    if (!LoadCurrent(z)) return;
    // The dialog stores the invoice inside its OK, so a failed write keeps it open.
    if (!z.EditAndSave(this)) return;
    ShowInvoiceDetails();
    UpdatePageHeader();
}

void CDetailDlg::Pay(bool withDiscount) {
    CZulauf z;
    // Both the load and the payment step must succeed. When z.Pay returns false, nothing is saved
    // and the page is not refilled.
    if (LoadCurrent(z) && z.Pay(this, withDiscount)) SaveAndShow(z);
}

void CDetailDlg::OnPay() {
    Pay(false);
}

void CDetailDlg::OnPayWithDiscount() {
    Pay(true);
}

void CDetailDlg::OnShowPayments() {
    CZulauf z;
    if (LoadCurrent(z) && z.ShowPayments(this)) SaveAndShow(z);
}

void CDetailDlg::OnShowCompany() {
    m_commands.ShowCompany();
}

void CDetailDlg::OnPrint() {
    if (HasDocument()) m_view.Print(this);
}

CString CDetailDlg::CopyName(const CZulauf& z) {
    // Company and number are joined first and cleaned together, so a slash in a number such as
    // 2024/17 is handled like one in the company name.
    return MakeFileNameSafe(CFirmenCache::GetName(uint32_t(z.m_firmaId)) + "_" + z.m_nummer);
}

CString CDetailDlg::MailSubject(const CZulauf& z) {
    return CFirmenCache::GetName(uint32_t(z.m_firmaId)) + " - " + z.m_nummer;
}

void CDetailDlg::OnSaveCopy() {
    CZulauf z;
    if (!HasDocument() || !LoadCurrent(z)) return;
    const CString source = z.GetDocumentPath();
    if (source.IsEmpty()) return;
    // The variable path goes into the dialog as the proposed name and comes back as the chosen
    // target. An empty result is treated like a cancelled dialog.
    CString path = CopyName(z), name;
    if (!SaveFileDialog("*.pdf | PDF-Datei ||", "pdf", path, name) || path.IsEmpty()) return;
    CString failed;
    if (!CopyFileBytes(source, path, &failed)) ShowFileError(failed);
}

void CDetailDlg::OnMail() {
    if (!HasDocument()) return;
    CZulauf z;
    const bool loaded = LoadCurrent(z);
    const CString path = loaded ? z.GetDocumentPath() : CString();
    if (path.IsEmpty()) return;
    const CString subject = loaded ? MailSubject(z) : Loaded(kMailFallbackSubject, "PDF-Dokument");
    // The mail program reads its attachment by name, later and on its own: it gets a copy read
    // now through the data folder (never a file a link there points to), in a folder of ours.
    const CString folder = GetPrivateTempFolder("pdfmail-");
    const CString copy = folder.IsEmpty() ? CString() : folder + "/" + GetFileNamePart(path);
    // Preset for the case that no folder could be made: CopyFileBytes does not run then, and the
    // message names the temp folder instead.
    CString failed = folder.IsEmpty() ? GetTempFolderPath("") : folder;
    if (copy.IsEmpty() || !CopyFileBytes(path, copy, &failed)) {
        ShowFileError(failed);
        return;
    }
    CSimpleMapiMail mail;
    // The copy is not deleted after Send, since the mail program may still have to read it. The
    // subject also serves as the third argument.
    mail.Send("", subject, subject, copy);
}

void CDetailDlg::OnZoom() {
    DetailZoom() = DetailZoom() ? 0 : 1;
    m_view.m_bFitWidth = DetailZoom();
    // The old offset was measured at the other scale, so the view goes back to the top and is
    // marked for a new rendering before it is repainted.
    m_view.m_nScrollPos = 0;
    m_view.m_bNeedsRender = 1;
    if (m_view.m_hWnd) m_view.Invalidate(FALSE);
}

// ---- Command states ---------------------------------------------------------------------------

void CDetailDlg::OnUpdateHasInvoice(CCmdUI* pCmdUI) {
    // Only the id is tested here. An id whose record does not load leaves the command enabled, and
    // LoadCurrent in the handlers then makes it do nothing.
    pCmdUI->Enable(CurrentInvoiceId() != 0);
}

void CDetailDlg::OnUpdateHasDocument(CCmdUI* pCmdUI) {
    pCmdUI->Enable(HasDocument());
}

void CDetailDlg::OnUpdateHasDiscount(CCmdUI* pCmdUI) {
    // Enabled only when the last fill found both an applicable discount and an open amount; an
    // invoice already settled with the discount has no such row.
    pCmdUI->Enable(m_payRows.discountRow >= 0);
}

void CDetailDlg::OnUpdateInsertPdf(CCmdUI* pCmdUI) {
    // Depends on the clipboard alone, not on a current invoice, and is asked again at each update
    // so that it follows what was copied meanwhile.
    pCmdUI->Enable(!GetClipboardDocFile().IsEmpty());
}

void CDetailDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}
