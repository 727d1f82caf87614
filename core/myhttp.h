// MyHttp: the program's synchronous HTTP client: one request with a text body, the whole
// answer as text. Invariants:
// 1. States: no session (constructed, Close) -> session (Open) -> connection (Connect); every
//    Open starts a fresh session, every Connect a fresh connection; a request lives only
//    inside one SendRequest.
// 2. TLS is used exactly when the URL's scheme is "https"; "http" means plain text; a URL
//    without a scheme follows the flag given to Open; any other scheme is refused by Connect.
//    Only that leading scheme is cut from the URL, never text further on.
// 3. SendRequest succeeds only when a status line was read and the status is below 400; a
//    missing status is a failure. Status, last error, elapsed time and the response describe
//    the last request until the next one starts.
// 4. The content type and every extra header line are checked: a CR or LF inside a line
//    refuses the request before anything is sent (last error ERROR_WINHTTP_INVALID_HEADER).
// 5. The response text ends before the first zero byte of the answer; answers above the
//    transport's cap (100 MB) fail. Nothing about a request is logged here.
#pragma once

#include "platform/mfc/afx.h"

#include <memory>

namespace platform {
class HttpClient;
}

class MyHttp {
public:
    MyHttp();
    virtual ~MyHttp();
    MyHttp(const MyHttp&) = delete;
    MyHttp& operator=(const MyHttp&) = delete;

    BOOL Open(BOOL secure);
    BOOL Connect(const char* url);
    BOOL SendRequest(const char* body, CString& response);
    BOOL Request(const char* url, const char* body, const char* method, const char* contentType,
                 const char* extraHeaders);
    CString GetResponseText() const { return m_response; }
    void Disconnect();
    void Close();

    DWORD GetStatus() const { return m_status; }
    DWORD GetLastErrorCode() const { return m_lastError; }
    DWORD GetElapsed() const { return m_elapsed; }
    const CString& GetHost() const { return m_host; }
    const CString& GetPath() const { return m_path; }
    WORD GetPort() const { return m_port; }
    // Whether the open connection uses TLS (decided by the URL's scheme).
    BOOL IsConnectionSecure() const { return m_connectionSecure; }

    std::unique_ptr<platform::HttpClient> m_session;
    BOOL m_connected = FALSE;
    CString m_host;
    CString m_path;
    DWORD m_status = 0;
    DWORD m_lastError = 0;
    DWORD m_elapsed = 0;
    BOOL m_secure = FALSE;
    CString m_contentType = "text/html charset=utf-8";
    CString m_method = "POST";
    CString m_extraHeaders;
    CString m_response;

private:
    WORD m_port = 0;
    BOOL m_connectionSecure = FALSE;
};
