/*
 * Sends framed key==value requests to the online data service over HTTPS and turns the replies
 * into rows. Execute frames a body, connects, exchanges the text and hands the reply to
 * ParseReply, which fills the row set and maps the service's result to a client code. That code
 * decides whether Execute repeats the request, shows an error or returns. Login is a thin user of
 * Execute that keeps the first row. The memory of the last error lives in file-level variables, so
 * it outlasts a single call and is shared by every client object.
 */
#include "cloud/sqlonlineclient.h"

#include "cloud/sqlitem.h"
#include "cloud/sqlrowset.h"
#include "core/markupescape.h"
#include "core/datetime.h"
#include "core/findtext.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/singleentryzip.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "core/webaddresses.h"
#include "core/windowsink.h"
#include "platform/win/winuser.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include "platform/sys/fileops.h"

namespace {

CString g_loginAddress;
int g_secure = 0;
// 1 means no remembered error. The value 2 is set only when the user gives up on a connection;
// MapSqlServiceResult never yields it.
int g_lastCode = 1;
DWORD g_lastErrorTime = 0;
// Keeps repeated give-ups from writing the caches again; any completed exchange clears it.
bool g_cachesWritten = false;

constexpr DWORD kErrorMemoryMs = 15000;
constexpr UINT kTextCode0 = 29972;
constexpr UINT kTextHeading = 29142;
constexpr UINT kTextNoConnection = 29226;
constexpr UINT kTextRetryButtons = 29238; // "Wiederholen|Abbrechen"
constexpr UINT kStyleInformation = 64;
constexpr UINT kStyleOkCancelWarning = 49;
constexpr int kAnswerOk = 1;

// Folds only `a`, so `b` must be given in lower case. Both must end together: "item" does not
// match "items".
bool EqualsNoCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

CString NowText() {
    CDateTime now;
    now.SetNow();
    return now.Format();
}

// Only https, or no scheme at all (opened secure), reaches the service.
bool IsSecureAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    int scheme = lower.Find("://");
    if (scheme < 0) return true;
    return lower.Left(scheme) == "https";
}

} // namespace

void SetSqlLoginAddress(const CString& address) {
    g_loginAddress = address;
}
CString GetSqlLoginAddress() {
    return g_loginAddress;
}
CString MakeSqlLoginAddress(int edition) {
    if (edition > 1) return FormatNew("%s/sqlphp_m1/sqlphplogin.php", (const char*)GetEditionDomain());
    return CString(WebHostNames::kMakerHost) + ".de/sqlphp/sqlphplogin.php";
}
void SetSqlSecure(int secure) {
    g_secure = secure;
}
int GetSqlSecure() {
    return g_secure;
}

void ResetSqlErrorMemory() {
    g_lastCode = 1;
    g_lastErrorTime = 0;
    g_cachesWritten = false;
}
int GetSqlLastCode() {
    return g_lastCode;
}

CString FrameSqlRequest(const CString& body) {
    CString text;
    // The 18 is the frame line itself: 7 bytes of "count==", 10 digits and the line feed. A 9-byte
    // body such as "cmd==ping" gives "count==0000000027".
    text.Format("count==%010lu\n", static_cast<unsigned long>(body.GetLength()) + 18);
    return text + body;
}

int MapSqlServiceResult(int result) {
    switch (result) {
    case 1:
        return 1;
    case 501:
        return 4;
    case 502:
        return 5;
    case 503:
        return 6;
    case 504:
        return 7;
    case 505:
        return 14;
    case 507:
        return 8;
    case 508:
        return 10;
    case 509:
        return 11;
    case 510:
        return 12;
    case 511:
        return 13;
    default:
        // Unlisted results become 0, the same code as a reply without a result line, so Execute
        // repeats the request once unless it is an insert.
        return 0;
    }
}

CString SqlEscapeValue(const CString& text) {
    CString escaped = EscapeCString(text);
    // "=" must not survive, because "==" separates key from value: "a=b" goes out as "a&#61;b".
    escaped.Replace("=", "&#61;");
    return escaped;
}

void SqlProtocolLog(const CString& text) {
    // One lock for all callers keeps entries written from several threads from mixing.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    platform::AppendToFile("sqlprot.txt", text.str() + "\n");
}

int PopBackInt(std::vector<int>& values) {
    // An empty list gives 0, which Execute passes on as the wait once its list is used up.
    if (values.empty()) return 0;
    int value = values.back();
    values.pop_back();
    return value;
}

