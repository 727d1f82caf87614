// The e-invoice service client: posts {"data64": Base64 of the document, "pdf": bool} to the
// service's parse address and keeps the JSON answer, the HTTP status and an error text.
// The import reaches it through store/ixrechnungclient.h. Invariants:
// 1. A call succeeds only when the service answers with status 200; the answer is kept as
//    parsed (empty when it is no JSON). Any other status fails with the answer's "error" text.
// 2. The service address is the host address from the setting "XRechnungService" plus
//    "/rest"; the parse address adds "/parse". The program ships without an address, and an
//    address that is not https is refused before anything is sent.
// 3. No answer at all (the service cannot be reached) is status 500 with "open http failed".
// 4. Every request and answer goes into "xrechnung.log.txt" in the program folder, with the
//    values of "data64" and "pdf" replaced by "...(n Bytes)...", so no document and no payload
//    reaches the log. A log beyond 1 MB is moved to "xrechnung.log.old.txt" (replacing the one
//    before) and a new one started. A log that cannot be written drops the entry.
#pragma once

#include "store/ixrechnungclient.h"

class XRechnungClient : public IXRechnungClient {
public:
    static constexpr ULONGLONG kLogLimit = 1024 * 1024;

    // Uses the process-wide service address.
    XRechnungClient();
    // serviceUrl: the service address; "/parse" is appended.
    explicit XRechnungClient(const char* serviceUrl) : m_url(serviceUrl) {}
    bool ParseFile(const char* path) override;
    bool ParseXmlText(const char* xml) override;
    const XJsonValue& GetAnswer() const override { return m_answer; }
    bool HasService() const override { return !m_url.IsEmpty(); }
    const CString& GetErrorText() const { return m_error; }
    int GetStatus() const { return m_status; }
    // Sends the header "apikey:" with the key when it is not empty (the program sets none).
    void SetApiKey(const char* key) { m_apiKey = key; }

    // Posts value as JSON to url; on return value holds the parsed answer.
    bool PostJson(const char* url, XJsonValue& value);
    void WriteLog(const char* entry);

private:
    bool Post(const CString& data64, bool pdf);
    CString m_url;
    CString m_apiKey;
    int m_status = 0;
    CString m_error;
    XJsonValue m_answer;
};

// The log text of an entry: the values of "data64" and "pdf" replaced by "...(n Bytes)...".
CString MaskXRechnungLogEntry(const char* entry);

// The process-wide service address ("<host>/rest"; empty when no host is set).
void SetXRechnungServiceHost(const char* host);
CString GetXRechnungServiceAddress();
CString GetParseUrl();
