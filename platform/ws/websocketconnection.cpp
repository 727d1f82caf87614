/*
 * Forwards each call on a connection to a session object that a separately loaded library creates.
 * The first Open() finds the library, asks its entry point for a session and keeps that session
 * for later calls, including further Opens. Until a session exists, the other operations simply
 * return false, and LastError() gives the text stored here.
 */
#include "platform/ws/websocketconnection.h"

#include "platform/net/httpclient.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lazylibrary.h"
#include "platform/sys/programmodule.h"
#include "platform/ws/websocketmodule.h"

// The module's file in the build tree (the test programs' only way to it).
#ifndef ZULAUF_WS_MODULE_BUILT
#define ZULAUF_WS_MODULE_BUILT ""
#endif

namespace platform {
namespace {

const char kNoModule[] = "the WebSocket module cannot be loaded";

// The module's entry point, looked up once; null when the module is missing.
WebSocketModuleEntry ModuleEntry() {
    // These statics are initialised once per process, in this order, each from the one before. A
    // failed lookup is kept too: later Opens get the same null without another search.
    static const std::string path =
        FindProgramModule(ToFsPath(ExecutableFolder()), kWebSocketModuleFile, ZULAUF_WS_MODULE_BUILT);
    static LazyLibrary library(path.c_str());
    static const WebSocketModuleEntry entry = library.Get<WebSocketModuleEntry>(kWebSocketModuleEntry);
    return entry;
}

} // namespace

// The session is made by the module at the first Open: a connection that never opens loads
// nothing.
struct WebSocketConnection::Impl {
    std::unique_ptr<WebSocketSession> session;
    std::string error;
};

WebSocketConnection::WebSocketConnection() : m_impl(std::make_unique<Impl>()) {}

WebSocketConnection::~WebSocketConnection() = default;

bool WebSocketConnection::Open(const WebSocketTarget& target, int timeoutMs,
                               const std::atomic<bool>* cancel) {
    Impl& d = *m_impl;
    if (!d.session) {
        const WebSocketModuleEntry entry = ModuleEntry();
        // A missing module and one that refuses the version both leave session null and end in the
        // same error. Impl owns the session and deletes it through its virtual destructor.
        d.session.reset(entry ? entry(kWebSocketModuleVersion) : nullptr);
        if (!d.session) {
            d.error = kNoModule;
            return false;
        }
    }
    // The CA file is read from the limits at each Open, so a change there applies from the next
    // one.
    return d.session->Open(target, GetDefaultHttpLimits().caFile, timeoutMs, cancel);
}

bool WebSocketConnection::IsConnected() const {
    return m_impl->session && m_impl->session->IsConnected();
}

std::string WebSocketConnection::LastError() const {
    // Once a session exists only its own text counts, so an earlier load error no longer shows.
    return m_impl->session ? m_impl->session->LastError() : m_impl->error;
}

bool WebSocketConnection::PollDataAvailable(int waitMs) {
    return m_impl->session && m_impl->session->PollDataAvailable(waitMs);
}

bool WebSocketConnection::ReadText(std::string& text) {
    return m_impl->session && m_impl->session->ReadText(text);
}

bool WebSocketConnection::SendText(const std::string& text) {
    return m_impl->session && m_impl->session->SendText(text);
}

bool WebSocketConnection::SendPing(const std::string& payload) {
    return m_impl->session && m_impl->session->SendPing(payload);
}

bool WebSocketConnection::Close(int status, const std::string& reason, int waitMs) {
    return m_impl->session && m_impl->session->Close(status, reason, waitMs);
}

} // namespace platform
