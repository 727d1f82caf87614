// A tiny IMAP server on loopback that answers from a script: for cancel and time-out tests (a
// server that never greets, one that stops in the middle of a message, one that sends slowly
// or without end), for servers that lie about their mailbox and for a server without STARTTLS.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeer {

class ScriptedImapServer {
public:
    // answer: the reply to one command line (tag and command); an empty reply means "stall":
    // the server stops answering until the client goes away. A reply that ends in '\x02' is
    // followed by paced pieces (SetPaced); one that ends in '\x03' as well, once the client has
    // sent something after it (its TLS hello). The greeting may end in either too.
    using Answer = std::function<std::string(const std::string& tag, const std::string& command)>;
    // The piece to send at a step of a paced reply (0, 1, ...); an empty one ends the reply.
    using Piece = std::function<std::string(size_t step)>;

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
            m_closing = true;
            if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
            m_changed.notify_all();
        }
        m_thread.join();
    }
    int Port() const { return m_port; }
    // After a reply that ends in '\x02' the server sends one piece every everyMs until `piece`
    // gives an empty one or the client goes away: a server that is slow but never silent.
    void SetPaced(int everyMs, Piece piece) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_everyMs = everyMs;
        m_piece = std::move(piece);
    }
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
    void SendPaced(int c) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (size_t step = 0; m_piece; ++step) {
            // The pace under test: the server waits between its pieces.
            if (m_changed.wait_for(lock, std::chrono::milliseconds(m_everyMs), [this] { return m_closing; }))
                return;
            const std::string piece = m_piece(step);
            if (piece.empty()) return;
            lock.unlock(); // a send that blocks must not hold up the destructor's shutdown
            const bool sent = ::send(c, piece.data(), piece.size(), MSG_NOSIGNAL) > 0;
            lock.lock();
            if (!sent) return;
        }
    }
    // A reply followed by paced pieces: sends it and them; false for any other reply.
    bool Paced(int c, const std::string& reply) {
        if (reply.empty() || (reply.back() != '\x02' && reply.back() != '\x03')) return false;
        ::send(c, reply.data(), reply.size() - 1, MSG_NOSIGNAL);
        char ch;
        if (reply.back() == '\x02' || ::recv(c, &ch, 1, 0) == 1) SendPaced(c);
        return true;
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
        else if (!Paced(c, m_greeting))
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
            if (Paced(c, reply)) continue;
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
    bool m_closing = false;
    int m_everyMs = 0;
    Piece m_piece;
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

// One listed mail with a PDF attachment, as "* <n> FETCH (...)".
inline std::string ListedMail(uint64_t sequence, int uid) {
    const std::string name = "r" + std::to_string(uid) + ".pdf";
    return "* " + std::to_string(sequence) + " FETCH (UID " + std::to_string(uid) +
           " BODYSTRUCTURE ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 1 1 NIL NIL NIL NIL)"
           "(\"application\" \"pdf\" (\"name\" \"" +
           name + "\") NIL NIL \"base64\" 8 NIL (\"attachment\" (\"filename\" \"" + name +
           "\")) NIL NIL) \"mixed\" NIL NIL NIL NIL) "
           "BODY[HEADER.FIELDS (DATE FROM SUBJECT)] {15}\r\nSubject: Re\r\n\r\n)\r\n";
}

// The download of a mail ListedMail lists, with its text.
inline std::string WholeMail(int uid, const std::string& text = "Hallo") {
    const std::string name = "r" + std::to_string(uid) + ".pdf";
    const std::string mail = "Subject: Re\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                             "--b\r\nContent-Type: text/plain\r\n\r\n" +
                             text + "\r\n--b\r\nContent-Type: application/pdf; name=\"" + name +
                             "\"\r\nContent-Disposition: attachment; filename=\"" + name +
                             "\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n--b--\r\n";
    return "* 1 FETCH (UID " + std::to_string(uid) + " BODY[] {" + std::to_string(mail.size()) + "}\r\n" +
           mail + ")\r\n";
}

// The answers to logging in and out; empty for any other command.
inline std::string LoginAnswers(const std::string& tag, const std::string& command) {
    if (command.rfind("CAPABILITY", 0) == 0) return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
    if (command.rfind("LOGIN", 0) == 0) return tag + " OK logged in\r\n";
    if (command.rfind("LOGOUT", 0) == 0) return "* BYE\r\n" + tag + " OK\r\n";
    return std::string();
}

// The commands a script saw, for the test to count.
struct SeenCommands {
    std::vector<std::string> commands;
    std::mutex mutex;
    void Add(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex);
        commands.push_back(command);
    }
    size_t Count(const char* start) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const std::string& c : commands) n += c.rfind(start, 0) == 0;
        return n;
    }
};

