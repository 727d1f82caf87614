// The end request between copies of the program: every running copy listens on a local
// socket of its own, and a request carries a program id. Invariants:
// 1. The sockets live in one folder per user: "zulauf3" in $XDG_RUNTIME_DIR, or
//    "/tmp/zulauf3-<uid>" without it; the folder is made owner-only (0700) and refused when it
//    belongs to another user or others may write to it. Each socket is "exit-<pid>.sock",
//    created owner-only.
// 2. A request is accepted only from a process of the same user (the peer's credentials are
//    checked); its text is a decimal program id of at most 15 characters. Anything else is
//    ignored. The handler only hears the id; whether it is the right one is its decision.
// 3. The listener runs on a thread of its own and calls the handler there; Close stops it,
//    joins the thread and removes the socket file.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ExitSocket {
public:
    using Handler = std::function<void(int programId)>;

    ExitSocket();
    ~ExitSocket();
    ExitSocket(const ExitSocket&) = delete;
    ExitSocket& operator=(const ExitSocket&) = delete;

    // Starts listening on this process's socket in `folder` (empty: the user's folder).
    bool Listen(Handler handler, const std::string& folder = std::string());
    void Close();
    const std::string& GetPath() const { return m_path; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

// The user's socket folder, made when missing; empty when it cannot be used safely.
std::string ExitSocketFolder();
// Sends the program id to every copy listening in `folder` (empty: the user's folder);
// returns the number of copies that took the request.
int SendExitRequest(int programId, const std::string& folder = std::string());

} // namespace platform
