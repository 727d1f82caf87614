/*
 * Keeps the one factory from which e-invoice clients are made and shows the message for a service
 * without an address. CreateXRechnungClient asks the registered factory anew on each call, and
 * XRechnungServiceSet makes a client just to question it and drops it again.
 * SayXRechnungServiceMissing uses neither; it only chooses a text and passes it to the message box
 * sink.
 */
#include "store/ixrechnungclient.h"

#include "core/messageboxsink.h"
#include "store/storetexts.h"

namespace {
constexpr UINT kDocumentKeptText = 2995, kMailsLeftText = 2930;
constexpr UINT kMbIconInformation = 0x40;

XRechnungClientFactory& Factory() {
    // Built on first use, so registration does not depend on the order in which static objects are
    // initialised.
    static XRechnungClientFactory factory;
    return factory;
}
} // namespace

XRechnungClientFactory SetXRechnungClientFactory(XRechnungClientFactory factory) {
    XRechnungClientFactory previous = Factory();
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<IXRechnungClient> CreateXRechnungClient() {
    // Calling an empty std::function would throw, hence the test. A factory may itself return
    // null, so callers check the pointer.
    return Factory() ? Factory()() : nullptr;
}

bool XRechnungServiceSet() {
    const std::unique_ptr<IXRechnungClient> client = CreateXRechnungClient();
    return client && client->HasService();
}

void SayXRechnungServiceMissing(EInvoiceUnread what) {
    const bool kept = what == EInvoiceUnread::kDocumentKept;
    // The literals are split after \xFC and \xF6 because a hex escape would otherwise swallow the
    // letters b and f that follow.
    const CString text =
        kept ? StoreText(kDocumentKeptText,
                         "<h1>E-Rechnung nicht gelesen</h1><br><br>Die E-Rechnung (XRechnung, ZUGFeRD) in "
                         "diesem Dokument konnte nicht gelesen werden: E-Rechnungen liest das Programm \xFC"
                         "ber den E-Rechnungsdienst, und dessen Adresse ist nicht eingestellt. Das Dokument "
                         "bleibt bei der Rechnung; bitte geben Sie die Rechnungsdaten von Hand ein. Die "
                         "Adresse des Dienstes tragen Sie unter <b>Einstellungen</b>, <b>E-Rechnungen</b> "
                         "ein.")
             : StoreText(kMailsLeftText,
                         "<h1>E-Rechnungen nicht \xFC"
                         "bernommen</h1><br><br>E-Rechnungen (XRechnung, ZUGFeRD) liest das Programm \xFC"
                         "ber den E-Rechnungsdienst, und dessen Adresse ist nicht eingestellt; Nachrichten "
                         "mit E-Rechnungen bleiben daher im Postzulauf. Tragen Sie die Adresse unter "
                         "<b>Einstellungen</b>, <b>E-Rechnungen</b> ein, oder \xF6"
                         "ffnen Sie eine solche Nachricht mit einem Doppelklick und geben Sie die "
                         "Rechnungsdaten von Hand ein.");
    ShowMessageBoxThroughSink(text, kMbIconInformation);
}
