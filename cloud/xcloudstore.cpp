/*
 * Runs the cloud connection from login to shutdown and moves the program's records and files up to
 * the cloud or down from it. Connect first clears the old state, then repeats the login until the
 * client is logged in or offline or the user gives up, and only then creates one table per
 * registered record. The two transfers run as static workers that get the store through a void
 * pointer, poll the dialog for cancellation and handle the tables before the files. A global
 * pointer to the store lets other code ask whether the cloud is enabled without building it, and
 * the service address sits behind its own lock.
 */
#include "cloud/xcloudstore.h"

#include "cloud/cloudtransferstate.h"
#include "cloud/uniclouddlg.h"
#include "cloud/xprogress.h"
#include "core/directoryarray.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/textscrambler.h"
#include "core/texthelpers.h"
#include "core/unilibsettings.h"
#include "core/unistammdaten.h"
#include "core/webaddresses.h"
#include "platform/mfc/winappprofile.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/win/winuser.h"
#include "store/varbase.h"
#include "ui/htmlmessagebox.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

constexpr UINT kTextTransferTitle = 29258;
constexpr UINT kCaptionsRetryOffline = 29259;
constexpr UINT kTextServiceError = 29262;
constexpr UINT kStyleQuestion = 0x33;
constexpr UINT kStyleWarning = 0x30;
constexpr DWORD kListWaitMs = 500;

// The settings record lives in the current user's own settings (invariant 3).
constexpr const char* kSettingsSection = "Cloud";
constexpr const char* kSettingsKey = "clouddrive";
constexpr const char* kAddressKey = "CloudApiAddress";

std::atomic<XCloudStore*> g_store{nullptr};

// Guards the text of AddressText. That function hands out a bare reference, so a caller must hold
// this lock for as long as it uses the reference.
std::mutex& AddressLock() {
    static std::mutex lock;
    return lock;
}

CString& AddressText() {
    static CString address = CString("https://api.") + WebHostNames::kMakerLabel + ".de";
    return address;
}

bool IsHttpsAddress(const CString& address) {
    return address.GetLength() > 8 && address.Left(8).CompareNoCase("https://") == 0;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Workers may be called without a dialog; a null pointer counts as not cancelled.
bool Cancelled(XProgress* dialog) {
    return dialog && dialog->IsCancelled();
}

// The program's folder of files on the drive, named by its short name.
CString RemoteFilesFolder() {
    return GetUniLibSettings().m_programName;
}

} // namespace

XCloudStore::XCloudStore() = default;

XCloudStore::~XCloudStore() {
    // The workers may touch the client and the tables: they end first.
    m_worker[0].CancelAndWait();
    m_worker[1].CancelAndWait();
    // From here on IsCloudEnabled answers false, so late callers during exit do not reach a store
    // that is being destroyed.
    g_store = nullptr;
}

void XCloudStore::ClearTables() {
    m_tables.clear();
}

// Tables and login go first, then the first worker gets up to 5000 ms to end. The pending names
// are dropped only if their lock is obtained within kListWaitMs.
void XCloudStore::Stop() {
    ClearTables();
    m_client.Reset();
    if (m_worker[0].busy) {
        m_worker[0].CancelAndWait(5000);
        // The cancel flag is cleared only once the job has ended; a job still busy after the wait
        // keeps seeing the request to stop.
        if (!m_worker[0].busy) m_worker[0].cancel = false;
    }
    if (m_pendingNames.m_mutex.Lock(kListWaitMs)) {
        m_pendingNames.RemoveAll();
        m_pendingNames.m_mutex.Unlock();
    }
}

BOOL XCloudStore::Connect() {
    // Starting from an empty state keeps a second Connect from adding every table twice.
    Stop();
    for (;;) {
        // Tested again in each round, because the settings dialog opened after a failed login can
        // switch the cloud off.
        if (!m_enabled) return FALSE;
        if (!m_client.Login(m_user, m_password) && !HandleConnectError()) return FALSE;
        // HandleConnectError may return TRUE without a login. If the user chose offline the loop
        // ends here; after a plain retry or new settings neither condition holds and Login runs
        // again.
        if (m_client.IsLoggedIn() || m_client.IsOffline()) break;
    }
    for (int i = 0; i < GetCount(); ++i) m_tables.Add(GetAt(i)->CreateTable());
    if (!m_tables.RefreshStatus()) return FALSE;
    if (m_client.IsOffline()) ShowCloudBannerOffline();
    return TRUE;
}

