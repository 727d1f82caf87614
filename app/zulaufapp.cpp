#include "app/backupzip.h"
#include "app/programpresence.h"
#include "app/uebernahmedlg.h"
#include "app/uniupdate.h"
#include "app/zulaufapp.h"

#include "app/mainframe.h"
#include "app/startpassword.h"
#include "core/amounttext.h"
#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/refusedsettingsnotice.h"
#include "core/registryvalues.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "documents/pdfdocumentservices.h"
#include "documents/pdfprintfile.h"
#include "entry/listperiod.h"
#include "intake/xrechnungservice.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/storefile.h"
#include "store/varbase.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/languagedialogui.h"
#include "resources/resource.h"
#include "core/markupescape.h"
#include "ui/theme.h"

#include "platform/sys/filepath.h"
#include "platform/sys/fileops.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/mounttable.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CzulaufApp, CUniApp)

bool (*CzulaufApp::s_takeOverHint)(CWnd*, bool&) = RunTakeOverHint;

namespace {

struct ColorEntry {
    ThemeColor which;
    COLORREF color;
};

// The program's own colours, written before the library's light theme.
const ColorEntry kThemeColors[] = {
    {ThemeColor::PageBack, 0xFFFFFF},
    {ThemeColor::PageLine, 0xBEBEBE},
    {ThemeColor::DialogOuterBack, 0xF8D6BF},
    {ThemeColor::DialogFrameBack, 0xFFFFFF},
    {ThemeColor::DialogFrameText, 0x282828},
    {ThemeColor::DialogFrameBorder, 0xAAAAAA},
    {ThemeColor::BarBack, 0xFFFFFF},
    {ThemeColor::BarFrame, 0xBEBEBE},
    {ThemeColor::Spare11, 0xDAB8A1},
    {ThemeColor::Spare12, 0x8A6850},
    {ThemeColor::Spare13, 0x8A6850},
    {ThemeColor::Spare14, 0x000000},
    {ThemeColor::Spare16, 0x9E7C65},
    {ThemeColor::Spare17, 0xFFFFFF},
    {ThemeColor::SheetBack, 0xFFFFFF},
    {ThemeColor::SheetText, 0x1E1E1E},
    {ThemeColor::ButtonFill, 0xAE7024},
    {ThemeColor::ButtonText, 0xFFFFFF},
    {ThemeColor::ButtonFrame, 0xA96004},
    {ThemeColor::ButtonHoverFill, 0xD6AE7E},
    {ThemeColor::ButtonHoverText, 0xFFFFFF},
    {ThemeColor::TotalsLine, 0xAAAAAA},
    {ThemeColor::HeadingBack, 0xE0A256},
    {ThemeColor::HeadingText, 0xFFFFFF},
    {ThemeColor::ListGroupBack, 0xE6D2C8},
    {ThemeColor::ListGroupText, 0x000000},
    {ThemeColor::ConverterHeadBack, 0xDBBEA3},
    {ThemeColor::SelectionBack, 0xAE7024},
    {ThemeColor::SelectionText, 0xFFFFFF},
    {ThemeColor::PageOuterBack, 0xC6A48D},
    {ThemeColor::TabOutline, 0xAAAAAA},
    {ThemeColor::TabSeparator, 0xFFFFFF},
    {ThemeColor::TabBack, 0xFFFFFF},
    {ThemeColor::TabText, 0x1E1E1E},
    {ThemeColor::Rule, 0xAE7024},
    {ThemeColor::ConverterHeadText, 0x000000},
};

const UINT kCommandImages[][2] = {
    {57664, 2},  {53262, 25}, {32834, 9},  {32887, 9},  {53256, 32}, {32986, 53}, {32996, 36}, {32781, 31},
    {32817, 14}, {32824, 33}, {32811, 43}, {32790, 14}, {32820, 63}, {32791, 57}, {32773, 19}, {32934, 41},
    {32930, 39}, {32968, 56}, {32865, 6},  {32783, 7},  {32793, 15}, {32981, 15}, {32806, 17}, {32836, 63},
    {32840, 60}, {32838, 63}, {32828, 18}, {32994, 13}, {32842, 33}, {32857, 10}, {32858, 12}, {32822, 13},
    {32883, 14}, {32804, 42}, {32998, 8},  {32984, 15}, {32854, 13}, {32808, 7},  {32812, 15}, {32860, 17},
    {32850, 15}, {32852, 17}, {32908, 13}, {32938, 53}, {32957, 53}, {32935, 13}, {32936, 17}, {32946, 59},
    {32944, 17}, {32942, 59}, {32940, 55}, {32894, 55}, {32973, 14}, {32974, 76}, {32975, 19}, {32976, 19},
    {32978, 48}, {32848, 18}, {32958, 19}, {32960, 69}, {32966, 56}, {32777, 19}, {32796, 45}, {32896, 63},
    {32902, 40}, {32898, 48}, {32900, 47}, {32904, 26}, {32963, 43}, {32833, 20}, {32832, 41}, {33002, 19},
    {33000, 42}, {33004, 19}, {33013, 46}, {33010, 96},
};

constexpr UINT kStoreReadOnlyText = 1970;
constexpr UINT kSettingsReadOnlyText = 1971;
constexpr UINT kLocalLocksText = 1972;
constexpr UINT kStoreDamagedText = 1973;
constexpr UINT kStoreDamagedNoBackupText = 1977;

// A start-up notice about a file: the text's "%s" is the file's path.
void ShowFileNotice(UINT textId, const CString& path) {
    CString text;
    FormatText(text, textId, EscapeMarkup(path));
    HtmlMessageBox(text, MB_ICONINFORMATION);
}

// The newest archive in the backup folder (the user's own or an automatic one), "" when there is
// none.
CString NewestBackupArchive() {
    const CString folder = GetBackupFilePath("");
    CStringArray names;
    FindFiles(folder + "*.zip", names);
    CString newest;
    CTime newestTime;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CFileStatus status;
        if (platform::IsRegularFile((folder + names[i]).str()) &&
            CFile::GetStatus(folder + names[i], status) && (newest.IsEmpty() || newestTime < status.m_mtime))
            newest = folder + names[i], newestTime = status.m_mtime;
    }
    return newest;
}

