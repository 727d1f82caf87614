/*
 * Sends invoices to the e-invoice service as Base64 text inside a JSON request and keeps the
 * parsed answer. ParseFile and ParseXmlText encode their input and hand it to Post, which builds
 * the request; PostJson does the HTTP exchange and puts the answer into the same value that
 * carried the request. The service address is shared by the process under a mutex and copied into
 * a client by the default constructor, so SetXRechnungServiceHost has to run before such a client
 * is made. Log text is masked before it is written, and a second mutex guards the log file.
 */
#include "intake/xrechnungclient.h"

#include "core/bytearray.h"
#include "core/myhttp.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/fileops.h"

#include <cstdio>
#include <mutex>

namespace {

// The errors a user sees (string table, translated).
constexpr UINT kNoAddressText = 29621, kNotHttpsText = 29622, kUnreadableText = 29623;
std::mutex g_addressMutex;
// Either empty or ending in "/rest" without a slash behind it, so a path can be appended directly.
CString g_serviceAddress;
std::mutex g_logMutex;

// Replaces the string value of every member named key.
void MaskMember(CString& text, const char* key) {
    CString pattern;
    // Both quotes belong to the pattern, so "pdf" does not match a longer name such as "pdfName".
    pattern.Format("\"%s\"", key);
    int from = 0;
    for (int at = text.Find(pattern, from); at >= 0; at = text.Find(pattern, from)) {
        int i = at + pattern.GetLength();
        while (i < text.GetLength() && (text[i] == ' ' || text[i] == '\t')) ++i;
        // Without a colon the match is a string value, not a member name; the search goes on
        // behind it.
        if (i >= text.GetLength() || text[i] != ':') {
            from = i;
            continue;
        }
        ++i;
        while (i < text.GetLength() && (text[i] == ' ' || text[i] == '\t')) ++i;
        // A value that is no string, such as "pdf": true, stays readable in the log.
        if (i >= text.GetLength() || text[i] != '"') {
            from = i;
            continue;
        }
        int end = text.Find('"', i + 1);
        // A string without a closing quote is masked to the end of the text.
        if (end < 0) end = text.GetLength();
        CString mask;
        // Counts the characters between the quotes: "data64":"QUJD" becomes "data64":"...(4
        // Bytes)...", although the four Base64 characters stand for three bytes.
        mask.Format("...(%d Bytes)...", end - i - 1);
        text = text.Left(i + 1) + mask + text.Mid(end);
        // Continues at the closing quote, so the mask itself is not searched.
        from = i + 1 + mask.GetLength();
    }
}
} // namespace

CString MaskXRechnungLogEntry(const char* entry) {
    CString text(entry ? entry : "");
    MaskMember(text, "data64");
    MaskMember(text, "pdf");
    return text;
}

void SetXRechnungServiceHost(const char* host) {
    CString address(host ? host : "");
    address.Trim();
    while (!address.IsEmpty() && address[address.GetLength() - 1] == '/')
        address = address.Left(address.GetLength() - 1);
    std::lock_guard<std::mutex> lock(g_addressMutex);
    g_serviceAddress = address.IsEmpty() ? CString() : address + "/rest";
}

CString GetXRechnungServiceAddress() {
    std::lock_guard<std::mutex> lock(g_addressMutex);
    return g_serviceAddress;
}

CString GetParseUrl() {
    // Works on one copy, so a change from another thread cannot fall between the test and the use.
    CString address = GetXRechnungServiceAddress();
    return address.IsEmpty() ? CString() : address + "/parse";
}

// A later change of the host does not reach a client that already exists.
XRechnungClient::XRechnungClient() : m_url(GetXRechnungServiceAddress()) {}

bool XRechnungClient::ParseFile(const char* path) {
    // An unreadable file returns without passing through Post, so the previous answer has to go
    // here.
    m_answer.Clear();
    ByteArray bytes;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) || !bytes.ReadFile(file)) {
        m_error = FormatTextOr(kUnreadableText, "Datei nicht lesbar: %s", path);
        return false;
    }
    return Post(bytes.Base64Encode(), true);
}

bool XRechnungClient::ParseXmlText(const char* xml) {
    ByteArray bytes;
    // A null text is posted as an empty document.
    bytes.FromString(CString(xml ? xml : ""));
    return Post(bytes.Base64Encode(), false);
}

