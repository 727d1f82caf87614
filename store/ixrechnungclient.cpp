#include "store/ixrechnungclient.h"

namespace {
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
