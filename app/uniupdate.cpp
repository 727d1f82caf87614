/*
 * Asks a server for the newest program version and, when the user agrees, fetches the installer.
 * The manual and the start-up check share UniQueryUpdateServer, which builds the request and
 * parses the answer, and ClassifyUpdate, which turns the version into a decision. The manual check
 * runs the query behind a modal progress dialog; the start-up check runs it on a background worker
 * that leaves its findings in one static SilentCheck and posts a message for OfferFoundUpdate. In
 * both, only a Newer result leads to the question and then to UniRunDownloadDlg, which needs the
 * size from the same answer.
 */
#include "app/uniupdate.h"

#include "app/unidownloaddlg.h"
#include "app/uniupdatedlg.h"
#include "core/fileerrorbox.h"
#include "core/backgroundcall.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/privatemessages.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "core/unistammdaten.h"
#include "core/webaddresses.h"
#include "frame/productinfo.h"
#include "platform/mfc/afxwin.h"
#include "platform/net/httpclient.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/shell.h"
#include "platform/sys/wholefilewrite.h"
#include "platform/sys/filepath.h"
#include "ui/htmlmessagebox.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kQueryTimeoutMs = 30000;
constexpr long kDownloadTimeoutMs = 30 * 60 * 1000;
constexpr size_t kMaxAnswerBytes = 64 * 1024;
// The cast on the first factor makes the whole product 64-bit; as int, 2 * 1024 * 1024 * 1024 =
// 2147483648 would overflow by one.
constexpr int64_t kMaxInstallerBytes = int64_t(2) * 1024 * 1024 * 1024;
constexpr const char* kUserAgent = "quandor/1.0";

CString Text(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

// The update host as a TLS target; false when the setting names no usable host.
bool UpdateTarget(const CString& path, platform::HttpTarget& target) {
    std::string host = GetUpdateHost().GetString();
    for (const char* scheme : {"https://", "http://"})
        if (host.rfind(scheme, 0) == 0) host = host.substr(std::strlen(scheme));
    std::string prefix;
    if (size_t slash = host.find('/'); slash != std::string::npos) {
        prefix = host.substr(slash + 1);
        host.resize(slash);
    }
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    target.secure = true;
    target.port = 443;
    if (size_t colon = host.rfind(':'); colon != std::string::npos) {
        // Text that is no number gives 0 and a negative number becomes a huge unsigned one, so the
        // range check at the end refuses both.
        target.port = unsigned(std::atoi(host.c_str() + colon + 1));
        host.resize(colon);
    }
    target.host = host;
    target.path = prefix + path.GetString();
    return target.port > 0 && target.port < 65536 && platform::IsPlainHostName(host);
}

// The process-wide limits can only shorten the two times given here. With a query's 30000 ms, a
// process total of 5000 stays 5000, while 0 counts as unset and gives 30000.
platform::HttpLimits Limits(long totalMs, size_t maxBytes) {
    platform::HttpLimits limits = platform::GetDefaultHttpLimits();
    limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, kConnectTimeoutMs);
    // A shorter total limit set for the whole process (tests) stands.
    limits.totalTimeoutMs = limits.totalTimeoutMs > 0 ? std::min(limits.totalTimeoutMs, totalMs) : totalMs;
    limits.maxAnswerBytes = maxBytes;
    limits.maxRedirects = 3;
    return limits;
}

// Either positive button counts as consent, because the callers pass different box styles.
bool AskDownload(UINT style) {
    int answer = HtmlMessageBoxId(IDS_NEW_VERSION, style);
    return answer == IDYES || answer == IDOK;
}

// The start-up check's worker and its findings (invariant 5).
struct SilentCheck {
    HWND mainWnd = nullptr;
    // -1 means nothing is waiting to be offered. The worker writes this field and the
    // user-interface thread takes it, hence the atomic.
    std::atomic<int> newest{-1};
    std::atomic<int64_t> size{0};
    CBackgroundCall call;
};
SilentCheck& Silent() {
    // Static, because the worker keeps a pointer to this object after the function that started it
    // has returned.
    static SilentCheck check;
    return check;
}

