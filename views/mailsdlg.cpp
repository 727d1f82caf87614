/*
 * Shows the stored mails on two tabs, the mails of one folder that are not deleted and the deleted
 * mails of every folder, and turns them into invoices. A fetch runs under a progress dialog, its
 * result is merged into the mail store, and the list is then filled again from the store. Rows
 * carry the mail id, by which the commands load the record, change it, save it and update or drop
 * its row. Text in column 4 is the page's sign that a mail was recognised: the count, the
 * automatic takeover and the open command all go by it. Whatever changes the set of rows must be
 * followed by UpdateStatus, since the totals are counted from the rows.
 */
#include "views/mailsdlg.h"

#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/programfolders.h"
#include "core/stringarrayhelpers.h"
#include "core/amounttext.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/pdfregel.h"
#include "documents/regelndlg.h"
#include "frame/newframe.h"
#include "intake/imapaccount.h"
#include "intake/imapprogressdlg.h"
#include "intake/mailmerge.h"
#include "intake/mailrecognition.h"
#include "intake/mailtakeover.h"
#include "intake/mymail.h"
#include "store/ixrechnungclient.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "ui/choicemenu.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/mytabctrl.h"
#include "entry/listoutput.h"
#include "views/nachrichtdlg.h"
#include "views/pagetabs.h"

#include <vector>

IMPLEMENT_DYNAMIC(CMailsDlg, CMainChildDlg)

namespace {
constexpr UINT kCmdFetchNew = 32938, kCmdFetchAll = 32957, kCmdNewInvoice = 32783, kCmdRead = 32935,
               kCmdRemove = 32936, kCmdRestore = 32946, kCmdRemoveAll = 32944, kCmdAutoTakeOver = 32942,
               kCmdNewRule = 32940, kCmdPdfRules = 32894, kCmdPrint = 32834, kCmdCsv = 32883,
               kCmdOpen = 32955, kCmdOutput = 32887;
constexpr UINT kMenuOutput = 197, kContextMenu = 238, kRowPictures = 231, kRowPictures32 = 232;
constexpr UINT kFirstColumn = 1512;
constexpr UINT kTotalMails = 294, kTotalRecognised = 295, kNoneTaken = 298, kSeveralTaken = 299,
               kDeleteQuestion = 300, kOneTaken = 301, kPrintNew = 302, kPrintDeleted = 303, kCsvName = 304,
               kCsvDone = 227, kPleaseChoose = 347, kPaymentQuestion = 2979, kPaymentCaptions = 2980;
constexpr UINT kQuestion = 0x121, kInformation = 0x40;
// Yes/No with the question icon and No as the default button.
constexpr UINT kPaymentStyle = 0x04 | 0x20 | 0x100;
constexpr int kDateTimeSort = 9;
constexpr int kWidths[CMailsDlg::kColumnCount] = {20, 20, 20, 25, 15};
constexpr COLORREF kTabColours[] = {0x8C6450, 0x646464};

CString Loaded(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

// A rule's automatic payment for a mail: the user decides.
bool AskForPayment(const CMyMail& mail, const CString& ruleName, const CZulauf& invoice) {
    // The amount shown is that of payment 0, so the invoice must already hold at least one
    // payment. The rule name, company and sender are escaped because the question box reads
    // markup.
    CString company = invoice.CompanyLine();
    CString text = FormatTextNew(kPaymentQuestion, (const char*)EscapeMarkup(ruleName),
                                 (const char*)EscapeMarkup(company),
                                 (const char*)FormatCentsWithCurrency(invoice.m_zahlungen.GetAt(0).m_betrag),
                                 (const char*)EscapeMarkup(mail.m_from));
    return HtmlQuestionBoxId(text, kPaymentCaptions, kPaymentStyle) == IDYES;
}
} // namespace

// The tab is kept outside the page object, so a page made later opens on the tab last shown. The
// reference lets SwitchTab assign to it.
int& MailsTab() {
    static int tab = 0;
    return tab;
}

BEGIN_MESSAGE_MAP(CMailsDlg, CMainChildDlg)
ON_COMMAND(kCmdFetchNew, OnFetchNew)
ON_COMMAND(kCmdFetchAll, OnFetchAll)
ON_COMMAND(kCmdNewInvoice, OnNewInvoice)
ON_COMMAND(kCmdRead, OnRead)
ON_COMMAND(kCmdRemove, OnRemove)
ON_COMMAND(kCmdRestore, OnRestore)
ON_COMMAND(kCmdRemoveAll, OnRemoveAll)
ON_COMMAND(kCmdAutoTakeOver, OnAutoTakeOver)
ON_COMMAND(kCmdNewRule, OnNewRule)
ON_COMMAND(kCmdPdfRules, OnPdfRules)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnCsv)
ON_COMMAND(kCmdOpen, OnOpen)
ON_COMMAND(CMailsDlg::kTabs, OnTabClick)
ON_COMMAND(CMailsDlg::kFolderLink, OnFolderClick)
ON_NOTIFY(NM_DBLCLK, CMailsDlg::kList, OnListDoubleClick)
ON_UPDATE_COMMAND_UI(kCmdFetchNew, OnUpdateNewTab)
ON_UPDATE_COMMAND_UI(kCmdAutoTakeOver, OnUpdateNewTab)
ON_UPDATE_COMMAND_UI(kCmdNewInvoice, OnUpdateNewTabSelection)
ON_UPDATE_COMMAND_UI(kCmdNewRule, OnUpdateNewTabSelection)
ON_UPDATE_COMMAND_UI(kCmdRead, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdRemove, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdRestore, OnUpdateDeletedTabSelection)
ON_UPDATE_COMMAND_UI(kCmdRemoveAll, OnUpdateHasRows)
ON_UPDATE_COMMAND_UI(kCmdFetchAll, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPdfRules, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdOpen, OnUpdateAlways)
END_MESSAGE_MAP()

