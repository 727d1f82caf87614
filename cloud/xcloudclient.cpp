/*
 * Talks to the cloud service over HTTPS: signs in, moves files, and reads or changes table rows.
 * Login resets the session, and DoLogin fetches the token and the drive address on which the later
 * calls build, so a login has to succeed first. The calls go through Request, which sends, logs
 * with secrets masked, and replaces the caller's JSON value with the answer. When asked to handle
 * errors, it lets HandleError decide on a repeat; that may sign in again, ask the user or go
 * offline, after which calls that test m_offline fail at once.
 */
#include "cloud/xcloudclient.h"

#include "cloud/cloudaccount.h"
#include "cloud/cloudlogmask.h"
#include "cloud/cloudtransferstate.h"
#include "cloud/filetimestamp.h"
#include "cloud/urlencode.h"
#include "cloud/xcloudstore.h"
#include "core/amounttext.h"
#include "core/bytearray.h"
#include "core/datetime.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/md5.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "core/webaddresses.h"
#include "platform/net/httpclient.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/filetimes.h"
#include "platform/sys/hostinfo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr UINT kTextNoConnection = 29226;
constexpr UINT kTextButtons = 29259;
constexpr UINT kTextError = 29262;
constexpr UINT kTextStorageFull = 29275;
constexpr UINT kTextUpgradeButtons = 29276;
// Message-box style words: yes/no/cancel with the warning icon (third button default), the same
// without default, OK/cancel with the warning icon.
constexpr UINT kStyleNoAnswer = 563;
constexpr UINT kStyleQuestion = 51;
constexpr UINT kStyleUpgrade = 49;
constexpr int kFirstButton = 6;  // "Ja" slot
constexpr int kSecondButton = 7; // "Nein" slot
constexpr int kUpgradeButton = 1;
constexpr int kAccountUpgradePage = 3;

// Shared by all clients, because they append to the same log file.
std::mutex g_logMutex;
CloudBannerShowFunction g_bannerShow = nullptr;

// Only the text is lowered, so the prefix has to be given in lower case.
bool StartsWithNoCase(const CString& text, const char* prefix) {
    CString lower = text.Left(int(std::strlen(prefix)));
    lower.MakeLower();
    return lower == prefix;
}

// Replaces a member's value or adds the member.
void SetMember(XJsonValue& object, const char* name, XJsonValue value) {
    // Named before either branch, so the value carries its member name also when it is assigned
    // over an existing member.
    value.SetName(name);
    if (object.Has(name))
        object.Get(name) = std::move(value);
    else
        object.AddMember(name, std::move(value));
}

// The markup of the error box: text 29262 with the status, then the service's error text.
CString ErrorMarkup(int status, const CString& errorText) {
    CString text = LoadedText(kTextError);
    CString number;
    number.Format("%d", status);
    text.Replace("[NUMBER]", number);
    // The service's text is escaped because the box reads markup; a "<" in it would otherwise be
    // taken as the start of a tag.
    return text + "<br><br>" + EscapeMarkup(errorText);
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text would be found at every position, and the loop would not end.
    if (what.empty()) return;
    size_t from = 0;
    while ((from = text.find(what, from)) != std::string::npos) {
        text.replace(from, what.size(), with);
        // Continues behind the inserted text, so a replacement that contains the search text is
        // not replaced again.
        from += with.size();
    }
}


} // namespace

XCloudClient::XCloudClient(XCloudStore* owner) : m_owner(owner) {
    Reset();
}

XCloudClient::~XCloudClient() {
    m_socket.Disconnect();
}

