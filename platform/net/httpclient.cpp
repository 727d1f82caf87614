/*
 * Sends HTTP requests through one libcurl handle per client and reports failures as Windows error
 * codes. Perform checks host, method and headers before anything is sent, then calls SendOnce for
 * the request and again for each redirect it accepts. During a transfer libcurl calls back into
 * WriteBody and OnTransferProgress, which share a BodySink with SendOnce; its flags tell
 * afterwards why a transfer was stopped. The default limits are shared by the process under a
 * mutex, and a client copies them when it is constructed.
 */
#include "platform/net/httpclient.h"

#include "platform/sys/lasterror.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace platform {
namespace {

// Guards g_defaultLimits, which is copied in and out whole so that no caller sees a half-written
// set.
std::mutex g_limitsMutex;
HttpLimits g_defaultLimits;

// The CAs of the system's store: the bundle OpenSSL's SSL_CERT_FILE names when it is set (as the
// mail connections take it), else libcurl's own (empty).
std::string SystemCaFile() {
    const char* file = std::getenv("SSL_CERT_FILE");
    return file && *file ? file : std::string();
}

void GlobalInit() {
    // Clients may be constructed on several threads; the flag lets one of them initialise libcurl
    // while the others wait for it to finish.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the body and stops the transfer once the cap is passed.
struct BodySink {
    std::string* out = nullptr;
    size_t cap = 0;
    // Set when the cap stops the transfer. libcurl reports a plain write error for that and for a
    // refusing receiver alike, and this flag lets MapCurlError tell them apart.
    bool overflow = false;
    CURL* curl = nullptr;
    HttpReceiver* receiver = nullptr;
    // Set when the progress callback asks to stop; SendOnce then reports a cancellation whatever
    // code libcurl returned.
    bool cancelled = false;
};

// Returning anything but the number of bytes offered makes libcurl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    size_t len = size * count;
    if (sink->receiver && sink->receiver->write) {
        long status = 0;
        curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
        // A receiver gets the body of a 200 answer only. Bodies of redirects and error answers
        // fall through to the answer string, so they never mix with the receiver's data.
        if (status == 200) return sink->receiver->write(data, len) ? len : 0;
    }
    // Written as a subtraction so that the sum cannot wrap. With a cap of 100 and 80 bytes held,
    // 20 more pass (80 > 80 is false) and fill it exactly, while 30 more stop the transfer (80 >
    // 70).
    if (len > sink->cap || sink->out->size() > sink->cap - len) {
        sink->overflow = true;
        return 0; // makes curl fail the transfer with a write error
    }
    sink->out->append(data, len);
    return len;
}

// Installed only when the receiver has a progress function, so the call needs no null test.
// libcurl passes 0 as the expected size while it does not know it. A nonzero return aborts the
// transfer.
int OnTransferProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* sink = static_cast<BodySink*>(user);
    if (!sink->receiver->progress(uint64_t(received), uint64_t(expected))) {
        sink->cancelled = true;
        return 1;
    }
    return 0;
}

DWORD MapCurlError(CURLcode code, bool overflow) {
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_WINHTTP_OPERATION_CANCELLED;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_WINHTTP_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return ERROR_WINHTTP_CONNECTION_ERROR;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
        return ERROR_WINHTTP_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_OUT_OF_MEMORY:
    // An announced length above the limit gives the same error as a body that outgrows the cap in
    // WriteBody, so callers see one code for an answer that is too big.
    case CURLE_FILESIZE_EXCEEDED:
        return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_WRITE_ERROR:
        return overflow ? DWORD(ERROR_NOT_ENOUGH_MEMORY) : DWORD(ERROR_WINHTTP_INTERNAL_ERROR);
    default:
        return ERROR_WINHTTP_INTERNAL_ERROR;
    }
}

bool IsTokenChar(unsigned char c) {
    // The range test comes first and also keeps NUL away from strchr, which would match it against
    // the string's terminator.
    return c > 0x20 && c < 0x7F && !std::strchr("()<>@,;:\\\"/[]?={}", c);
}

bool IsToken(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!IsTokenChar(c)) return false;
    return true;
}

// "Name: value" with a token as name and no CR or LF anywhere (no header can be smuggled in).
bool IsSafeHeaderLine(const std::string& line) {
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    // "X-Id: 7" passes; "X Id: 7" fails for the space in its name and ": 7" for its empty name.
    size_t colon = line.find(':');
    return colon != std::string::npos && IsToken(line.substr(0, colon));
}