CMailsDlg::CMailsDlg() : CMainChildDlg(kTemplate) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdFetchNew, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdRead, kBarNoImage);
    AddBarItem(kCmdRemove, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdAutoTakeOver, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdPdfRules, kBarNoImage);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdOutput, kMenuOutput);
}

BOOL CMailsDlg::OnInitDialog() {
    m_list.SubclassDlgItem(kList, this);
    CMainChildDlg::OnInitDialog();
    for (int id : {kTitle, kFolderLink})
        if (auto* heading = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(id))) {
            heading->m_headingSize = ScalePixels(140, 130);
            heading->m_vCenter = 0; // the folder stands on the title's line
        }
    StylePageTabs(dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)), {kTabColours[0], kTabColours[1]});
    StylePageLine(this, kLine);
    if (m_list.m_hWnd) {
        m_hSelectionList = m_list.m_hWnd;
        SetFullRowSelect(&m_list);
        m_list.m_smallStripId = int(kRowPictures);
        m_list.m_largeStripId = int(kRowPictures32);
        m_list.m_ownStripId = 0;
        m_list.m_enterCommand = kCmdOpen;
        m_list.m_deleteCommand = kCmdRemove;
        m_list.m_contextMenuId = int(kContextMenu);
        m_list.m_frameMenu = 1;
        // The band first: setting the columns gives it its cells.
        if (auto* band = dynamic_cast<CColumnWnd*>(GetDlgItem(kTotals))) {
            m_list.m_totals = band;
            band->PlaceBelow(&m_list);
        }
        m_list.SetColumnCount(kColumnCount);
        m_list.SetColumnsFromStrings(int(kFirstColumn));
        // Column 2 gets the same heading again (string 1512 + 2 = 1514), this time with the date
        // and time sort that FillList's SortByColumn(2) relies on.
        m_list.SetColumn(2, Loaded(kFirstColumn + 2), LVCFMT_LEFT, kDateTimeSort);
        m_list.SetColumnWidthsInChars(1, kWidths);
        m_list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
    }
    // The folder must be known before FillList, which compares each mail's folder with m_folder on
    // the new tab.
    CImapAccount account;
    account.Load();
    m_folder = account.m_folder;
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs))) tabs->SetCurSel(MailsTab());
    UpdateHeader();
    FillList();
    UpdateStatus();
    return TRUE;
}

// ---- Rows ------------------------------------------------------------------------------------