// The JSON value is both input and output: its content is the request body, an empty value means
// no body, and afterwards it holds the parsed answer. A caller that still needs what it sent must
// pass a copy, as StoreItemAnswer does. The returned status is also left in m_status, with the
// service's error text in m_errorText.
int XCloudClient::Request(const CString& url, const char* method, XJsonValue& json, bool retryOnce,
                          bool handleErrors) {
    m_errorText.Empty();
    // Only the https service is spoken to, with its certificate checked (invariant 1).
    if (!StartsWithNoCase(url, "https://") || (!m_http.m_session && !m_http.Open(TRUE))) {
        // Returns before anything is sent; the caller's JSON value still holds the request here.
        m_status = kOpenFailed;
        return m_status;
    }
    const bool hasBody = json.GetType() != JSON_EMPTY && json.GetType() != JSON_INVALID;
    // Made once before the loop, because the first answer overwrites the JSON value and a repeat
    // has to send the same body.
    const CString body = hasBody ? json.ToJsonUtf8() : CString();
    CString lines = FormatNew(">> %s %s", method, (const char*)url);
    if (hasBody && !m_hideRequestBody) lines += "\n   " + json.ToJson();

    // The loop keeps its own status: a new login inside HandleError (408) changes m_status.
    int status = kNoAnswer;
    m_status = status;
    int attempts = 0;
    bool retry = true;
    while (status != 200 && retry) {
        // Without error handling this permits one repeat at most, since attempts is 0 in the first
        // pass and 1 in the second. With it, the result of HandleError replaces this value.
        retry = attempts == 0 && retryOnce;
        Log(lines);
        // Taken for each attempt: a new login in between brings a new token.
        const CString header = m_token.IsEmpty() ? CString() : "apikey:" + m_token;
        const bool transported =
            m_http.Request(url, hasBody ? body.GetString() : nullptr, method, "application/json", header) != FALSE;
        status = int(m_http.GetStatus());
        const CString answer = m_http.GetResponseText();
        Log(FormatNew("<< %d (%lums) %s\n", status, static_cast<unsigned long>(m_http.GetElapsed()),
                      (const char*)answer));
        const DWORD transportError = m_http.GetLastErrorCode();
        // A timeout or failed connect brings no HTTP status. Giving it a code of its own leads
        // HandleError to the connection question instead of the general error box.
        if (status == kNoAnswer &&
            (transportError == ERROR_WINHTTP_TIMEOUT || transportError == ERROR_WINHTTP_CANNOT_CONNECT))
            status = kNoConnection;
        m_status = status;
        json.Clear();
        // An answer that is not JSON leaves an empty value, so callers testing for a member do not
        // find remains of their own request.
        if (!answer.IsEmpty() && !json.ParseUtf8(answer)) json.Clear();
        if (status != 200) {
            const XJsonValue& error = json.Get("error");
            m_errorText = error.GetType() == JSON_INVALID ? CString() : error.ToString();
            if (handleErrors) retry = HandleError(attempts);
            ++attempts;
        }
        if (transported) break;
    }
    m_status = status;
    return status;
}

// Returns true when the request may be sent again. The attempts argument is 0 for the first
// failure, which no answer, 408 and no connection handle without a question. Later failures ask
// the user unless m_silent is set: the first button tries again, the second goes offline, and any
// other result gives up.
bool XCloudClient::HandleError(int attempts) {
    switch (m_status) {
    case kNoAnswer: {
        if (attempts == 0) {
            // A short pause before the first repeat gives a brief disturbance time to pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return true;
        }
        if (m_silent) return false;
        Log(FormatNew("-- WinErrorCode: %lu", static_cast<unsigned long>(m_http.GetLastErrorCode())));
        const int answer = ShowQuestionBoxThroughSink(ErrorMarkup(0, m_errorText), LoadedText(kTextButtons),
                                                      kStyleNoAnswer, 10);
        if (answer == kFirstButton) return true;
        if (answer == kSecondButton) GoOffline();
        return false;
    }
    case 408: {
        // Signs in with the stored user and password; only a successful login permits a repeat.
        if (attempts == 0) return DoLogin();
        if (m_silent) return false;
        const int answer = ShowQuestionBoxThroughSink(LoadedText(kTextNoConnection), LoadedText(kTextButtons),
                                                      kStyleQuestion);
        if (answer == kFirstButton) return DoLogin();
        if (answer == kSecondButton) GoOffline();
        return false;
    }
    // A missing entry is an ordinary result for the caller to handle, so no box appears.
    case 404:
        return false;
    // Does not repeat, even when the user opens the account page, because the request would meet
    // the same limit until the account has changed.
    case 429:
        if (!m_silent &&
            ShowQuestionBoxThroughSink(LoadedText(kTextStorageFull), LoadedText(kTextUpgradeButtons),
                                       kStyleUpgrade) == kUpgradeButton)
            CloudOpenAccountPageFor(m_user, GetMd5Hex(m_password), kAccountUpgradePage);
        return false;
    case kNoConnection: {
        if (attempts == 0) return true;
        if (m_silent) return false;
        const int answer = ShowQuestionBoxThroughSink(LoadedText(kTextNoConnection), LoadedText(kTextButtons),
                                                      kStyleQuestion);
        if (answer == kFirstButton) return true;
        if (answer == kSecondButton) GoOffline();
        return false;
    }
    default: {
        if (m_silent) return false;
        const int answer = ShowQuestionBoxThroughSink(ErrorMarkup(m_status, m_errorText),
                                                      LoadedText(kTextButtons), kStyleQuestion);
        if (answer == kFirstButton) return true;
        if (answer == kSecondButton) GoOffline();
        return false;
    }
    }
}