int SilentCheckProc(void* argument, const std::atomic<bool>* cancel) {
    auto* check = static_cast<SilentCheck*>(argument);
    UpdateAnswer answer;
    // The flag is read again after the query, since a cancel can arrive when the transfer is
    // already complete. It must not be null here, unlike in the query itself.
    if (!UniQueryUpdateServer(answer, cancel) || *cancel) return 0;
    if (ClassifyUpdate(answer.version, GetProductInfo().version) != UpdateOffer::Newer) return 0;
    // Both values are stored before the message is posted, so its handler finds the size along
    // with the version.
    check->newest = answer.version;
    check->size = answer.size;
    ::PostMessage(check->mainWnd, WM_UPDATE_FOUND, 0, 0);
    return 1;
}

} // namespace

CString GetHtmlBody(const CString& text) {
    int open = text.Find("<body>");
    if (open < 0) return "";
    int start = text.Find('>', open) + 1;
    int end = text.Find("</body>", start);
    return end < 0 ? CString() : text.Mid(start, end - start);
}

void ParseUpdateAnswer(const CString& text, UpdateAnswer& answer) {
    answer = UpdateAnswer();
    CString body = text;
    // The tag is matched without its ">", so one with attributes is found too. A tag that is never
    // closed leaves an empty body and thus no version; a missing end tag keeps the rest of the
    // text.
    int open = body.Find("<body");
    if (open >= 0) {
        int start = body.Find('>', open);
        body = start < 0 ? CString() : body.Mid(start + 1);
        int end = body.Find("</body>");
        if (end >= 0) body = body.Left(end);
    }
    int pos = 0;
    // A last line without a line feed ends at the text's length; pos then stands one past it and
    // the loop ends. Lines without "=" are skipped.
    while (pos <= body.GetLength()) {
        int end = body.Find('\n', pos);
        if (end < 0) end = body.GetLength();
        CString line = body.Mid(pos, end - pos);
        pos = end + 1;
        int eq = line.Find('=');
        if (eq < 0) continue;
        CString key = line.Left(eq), value = line.Mid(eq + 1);
        // The number ends at the first character that is no digit, so a carriage return at the
        // line's end is ignored. A repeated key overwrites the earlier value; a missing one keeps
        // the default, -1 or 0.
        if (key == "version") answer.version = int(std::strtol(value, nullptr, 10));
        if (key == "size") answer.size = std::strtoll(value, nullptr, 10);
    }
}

CString GetUpdateHost() {
    if (const char* host = std::getenv("ZULAUF_UPDATE_HOST"); host && *host) return host;
    CUniStammdaten settings;
    CString host = settings.GetGlobal("UpdateHost", "");
    // Trimmed before the test, so a setting of blanks alone counts as empty and the built-in host
    // is used.
    host.Trim();
    return host.IsEmpty() ? GetUpdateHostUrl() : host;
}

CString GetInstallationId() {
    CUniStammdaten settings;
    CString id = settings.GetLocal("snr", "");
    if (!id.IsEmpty()) return id;
    std::random_device random;
    unsigned char b[16];
    for (unsigned char& c : b) c = static_cast<unsigned char>(random());
    // Only the marked bits are fixed: 0xAB becomes 0x4B here, and 0xC5 becomes 0x85 in the next
    // step. The other 122 bits stay random.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // variant 1
    id.Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3],
              b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    settings.SetLocal("snr", id);
    return id;
}

// Versions that share their hundreds belong to one product. For current 3105 the bound is 3105 /
// 100 * 100 + 100 = 3200: 3105 is Current, 3199 is Newer and 3200 is NewProduct. The negative test
// comes first, since -1 would otherwise pass as Current.
UpdateOffer ClassifyUpdate(int newest, int current) {
    if (newest < 0) return UpdateOffer::NoAnswer;
    if (newest <= current) return UpdateOffer::Current;
    if (newest >= current / 100 * 100 + 100) return UpdateOffer::NewProduct;
    return UpdateOffer::Newer;
}