// A server that trickles its TLS handshake: once the client's hello came, a record header that
// announces 16 KB of handshake, then one byte every everyMs until the client goes away; with
// TLS from the first byte, or after a plain greeting and STARTTLS.
class TrickledHandshakeServer {
public:
    TrickledHandshakeServer(bool startTls, int everyMs)
        : server(startTls ? "* OK ready\r\n" : "\x03",
                 [](const std::string& tag, const std::string& command) {
                     if (command.rfind("CAPABILITY", 0) == 0)
                         return "* CAPABILITY IMAP4rev1 STARTTLS\r\n" + tag + " OK done\r\n";
                     if (command.rfind("STARTTLS", 0) == 0) return tag + " OK begin\r\n\x03";
                     return tag + " BAD what\r\n";
                 }) {
        server.SetPaced(everyMs, [this](size_t step) {
            pieces = step + 1;
            return step == 0 ? std::string("\x16\x03\x03\x40\x00", 5) : std::string(1, '\x02');
        });
    }
    std::atomic<size_t> pieces{0}; // sent so far
    ScriptedImapServer server;
};

// A server that trickles its answer to one command (CAPABILITY or LIST) a byte every everyMs,
// never silent for the time-out, and answers every other at once; its LIST names two folders.
class TrickledAnswerServer {
public:
    TrickledAnswerServer(std::string command, int everyMs)
        : server("* OK ready\r\n", [command](const std::string& tag, const std::string& line) {
              if (line.rfind(command, 0) == 0)
                  return std::string(command == "LIST" ? "* LIST () \"/\" \"" : "* CAPABILITY IMAP4rev1 ") +
                         "\x02";
              if (std::string login = LoginAnswers(tag, line); !login.empty()) return login;
              if (line.rfind("LIST", 0) == 0)
                  return "* LIST () \"/\" INBOX\r\n* LIST () \"/\" Archiv\r\n" + tag + " OK done\r\n";
              return tag + " BAD what\r\n";
          }) {
        server.SetPaced(everyMs, [this](size_t step) {
            pieces = step + 1;
            return std::string("A");
        });
    }
    std::atomic<size_t> pieces{0}; // sent so far
    ScriptedImapServer server;
};

// Servers that never stop answering.
enum class Endless {
    HugeCount,       // "4000000000 EXISTS", every range listed with one mail
    OnePerRange,     // "1000000 EXISTS" (the most a folder may hold), every range with one mail
    OneMailRepeated, // "100000 EXISTS", every range lists its first mail 500 times
    TrickledListing, // the listing comes a byte every 200 ms
    TrickledMail,    // one mail listed; its download comes a byte every 200 ms
    EndlessMail,     // one mail listed; its download of 150 MB comes fast (3 MB/s) but long
    FloodedExamine,  // the folder's count, then "* 1 RECENT" without end
    FloodedListing,  // the first mail listed, then "* 1 FETCH (FLAGS (\Seen))" without end
    FloodedMail,     // one mail listed; its download, then other mails of 64 KB without end
    HugeFolderNames, // LIST brings folder names as literals of 50 MB each, without end
    HugeSubjects,    // "500 EXISTS", the listing brings subjects of 8 MB, without end
};