// Other 3xx codes, such as 304, count as final answers and go back to the caller.
bool IsRedirectStatus(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A part the address does not have comes back as an empty string. libcurl allocates the text, so
// it is copied and then released with curl_free.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string result = text;
    curl_free(text);
    return result;
}

// Reads an absolute redirect address into a target; false for anything but http(s).
bool ParseRedirect(const char* location, HttpTarget* next) {
    CURLU* url = curl_url();
    if (!url) return false;
    bool ok = curl_url_set(url, CURLUPART_URL, location, 0) == CURLUE_OK;
    std::string scheme = ok ? UrlPart(url, CURLUPART_SCHEME) : "";
    ok = ok && (scheme == "http" || scheme == "https");
    if (ok) {
        next->secure = scheme == "https";
        next->host = UrlPart(url, CURLUPART_HOST);
        // With this flag libcurl supplies the scheme's port when the address names none, for
        // example 443 for https.
        next->port = unsigned(std::atoi(UrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str()));
        std::string path = UrlPart(url, CURLUPART_PATH);
        std::string query = UrlPart(url, CURLUPART_QUERY);
        // BuildUrl adds the slash itself, so the leading one is dropped here. A path "/a/b" with
        // the query "x=1" becomes "a/b?x=1".
        next->path = path.empty() || path[0] != '/' ? path : path.substr(1);
        if (!query.empty()) next->path += "?" + query;
    }
    curl_url_cleanup(url);
    return ok;
}

// Same host (any port), and once on TLS never back to plain text.
bool RedirectAllowed(const HttpTarget& first, const HttpTarget& current, const HttpTarget& next) {
    // The host is compared with the first target, the encryption with the current one. After a hop
    // from http to https, a further hop back to http is therefore refused.
    if (strcasecmp(first.host.c_str(), next.host.c_str()) != 0) return false;
    return !(current.secure && !next.secure);
}

} // namespace

HttpLimits GetDefaultHttpLimits() {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_defaultLimits;
}

void SetDefaultHttpLimits(const HttpLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_defaultLimits = limits;
}

// Letters, digits, dot, hyphen and underscore only. Characters such as ':', '/' and '@' would let
// the host change other parts of the address BuildUrl puts together; bracketed IPv6 addresses are
// refused for the same reason.
bool IsPlainHostName(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string BuildUrl(const HttpTarget& target) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = target.secure ? "https://" : "http://";
    url += target.host;
    // Port 0 means the scheme's default and is left out of the address.
    if (target.port) url += ":" + std::to_string(target.port);
    url += "/";
    for (unsigned char c : target.path) {
        // Escapes what may not stand in an address, byte by byte: a space (0x20) becomes "%20".
        // '#' is escaped because it would start a fragment. '%' and '?' pass unchanged, so a path
        // that is already escaped is not escaped twice and a query stays a query.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c)) {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        } else {
            url += char(c);
        }
    }
    return url;
}

// Holds the handle that is reused between requests, so one client must not run two requests at the
// same time. The user agent is kept here because SendOnce resets the handle's options and has to
// set it again.
struct HttpClient::Impl {
    CURL* curl = nullptr;
    std::string userAgent;

    // One exchange without following redirects.
    bool SendOnce(const HttpLimits& limits, const HttpTarget& target, const std::string& method,
                  const std::vector<std::string>& headerLines, const std::string& body, HttpResult* result,
                  HttpReceiver* receiver);
};