bool UniQueryUpdateServer(UpdateAnswer& answer, const std::atomic<bool>* cancel) {
    answer = UpdateAnswer();
    CString path;
    path.Format("update.php?snr=%s&q=%d&lv=%d", GetInstallationId().GetString(), GetProductInfo().programId,
                GetProductInfo().version);
    platform::HttpTarget target;
    if (!UpdateTarget(path, target)) return false;
    platform::HttpClient client(kUserAgent);
    client.SetLimits(Limits(kQueryTimeoutMs, kMaxAnswerBytes));
    platform::HttpReceiver receiver;
    std::string body;
    receiver.write = [&body](const char* data, size_t size) {
        // Tested before appending, so the body never grows beyond the cap.
        if (body.size() + size > kMaxAnswerBytes) return false;
        body.append(data, size);
        return true;
    };
    receiver.progress = [cancel](uint64_t, uint64_t) { return !cancel || !*cancel; };
    platform::HttpResult result;
    if (!client.Perform(target, "GET", {}, "", &result, &receiver) || result.status != 200) return false;
    // Bytes 0 would cut the text short; the answer is plain ASCII.
    std::string text;
    for (char c : body)
        if (c != '\0') text += c;
    ParseUpdateAnswer(CString(text.c_str()), answer);
    return answer.version >= 0;
}

int ShowAutoUpdateOptions(CWnd* parent) {
    UniLibSettings& lib = GetUniLibSettings();
    CUniStammdaten settings;
    CString stored = settings.GetGlobal("AutoUpdateService", "");
    CUniUpdateDlg dlg(parent);
    // With nothing stored yet, the box starts checked.
    dlg.m_nAutoCheck = stored.IsEmpty() ? 1 : std::atoi(stored);
    if (dlg.DoModal() != IDOK) return 0;
    // Leaves before the comparison below, so a changed check box is not saved on this path.
    if (dlg.m_nCheckNow)
        return lib.m_updaterProgram.IsEmpty() ? 0 : UniCheckForUpdate(lib.m_updaterProgram, parent);
    if (dlg.m_nAutoCheck != lib.m_autoUpdateService) {
        CString value;
        value.Format("%d", dlg.m_nAutoCheck);
        // A choice the settings file refuses is reported and not taken as made.
        if (!settings.SetGlobal("AutoUpdateService", value)) {
            ShowFileError(settings.GetIniPath());
            return 0;
        }
    }
    // Reached only when the value was unchanged or has been written, so the running program
    // follows the saved choice.
    lib.m_autoUpdateService = dlg.m_nAutoCheck;
    return 0;
}

int UniCheckForUpdate(const char* setupFile, CWnd* parent) {
    UpdateAnswer answer;
    bool answered = false;
    // The job writes to these two locals from the worker. They are declared before the dialog and
    // so are destroyed after it, when its worker has been joined.
    CUniDownloadDlg dlg(parent, [&answer, &answered](CWorkerProgress& progress) {
        answered = UniQueryUpdateServer(answer, progress.CancelFlag()) && !progress.IsCancelled();
        return answered ? 1 : 0;
    });
    dlg.m_strLine = Text(IDS_UPDATE_CHECKING);
    int code = dlg.DoModal();
    // Tested before the result code, so a user who cancelled gets no message about a missing
    // connection.
    if (dlg.WasCancelled()) return 0;
    if (code != IDOK || !answered) {
        HtmlMessageBoxId(IDS_NO_CONNECTION, 0x40);
        return 0;
    }
    switch (ClassifyUpdate(answer.version, GetProductInfo().version)) {
    case UpdateOffer::NoAnswer:
        HtmlMessageBoxId(IDS_NO_CONNECTION, 0x40);
        return 0;
    case UpdateOffer::Current:
        HtmlMessageBoxId(IDS_VERSION_CURRENT, 0x40);
        return 0;
    case UpdateOffer::NewProduct:
        HtmlMessageBox(LoadBrandedString(IDS_NEW_PRODUCT), 0x40);
        return 0;
    case UpdateOffer::Newer:
        break;
    }
    if (!AskDownload(0x21)) return 0;
    CString saved;
    if (!UniRunDownloadDlg(setupFile, answer.size, parent, &saved)) return 0;
    ShowDownloadedInstaller(saved);
    return 1;
}

