/*
 * Holds the one registered link in an atomic pointer, without owning it.
 */
#include "frame/cloudbarlink.h"

#include <atomic>

namespace {
std::atomic<ICloudBarLink*> g_link{nullptr};
} // namespace

void SetCloudBarLink(ICloudBarLink* link) {
    g_link = link;
}

ICloudBarLink* GetCloudBarLink() {
    return g_link;
}