class EndlessServer {
public:
    explicit EndlessServer(Endless kind)
        : m_kind(kind), server("* OK ready\r\n", [this](const std::string& tag, const std::string& command) {
              return Answer(tag, command);
          }) {
        if (kind == Endless::EndlessMail)
            server.SetPaced(
                5, [](size_t step) { return step < 9000 ? std::string(16384, 'A') : std::string(); });
        else if (kind == Endless::FloodedExamine || kind == Endless::FloodedListing)
            server.SetPaced(0, [line = std::string(kind == Endless::FloodedExamine
                                                       ? "* 1 RECENT\r\n"
                                                       : "* 1 FETCH (FLAGS (\\Seen))\r\n")](size_t) {
                std::string lines;
                while (lines.size() < 65536) lines += line;
                return lines;
            });
        else if (kind == Endless::HugeFolderNames || kind == Endless::HugeSubjects)
            server.SetPaced(0, [kind](size_t step) {
                // Each name or subject goes in pieces of 64 KB, after the head of its reply.
                const size_t pieces = kind == Endless::HugeFolderNames ? 800 : 128;
                const size_t bytes = pieces * 65536, at = step % (pieces + 1);
                if (at > 0) return std::string(65536, 'x');
                const std::string end = step == 0                          ? ""
                                        : kind == Endless::HugeFolderNames ? "\r\n"
                                                                           : "\r\n\r\n)\r\n";
                if (kind == Endless::HugeFolderNames)
                    return end + "* LIST () \"/\" {" + std::to_string(bytes) + "}\r\n";
                const std::string n = std::to_string(step / (pieces + 1) % 500 + 1);
                const std::string listed = ListedMail(std::stoull(n), std::stoi(n));
                // The listed mail up to its header's literal, which comes with the subject.
                return end + listed.substr(0, listed.rfind('{')) + "{" + std::to_string(bytes + 13) +
                       "}\r\nSubject: ";
            });
        else if (kind == Endless::FloodedMail)
            server.SetPaced(0, [](size_t) {
                return "* 2 FETCH (UID 99 BODY[] {65536}\r\n" + std::string(65536, 'A') + ")\r\n";
            });
        else
            server.SetPaced(200, [](size_t) { return std::string("A"); });
    }
    size_t Count(const char* start) { return seen.Count(start); }

private:
    std::string Answer(const std::string& tag, const std::string& command) {
        seen.Add(command);
        if (std::string login = LoginAnswers(tag, command); !login.empty()) return login;
        if (command.rfind("EXAMINE", 0) == 0) {
            const char* exists = m_kind == Endless::HugeCount         ? "4000000000"
                                 : m_kind == Endless::OnePerRange     ? "1000000"
                                 : m_kind == Endless::OneMailRepeated ? "100000"
                                 : m_kind == Endless::HugeSubjects    ? "500"
                                                                      : "1";
            const std::string count = "* " + std::string(exists) + " EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n";
            if (m_kind == Endless::FloodedExamine) return count + "\x02";
            return count + tag + " OK [READ-ONLY] ok\r\n";
        }
        if (command.rfind("LIST", 0) == 0 && m_kind == Endless::HugeFolderNames) return std::string("\x02");
        if (command.rfind("FETCH ", 0) == 0) {
            if (m_kind == Endless::HugeSubjects) return std::string("\x02");
            const uint64_t first = std::stoull(command.substr(6));
            if (m_kind == Endless::TrickledListing) return "* 1 FETCH (UID 7 \x02";
            std::string listing = ListedMail(first, int(first));
            if (m_kind == Endless::FloodedListing) return listing + "\x02";
            if (m_kind == Endless::OneMailRepeated)
                for (int i = 1; i < 500; ++i) listing += ListedMail(first, int(first));
            return listing + tag + " OK done\r\n";
        }
        if (command.rfind("UID FETCH ", 0) == 0) {
            if (m_kind == Endless::TrickledMail) return "* 1 FETCH (UID 1 BODY[] {40000}\r\n\x02";
            if (m_kind == Endless::EndlessMail) return "* 1 FETCH (UID 1 BODY[] {150000000}\r\n\x02";
            if (m_kind == Endless::FloodedMail) return WholeMail(1) + "\x02";
            return WholeMail(std::stoi(command.substr(10))) + tag + " OK done\r\n";
        }
        return tag + " BAD what\r\n";
    }

    Endless m_kind;
    SeenCommands seen;

public:
    ScriptedImapServer server;
};

} // namespace testpeer