void UniSilentUpdate(const char*, CWnd* mainWnd) {
    SilentCheck& check = Silent();
    // A running check still uses the shared SilentCheck, so a second start is dropped.
    if (!mainWnd || check.call.busy) return;
    // A program folder on a network share never updates itself.
    if (GetProgramFolder().Find("//") >= 0 || GetProgramFolder().Find("\\\\") >= 0) return;
    check.mainWnd = mainWnd->m_hWnd;
    check.call.Start(SilentCheckProc, &check);
}

void OfferFoundUpdate(CWnd* mainWnd) {
    SilentCheck& check = Silent();
    // Taking the value and resetting it in one step means a repeated message finds -1 and does not
    // ask twice, even after a refusal.
    int newest = check.newest.exchange(-1);
    if (newest < 0) return;
    if (!AskDownload(0x124)) return;
    CString saved;
    if (UniRunDownloadDlg(GetUniLibSettings().m_updaterProgram, check.size, mainWnd, &saved))
        ShowDownloadedInstaller(saved);
}

void StopSilentUpdate() {
    // Sets off the flag that SilentCheckProc passes to the query, whose progress callback then
    // answers false. It also works when no check was started, since Silent() creates the object on
    // demand.
    Silent().call.CancelAndWait(5000);
}

bool UniRunDownloadDlg(const char* setupFile, int64_t expectedSize, CWnd* parent, CString* savedPath) {
    CString folder = platform::UserDownloadFolder().c_str();
    CString name = GetFileNamePart(setupFile);
    platform::HttpTarget target;
    // Everything is refused here, before the dialog opens. A missing "size" in the answer arrives
    // as 0 and ends here too.
    if (folder.IsEmpty() || name.IsEmpty() || !UpdateTarget("download/" + name, target) ||
        expectedSize <= 0 || expectedSize > kMaxInstallerBytes) {
        HtmlMessageBoxId(IDS_UPDATE_NOT_SAVED, 0x30);
        return false;
    }
    CString path = MakeUniquePath(folder + "/" + name);
    CUniDownloadDlg dlg(parent, [&target, &path, expectedSize](CWorkerProgress& progress) {
        platform::WholeFileWrite file;
        // Opened before the request, so a folder that cannot be written to fails without any
        // transfer.
        if (!file.Begin(platform::ToFsPath(path.GetString()), 0644)) return 0;
        int64_t received = 0;
        platform::HttpReceiver receiver;
        receiver.write = [&file, &received, expectedSize](const char* data, size_t size) {
            // With 1000 bytes announced, pieces of 600 and 400 pass, while 600 and 401 fail at the
            // second piece before it is written. A transfer that stops at 999 is caught by the
            // comparison after Perform.
            received += int64_t(size);
            return received <= expectedSize && file.Write(data, size);
        };
        receiver.progress = [&progress, expectedSize](uint64_t got, uint64_t) {
            return progress.Report(got, uint64_t(expectedSize));
        };
        platform::HttpClient client(kUserAgent);
        client.SetLimits(Limits(kDownloadTimeoutMs, size_t(expectedSize) + 1));
        platform::HttpResult result;
        bool ok = client.Perform(target, "GET", {}, "", &result, &receiver) && result.status == 200 &&
                  received == expectedSize && !progress.IsCancelled();
        return ok && file.Commit() ? 1 : 0; // without Commit the temporary file goes
    });
    bool ok = dlg.DoModal() == IDOK;
    // A cancelled download ends without a message; savedPath is filled only on success.
    if (!ok && !dlg.WasCancelled()) HtmlMessageBoxId(IDS_UPDATE_NOT_SAVED, 0x30);
    if (ok && savedPath) *savedPath = path;
    return ok;
}

void ShowDownloadedInstaller(const CString& path) {
    CString captions = Text(IDS_UPDATE_SAVED_BUTTONS);
    int answer =
        HtmlQuestionBox(Text(IDS_UPDATE_SAVED) + "<b>" + EscapeMarkup(path) + "</b>", captions, 0x41);
    if (answer == IDOK) platform::ShellOpen(GetFolderPart(path).GetString());
}