// What to do about a record file no store opens: restore a backup, the newest one there when
// there is one.
void ShowStoreDamaged(const CString& path) {
    const CString newest = NewestBackupArchive();
    CString text;
    if (newest.IsEmpty()) {
        CString folder = GetBackupFilePath("");
        if (folder.Right(1) == "/") folder.Delete(folder.GetLength() - 1);
        FormatText(text, kStoreDamagedNoBackupText, EscapeMarkup(path), EscapeMarkup(folder));
    } else {
        FormatText(text, kStoreDamagedText, EscapeMarkup(path), EscapeMarkup(newest));
    }
    HtmlMessageBox(text, MB_ICONEXCLAMATION);
}

} // namespace

CzulaufApp::CzulaufApp() = default;

CzulaufApp::~CzulaufApp() {
    if (m_servicesRegistered) {
        m_shellUi.Unregister();
        m_clipboard.Unregister();
        m_periodUi.Unregister();
    }
}

bool CzulaufApp::HasVersionSwitch(const char* commandLine) {
    CString line(commandLine ? commandLine : "");
    line.MakeLower();
    return line.Find("/version") >= 0;
}

void CzulaufApp::WriteLibrarySettings() {
    UniLibSettings& lib = GetUniLibSettings();
    lib.m_aboutBitmap = 131;
    lib.m_versionTextId = 100;
    lib.m_programIdTextId = 101;
    lib.m_languageFile = "lang_zulauf3_de.ini";
    lib.m_programName = "zulauf";
    lib.m_gradient = 1;
    lib.m_autoUpdateService = 1;
    lib.m_updaterProgram = "zulfix3.exe";
}

