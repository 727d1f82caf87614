// The e-invoice service client: posts {"data64": Base64 of the document, "pdf": bool} to the
// service's "/parse" address and keeps the JSON answer. Invariants:
// 1. A call succeeds only when the service answers with status 200 and a JSON body; anything
//    else keeps an error text for the log and an empty answer.
// 2. The import reaches the service only through IXRechnungClient, made by the registered
//    factory, so tests and the intake layer can put their own client in.
#pragma once

#include "core/xjsonvalue.h"

#include <functional>
#include <memory>

class IXRechnungClient {
public:
    virtual ~IXRechnungClient() = default;
    virtual bool ParseFile(const char* path) = 0;
    virtual bool ParseXmlText(const char* xml) = 0;
    virtual const XJsonValue& GetAnswer() const = 0;
};

class XRechnungClient : public IXRechnungClient {
public:
    // serviceUrl: the service's base address; "/parse" is appended.
    explicit XRechnungClient(const char* serviceUrl) : m_url(serviceUrl) {}
    bool ParseFile(const char* path) override;
    bool ParseXmlText(const char* xml) override;
    const XJsonValue& GetAnswer() const override { return m_answer; }
    const CString& GetErrorText() const { return m_error; }

private:
    bool Post(const CString& data64, bool pdf);
    CString m_url;
    XJsonValue m_answer;
    CString m_error;
};

using XRechnungClientFactory = std::function<std::unique_ptr<IXRechnungClient>()>;
// Registers the factory of the clients the import uses; returns the previous one.
XRechnungClientFactory SetXRechnungClientFactory(XRechnungClientFactory factory);
std::unique_ptr<IXRechnungClient> CreateXRechnungClient();