void CMailsDlg::RowTexts(const CMyMail& mail, CString (&texts)[kColumnCount], int& image) {
    // Texts from the mail are escaped first and the page's own tags are put in front afterwards,
    // so only the latter act as markup. Without a sender name the address is shown.
    texts[0] = EscapeMarkup(mail.m_senderName.IsEmpty() ? mail.m_from : mail.m_senderName);
    texts[1] = EscapeMarkup(mail.m_subject);
    // A time out of range leaves the date alone: hour 9 and minute 5 add "09:05", while hour -1 or
    // minute 60 adds nothing. Without a date the time is not shown either.
    if (!mail.m_date.IsSet())
        texts[2].Empty();
    else if (mail.m_time.m_hour < 0 || mail.m_time.m_hour > 23 || mail.m_time.m_minute < 0 ||
             mail.m_time.m_minute > 59)
        texts[2] = mail.m_date.Format();
    else
        texts[2].Format("%s %02d:%02d", (const char*)mail.m_date.Format(), mail.m_time.m_hour,
                        mail.m_time.m_minute);
    texts[3] = EscapeMarkup(mail.m_fileName);
    texts[4] = mail.m_label.IsEmpty() ? CString() : "<green>" + EscapeMarkup(mail.m_label);
    if (mail.m_new)
        for (CString& text : texts) text = "<b>" + text;
    // The first state that applies wins, in the order deleted, recognised, new: a new mail with a
    // label gets picture 3, and the same mail once deleted gets picture 2.
    image = mail.m_deleted ? 2 : !mail.m_label.IsEmpty() ? 3 : mail.m_new ? 1 : 0;
}

// Appends a row when row is negative, otherwise rewrites that row in place, and returns the row or
// -1 when there is no list or the insert fails. Recognition runs first because the label and
// picture are taken from the mail it may have changed; that is also why the mail is passed by a
// non-const reference.
int CMailsDlg::AddRow(CMyMail& mail, int row) {
    RecognizeMail(mail, m_rulesStamp);
    CString texts[kColumnCount];
    int image = 0;
    RowTexts(mail, texts, image);
    if (!m_list.m_hWnd) return -1;
    if (row < 0) {
        row = m_list.AddMarkupItem(texts[0], image, -1);
        if (row < 0) return -1;
    } else {
        m_list.SetCellMarkup(row, 0, texts[0]);
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = image;
        m_list.SetItem(&item);
    }
    for (int column = 1; column < kColumnCount; ++column) m_list.SetCellMarkup(row, column, texts[column]);
    // Sorting and deleting move rows, so the id is the only link from a row back to its record.
    m_list.SetItemData(row, mail.m_id);
    return row;
}

