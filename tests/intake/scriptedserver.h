// A tiny IMAP server on loopback that answers from a script: for cancel and time-out tests (a
// server that never greets, one that stops in the middle of a message), for servers that lie
// about their mailbox and for a server without STARTTLS.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testpeer {

class ScriptedImapServer {
public:
    // answer: the reply to one command line (tag and command); an empty reply means "stall":
    // the server stops answering until the client goes away.
    using Answer = std::function<std::string(const std::string& tag, const std::string& command)>;

    ScriptedImapServer(std::string greeting, Answer answer)
        : m_greeting(std::move(greeting)), m_answer(std::move(answer)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedImapServer() {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
        }
        m_thread.join();
    }
    int Port() const { return m_port; }
    // Waits until the server stalls (or the greeting was held back); false after the timeout.
    bool WaitForStall(int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stalled; });
    }
    // Whether the client closed the connection.
    bool WaitForClientGone(int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_gone; });
    }

private:
    void Stall() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stalled = true;
        m_changed.notify_all();
    }
    void Serve() {
        int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = c;
        }
        bool stalled = m_greeting.empty();
        if (stalled)
            Stall();
        else
            ::send(c, m_greeting.data(), m_greeting.size(), MSG_NOSIGNAL);
        std::string line;
        char ch;
        while (::recv(c, &ch, 1, 0) == 1) {
            if (stalled) continue;
            if (ch != '\n') {
                line += ch;
                continue;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t blank = line.find(' ');
            std::string reply = m_answer(line.substr(0, blank),
                                         blank == std::string::npos ? std::string() : line.substr(blank + 1));
            line.clear();
            if (reply.empty() || reply.back() == '\x01') {
                if (!reply.empty()) ::send(c, reply.data(), reply.size() - 1, MSG_NOSIGNAL);
                stalled = true;
                Stall();
                continue;
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gone = true;
        m_client = -1;
        ::close(c);
        m_changed.notify_all();
    }

    std::string m_greeting;
    Answer m_answer;
    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stalled = false;
    bool m_gone = false;
};

// A server that lists one mail with a PDF attachment and stops in the middle of sending it.
inline std::string StopsInTheMiddleOfAMail(const std::string& tag, const std::string& command) {
    if (command.rfind("CAPABILITY", 0) == 0) return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
    if (command.rfind("LOGIN", 0) == 0) return tag + " OK logged in\r\n";
    if (command.rfind("EXAMINE", 0) == 0)
        return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
    if (command.rfind("FETCH", 0) == 0)
        return "* 1 FETCH (UID 7 BODYSTRUCTURE ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 1 1 NIL NIL NIL NIL)"
               "(\"application\" \"pdf\" (\"name\" \"r.pdf\") NIL NIL \"base64\" 4000000 NIL "
               "(\"attachment\" (\"filename\" \"r.pdf\")) NIL NIL) \"mixed\" NIL NIL NIL NIL) "
               "BODY[HEADER.FIELDS (DATE FROM SUBJECT)] {15}\r\nSubject: Re\r\n\r\n)\r\n" +
               tag + " OK done\r\n";
    if (command.rfind("UID FETCH", 0) == 0)
        return "* 1 FETCH (UID 7 BODY[] {4000000}\r\n" + std::string(3000, 'A') + "\x01";
    return tag + " OK\r\n";
}

} // namespace testpeer
