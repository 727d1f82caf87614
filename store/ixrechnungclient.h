// The e-invoice service as the import sees it: a client that sends a document or an XML text
// to the service and keeps its JSON answer. Invariants:
// 1. The import reaches the service only through IXRechnungClient, made by the registered
//    factory; the intake layer registers the real client at start-up, tests their own.
// 2. Without a registered factory there is no client (null) and the import fails.
// 3. XRechnungServiceSet tells beforehand whether an import can reach a service at all: a
//    factory is registered and its client knows an address (the program ships without one).
// 4. An e-invoice that cannot be read because no service is set is no dead end, on every road
//    into it: the invoice dialog keeps its document for typing the invoice by hand, the
//    inbox's take-over leaves its mail in the inbox. Either way SayXRechnungServiceMissing
//    tells the user why and where the address is set, in the words that fit what was kept.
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
    // Whether the client knows where the service is.
    virtual bool HasService() const { return true; }
};

using XRechnungClientFactory = std::function<std::unique_ptr<IXRechnungClient>()>;
// Registers the factory of the clients the import uses; returns the previous one.
XRechnungClientFactory SetXRechnungClientFactory(XRechnungClientFactory factory);
std::unique_ptr<IXRechnungClient> CreateXRechnungClient();
// Invariant 3.
bool XRechnungServiceSet();
// What stayed of e-invoices that were not read for want of a service (invariant 4).
enum class EInvoiceUnread {
    kDocumentKept, // the invoice dialog keeps the document for typing by hand
    kMailsLeft,    // the inbox's take-over left the mails in the inbox
};
// Says that the e-invoice service's address is not set, what stayed and where the address is
// set (invariant 4).
void SayXRechnungServiceMissing(EInvoiceUnread what);
