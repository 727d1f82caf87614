#include "store/ixrechnungclient.h"

#include "core/messageboxsink.h"
#include "store/storetexts.h"

namespace {
constexpr UINT kNoServiceText = 2995;
constexpr UINT kMbIconInformation = 0x40;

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

std::unique_ptr<IXRechnungClient> CreateXRechnungClient() {
    return Factory() ? Factory()() : nullptr;
}

bool XRechnungServiceSet() {
    const std::unique_ptr<IXRechnungClient> client = CreateXRechnungClient();
    return client && client->HasService();
}

void SayXRechnungServiceMissing() {
    ShowMessageBoxThroughSink(
        StoreText(kNoServiceText,
                  "<h1>E-Rechnung nicht \xFC"
                  "bernommen</h1><br><br>E-Rechnungen (XRechnung, ZUGFeRD) liest das Programm \xFC"
                  "ber den E-Rechnungsdienst, und dessen Adresse ist nicht eingestellt. Tragen Sie "
                  "die Adresse unter <b>Einstellungen</b>, <b>E-Rechnung</b> ein; danach l\xE4sst "
                  "sich die E-Rechnung \xFC"
                  "bernehmen."),
        kMbIconInformation);
}

bool XRechnungServiceSetOrSaySo() {
    if (XRechnungServiceSet()) return true;
    SayXRechnungServiceMissing();
    return false;
}