// Starts a fresh session and a fresh log file. Reset has to come first but does not clear user and
// password; DoLogin alone reuses them, which is how HandleError signs in again and keeps the log.
bool XCloudClient::Login(const CString& user, const CString& password) {
    Reset();
    m_user = user;
    m_password = password;
    platform::RemoveFile(GetLogPath().str());
    return DoLogin();
}

bool XCloudClient::DoLogin() {
    m_socket.Disconnect();
    m_status = kNoAnswer;
    m_errorText.Empty();
    // Request sends the key header only for a token that is not empty, so the login itself goes
    // out without the old one.
    m_token.Empty();
    // A new login also ends the offline state that the user may have chosen earlier.
    m_offline = 0;
    const CString base = GetCloudApiBaseAddress();
    if (base.IsEmpty() || m_user.IsEmpty() || m_password.IsEmpty()) return false;
    XJsonValue json;
    json.MakeContainer(JSON_OBJECT);
    json.AddString("user", m_user);
    json.AddString("password", m_password);
    json.AddString("from", GetClientInstanceId());
    // The login body carries the password: only its request line is logged (invariant 4).
    m_hideRequestBody = true;
    // Error handling is off here: otherwise a 408 to the login would call DoLogin again from
    // within HandleError.
    Request(base + "/drive/login", "POST", json, true, false);
    m_hideRequestBody = false;
    if (m_status != 200) return false;
    // A 200 without a token is no usable session and gets its own status, so callers can tell it
    // from a refused login.
    if (!json.Has("token")) {
        m_status = kLoginWithoutToken;
        return false;
    }
    const XJsonValue& drive = json.Get("drive");
    m_token = json.Get("token").ToString();
    m_driveId = drive.Get("id").GetInt();
    m_driveUrl = drive.Get("url").ToString();
    int year = 0, month = 0, day = 0;
    m_endDate = CDate();
    // The text has the year first, while Set takes the day first: "2031-05-09" becomes Set(9, 5,
    // 2031). Anything that does not give three numbers leaves the end date empty.
    if (std::sscanf(drive.Get("end").ToString(), "%d-%d-%d", &year, &month, &day) == 3)
        m_endDate.Set(day, month, year);
    m_capacity = drive.Get("maxfiles").GetInt() + drive.Get("maxdb").GetInt();
    m_drive = drive;
    // Started last, because the live connection needs the drive id and token just received.
    m_socket.Start(m_driveId, m_token);
    return true;
}

bool XCloudClient::CheckHealth() {
    if (m_driveUrl.IsEmpty()) return false;
    XJsonValue json;
    // Paths are appended to m_driveUrl without a separator here and in the calls below, so it has
    // to end with a slash.
    if (Request(m_driveUrl + "health", "GET", json, true, true) != 200) return false;
    return json.Get("success").GetInt() == 1;
}

bool XCloudClient::ListFiles(const CString& folder, CStringArray& names) {
    // Emptied first, so a failed call leaves no names of an earlier listing behind; the result
    // tells a failure from an empty folder.
    names.RemoveAll();
    if (m_offline) return false;
    XJsonValue json;
    if (Request(m_driveUrl + FormatNew("files/%s", (const char*)folder), "GET", json, true, true) != 200)
        return false;
    for (int i = 0; i < json.GetCount(); ++i) {
        const CString name = json.GetAt(i).Get("name").ToString();
        // A name the service chose becomes a local file name: only plain ones (invariant 5).
        if (IsSafeCloudFileName(name))
            names.Add(name);
        else
            Log("-- Unsafe file name skipped");
    }
    return true;
}