CSqlOnlineClient::CSqlOnlineClient() {
    Reset();
}

CSqlOnlineClient& InitSqlOnlineClient() {
    // Built on the first call; the language guarantees a single construction even when threads
    // race here, but later use of the client is not locked.
    static CSqlOnlineClient client;
    return client;
}

CSqlOnlineClient& GetSqlOnlineClient() {
    return InitSqlOnlineClient();
}

bool IsSqlOnlineClientOnline() {
    return InitSqlOnlineClient().m_online != 0;
}

// Returns the session to signed-off and quiet. The log switch, the protocol version and the
// cache-writing callback keep their values.
void CSqlOnlineClient::Reset() {
    m_user.Empty();
    m_passwordHash.Empty();
    m_errorText.Empty();
    m_quiet = 1;
    m_online = 0;
    m_saveCacheOnGiveUp = 0;
    m_disabled = 0;
    m_resultCode = 0;
    m_http.Close();
    // MyHttp keeps its connection between requests until Disconnect or Close.
}

CString CSqlOnlineClient::MaskPassword(const CString& text) const {
    CString masked = text;
    if (!m_passwordHash.IsEmpty()) masked.Replace(m_passwordHash, "ppppp");
    // Every "pw==" value, whatever hash it carries.
    int from = 0;
    while ((from = masked.Find("pw==", from)) >= 0) {
        // Only a "pw==" at the start of a line is a key; one in mid-line is stepped over.
        if (from > 0 && masked[from - 1] != '\n') {
            from += 4;
            continue;
        }
        int start = from + 4;
        int end = masked.Find('\n', start);
        if (end < 0) end = masked.GetLength();
        masked = masked.Left(start) + "ppppp" + masked.Mid(end);
        // Continues behind the five inserted letters. A value without a line feed after it is
        // masked to the end of the text.
        from = start + 5;
    }
    return masked;
}

int CSqlOnlineClient::LogHttpError(MyHttp& http) {
    if (m_log)
        SqlProtocolLog(FormatNew("%s   http-error: %d   win-error: %d\n", (const char*)NowText(),
                                 int(http.GetStatus()), int(http.GetLastErrorCode())));
    return 0;
}

