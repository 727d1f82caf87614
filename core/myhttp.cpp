/*
 * Runs text requests over an HttpClient session. Open creates the session, Connect splits the URL
 * into the stored target, and SendRequest performs the exchange and records status, error and
 * time. Request combines the last two, so Open must have succeeded before it.
 */
#include "core/myhttp.h"

#include "platform/net/httpclient.h"
#include "platform/sys/codepage.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kUserAgent = "VelHttp/100";

// Length of a leading "scheme://" (0 when the URL has none) and the scheme in lower case.
int LeadingScheme(const CString& url, CString* scheme) {
    int sep = url.Find("://");
    // A missing "://" gives -1 and one at the very start gives 0; neither leaves a scheme name in
    // front.
    if (sep <= 0) return 0;
    for (int i = 0; i < sep; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // A "://" further on, as in a query value, follows characters such as "/" or "?" that a
        // scheme cannot hold, so the URL is left whole.
        if (!alpha && !(i > 0 && other)) return 0;
    }
    *scheme = url.Left(sep);
    scheme->MakeLower();
    return sep + 3;
}

// The header lines of a request: the content type, then the caller's lines split at CR LF.
std::vector<std::string> HeaderLines(const CString& contentType, const CString& extra) {
    std::vector<std::string> lines;
    // The line is sent even without a content type, then with an empty value.
    lines.push_back(contentType.IsEmpty() ? std::string("Content-type:")
                                          : "Content-type: " + contentType.str());
    const std::string& text = extra.str();
    size_t start = 0;
    while (start < text.size()) {
        // Only the pair CR LF separates lines; a lone CR or LF stays inside its line for the later
        // header check. Empty pieces are skipped, and the last line needs no terminator.
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

DWORD MillisecondsSince(std::chrono::steady_clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return DWORD(ms.count());
}

} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete HttpClient
// type to delete it.
MyHttp::MyHttp() = default;

MyHttp::~MyHttp() {
    Close();
}

BOOL MyHttp::Open(BOOL secure) {
    m_secure = secure;
    m_lastError = 0;
    m_elapsed = 0;
    // The old session goes first, so a failed Open leaves none behind and Connect then refuses.
    Close();
    auto session = std::make_unique<platform::HttpClient>(kUserAgent);
    if (!session->IsValid()) {
        m_lastError = ERROR_WINHTTP_INTERNAL_ERROR;
        return FALSE;
    }
    m_session = std::move(session);
    return TRUE;
}

// Only parses and stores the target; the exchange waits for SendRequest. For "host:8080/a/b" it
// keeps host "host", port 8080 and path "a/b", without the leading slash.
BOOL MyHttp::Connect(const char* url) {
    if (!m_session) return FALSE;
    CString rest = url ? url : "";
    CString scheme;
    BOOL secure = m_secure;
    if (int skip = LeadingScheme(rest, &scheme)) {
        if (scheme == "https")
            secure = TRUE;
        else if (scheme == "http")
            secure = FALSE;
        else
            return FALSE;
        rest = rest.Mid(skip);
    }
    int slash = rest.Find('/');
    CString host = slash < 0 ? rest : rest.Left(slash);
    CString path = slash < 0 ? CString() : rest.Mid(slash + 1);
    WORD port = 0;
    int colon = host.Find(':');
    if (colon >= 0) {
        port = WORD(std::atoi(host.Mid(colon + 1)));
        host = host.Left(colon);
    }
    // A missing port, or one that atoi reads as 0, takes the default of the scheme in effect.
    if (port == 0) port = secure ? 443 : 80;
    // Must precede the assignments, since it empties m_host. It also clears m_connected, so a host
    // name refused below leaves no usable connection.
    Disconnect();
    m_host = host;
    m_path = path;
    if (!platform::IsPlainHostName(host.str())) return FALSE;
    m_port = port;
    m_connectionSecure = secure;
    m_connected = TRUE;
    return TRUE;
}

BOOL MyHttp::SendRequest(const char* body, CString& response) {
    auto start = std::chrono::steady_clock::now();
    // Cleared before the state check, so that a call without a connection does not report the
    // previous request's values.
    m_status = 0;
    m_lastError = 0;
    m_elapsed = 0;
    response.Empty();
    if (!m_session || !m_connected) return FALSE;

    platform::HttpTarget target;
    target.secure = m_connectionSecure != FALSE;
    target.host = m_host.str();
    target.port = m_port;
    // The path is converted from code page 1252 to UTF-8, while the body is passed on as its bytes
    // stand.
    target.path = cp1252::ToUtf8(m_path.str());
    std::string method = m_method.IsEmpty() ? std::string("GET") : m_method.str();
    platform::HttpResult result;
    bool ok = m_session->Perform(target, method, HeaderLines(m_contentType, m_extraHeaders), body ? body : "",
                                 &result);
    // Stored before the result is tested, so status and time are available after a failed exchange
    // too.
    m_status = result.status;
    m_elapsed = MillisecondsSince(start);
    if (!ok) {
        m_lastError = result.error;
        return FALSE;
    }
    // The answer is text: it ends at its first zero byte.
    size_t nul = result.answer.find('\0');
    if (nul != std::string::npos) result.answer.resize(nul);
    response = CString(std::move(result.answer));
    // With status 404 the response text is already filled in, though the call returns FALSE.
    return m_status < 400;
}

BOOL MyHttp::Request(const char* url, const char* body, const char* method, const char* contentType,
                     const char* extraHeaders) {
    m_response.Empty();
    // The arguments replace the members' initial values: a null method becomes empty, which
    // SendRequest sends as GET, not as the initial "POST".
    m_method = method ? method : "";
    m_extraHeaders = extraHeaders ? extraHeaders : "";
    m_contentType = contentType ? contentType : "";
    if (!Connect(url)) return FALSE;
    return SendRequest(body, m_response);
}

void MyHttp::Disconnect() {
    m_connected = FALSE;
    m_host.Empty();
}

void MyHttp::Close() {
    m_connected = FALSE;
    m_session.reset();
    m_host.Empty();
    m_path.Empty();
}
