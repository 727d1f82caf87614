/*
 * Sets the service host, then the client factory, because each client copies the address when
 * built.
 */
#include "intake/xrechnungservice.h"

#include "store/stammdaten.h"
#include "intake/xrechnungclient.h"

void RegisterXRechnungService() {
    SetXRechnungServiceHost(CStammdaten().GetXRechnungService());
    SetXRechnungClientFactory([] { return std::make_unique<XRechnungClient>(); });
}