bool CSqlOnlineClient::Execute(const CString& address, const CString& body, CSqlRowSet& rows, bool isRetry) {
    // The unsigned difference stays right when the tick counter wraps to 0. After the 15 seconds
    // the same error may be shown, and the connection question asked, again.
    if (g_lastCode != 1 && GetTickCount() - g_lastErrorTime > kErrorMemoryMs) g_lastCode = 1;
    const CString text = FrameSqlRequest(body);
    m_resultCode = 0;
    m_errorText.Empty();
    if (m_disabled) return false;
    if (!IsSecureAddress(address)) {
        if (m_log) SqlProtocolLog(FormatNew("Refused '%s': not https", (const char*)address));
        m_resultCode = 2;
        return false;
    }
    if (!m_http.Open(TRUE)) {
        if (m_log) SqlProtocolLog(FormatNew("HttpClient Open(%s) failed", g_secure ? "true" : "false"));
        m_resultCode = 2;
        LogHttpError(m_http);
        return false;
    }
    if (m_log) SqlProtocolLog(FormatNew(">> %s", (const char*)address));
    if (!m_http.Connect(address)) {
        m_http.Close();
        if (m_log) SqlProtocolLog(FormatNew("Connect to '%s' failed", (const char*)address));
        m_resultCode = 2;
        LogHttpError(m_http);
        return false;
    }
    // A value cannot fake this match, since its "=" signs are escaped.
    const bool isInsert = body.Find("cmd==insert") >= 0;
    // A ping goes ahead of an insert so that a dead connection shows up while nothing has been
    // stored. A failed ping leaves sentRequest false, so the attempt may be repeated freely.
    bool pingPending = !isRetry && isInsert;
    // Taken from the back: the first question gets 60, the second 180, later ones 0.
    std::vector<int> waits = {180, 60};
    bool firstFailure = true;
    for (;;) {
        CString reply;
        bool ok = true;
        bool sentRequest = false;
        if (pingPending) {
            ok = m_http.SendRequest("cmd==ping\n", reply) != FALSE;
            if (ok) {
                pingPending = false;
                reply.Empty();
            }
        }
        if (ok) {
            sentRequest = true;
            ok = m_http.SendRequest(text, reply) != FALSE;
        }
        if (ok) {
            if (m_log) {
                int cmd = text.Find("cmd==");
                CString entry =
                    FormatNew("%s (%lu ms)\n%s\n\n%s", (const char*)address,
                              static_cast<unsigned long>(m_http.GetElapsed()),
                              (const char*)(cmd >= 0 ? text.Mid(cmd + 5) : text), (const char*)reply);
                SqlProtocolLog(MaskPassword(isRetry ? "RETRY: " + entry : entry));
            }
            // The reply is moved away here, so the log entry has to be built before this line.
            const int code = ParseReply(std::move(reply), rows);
            // The repeat passes isRetry as true, which limits the recursion to one level.
            // ParseReply empties the rows again, so nothing is doubled.
            if ((code == 0 || code == 10) && !isRetry && !isInsert) return Execute(address, body, rows, true);
            g_cachesWritten = false;
            if (code > 1 && code != 8 && code != 10 && !m_quiet && code != g_lastCode) {
                ShowError();
                g_lastErrorTime = GetTickCount();
            }
            g_lastCode = code;
            return code == 1;
        }
        LogHttpError(m_http);
        if (!reply.IsEmpty()) {
            // A text file written anew, every line ended by CR LF (the plain form of the
            // single-entry writer).
            CString content = ">> " + address + "\n" + MaskPassword(text) + "\n\n" +
                              FormatNew("<< %d", int(m_http.GetStatus())) + "\n" + reply + "\n";
            WriteSingleEntryZip(GetDataFilePath("lastreply.txt"), content);
        }
        reply.Empty();
        // An insert that went out may have been stored: it is not sent again on its own.
        const bool ambiguous = isInsert && sentRequest;
        // The first failure is repeated at once without asking, even in quiet mode.
        if (firstFailure && !ambiguous) {
            firstFailure = false;
            continue;
        }
        firstFailure = false;
        // After a give-up, further requests fail without a new question until the remembered code
        // 2 expires or is reset.
        if (m_quiet || g_lastCode == 2) {
            m_http.Disconnect();
            m_http.Close();
            return false;
        }
        CString question = LoadBrandedString(kTextNoConnection);
        const int wait = PopBackInt(waits);
        // "Wiederholen" (also the answer of a box that closed itself) tries again.
        if (ShowQuestionBoxThroughSink(question, LoadedText(kTextRetryButtons), kStyleOkCancelWarning,
                                       ambiguous ? 0 : UINT(wait)) == kAnswerOk)
            continue;
        // The flag takes the callback's answer, so a failed write is tried again at the next
        // give-up.
        if (!g_cachesWritten && m_saveCacheOnGiveUp && m_saveCaches) g_cachesWritten = m_saveCaches();
        m_resultCode = 2;
        g_lastErrorTime = GetTickCount();
        g_lastCode = 2;
        m_http.Disconnect();
        m_http.Close();
        if (auto sink = GetWindowSink()) sink->PostToMainWindow(kGiveUpMessage, 0, 0);
        return false;
    }
}

bool CSqlOnlineClient::Login(const CString& user, const CString& passwordHash, CSqlItem& account) {
    // Cleared first, so a failed login leaves no columns of an earlier account.
    account.Clear();
    CString body;
    body.Format("user==%s\npw==%s\nver==%d\ncmd==login", (const char*)SqlEscapeValue(user),
                (const char*)SqlEscapeValue(passwordHash), m_protocolVersion);
    CSqlRowSet rows(0);
    if (Execute(GetSqlLoginAddress(), body, rows, false) && rows.GetCount() > 0) {
        // Copied because the row belongs to `rows`, which ends with this function.
        account.Copy(*rows.GetRow(0));
        return true;
    }
    m_online = 0;
    return false;
}