bool HttpClient::Impl::SendOnce(const HttpLimits& limits, const HttpTarget& target, const std::string& method,
                                const std::vector<std::string>& headerLines, const std::string& body,
                                HttpResult* result, HttpReceiver* receiver) {
    result->status = 0;
    result->answer.clear();
    result->error = 0;
    curl_easy_reset(curl); // keeps the open connection for the next request
    std::string url = BuildUrl(target);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay off in libcurl because Perform checks the new address before following it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name; the option above checks the chain that
    // signed it.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets the lowest version accepted; newer ones can still be negotiated.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const std::string caFile = limits.caFile.empty() ? SystemCaFile() : limits.caFile;
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // Together with the next option: a transfer slower than one byte per second for
    // lowSpeedSeconds ends as a timeout. This catches a stalled server even when no total timeout
    // is set.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxAnswerBytes));
    if (limits.totalTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Lives on the stack, which is enough because curl_easy_perform returns only when the transfer
    // is over.
    BodySink sink{&result->answer, limits.maxAnswerBytes, false, curl, receiver, false};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (receiver && receiver->progress) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
        // libcurl does not call the progress function unless this is switched off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    // The method decides how libcurl is set up. GET and HEAD without a body have options of their
    // own, and other bodiless methods such as DELETE just replace the request word. POST, PUT,
    // PATCH and anything with a body take the last branch.
    if (method == "GET" && body.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD" && body.empty()) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (body.empty() && method != "POST" && method != "PUT" && method != "PATCH") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        // The body goes out with its length, also when it is empty ("Content-Length: 0").
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends. The size set before it lets the body contain NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        // Setting the fields turns the request into a POST, so any other method has to put its own
        // name back.
        if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // No headers of curl's own beyond what the request needs: no "Accept", no "Expect".
    curl_slist* headers = curl_slist_append(nullptr, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    // The caller's lines follow. libcurl reads the list during the transfer, so it is freed only
    // after curl_easy_perform.
    for (const std::string& line : headerLines) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    long status = 0;
    // Read before the error check, so a failed transfer still shows the status if one had arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result->status = status > 0 ? unsigned(status) : 0;
    if (code != CURLE_OK) {
        result->error =
            sink.cancelled ? DWORD(ERROR_WINHTTP_OPERATION_CANCELLED) : MapCurlError(code, sink.overflow);
        return false;
    }
    if (result->status == 0) {
        result->error = ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
        return false;
    }
    return true;
}

HttpClient::HttpClient(const std::string& userAgent) : m_impl(std::make_unique<Impl>()) {
    GlobalInit();
    m_impl->curl = curl_easy_init();
    m_impl->userAgent = userAgent;
    // Copied once; a later SetDefaultHttpLimits affects clients constructed after it, not this
    // one.
    m_limits = GetDefaultHttpLimits();
}

HttpClient::~HttpClient() {
    if (m_impl->curl) curl_easy_cleanup(m_impl->curl);
}

// False when libcurl could not be loaded or gave no handle. Perform then fails with an internal
// error instead of using it.
bool HttpClient::IsValid() const {
    return m_impl->curl != nullptr;
}

// True means an answer arrived, whatever its status, so a 404 also returns true. On false,
// result->error says why. The header lines go out again with each followed redirect.
bool HttpClient::Perform(const HttpTarget& target, const std::string& method,
                         const std::vector<std::string>& headerLines, const std::string& body,
                         HttpResult* result, HttpReceiver* receiver) {
    *result = HttpResult();
    if (!m_impl->curl) {
        result->error = ERROR_WINHTTP_INTERNAL_ERROR;
        return false;
    }
    if (!IsPlainHostName(target.host)) {
        result->error = ERROR_WINHTTP_INVALID_URL;
        return false;
    }
    if (!IsToken(method)) {
        result->error = ERROR_INVALID_PARAMETER;
        return false;
    }
    for (const std::string& line : headerLines) {
        if (!IsSafeHeaderLine(line)) {
            result->error = ERROR_WINHTTP_INVALID_HEADER;
            return false;
        }
    }
    HttpTarget current = target;
    std::string currentMethod = method;
    std::string currentBody = body;
    // With maxRedirects at 2, hops 0 and 1 may be followed and a redirect answering the third
    // request fails.
    for (int hops = 0;; ++hops) {
        if (!m_impl->SendOnce(m_limits, current, currentMethod, headerLines, currentBody, result, receiver))
            return false;
        if (!IsRedirectStatus(result->status)) return true;
        char* location = nullptr;
        // libcurl gives the address already made absolute. The text belongs to the handle, so it
        // is parsed before the next request and not freed here.
        curl_easy_getinfo(m_impl->curl, CURLINFO_REDIRECT_URL, &location);
        if (!location) return true; // a redirect status without an address is the answer itself
        HttpTarget next;
        if (hops >= m_limits.maxRedirects || !ParseRedirect(location, &next) ||
            !RedirectAllowed(target, current, next)) {
            result->error = ERROR_WINHTTP_REDIRECT_FAILED;
            return false;
        }
        // As browsers do: 303, and 301/302 after a POST, fetch the new address with GET.
        if (result->status == 303 ||
            ((result->status == 301 || result->status == 302) && currentMethod == "POST")) {
            // The body goes with the method. A 307 or 308, or a 301 after a PUT, repeats the
            // request with both unchanged.
            currentMethod = "GET";
            currentBody.clear();
        }
        current = next;
    }
}

} // namespace platform