// Rebuilds the list in two steps, first collecting the ids of the tab's mails and then loading
// each one for AddRow. The rules stamp is read before that, as AddRow hands it to the recognition
// of every mail.
void CMailsDlg::FillList() {
    CStammdaten().GetRulesChanged(m_rulesStamp);
    if (!m_list.m_hWnd) return;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    std::vector<uint32_t> ids;
    {
        CMyMail mail;
        while (mail.GetNext()) {
            // The folder narrows only the new tab; the deleted tab takes deleted mails whatever
            // their folder.
            const bool shown =
                MailsTab() == kNewTab ? !mail.m_deleted && mail.m_folder == m_folder : mail.m_deleted != 0;
            if (shown) ids.push_back(mail.m_id);
        }
    }
    // Rows are added after the walk: recognising a mail saves its record.
    for (uint32_t id : ids) {
        CMyMail mail;
        // A mail that cannot be loaded by its id simply gets no row.
        if (GetMailStore().LoadById(mail, id)) AddRow(mail, -1);
    }
    // Sorting waits until the last row is in, so it is done once, and painting is switched on only
    // after it.
    m_list.SortByColumn(2);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// Counts what the list shows, not what the store holds: 12 rows of which 5 have text in column 4
// give 12 in the band's cell 1 and 5 in its cell 4.
void CMailsDlg::UpdateStatus() {
    CColumnWnd* band = m_list.m_totals;
    if (!band) return;
    const int rows = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    int recognised = 0;
    for (int row = 0; row < rows; ++row)
        if (!m_list.GetItemText(row, 4).IsEmpty()) ++recognised;
    band->SetTotalLabel(0, 0, 0);
    band->m_cellText[1] = FormatTextNew(kTotalMails, rows);
    band->m_cellText[4] = FormatTextNew(kTotalRecognised, recognised);
    if (band->m_hWnd) band->Invalidate(TRUE);
}

void CMailsDlg::UpdateHeader() {
    // The folder name comes from outside the program and stands between tags here, so it is
    // escaped; the prompt is the page's own text.
    CString name = m_folder.IsEmpty() ? Loaded(kPleaseChoose) : EscapeMarkup(GetFolderDisplayName(m_folder));
    SetDlgItemText(kFolderLink, "<h1><link>" + name + "</link>");
    if (CWnd* link = GetDlgItem(kFolderLink)) link->Invalidate();
}

// ---- Fetch -----------------------------------------------------------------------------------

void CMailsDlg::OnFetchNew() {
    CImapAccount account;
    account.Load();
    // Address, user and password must all be filled in before a fetch. The dialog comes back until
    // they are, cancelling it ends the command, and settings that cannot be saved end it too,
    // after a report.
    while (account.m_url.IsEmpty() || account.m_user.IsEmpty() || account.m_pw.IsEmpty()) {
        if (!account.EditDialog(this)) return;
        if (!account.Save()) {
            ShowFileError(GetDataFilePath("data.ini"));
            return;
        }
    }
    // The fetch connects on its worker, under its progress dialog and its Cancel.
    const CString folder = m_folder.IsEmpty() ? account.m_folder : m_folder;
    // This changes only the local account object; nothing is saved. The same folder is passed to
    // the merge below, so fetching and merging agree even if the stored account names another one.
    account.m_folder = folder;
    CMailFetchResult result;
    BOOL complete = FALSE;
    // When the progress dialog returns false nothing is merged, and the list stays as it was.
    if (!RunImapProgressDlg(account, result, this, &complete)) return;
    MergeFetchResult(result, folder, complete);
    FillList();
    UpdateStatus();
}

// Empties the stored message id and this computer's msgid file before asking for an ordinary
// fetch. The fetch is posted, so it starts after both have been reset. A computer name that
// SanitizeName leaves as PC1 gives msgid_PC1.txt.
void CMailsDlg::OnFetchAll() {
    CStammdaten().SetMsgId("");
    CString name;
    name.Format("msgid_%s.txt", (const char*)SanitizeName(GetComputerNameCached()));
    CStringArray empty;
    WriteTextFileLines(empty, GetDataFilePath(name));
    PostMessage(WM_COMMAND, kCmdFetchNew, 0);
}

// ---- Commands on mails -------------------------------------------------------------------------

int CMailsDlg::SelectedMail(CMyMail& mail) const {
    // Returns -1 both when nothing is selected and when the record cannot be loaded, so a row of 0
    // or more means that mail has been filled.
    if (!m_list.m_hWnd) return -1;
    int position = -1;
    const int row = m_list.GetNextSelected(&position);
    if (row < 0 || !GetMailStore().LoadById(mail, uint32_t(m_list.GetItemData(row)))) return -1;
    return row;
}

bool CMailsDlg::HasSelection() const {
    int position = -1;
    return m_list.m_hWnd && m_list.GetNextSelected(&position) >= 0;
}

// Opens a new invoice on the selected mail's attachment; a mail without one is left alone. Only
// after the invoice has been created is the mail marked read and deleted, so cancelling changes
// nothing. The record stays in the store and can be found on the deleted tab.
void CMailsDlg::OnNewInvoice() {
    CMyMail mail;
    const int row = SelectedMail(mail);
    if (row < 0) return;
    const CString path = mail.GetAttachmentPath();
    if (path.IsEmpty()) return;
    CZulauf invoice;
    invoice.m_quelldatei = path;
    invoice.m_ursprungsname = mail.m_fileName;
    if (!invoice.CreateNew(this)) return;
    mail.m_new = 0;
    mail.m_deleted = 1;
    GetMailStore().Save(mail);
    m_list.DeleteItem(row);
    UpdateStatus();
}

void CMailsDlg::OnRead() {
    CMyMail mail;
    const int row = SelectedMail(mail);
    if (row < 0) return;
    CNachrichtDlg dlg(mail, this);
    const INT_PTR answer = dlg.DoModal();
    mail.m_deleted = dlg.m_remove;
    mail.m_new = 0;
    // The mail counts as read however the dialog was closed, so it is saved and its row redrawn
    // before the answer is looked at.
    GetMailStore().Save(mail);
    AddRow(mail, row);
    if (answer != IDOK) return;
    if (dlg.m_remove) {
        m_list.DeleteItem(row);
        UpdateStatus();
    } else if (dlg.m_newRule) {
        // The follow-up commands are posted, so they run once this handler and its dialog are
        // finished, and they look up the selected mail afresh.
        PostMessage(WM_COMMAND, kCmdNewRule, 0);
    } else if (dlg.m_takeOver) {
        PostMessage(WM_COMMAND, kCmdNewInvoice, 0);
    }
}

// Expects row numbers in ascending order and walks them backwards, since deleting a row shifts
// those below it: with rows 2 and 5, deleting 5 first leaves 2 valid. On the new tab a mail is
// only flagged as deleted, on the deleted tab RemoveAttachment is called instead. A mail that
// cannot be loaded keeps its row.
void CMailsDlg::RemoveRows(const std::vector<int>& rows) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, uint32_t(m_list.GetItemData(*it)))) continue;
        if (MailsTab() == kDeletedTab) {
            mail.RemoveAttachment();
        } else {
            mail.m_new = 0;
            mail.m_deleted = 1;
            GetMailStore().Save(mail);
        }
        m_list.DeleteItem(*it);
    }
    UpdateStatus();
}

