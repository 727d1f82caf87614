/*
 * Builds the options page and starts what its tiles offer. The constructor sets the colours and
 * the command bar, OnInitDialog turns the rows of kOptionTiles into tiles, and a tile's command
 * comes back through the message map to the handler that runs the matching dialog or job. The two
 * group handlers share EditGroupList, which works on a list that outlives the call; the mail and
 * password handlers work on a fresh local object instead.
 */
#include "app/optiondlg.h"

#include "app/backupcommands.h"
#include "app/basicsettingssheet.h"
#include "app/uebernahmedlg.h"
#include "app/uniupdate.h"
#include "app/kennwortdlg.h"
#include "core/fileerrorbox.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "entry/xrechnungoptiondlg.h"
#include "intake/xrechnungservice.h"
#include "documents/regelndlg.h"
#include "frame/newframe.h"
#include "intake/imapaccount.h"
#include "resources/resource.h"
#include "store/gruppen.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/htmltextctrl.h"

IMPLEMENT_DYNAMIC(COptionDlg, CMainChildDlg)

BEGIN_MESSAGE_MAP(COptionDlg, CMainChildDlg)
ON_COMMAND(kCmdBasicSettings, OnBasicSettings)
ON_COMMAND(kCmdPdfRules, OnPdfRules)
ON_COMMAND(kCmdPaymentMethods, OnPaymentMethods)
ON_COMMAND(kCmdGroups, OnGroups)
ON_COMMAND(kCmdMailAccount, OnMailAccount)
ON_COMMAND(kCmdEInvoice, OnEInvoice)
ON_COMMAND(kCmdPassword, OnPassword)
ON_COMMAND(kCmdLanguage, OnLanguage)
ON_COMMAND(kCmdBackup, OnBackup)
ON_COMMAND(kCmdRestore, OnRestore)
ON_COMMAND(kCmdTakeOver, OnTakeOver)
ON_COMMAND(kCmdUpdate, OnUpdate)
END_MESSAGE_MAP()

const OptionTile kOptionTiles[12] = {
    {129, 2, kCmdBasicSettings}, {243, 8, kCmdPdfRules},     {244, 10, kCmdPaymentMethods},
    {245, 9, kCmdGroups},        {346, 12, kCmdMailAccount}, {348, 13, kCmdEInvoice},
    {247, 1, kCmdRestore},       {248, 11, kCmdPassword},    {246, 0, kCmdBackup},
    {350, 14, kCmdTakeOver},     {249, 3, kCmdUpdate},       {319, 6, kCmdLanguage},
};

namespace {

// Used for the outer area, the frame and the tile control alike, so a change here keeps the three
// from showing different backgrounds.
constexpr COLORREF kPageBack = 0xFFFFFF;
constexpr int kHeadingSize = 140;
constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdOutput = 32887;

// Loads a group list, runs its list dialog and saves a changed list; a failed save is reported
// and the list goes back to what its file holds.
void EditGroupList(CGruppen& list, CWnd* parent) {
    // A list that cannot be loaded is not shown at all, so an incomplete list can never be saved
    // over its file from here.
    if (!list.Load()) return;
    // Leaves in both good cases: the dialog reports no change, and then Save is not even called,
    // or the change was saved.
    if (!list.ShowListDialog(parent) || list.Save()) return;
    ShowFileError(GetDataFilePath(list.m_fileName));
    list.Load();
}

} // namespace

COptionDlg::COptionDlg() : CMainChildDlg(IDD_OPTIONS_PAGE) {
    m_crOuterBack = m_crFrameBack = kPageBack;
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0, 0, 0);
    AddBarItem(kCmdSearch, 0, 0);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

BOOL COptionDlg::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    // FromHandlePermanent finds only controls that already have a lasting C++ object; if the
    // heading has none, or one of another class, the cast gives null and the heading keeps its own
    // size.
    if (auto* heading = dynamic_cast<CHtmlTextCtrl*>(
            CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_OPTIONS_HEADING))))
        heading->m_headingSize = kHeadingSize;
    m_options.m_backColor = kPageBack;
    m_options.m_stripId = IDB_OPTIONS_PICTURES;
    m_options.m_ownFont = 1;
    m_options.m_compact = 1;
    m_options.m_equalRows = 1;
    m_options.m_titleSize = ScalePixels(130, 120);
    m_options.m_textSize = ScalePixels(110, 100);
    m_options.m_textColor = 0x141414;
    // Tiles are added only to an attached control; if Attach fails, the page opens without them.
    if (m_options.Attach(IDC_OPTIONS_TILES, this))
        for (const OptionTile& tile : kOptionTiles)
            m_options.AddItem(tile.stringId, tile.picture, int(tile.command));
    return TRUE;
}

void COptionDlg::OnBasicSettings() {
    RunBasicSettings(this);
}

void COptionDlg::OnPdfRules() {
    CRegelnDlg rules(this);
    rules.DoModal();
}

void COptionDlg::OnPaymentMethods() {
    EditGroupList(GetZahlarten(), this);
}

void COptionDlg::OnGroups() {
    EditGroupList(GetZulaufgruppen(), this);
}

void COptionDlg::OnMailAccount() {
    CImapAccount account;
    account.Load();
    // Save runs only after the dialog was confirmed, and only a failed save is reported. The local
    // account is dropped either way, so the next call starts from Load again.
    if (account.EditDialog(this) && !account.Save()) ShowFileError(GetDataFilePath("data.ini"));
}

void COptionDlg::OnEInvoice() {
    // A new service address holds from now on, not only after the next start.
    if (XRechnungOptionDlg::RunAndStore(this)) RegisterXRechnungService();
}

void COptionDlg::OnPassword() {
    CStammdaten settings;
    EditStartPassword(this, settings);
}

void COptionDlg::OnLanguage() {
    ChooseLanguageAndNotify(this);
}

void COptionDlg::OnBackup() {
    RunBackupCommand(this);
}

void COptionDlg::OnRestore() {
    RunRestoreCommand(this);
}

void COptionDlg::OnTakeOver() {
    RunTakeOverCommand(this);
}

void COptionDlg::OnUpdate() {
    ShowAutoUpdateOptions(this);
}