// Returns the name under which the service stored the file, which can differ from the local one,
// or an empty text on failure. A failed local copy does not change the result, because the upload
// itself has succeeded by then.
CString XCloudClient::UploadFile(const CString& folder, const CString& localPath) {
    if (m_offline || !FileExists(localPath)) return CString();
    const CString data = ReadFileAsBase64(localPath);
    // An empty file gives an empty base64 text too, so it is not uploaded.
    if (data.IsEmpty()) return CString();
    XJsonValue json;
    json.MakeContainer(JSON_OBJECT);
    json.AddString("name", MakeAsciiFileName(GetFileNamePart(localPath)));
    json.AddString("data64", data);
    if (Request(m_driveUrl + FormatNew("files/%s", (const char*)folder), "POST", json, true, true) != 200 ||
        !json.Has("name"))
        return CString();
    const CString stored = json.Get("name").ToString();
    const CString copy = CloudFilePathForName(stored);
    if (copy.IsEmpty()) {
        Log("-- Unsafe file name in the answer: no local copy");
        return stored;
    }
    platform::CreateFolders(GetCloudFilesPath("").str());
    // The copy takes the service's stamp as its file time, not the time of copying, so that both
    // sides can be compared.
    if (CopyFileBytes(localPath, copy) && json.Has("stamp")) {
        CDateTime stamp;
        if (stamp.ParseFixed(json.Get("stamp").ToString())) SetFileTimeFromStamp(copy, stamp);
    }
    return stored;
}

bool XCloudClient::DownloadFile(const CString& folder, const CString& name, const CString& localPath) {
    if (m_offline) return false;
    // The encoded form serves both as the address and as the key of the missing list: folder "a"
    // and name "b c.txt" give "a/b%20c.txt".
    const CString key = folder + "/" + UrlEncode(name);
    if (IsCloudFileKnownMissing(key)) {
        Log("-- 404 " + key + "\n");
        return false;
    }
    XJsonValue json;
    // Sent once and without error handling, so a missing file brings up no question box.
    const int status = Request(m_driveUrl + "files/" + key, "GET", json, false, false);
    if (status == 404) {
        // Only a 404 is remembered; after any other failure the next call asks the service again.
        RememberCloudFileMissing(key);
        return false;
    }
    if (status != 200 || !json.Has("data64")) return false;
    ByteArray data;
    // Decoded completely before saving, so an answer that is not valid base64 does not touch the
    // local file.
    if (!data.FromBase64(json.Get("data64").ToString()) || !data.SaveFile(localPath)) return false;
    if (json.Has("stamp")) {
        CDateTime stamp;
        if (stamp.ParseFixed(json.Get("stamp").ToString())) SetFileTimeFromStamp(localPath, stamp);
    }
    return true;
}

bool XCloudClient::DeleteFile(const CString& path) {
    if (m_offline) return false;
    XJsonValue json;
    return Request(m_driveUrl + FormatNew("files/%s", (const char*)path), "DELETE", json, true, false) == 200;
}

bool XCloudClient::PostTables(XJsonValue& json) {
    if (m_offline) return false;
    return Request(m_driveUrl + "tables", "POST", json, true, true) == 200;
}

bool XCloudClient::GetItem(const CString& table, unsigned long id, XJsonValue& json) {
    json.Clear();
    if (Request(m_driveUrl + FormatNew("items/%s/%lu", (const char*)table, id), "GET", json, true, true) !=
        200)
        return false;
    // Success also requires that the answer carries the id asked for.
    return static_cast<unsigned long>(json.Get("id").GetInt()) == id;
}

