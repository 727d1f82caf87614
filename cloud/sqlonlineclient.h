// CSqlOnlineClient: the client of the online data service, a line protocol in HTTPS POST
// bodies. Invariants:
// 1. A request is framed as "count==%010lu\n" with the byte length of the whole framed text
//    (body + 18), then the body of key==value lines; every value passes SqlEscapeValue, so a
//    value never holds a line break or "=".
// 2. The service is reached only over HTTPS with the certificate checked: an address with any
//    scheme other than "https" is refused before anything is sent (an address without a
//    scheme is opened secure).
// 3. The password hash never reaches a file in the clear: the protocol log and "lastreply.txt"
//    carry "ppppp" in place of every "pw==" value and of the stored hash.
// 4. A reply that maps to code 0 or 10 is repeated once, but never for an insert command, and
//    an insert whose exchange failed after it was sent is not sent again without the user's
//    answer: a repeat could store its rows twice.
// 5. The same error code is shown once until 15 seconds pass without errors.
#pragma once

#include "core/myhttp.h"

#include <functional>
#include <string_view>
#include <vector>

class CSqlRowSet;
class CSqlItem;

class CSqlOnlineClient {
public:
    static constexpr int kProtocolVersion = 2;
    static constexpr UINT kGiveUpMessage = 0x0400 + 107; // WM_USER + 107, posted to the main window

    CSqlOnlineClient();

    void Reset();
    bool Execute(const CString& address, const CString& body, CSqlRowSet& rows, bool isRetry);
    bool Login(const CString& user, const CString& passwordHash, CSqlItem& account);
    int ParseReply(CString reply, CSqlRowSet& rows);
    CString GetErrorText(bool plain) const;
    void ShowError();
    int LogHttpError(MyHttp& http);
    // What the logs and "lastreply.txt" show of a text: the password replaced (invariant 3).
    CString MaskPassword(const CString& text) const;

    int m_log = 0;
    MyHttp m_http;
    CString m_user;
    CString m_passwordHash;
    int m_quiet = 1;
    int m_online = 0;
    int m_saveCacheOnGiveUp = 0;
    int m_disabled = 0;
    int32_t m_resultCode = 0;
    CString m_errorText;
    int32_t m_protocolVersion = kProtocolVersion;
    // Writes the cloud account's table caches when the service is given up (set by the
    // account when it exists); true when they were written.
    std::function<bool()> m_saveCaches;
};

// The process-wide client, built once (Reset runs on construction).
CSqlOnlineClient& InitSqlOnlineClient();
CSqlOnlineClient& GetSqlOnlineClient();
// Whether the process-wide client is online (its online flag), built first when it is not yet.
bool IsSqlOnlineClientOnline();

// The login address (no scheme: the client always opens it secure) and the secure switch,
// both set by the application at start.
void SetSqlLoginAddress(const CString& address);
CString GetSqlLoginAddress();
// The login address of an edition: the partner's host for editions above 1, else the maker's.
CString MakeSqlLoginAddress(int edition);
void SetSqlSecure(int secure);
int GetSqlSecure();

// The framed request text of a body (invariant 1).
CString FrameSqlRequest(const CString& body);
// Service result -> client code (table of the protocol).
int MapSqlServiceResult(int result);
CString SqlEscapeValue(const CString& text);
// Appends the text and a line feed to "sqlprot.txt" in the current folder.
void SqlProtocolLog(const CString& text);
int PopBackInt(std::vector<int>& values);
// The last completed exchange's code and the time of the last shown error (tests reset them).
void ResetSqlErrorMemory();
int GetSqlLastCode();