bool XRechnungClient::Post(const CString& data64, bool pdf) {
    CString url = m_url;
    while (url.GetLength() > 0 && url[url.GetLength() - 1] == '/') url = url.Left(url.GetLength() - 1);
    // Has to be tested before "/parse" is appended: PostJson would see "/parse", which is not
    // empty, and report a missing https instead of a missing address.
    if (url.IsEmpty()) {
        m_answer.Clear();
        m_status = 0;
        m_error = FormatTextOr(kNoAddressText, "Keine Adresse des E-Rechnungsdienstes eingestellt");
        return false;
    }
    XJsonValue request;
    request.AddString("data64", data64);
    request.AddBool("pdf", pdf);
    bool ok = PostJson(url + "/parse", request);
    // By now PostJson has replaced the request with the answer. After a failure the answer is
    // dropped and its error text remains in m_error.
    if (ok)
        m_answer = std::move(request);
    else
        m_answer.Clear();
    return ok;
}

// The value goes in as the request and comes out as the answer. The early returns clear it, so a
// caller never takes its own request for an answer.
bool XRechnungClient::PostJson(const char* address, XJsonValue& value) {
    m_error.Empty();
    m_status = 0;
    CString url(address ? address : "");
    CString lower = url;
    // The lower-case copy serves the scheme test and the log; the request uses the address as
    // given, since the path may depend on case.
    lower.MakeLower();
    if (url.IsEmpty()) {
        m_error = FormatTextOr(kNoAddressText, "Keine Adresse des E-Rechnungsdienstes eingestellt");
        value.Clear();
        return false;
    }
    if (lower.Left(8) != "https://") {
        m_error =
            FormatTextOr(kNotHttpsText, "Die Adresse des E-Rechnungsdienstes muss mit https:// beginnen");
        value.Clear();
        return false;
    }
    CString header;
    if (!m_apiKey.IsEmpty()) header = "apikey:" + m_apiKey;
    MyHttp http;
    if (!http.Open(TRUE)) {
        m_status = 500;
        m_error = "open http failed";
        WriteLog("-- http-service: failed to open http-service");
        value.Clear();
        return false;
    }
    CString body;
    if (value.GetType() != 0 && value.GetType() != 8) body = value.ToJsonUtf8();
    CString entry;
    entry.Format(">> %s %s", "POST", (const char*)lower);
    if (!body.IsEmpty()) entry += "\n   " + body;
    // Logged before sending, so the request is on record even when no reply comes.
    WriteLog(entry);
    http.Request(url, body, "POST", "application/json", header);
    if (http.GetStatus() == 0) {
        // Nothing came back: the service cannot be reached.
        m_status = 500;
        m_error = "open http failed";
        WriteLog("-- http-service: failed to open http-service");
        value.Clear();
        return false;
    }
    m_status = int(http.GetStatus());
    CString answer = http.GetResponseText();
    CString answerEntry;
    answerEntry.Format("<< %d %s\n", m_status, (const char*)answer);
    WriteLog(answerEntry);
    // The body was built from this value above, so it can be emptied for the answer now.
    value.Clear();
    if (!answer.IsEmpty() && !value.ParseUtf8(answer)) value.Clear();
    if (m_status == 200) return true;
    // Stays empty when the answer has no "error" member; then the status alone describes the
    // failure.
    m_error = value.Has("error") ? value.Get("error").ToString() : CString();
    return false;
}

void XRechnungClient::WriteLog(const char* entry) {
    CString text = MaskXRechnungLogEntry(entry) + "\n";
    CString path = GetBasePath("xrechnung.log.txt");
    // Held over the size check, the move and the append; otherwise two threads could both move the
    // log, and the second would delete the old log just saved.
    std::lock_guard<std::mutex> lock(g_logMutex);
    CFileStatus status;
    if (CFile::GetStatus(path, status) && ULONGLONG(status.m_size) > kLogLimit) {
        CString old = GetBasePath("xrechnung.log.old.txt");
        platform::RemoveFile(old.str());
        platform::RenameFile(path.str(), old.str());
    }
    CFile file;
    // modeNoTruncate keeps the existing entries; modeCreate alone would empty the file.
    if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
        return;
    try {
        file.SeekToEnd();
        file.Write(text.GetString(), UINT(text.GetLength()));
    } catch (CException* e) {
        // The exception ends here, so a failed log write does not break the request being logged.
        // MFC exceptions caught by pointer have to be deleted.
        e->Delete();
    }
}