int CSqlOnlineClient::ParseReply(CString reply, CSqlRowSet& rows) {
    m_resultCode = 0;
    m_errorText.Empty();
    rows.Empty();
    // The rows' values stay in the reply itself instead of one heap block each.
    const std::string_view whole = rows.KeepText(std::move(reply));
    std::string_view rest = whole;
    std::string_view fileData;
    bool hasFileData = false;
    // File data may hold line feeds and "==", so it is cut off before the line scan; all that
    // follows the 10 bytes of "filedata==" belongs to it.
    if (size_t at = FindText(whole, "filedata=="); at != std::string_view::npos) {
        fileData = whole.substr(at + 10);
        rest = whole.substr(0, at);
        hasFileData = true;
    }
    // Whether "names" stands anywhere in the reply; only "data" and "names" lines ask, so a reply
    // of item lines is not searched for it (parsing leaves the reply as it came).
    int withNamesKnown = -1;
    auto withNames = [&] {
        if (withNamesKnown < 0) withNamesKnown = FindText(whole, "names") != std::string_view::npos;
        return withNamesKnown == 1;
    };
    CStringArray names;
    bool hasResult = false;
    int result = 0;
    size_t start = 0;
    while (start < rest.size()) {
        // The key ends at the line's first "==" (keys are short: a byte loop finds it, or the
        // line's end when there is none).
        size_t mark = start;
        while (mark < rest.size() && rest[mark] != '\n' &&
               !(rest[mark] == '=' && mark + 1 < rest.size() && rest[mark + 1] == '='))
            ++mark;
        if (mark == rest.size() || rest[mark] == '\n') {
            start = mark + 1;
            continue;
        }
        const std::string_view key = rest.substr(start, mark - start);
        // Rows are the reply's bulk: their key in its usual spelling is met first.
        if (key == "item" || EqualsNoCase(key, "item")) {
            // The row's scan finds the line's end itself.
            size_t length = 0;
            rows.AddFirstLine(rest.substr(mark + 2), length);
            // Skips "==", the row and its line feed. For "item==a:=1" at 0, mark is 4 and length
            // 4, so the next line starts at 11.
            start = mark + 2 + length + 1;
            continue;
        }
        size_t end = rest.find('\n', mark + 2);
        if (end == std::string_view::npos) end = rest.size();
        start = end + 1;
        if (key.empty()) continue;
        const std::string_view value = rest.substr(mark + 2, end - (mark + 2));
        if (key == "data" && withNames()) {
            // Uses the names read so far, so a "names" line has to precede its "data" lines; a
            // later one replaces the list.
            rows.AddFields(names, value);
        } else if (key == "names" && withNames()) {
            names.RemoveAll();
            size_t from = 0;
            for (;;) {
                size_t comma = value.find(',', from);
                names.Add(
                    CString(value.substr(from, comma == std::string_view::npos ? comma : comma - from)));
                if (comma == std::string_view::npos) break;
                from = comma + 1;
            }
        } else if (EqualsNoCase(key, "result")) {
            hasResult = true;
            // The view has no terminating zero, hence the string copy for strtol. Text that is no
            // number gives 0 and maps to code 0.
            result = int(std::strtol(std::string(value).c_str(), nullptr, 10));
        } else if (EqualsNoCase(key, "now")) {
            rows.m_serverTime.Clear();
            rows.m_serverTime.Parse(std::string(value).c_str());
        } else if (EqualsNoCase(key, "errormsg")) {
            m_errorText = CString(value);
        } else if (EqualsNoCase(key, "ids")) {
            auto item = std::make_unique<CSqlItem>();
            item->SetValue("ids", CString(value));
            // release hands the row over to the row set.
            rows.AddRow(item.release());
        }
    }
    // Waits until all lines are read, since the first row must exist; without rows the file data
    // is dropped.
    if (hasFileData && rows.GetCount() > 0) rows.GetRow(0)->SetValue("filedata", CString(fileData));
    m_resultCode = hasResult ? MapSqlServiceResult(result) : 0;
    return m_resultCode;
}

CString CSqlOnlineClient::GetErrorText(bool plain) const {
    if (m_resultCode <= 1) return CString();
    // Codes above 14 share the text of 14; code 5 loads text 29977.
    const int code = m_resultCode > 14 ? 14 : m_resultCode;
    CString message = LoadBrandedString(kTextCode0 + UINT(code));
    if (!plain)
        message = FormatNew("<h1><red>%s</red></h1><br><br>%s", (const char*)LoadBrandedString(kTextHeading),
                            (const char*)message);
    // The service's own text is escaped so that its characters are not taken for markup in the
    // message.
    if (!m_errorText.IsEmpty()) message += "<br><br>" + EscapeMarkup(m_errorText);
    return message;
}

void CSqlOnlineClient::ShowError() {
    // Stays silent while offline, so a login that fails before the online flag is set shows
    // nothing from here.
    if (m_online && m_resultCode > 1) ShowMessageBoxThroughSink(GetErrorText(false), kStyleInformation, 0);
}