// TRUE sends Connect round its loop once more and FALSE ends it. No answer or no connection offers
// retry or offline, 401 and 404 lead to the settings, and any other status is only shown,
// including 403 for a login that brought no token.
BOOL XCloudStore::HandleConnectError() {
    const int status = m_client.m_status;
    if (status == XCloudClient::kNoAnswer || status == XCloudClient::kNoConnection) {
        const int answer = HtmlQuestionBoxIds(kCloudTextNoConnection, kCaptionsRetryOffline, kStyleQuestion);
        if (answer == IDYES) return TRUE;
        if (answer == IDNO) {
            m_client.m_offline = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (status == 401 || status == 404) {
        HtmlMessageBox(LoadBrandedString(kCloudTextWrongLogin), kStyleWarning);
        // Confirming the dialog without a change also gives FALSE, so the same rejected login is
        // not sent again.
        if (!EditSettings(AfxGetMainWnd())) return FALSE;
        SaveSettings();
        return TRUE;
    }
    CString number;
    number.Format("%d", status);
    CString text = LoadText(kTextServiceError);
    // The number is filled in before the service's text is appended, so a "[NUMBER]" inside that
    // text stays as it is.
    text.Replace("[NUMBER]", number);
    // The error text is the service's own: it is shown as text, never as markup.
    text += "<br><br>" + EscapeMarkup(m_client.m_errorText);
    HtmlMessageBox(text, kStyleWarning);
    return FALSE;
}

// Changes only the members in memory; the caller has to call SaveSettings to keep them. Cancelling
// and confirming unchanged values both give FALSE and leave the members alone.
BOOL XCloudStore::EditSettings(CWnd* parent) {
    CUniCloudDlg dialog(parent);
    dialog.m_user = m_user;
    dialog.m_password = m_password;
    dialog.m_useCloud = m_enabled ? TRUE : FALSE;
    if (dialog.DoModal() != IDOK) return FALSE;
    const bool enabled = dialog.m_useCloud != FALSE;
    if (enabled == m_enabled && dialog.m_user == m_user && dialog.m_password == m_password) return FALSE;
    m_enabled = enabled;
    m_user = dialog.m_user;
    m_password = dialog.m_password;
    return TRUE;
}

BOOL XCloudStore::SaveSettings() {
    XJsonValue record;
    record.MakeContainer(JSON_OBJECT);
    record.AddBool("enabled", m_enabled);
    record.AddString("user", m_user);
    // The password is kept only while the cloud is in use (invariant 3).
    record.AddString("password", m_enabled ? EncodeScrambled(m_password, 0) : CString());
    return AfxGetAppProfile().WriteProfileString(kSettingsSection, kSettingsKey, record.ToJsonUtf8());
}

// Moves the data only; the enabled flag is neither tested nor changed here or in DisableService.
BOOL XCloudStore::EnableService(CWnd* parent) {
    return RunTransfer(parent, &XCloudStore::UploadAllWorker);
}

BOOL XCloudStore::DisableService(CWnd* parent) {
    return RunTransfer(parent, &XCloudStore::DownloadAllWorker);
}

// The live channel is paused while the records move, so no change message meets half a move.
BOOL XCloudStore::RunTransfer(CWnd* parent, int (*worker)(void* store, XProgress* dialog)) {
    m_client.m_socket.SetPaused(true);
    m_client.m_socket.Log("-- Service disabled");
    XProgress dialog(parent);
    const int result = dialog.Run(worker, this, LoadText(kTextTransferTitle));
    m_client.m_socket.SetPaused(false);
    m_client.m_socket.Log("-- Service enabled");
    return result == IDOK ? TRUE : FALSE;
}

int XCloudStore::UploadAllWorker(void* parameter, XProgress* dialog) {
    auto* store = static_cast<XCloudStore*>(parameter);
    for (int i = 0; i < store->GetCount() && !Cancelled(dialog); ++i) {
        VarData3* record = store->GetAt(i);
        // The remote rows are removed before the upload, so the cloud ends up with the local rows
        // instead of a mix of both.
        record->DeleteAllRemote();
        record->UploadTable(dialog);
    }
    if (Cancelled(dialog)) return FALSE;
    const CString folder = RemoteFilesFolder();
    // Without the program's name the folder would be the drive's root, with every program's
    // files in it: nothing is deleted or sent then.
    if (folder.IsEmpty()) return TRUE;
    // The remote folder is deleted as a whole first, so files that no longer exist locally do not
    // linger on the drive.
    store->m_client.DeleteFile(folder);
    DirectoryArray files;
    files.Fill(GetCloudFilesPath("*.*"));
    if (dialog) dialog->SetPos(files.GetCount());
    for (int i = 0; i < files.GetCount() && !Cancelled(dialog); ++i) {
        const CString& name = files.GetAt(i)->m_name;
        if (dialog) {
            dialog->SetText(name);
            dialog->SetBarPos(i + 1);
        }
        store->m_client.UploadFile(folder, GetCloudFilesPath(name));
    }
    return Cancelled(dialog) ? FALSE : TRUE;
}

// Downloads every table into a new file beside each record store and puts the new files in
// place only when every table came down and nobody cancelled: the local data stays whole
// until the cloud's copy is complete.
int XCloudStore::DownloadAllWorker(void* parameter, XProgress* dialog) {
    auto* store = static_cast<XCloudStore*>(parameter);
    std::map<CVarBase*, CString> paths; // store -> its own path
    for (int i = 0; i < store->GetCount(); ++i) {
        CVarBase* base = store->GetAt(i)->GetStore();
        // Several records can share one store, which must be redirected only once. A second pass
        // would turn "a.dat.download" into "a.dat.download.download" and record the temporary path
        // as the real one.
        if (!base || paths.count(base)) continue;
        const CString path = base->GetPath();
        paths[base] = path;
        base->ReleaseFile();
        base->SetPath(path + ".download");
        // Removes a download file left by an earlier run, so the tables arrive in an empty one.
        base->DeleteFile();
    }
    bool complete = true;
    for (int i = 0; i < store->GetCount() && !Cancelled(dialog); ++i) {
        VarData3* record = store->GetAt(i);
        if (record->DownloadTable(dialog)) {
            // The rows came from the cloud, so the store's next id is worked out anew from them.
            if (CVarBase* base = record->GetStore()) base->RebuildNextId();
        } else {
            complete = false;
        }
    }
    complete = complete && !Cancelled(dialog);
    // Runs after a cancel or a failure too, since every store must get its own path back before
    // the worker returns. The file is released before the rename, and the path is switched back
    // last because DeleteFile has to act on the download file.
    for (auto& [base, path] : paths) {
        const CString download = base->GetPath();
        base->ReleaseFile();
        if (complete && !platform::RenameFile(LPCTSTR(download), LPCTSTR(path))) complete = false;
        base->DeleteFile(); // the download file when it was not put in place
        base->SetPath(path);
    }
    if (Cancelled(dialog)) return FALSE;

    CStringArray names;
    const CString folder = RemoteFilesFolder();
    if (folder.IsEmpty()) return TRUE;
    store->m_client.ListFiles(folder, names);
    if (dialog) dialog->SetPos(int(names.GetSize()));
    for (int i = 0; i < int(names.GetSize()) && !Cancelled(dialog); ++i) {
        const CString& name = names[i];
        if (dialog) {
            dialog->SetText(name);
            dialog->SetBarPos(i + 1);
        }
        // A name the service chose becomes a local file only inside the files folder.
        const CString local = CloudFilePathForName(name);
        // A file that already exists locally is kept and not fetched again.
        if (!local.IsEmpty() && !FileExists(local)) store->m_client.DownloadFile(folder, name, local);
    }
    return Cancelled(dialog) ? FALSE : TRUE;
}

// The inner static is built once and destroyed at exit; g_store is set only after its constructor
// has finished, so other code never sees a half-built store through it.
XCloudStore& GetCloudStore() {
    static XCloudStore* store = [] {
        static XCloudStore instance;
        g_store = &instance;
        return &instance;
    }();
    return *store;
}

bool IsCloudEnabled() {
    XCloudStore* store = g_store;
    return store && store->m_enabled;
}

void TakeCloudLiveMessage(const XJsonValue& message) {
    // The enabled test comes first, so a message arriving before the store exists is dropped and
    // does not build it.
    if (IsCloudEnabled()) GetCloudStore().m_tables.OnLiveMessage(message);
}

CString GetClientInstanceId() {
    static const CString id = [] {
        CString text;
        // A tick count of 12345678 gives the suffix 5678. The static keeps the first result, so
        // the id stays the same for the whole run.
        text.Format("%s.%lu", GetComputerNameCached(), (unsigned long)(GetTickCount() % 10000));
        return text;
    }();
    return id;
}

CString GetCloudApiBaseAddress() {
    std::lock_guard<std::mutex> hold(AddressLock());
    // The return value is copied while the lock is still held, so the caller owns its text and
    // needs no lock.
    return AddressText();
}

BOOL SetCloudApiBaseAddress(const CString& address) {
    if (!IsHttpsAddress(address)) return FALSE;
    std::lock_guard<std::mutex> hold(AddressLock());
    AddressText() = address;
    return TRUE;
}

void InitCloudApiBaseAddress() {
    CUniStammdaten settings;
    const CString address = settings.GetGlobal(kAddressKey, "");
    // A missing setting or a refused address leaves the built-in address in force.
    if (!address.IsEmpty()) SetCloudApiBaseAddress(address);
}

MutexArrayT<CString>& CloudMissingFiles() {
    static MutexArrayT<CString> list;
    return list;
}

// TRUE means the text is on the list, whether it was added now or found there; the search runs
// from the newest entry backwards.
BOOL RememberCloudFileMissing(const CString& text) {
    MutexArrayT<CString>& list = CloudMissingFiles();
    if (!list.m_mutex.Lock(kListWaitMs)) return FALSE;
    int count = 0;
    if (list.m_mutex.Lock(kListWaitMs)) {
        count = list.GetCount();
        list.m_mutex.Unlock();
    }
    bool found = false;
    for (int i = count - 1; i >= 0 && !found; --i) found = list.GetAt(i) == text;
    if (!found) list.Add(text);
    list.m_mutex.Unlock();
    return TRUE;
}
