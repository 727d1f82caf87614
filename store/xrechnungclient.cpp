/*
 * Encodes a file or an XML text as Base64, posts it as JSON and keeps either the parsed answer or
 * an error text. Both parse methods end in Post, which drops the previous result first, so an old
 * answer never survives a failed call. Clients are made by a replaceable process-wide factory.
 */
#include "store/xrechnungclient.h"

#include "core/bytearray.h"
#include "core/myhttp.h"

namespace {
// A function-local static is built at the first call, so a factory can be registered while other
// statics are still being constructed.
XRechnungClientFactory& Factory() {
    static XRechnungClientFactory factory;
    return factory;
}
} // namespace

XRechnungClientFactory SetXRechnungClientFactory(XRechnungClientFactory factory) {
    XRechnungClientFactory previous = Factory();
    Factory() = std::move(factory);
    return previous;
}

// Gives null while no factory is registered, so callers must check the result.
std::unique_ptr<IXRechnungClient> CreateXRechnungClient() {
    return Factory() ? Factory()() : nullptr;
}

bool XRechnungClient::ParseFile(const char* path) {
    ByteArray bytes;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) || !bytes.ReadFile(file)) {
        m_error.Format("Datei nicht lesbar: %s", path);
        m_answer.Clear();
        return false;
    }
    return Post(bytes.Base64Encode(), true);
}

bool XRechnungClient::ParseXmlText(const char* xml) {
    ByteArray bytes;
    bytes.FromString(CString(xml ? xml : ""));
    return Post(bytes.Base64Encode(), false);
}

bool XRechnungClient::Post(const CString& data64, bool pdf) {
    m_answer.Clear();
    m_error.Empty();
    // Cutting trailing slashes keeps the joined path single-slashed: a base ending in "host//"
    // becomes "host/parse".
    CString url = m_url;
    while (url.GetLength() > 0 && url[url.GetLength() - 1] == '/') url = url.Left(url.GetLength() - 1);
    url += "/parse";
    // Base64 contains no quotes or backslashes, so data64 can go into the JSON string without
    // escaping.
    CString body = "{\"data64\":\"" + data64 + "\",\"pdf\":" + (pdf ? "true" : "false") + "}";
    MyHttp http;
    const bool secure = url.Left(8).CompareNoCase("https://") == 0;
    if (!http.Open(secure) || !http.Request(url, body, "POST", "application/json", "")) {
        m_error.Format("Keine Antwort vom Dienst (Status %lu, Fehler %lu)", (unsigned long)http.GetStatus(),
                       (unsigned long)http.GetLastErrorCode());
        return false;
    }
    if (http.GetStatus() != 200) {
        m_error.Format("Dienst antwortet mit Status %lu", (unsigned long)http.GetStatus());
        return false;
    }
    if (!m_answer.ParseUtf8(http.GetResponseText())) {
        m_answer.Clear();
        m_error = "Antwort des Dienstes ist kein JSON";
        return false;
    }
    return true;
}
