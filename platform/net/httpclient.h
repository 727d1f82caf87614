// The transport under the program's HTTP client: one request at a time over one libcurl easy
// handle, which keeps its connection for the next request to the same host. Invariants:
// 1. TLS is used exactly when the target says so; peer certificate and host name are always
//    checked (a test trusts its own CA through HttpLimits::caFile, never by switching checks off).
// 2. Only http and https are spoken, also after a redirect.
// 3. A redirect is followed only to the same host (any port) and never from https to http;
//    any other redirect fails with ERROR_WINHTTP_REDIRECT_FAILED and leaves its status.
// 4. An answer larger than HttpLimits::maxAnswerBytes fails; so does a connect that takes
//    longer than connectTimeoutMs and a transfer that moves no byte for lowSpeedSeconds.
// 5. Header lines are sent as given after a check: no CR or LF inside a line, a name before
//    a ":" (otherwise nothing is sent and the error is ERROR_WINHTTP_INVALID_HEADER).
// 6. Failures carry the WinHTTP error numbers the callers know (see below); nothing is logged.
// 7. With a receiver, the body of a 200 answer streams to it chunk by chunk (never held whole);
//    other answers are collected as usual. Its progress callback runs during the transfer
//    and stops it by returning false (ERROR_WINHTTP_OPERATION_CANCELLED); a total time-out
//    (HttpLimits::totalTimeoutMs) ends any transfer that takes longer.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum : DWORD {
    ERROR_WINHTTP_TIMEOUT = 12002,
    ERROR_WINHTTP_OPERATION_CANCELLED = 12017,
    ERROR_WINHTTP_INTERNAL_ERROR = 12004,
    ERROR_WINHTTP_INVALID_URL = 12005,
    ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006,
    ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007,
    ERROR_WINHTTP_CANNOT_CONNECT = 12029,
    ERROR_WINHTTP_CONNECTION_ERROR = 12030,
    ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152,
    ERROR_WINHTTP_INVALID_HEADER = 12153,
    ERROR_WINHTTP_REDIRECT_FAILED = 12156,
    ERROR_WINHTTP_SECURE_FAILURE = 12175,
};

namespace platform {

struct HttpLimits {
    long connectTimeoutMs = 60000;
    // A transfer (sending or receiving) that moves no byte for this long fails as a time-out.
    long lowSpeedSeconds = 30;
    // The whole exchange, connect to last byte (0: no limit).
    long totalTimeoutMs = 0;
    size_t maxAnswerBytes = size_t(100) * 1024 * 1024;
    int maxRedirects = 10;
    // A PEM file of CAs to trust instead of the system's store; empty for the system's store
    // (the file SSL_CERT_FILE names when that is set, as for OpenSSL's own connections).
    std::string caFile;
};

// The limits new clients start with (process-wide; tests lower them).
HttpLimits GetDefaultHttpLimits();
void SetDefaultHttpLimits(const HttpLimits& limits);

struct HttpTarget {
    bool secure = false;
    std::string host;
    unsigned port = 0;
    // Resource path and query without the leading "/", as UTF-8; unsafe bytes are escaped here.
    std::string path;
};

struct HttpResult {
    unsigned status = 0; // 0 when no status line could be read
    std::string answer;  // the body as received, all of it
    DWORD error = 0;     // 0 on success, else one of the codes above (or ERROR_NOT_ENOUGH_MEMORY)
};

// True for a host name we can put into a URL unchanged: letters, digits, ".", "-" and "_".
bool IsPlainHostName(const std::string& host);
// The request URL of a target ("https://host:port/path"), with unsafe path bytes escaped.
std::string BuildUrl(const HttpTarget& target);

// Where a streamed answer goes (invariant 7); both run on the thread of Perform.
struct HttpReceiver {
    // Takes a chunk of a 200 answer's body; false fails the transfer.
    std::function<bool(const char* data, size_t size)> write;
    // Bytes received and expected (0 when unknown); false cancels.
    std::function<bool(uint64_t received, uint64_t expected)> progress;
};

class HttpClient {
public:
    explicit HttpClient(const std::string& userAgent);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    bool IsValid() const;
    void SetLimits(const HttpLimits& limits) { m_limits = limits; }
    const HttpLimits& GetLimits() const { return m_limits; }

    // Sends one request and reads the whole answer. True when a status line came back and no
    // step failed (whatever the status); the result tells status, body and error either way.
    bool Perform(const HttpTarget& target, const std::string& method,
                 const std::vector<std::string>& headerLines, const std::string& body, HttpResult* result,
                 HttpReceiver* receiver = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    HttpLimits m_limits;
};

} // namespace platform
