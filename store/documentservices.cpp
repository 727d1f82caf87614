/*
 * Keeps one program-wide services pointer without owning it; setting returns the previous one for
 * restoring.
 */
#include "store/documentservices.h"

namespace {
IDocumentServices* g_services = nullptr;
}

IDocumentServices* SetDocumentServices(IDocumentServices* services) {
    IDocumentServices* previous = g_services;
    g_services = services;
    return previous;
}

IDocumentServices* GetDocumentServices() {
    return g_services;
}