// Takes an optional filter in the member "q" and replaces the whole value with "now", "rows" and
// the "items" of all pages joined. "now" and "rows" come from the last page read. A failure in the
// middle returns false with the pages collected so far still in the value, so callers must not use
// it then.
bool XCloudClient::QueryItems(const CString& table, XJsonValue& json, int pageSize, const CString& fields) {
    if (m_offline) return false;
    CString query;
    // Has to be read before the Clear below, which removes the filter.
    if (json.Has("q")) query = "q=" + UrlEncode(json.Get("q").ToJsonUtf8());
    json.Clear();
    json.MakeContainer(JSON_OBJECT);
    json.AddString("now", "0000-00-00 00:00:00");
    json.AddInt("rows", 0);
    XJsonValue emptyItems;
    emptyItems.MakeContainer(JSON_ARRAY);
    json.AddMember("items", std::move(emptyItems));
    for (;;) {
        XJsonValue& items = json.Get("items");
        CString parts = query;
        auto addPart = [&parts](const CString& part) { parts += (parts.IsEmpty() ? "" : "&") + part; };
        // The offset is the number of items collected so far. With 2500 found and a page size of
        // 1000 the requests use "0,1000", "1000,1000" and "2000,1000", and the last one reaches
        // 2500 and ends the loop.
        if (pageSize > 0) addPart(FormatNew("limit=%d,%d", items.GetCount(), pageSize));
        if (!fields.IsEmpty()) addPart("fields=" + UrlEncode(fields));
        CString url = m_driveUrl + FormatNew("items/%s", (const char*)table);
        if (!parts.IsEmpty()) url += "?" + parts;
        XJsonValue answer;
        if (Request(url, "GET", answer, true, true) != 200) return false;
        SetMember(json, "rows", XJsonValue(answer.Get("rows").GetInt()));
        SetMember(json, "now", XJsonValue(answer.Get("now").ToString().GetString()));
        const XJsonValue& page = answer.Get("items");
        XJsonValue& collected = json.Get("items");
        for (int i = 0; i < page.GetCount(); ++i) collected.Append(page.GetAt(i));
        // An empty page ends the paging (nothing more will come); so does a query without
        // pages, which the service answers whole.
        if (page.GetCount() == 0 || pageSize <= 0 || collected.GetCount() >= answer.Get("found").GetInt())
            return true;
    }
}

bool XCloudClient::StoreItemAnswer(const char* method, const CString& table, XJsonValue& items) {
    if (m_offline) return false;
    // A copy, because Request replaces its argument with the answer while the sent items still
    // have to receive their ids and stamps.
    XJsonValue json = items;
    if (Request(m_driveUrl + "items/" + table, method, json, true, true) != 200) return false;
    // Answer and items are matched by position, and the smaller count limits the loop. If 3 items
    // are sent and 2 come back, the third keeps its values.
    const int count = std::min(json.GetCount(), items.GetCount());
    for (int i = 0; i < count; ++i) {
        const XJsonValue& stored = json.GetAt(i);
        // An entry without an id leaves its item unchanged, so no existing id is overwritten.
        if (!stored.Has("id")) continue;
        XJsonValue& item = items.GetAt(i);
        SetMember(item, "id", XJsonValue(stored.Get("id").GetInt()));
        SetMember(item, "stamp", XJsonValue(stored.Get("stamp").ToString().GetString()));
    }
    return true;
}

bool XCloudClient::UpdateItem(const CString& table, XJsonValue& items) {
    return StoreItemAnswer("PUT", table, items);
}

bool XCloudClient::InsertItem(const CString& table, XJsonValue& items) {
    return StoreItemAnswer("POST", table, items);
}

bool XCloudClient::DeleteItems(const CString& table, const XJsonValue& ids) {
    // Must stay ahead of the request: DeleteItem uses the same method and address for a whole
    // table, so a call that names no ids should not reach the service.
    if (ids.GetType() != JSON_ARRAY || ids.GetCount() == 0) return true;
    if (m_offline) return false;
    XJsonValue json = ids;
    if (Request(m_driveUrl + "items/" + table, "DELETE", json, true, true) != 200) return false;
    // A 200 alone is not enough; the answer has to be an array with at least one entry.
    return json.GetType() == JSON_ARRAY && json.GetCount() > 0;
}

// Sends neither an id nor a body, so the request addresses the table as a whole.
bool XCloudClient::DeleteItem(const CString& table) {
    if (m_offline) return false;
    XJsonValue json;
    return Request(m_driveUrl + "items/" + table, "DELETE", json, true, true) == 200;
}

// The state lasts until DoLogin or Reset clears m_offline.
void XCloudClient::GoOffline() {
    m_offline = 1;
    m_socket.Disconnect();
    ShowCloudBannerOffline();
}