void CMailsDlg::OnRemove() {
    std::vector<int> rows;
    int position = -1;
    // The whole selection is collected before anything is deleted, because position refers to the
    // list as it stands now.
    for (int row; m_list.m_hWnd && (row = m_list.GetNextSelected(&position)) >= 0;) rows.push_back(row);
    if (rows.empty()) return;
    // Only the deleted tab asks first: a removal on the new tab just sets a flag that OnRestore
    // can clear.
    if (MailsTab() == kDeletedTab && HtmlMessageBoxId(kDeleteQuestion, kQuestion) != IDOK) return;
    RemoveRows(rows);
}

// Works on the rows shown, not on the store, so on the new tab the mails of other folders are
// untouched.
void CMailsDlg::OnRemoveAll() {
    if (!m_list.m_hWnd || m_list.GetItemCount() == 0) return;
    if (MailsTab() == kDeletedTab && HtmlMessageBoxId(kDeleteQuestion, kQuestion) != IDOK) return;
    std::vector<int> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row) rows.push_back(row);
    RemoveRows(rows);
}

// Clears the deleted flag and drops the rows from the last one up. The new flag is not set again,
// so a mail removed through RemoveRows comes back as read. It appears on the new tab only while
// its own folder is the chosen one.
void CMailsDlg::OnRestore() {
    if (MailsTab() != kDeletedTab) return;
    std::vector<int> rows;
    int position = -1;
    for (int row; m_list.m_hWnd && (row = m_list.GetNextSelected(&position)) >= 0;) rows.push_back(row);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, uint32_t(m_list.GetItemData(*it))) || !mail.m_deleted) continue;
        mail.m_deleted = 0;
        GetMailStore().Save(mail);
        m_list.DeleteItem(*it);
    }
    UpdateStatus();
}

// Every recognised row's invoice is made first; then all of them are stored in one transaction,
// and only the rows of stored invoices leave the list.
void CMailsDlg::OnAutoTakeOver() {
    if (MailsTab() != kNewTab || !m_list.m_hWnd) return;
    // AskForPayment is handed over as the callback that lets the user decide on a rule's payment.
    CMailTakeOver takeOver(AskForPayment);
    std::vector<int> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CMyMail mail;
        // The tests run from cheap to costly: rows without a label are passed over before any
        // record is loaded, and only mails that Prepare accepts are noted for removal.
        if (m_list.GetItemText(row, 4).IsEmpty() ||
            !GetMailStore().LoadById(mail, uint32_t(m_list.GetItemData(row))) || !takeOver.Prepare(mail))
            continue;
        rows.push_back(row);
    }
    // Negative means that storing failed, otherwise this is the number of invoices created. The
    // noted row numbers are still right here, as no row has been deleted since they were
    // collected.
    const int created = takeOver.Commit();
    if (created > 0)
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list.DeleteItem(*it);
    UpdateStatus();
    if (created < 0) return; // the store's failure was reported; every row stays
    // Mails left for lack of the service replace the "none taken" message but follow a success
    // message: 0 created with 2 left gives one box, 3 created with 1 left gives two.
    if (created == 0 && takeOver.m_withoutService > 0)
        SayXRechnungServiceMissing(EInvoiceUnread::kMailsLeft);
    else if (created == 0)
        HtmlMessageBoxId(kNoneTaken, kInformation);
    else if (created == 1)
        HtmlMessageBoxId(kOneTaken, kInformation);
    else
        HtmlMessageBox(FormatTextNew(kSeveralTaken, created), kInformation);
    if (created > 0 && takeOver.m_withoutService > 0) SayXRechnungServiceMissing(EInvoiceUnread::kMailsLeft);
}