void CzulaufApp::SetTheme() {
    SetThemeValue(ThemeValue::CommandsDark1, IDB_COMMANDS_DARK1);
    SetThemeValue(ThemeValue::CommandsDark2, IDB_COMMANDS_DARK2);
    SetThemeValue(ThemeValue::CommandsLight1, IDB_COMMANDS_LIGHT1);
    SetThemeValue(ThemeValue::CommandsLight2, IDB_COMMANDS_LIGHT2);
    SetThemeValue(ThemeValue::MarkupArrows, IDB_MARKUPARROWS);
    SetThemeColor(ThemeColor::ArrowTint, 0x414141);
    SetThemeSwitch(ThemeSwitch::ListStyle, 2);
    SetThemeSwitch(ThemeSwitch::HeadingSize, 120);
    g_listFontSize = 100;
    g_listRowPadding = 11;
    g_virtualListFontSize = 100;
    g_virtualListRowPadding = 11;
    for (const ColorEntry& e : kThemeColors) SetThemeColor(e.which, e.color);
    for (const auto& binding : kCommandImages) SetCommandImage(binding[0], int(binding[1]));
    InitThemeColors();
    // The later writes win over what InitThemeColors derived.
    SetThemeLook(ThemeLook::MetroVariant);
    SetThemeValue(ThemeValue::OptionTiles, IDB_OPTIONTILES);
    SetThemeColor(ThemeColor::ButtonHoverFill, 0x1E140A);
    SetThemeColor(ThemeColor::ButtonHoverText, 0xFFFFFF);
    SetThemeColor(ThemeColor::Rule, 0xEBDCD2);
    SetThemeSwitch(ThemeSwitch::ComboStyle, 2);
    SetThemeValue(ThemeValue::Symbols, IDB_GRUPPENSYMBOLE);
}

void CzulaufApp::PrepareFolders() {
    // A fresh base folder gets its sub-folders; the store and the settings are made in them.
    CString failed = MakeProgramFolders();
    if (!failed.IsEmpty()) ShowFileError(failed);
    // A restore or take-over that a kill or a power cut interrupted is finished (or its
    // staging folder removed or set aside) before anything reads the data; the store's log
    // gets what became of it.
    GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
    m_interrupted = FinishInterruptedRestore();
    HoldProgramPresence();
    CStammdaten settings;
    if (settings.CanSave()) return;
    // A settings file that is a link, a FIFO or a device is neither read nor written: the program
    // works with its defaults until the file is replaced, and says so once, with what it is.
    if (!RefusedSettingsNotice::Tell(settings.GetIniPath(), GetLastError()))
        ShowFileNotice(kSettingsReadOnlyText, settings.GetIniPath());
}

void CzulaufApp::PrepareData() {
    GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
    CStammdaten settings;
    ApplyListFontSize(settings.GetListFontSize());
    GetDecimalSeparator(settings.GetKomma());
    GetCurrencySymbol(settings.GetWaehrung());
    CDate today;
    today.SetToday();
    SetListPeriodToMonth(today);
    // The first page's pass over the invoices reads the companies along, or their first use
    // loads them: the file is walked once at the start. Opening it now still says at once
    // when the store can only be read (or not at all).
    CFirmenCache::LoadLater();
    CVarBase& store = GetMainStore();
    const bool opened = store.Open();
    if (opened) store.Close();
    if (store.IsReadOnly()) ShowFileNotice(kStoreReadOnlyText, store.GetPath());
    // A damaged store (the box of its refusal said so) comes back only from a backup: where they are.
    if (!opened && CStoreFile::IsRefused(store.GetPath())) ShowStoreDamaged(store.GetPath());
    // The groups and payment methods are read now, before any page paints with them: a file of
    // theirs that is refused is told at the start (gruppen.h, invariant 6), never in a paint.
    GetZulaufgruppen();
    GetZahlarten();
    WarnOfLocalLocks();
}