// Clears the session but keeps user and password. It also turns m_silent off, so a caller that
// wants no boxes has to set it again after Login.
void XCloudClient::Reset() {
    m_driveId = 0;
    m_capacity = 0;
    m_token.Empty();
    m_driveUrl.Empty();
    m_endDate = CDate();
    m_drive.Clear();
    m_status = 0;
    m_errorText.Empty();
    m_offline = 0;
    m_silent = 0;
    m_socket.Disconnect();
}

// Copies the session data but not the HTTP session or the live socket. The copy opens its own HTTP
// session at its first request and receives no live changes through this call.
void XCloudClient::CopyFrom(const XCloudClient& other) {
    if (this == &other) return;
    m_user = other.m_user;
    m_password = other.m_password;
    m_token = other.m_token;
    m_driveUrl = other.m_driveUrl;
    m_driveId = other.m_driveId;
    m_capacity = other.m_capacity;
    m_endDate = other.m_endDate;
    m_drive = other.m_drive;
    m_status = other.m_status;
    m_errorText = other.m_errorText;
    m_offline = other.m_offline;
    m_silent = other.m_silent;
}

CString XCloudClient::GetLogPath() const {
    std::string computer;
    platform::GetComputerName(computer);
    const CString programId = LoadedText(UINT(GetUniLibSettings().m_programIdTextId));
    // The computer name is part of the file name, so computers that share the base folder write
    // separate logs.
    return GetBasePath(MakeAsciiFileName(programId + "-" + CString(computer.c_str()) + "-log.txt"));
}

CString XCloudClient::MaskLogText(const CString& text) const {
    std::string masked = text.str();
    if (!m_password.IsEmpty()) {
        ReplaceAll(masked, m_password.str(), "****");
        // The password as a JSON text carries it with its escapes.
        CString escaped = XJsonValue(m_password.GetString()).ToJson();
        // Cuts off the surrounding quotes, since the password can stand inside a longer text. A
        // password a"b appears in a JSON body as a\"b, which the plain replacement above does not
        // find.
        if (escaped.GetLength() > 2)
            ReplaceAll(masked, escaped.Mid(1, escaped.GetLength() - 2).str(), "****");
    }
    return MaskSecretMembers(CString(masked.c_str()));
}

void XCloudClient::Log(const CString& text) {
    // Masked before the lock is taken, so other threads wait only for the file write.
    const CString masked = MaskLogText(text);
    std::lock_guard<std::mutex> lock(g_logMutex);
    platform::AppendToFile(GetLogPath().str(), masked.str() + "\n");
}

XCloudClient& GetCloudClient() {
    return GetCloudStore().m_client;
}

bool IsCloudFileKnownMissing(const CString& key) {
    MutexArrayT<CString>& list = CloudMissingFiles();
    CMutexLock lock(list.m_mutex, 500);
    // If the list cannot be locked, the file counts as not known to be missing, which costs no
    // more than another request.
    if (!lock) return false;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.GetAt(i) == key) return true;
    return false;
}

// Accepts a single path component only: "../a" fails because of the slash, while "..a" is an
// ordinary name. A zero byte is refused because functions working on C strings would end the name
// there.
bool IsSafeCloudFileName(const CString& name) {
    if (name.IsEmpty() || name == "." || name == "..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

CString CloudFilePathForName(const CString& name) {
    if (!IsSafeCloudFileName(name)) return CString();
    // Folder and file are resolved in the same way, so that their texts can be compared. With the
    // folder "/d/cloud", "/d/cloud/a.txt" has its slash at index 8 and passes, while
    // "/d/cloud2/a.txt" has a "2" there and is refused.
    const std::string folder = platform::ResolvePathCase(platform::NormalizePath(GetCloudFilesPath("").str()));
    const std::string path =
        platform::ResolvePathCase(platform::NormalizePath((GetCloudFilesPath(name)).str()));
    // The resolved path must still be one component directly inside the files folder.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/')
        return CString();
    const CString component(path.substr(folder.size() + 1).c_str());
    // Checked again after resolving, because the rest could still contain a further slash and so
    // lie in a subfolder.
    if (!IsSafeCloudFileName(component)) return CString();
    return CString(path.c_str());
}

void SetCloudBannerShowFunction(CloudBannerShowFunction function) {
    g_bannerShow = function;
}

bool ShowCloudBannerOffline() {
    // Without a registered function nothing is shown and the result is false, so going offline
    // also works without a banner.
    return g_bannerShow && g_bannerShow();
}