// Starts a rule with the selected mail's attachment as its sample. Once the rule is accepted the
// list is refilled, which reads the rules stamp again and puts every shown mail through
// recognition with it.
void CMailsDlg::OnNewRule() {
    CMyMail mail;
    if (SelectedMail(mail) < 0) return;
    CPdfRegel rule;
    rule.m_pendingSample = mail.GetAttachmentPath();
    if (!rule.Edit(this)) return;
    FillList();
    UpdateStatus();
}

void CMailsDlg::OnPdfRules() {
    CRegelnDlg rules(this);
    rules.DoModal();
    // Rules may have been changed whichever way the dialog was closed, so the new tab is always
    // refilled; the deleted tab is left as it is.
    if (MailsTab() != kNewTab) return;
    FillList();
    UpdateStatus();
}

void CMailsDlg::OnPrint() {
    // Column 1, the subject, is the one that stretches on the printed page.
    PrintListToPreview(m_list, Loaded(MailsTab() == kNewTab ? kPrintNew : kPrintDeleted), 1);
}

void CMailsDlg::OnCsv() {
    const CString path = AskTextFileName(kCsvName);
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path))
        HtmlMessageBoxId(kCsvDone, kInformation);
    else
        ShowFileError(path);
}

// Picks the command by the row's label: a recognised mail goes on to a new invoice, any other is
// opened for reading.
void CMailsDlg::OnOpen() {
    if (!m_list.m_hWnd) return;
    int position = -1;
    const int row = m_list.GetNextSelected(&position);
    if (row < 0) return;
    PostMessage(WM_COMMAND, m_list.GetItemText(row, 4).IsEmpty() ? kCmdRead : kCmdNewInvoice, 0);
}

void CMailsDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
    PostMessage(WM_COMMAND, kCmdOpen, 0);
    *result = 0;
}

// ---- Tabs and folder --------------------------------------------------------------------------

void CMailsDlg::SwitchTab(int tab) {
    if (tab == MailsTab()) return;
    // After a click the control already stands on the tab; it is moved only when the switch came
    // from elsewhere.
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)); tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    UpdateHeader();
    // Must come before FillList, which chooses its mails by MailsTab().
    MailsTab() = tab;
    FillList();
    UpdateStatus();
}

void CMailsDlg::OnTabClick() {
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)))
        SwitchTab(tabs->GetCurSel() == kDeletedTab ? 1 : 0);
}

// Lets the user pick the folder from a menu below the link. The folder names are kept in m_folders
// after the first successful request; an empty answer is not remembered, so the next click asks
// the server again.
void CMailsDlg::OnFolderClick() {
    if (m_folders.GetSize() == 0) {
        CImapAccount account;
        account.Load();
        // The server is asked on a worker, under the progress dialog and its Cancel.
        RunImapFolderListDlg(account, m_folders, this);
        if (m_folders.GetSize() == 0) return;
    }
    auto* link = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kFolderLink));
    if (!link) return;
    CChoiceMenu menu;
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i) {
        CString text = GetFolderDisplayName(m_folders[i]);
        // A menu takes a single & as the mark of a shortcut key, so it is doubled to be shown as
        // itself.
        text.Replace("&", "&&");
        menu.AddItem(text, -1, int(i));
    }
    POINT at = link->GetLinkScreenPos(TRUE);
    int choice = -1;
    // The item ids are indexes into m_folders, hence the range check. Choosing the current folder
    // again does nothing.
    if (!menu.Track(&choice, this, TPM_RIGHTALIGN, 0xFFFF, 0, at.x, at.y) || choice < 0 ||
        choice >= m_folders.GetSize() || m_folders[choice] == m_folder)
        return;
    m_folder = m_folders[choice];
    // The account is loaded again so that only its folder differs when it is saved. If saving
    // fails, the error is shown and the page still moves to the chosen folder.
    CImapAccount account;
    account.Load();
    account.m_folder = m_folder;
    if (!account.Save()) ShowFileError(GetDataFilePath("data.ini"));
    UpdateHeader();
    FillList();
    UpdateStatus();
}

// ---- Command states ----------------------------------------------------------------------------

void CMailsDlg::OnUpdateNewTab(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MailsTab() == kNewTab);
}

void CMailsDlg::OnUpdateNewTabSelection(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MailsTab() == kNewTab && HasSelection());
}

void CMailsDlg::OnUpdateDeletedTabSelection(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MailsTab() == kDeletedTab && HasSelection());
}

void CMailsDlg::OnUpdateHasRows(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetItemCount() > 0);
}

// Also serves kCmdOutput, which has no command handler in this map because it opens the menu set
// in the constructor.
void CMailsDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}
