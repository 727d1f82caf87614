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