void CzulaufApp::WarnOfLocalLocks() {
    const CString folder = GetDataFilePath("");
    const platform::MountEntry mount = platform::FindMountOfFolder(folder.str());
    const std::string reason = platform::LocalLockReason(mount);
    if (reason.empty()) return;
    CString how(mount.type.c_str());
    if (reason != mount.type) how += CString(", ") + reason.c_str();
    GetMainStore().LogLines({"Dateisperren gelten nur auf diesem Computer: " +
                             CString(platform::FromFsPath(mount.mountPoint).c_str()) + " (" + how + ")"});
    CString text;
    FormatText(text, kLocalLocksText, EscapeMarkup(folder.Left(folder.GetLength() - 1)), EscapeMarkup(how));
    HtmlMessageBox(text, MB_ICONEXCLAMATION);
}

void CzulaufApp::RegisterServices() {
    RegisterXRechnungService();
    RegisterPdfDocumentServices();
    RegisterPdfPrintFile();
    m_boxSink.Register();
    m_shellUi.Register();
    m_clipboard.Register();
    m_periodUi.Register();
    m_invoiceDialogs.Register();
    m_ruleEditor.Register();
    InstallLanguageDialog();
    m_servicesRegistered = true;
}

BOOL CzulaufApp::BuildMainWindow() {
    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(kMainTitleString, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose window failed has deleted itself.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    CStammdaten settings;
    int page = settings.GetChildID();
    if (page < 0 || !frame->ShowPage(UINT(page), FALSE)) frame->ShowPage(1, FALSE);
    // The keys start in the side bar's search field (the frame passes its focus on to it).
    frame->SetFocus();
    return TRUE;
}

BOOL CzulaufApp::InitInstance() {
    WriteLibrarySettings();
    if (HasVersionSwitch(m_lpCmdLine)) {
        CString version;
        version.LoadString(100);
        std::printf("Version %s\n", LPCTSTR(version));
        std::fflush(stdout);
        m_nUniExitCode = 0;
        return FALSE;
    }
    CUniApp::InitInstance();
    CTranslationTable& table = GetTranslationTable();
    table.m_available[3] = 1; // French
    table.m_available[4] = 1; // Spanish
    GetBaseFolder();
    SetTheme();
    // The message box is there before anything can fail, so no error goes to the console.
    RegisterServices();
    EndFileErrorCommand(); // the start is a command of its own: each cause is told once in it
    PrepareFolders();
    PrepareData();
    if (CStammdaten().HasAccessPassword() && RunStartPasswordPrompt() != IDOK) return FALSE;
    if (!BuildMainWindow()) return FALSE;
    for (const RestoreNotice& notice : m_interrupted) notice.Show();
    m_interrupted.clear();
    if (!s_silentUpdate) s_silentUpdate = UniSilentUpdate;
    if (!StartUp()) return FALSE;
    OfferTakeOver();
    return TRUE;
}

void CzulaufApp::OfferTakeOver() {
    CStammdaten settings;
    // The store's first open (PrepareData) gave a fresh file its header block: the store is
    // empty while it holds that block alone.
    if (GetMainStore().GetBlockCount() > 1 || settings.GetUebernahme2() != 0) return;
    CString folder = FindPreviousVersion();
    if (folder.IsEmpty() || !s_takeOverHint) return;
    bool dontShowAgain = false;
    if (s_takeOverHint(m_pMainWnd, dontShowAgain)) {
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->ShowPage(0, FALSE);
        m_pMainWnd->PostMessage(WM_COMMAND, ID_TAKEOVER_START, 0);
    }
    if (dontShowAgain && !settings.SetGlobalInt("Uebernahme2", 1)) ShowFileError(settings.GetIniPath());
}

int CzulaufApp::ExitInstance() {
    StopSilentUpdate();
    ReleaseProgramPresence(); // a restarted copy takes its own
    if (m_servicesRegistered) {
        m_boxSink.Unregister();
        m_shellUi.Unregister();
        m_clipboard.Unregister();
        m_periodUi.Unregister();
        m_invoiceDialogs.Unregister();
        m_ruleEditor.Unregister();
        m_servicesRegistered = false;
    }
    return CUniApp::ExitInstance();
}
