// Our small IMAP client: one connection over TCP, with implicit TLS, STARTTLS or plain text.
// Invariants:
// 1. TLS always verifies the certificate chain and the host name (or IP address); a test
//    trusts its own CA only through ImapOptions::caFile. STARTTLS fails when the server does
//    not offer it, and everything the server sent before the handshake is thrown away.
// 2. Messages are only read: mailboxes are opened with EXAMINE and bodies fetched with
//    BODY.PEEK, so the server's \Seen flags stay as they are.
// 3. Shutdown may be called from any thread at any time: it wakes a connect in progress and
//    shuts the socket down, so the owner's blocked call returns at once with an error. After
//    it the connection is dead until the next Connect.
// 4. The password goes to the server only inside LOGIN; it never enters an error text (a
//    server text that repeats it is masked).
// 5. Numbers from the server (counts, UIDs, UIDVALIDITY) are unsigned 32-bit values.
// 6. A read gives up when the server has sent nothing for ioTimeoutMs, also in the middle of a
//    literal that announced more than comes; LimitHit then says so until the next Connect.
//    While it waits, the wait observer hears every second (kWaitSliceMs) how long the server
//    has been silent and after how many seconds of that silence the wait ends at the latest
//    (the nearest of the silence time-out, the answer's own limit and the connect's or the
//    deadline's end, invariants 7, 8 and 11), and 0 once data comes again; it runs on the
//    thread that reads.
// 7. An answer (the greeting, or everything from sending a command to its tagged reply) keeps
//    pace or is given up like a silent one, LimitHit naming the bound: it ends within
//    answerLimitMs, and once its first ioTimeoutMs have passed it has brought at least
//    minBytesPerSecond on average over the time after them. A server that sends a byte now and
//    then never falls silent for 6, but it cannot hold a read longer than these bounds allow.
//    A real mailbox never meets them: the largest message we accept (200 MB) takes 27 minutes
//    at 1 Mbit/s, against the hour allowed; and 1 KB/s is far below any line a mailbox is read
//    over, while a server may still think for the whole silence time-out before it answers.
// 8. Connect ends within connectLimitMs as a whole: the TCP connect, the TLS handshake (implicit
//    or after STARTTLS), the greeting and the capabilities. The handshake is read like an answer
//    (invariants 6 and 7: the silence time-out with the wait observer, the pace), one arriving
//    piece at a time, so a peer that trickles it a byte now and then cannot hold it; Shutdown
//    wakes it as any read. LimitHit names the bound that gave it up.
// 9. An answer keeps only what its caller asked for: the client keeps no reply of its own but
//    hands each untagged one to the caller as it comes, who takes what it asked for and drops
//    the rest (numbers outside a range, repeats, status updates). An answer may bring at most
//    the replies asked for plus kUnaskedReplies dropped ones, and a FETCH of n messages at most
//    n of the largest messages we accept plus kAnswerFrameBytes; beyond either it is given up
//    like a slow one, LimitHit saying Volume. A real server sends a few status updates beside
//    what was asked (new mail, flags changed by another client).
// 10. What an answer keeps is bounded in bytes as well as in replies: of each field at most
//    what the program shows or stores of one (a folder name kFolderNameBytes, a header field or
//    attachment name kFieldBytes), the rest read and dropped as it comes (the parser's
//    invariant 5), each reply at most kReplyBytes (a listed message kListedReplyBytes), and a
//    LIST at most kListKeptBytes in all; a folder name longer than its bound is left out. Only
//    a whole message is kept whole, up to the largest message we accept. Beyond any bound the
//    answer is given up like one that brings too much (Volume). The bytes on the wire are
//    bounded too: a LIST at kListBytes, a listed message at kListedMessageBytes.
// 11. A deadline set with SetDeadline holds the connect and every answer after it as one
//    (a folder list: connect, greeting, capabilities, login and LIST), LimitHit saying Connect;
//    the host name's lookup waits under it and Shutdown ends it at once.
#pragma once

#include "platform/mail/imapparser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class ImapSecurity { Plain, StartTls, ImplicitTls };

constexpr int kWaitSliceMs = 1000;
// Invariant 9: the replies one answer may bring that its caller did not ask for, and the bytes
// an answer may bring beside the messages it was asked for.
constexpr size_t kUnaskedReplies = 10000;
constexpr uint64_t kAnswerFrameBytes = 1 << 20;
// Invariant 10.
constexpr size_t kFieldBytes = 16 * 1024;
constexpr size_t kFolderNameBytes = 1024;
constexpr uint64_t kReplyBytes = 1 << 20;
constexpr uint64_t kListedReplyBytes = 256 * 1024;
constexpr uint64_t kListedMessageBytes = 1 << 20;
constexpr uint64_t kListKeptBytes = 16 << 20;
constexpr uint64_t kListBytes = 64 << 20;

struct ImapOptions {
    std::string caFile;              // PEM file of CAs to trust instead of the system's store (tests)
    int connectTimeoutMs = 30000;    // the TCP connect to one address
    int connectLimitMs = 180 * 1000; // invariant 8: the whole Connect
    int ioTimeoutMs = 120000;        // a read or write that stalls this long fails
    size_t maxLiteralBytes = size_t(200) * 1024 * 1024; // the largest message we accept
    int answerLimitMs = 3600 * 1000;                    // invariant 7: the longest one answer may take
    int minBytesPerSecond = 1024;                       // invariant 7: the least pace of an answer
};
ImapOptions GetDefaultImapOptions();
void SetDefaultImapOptions(const ImapOptions& options);

// Which bound of invariants 6 to 9 gave a read up.
enum class ImapLimit { None, Silence, Duration, Pace, Connect, Volume };

struct ImapMailboxInfo {
    uint32_t exists = 0;
    uint32_t uidValidity = 0;
};

// One message of a FETCH answer: the data items by name (upper case, e.g. "UID", "BODYSTRUCTURE",
// "BODY[]", "BODY[HEADER.FIELDS (DATE FROM SUBJECT)]").
struct ImapFetched {
    uint32_t sequence = 0;
    std::vector<std::pair<std::string, ImapValue>> items;
    const ImapValue* Find(const char* name) const;
    uint32_t Uid() const;
};

class ImapClient {
public:
    ImapClient();
    ~ImapClient();
    ImapClient(const ImapClient&) = delete;
    ImapClient& operator=(const ImapClient&) = delete;

    bool Connect(const std::string& host, unsigned port, ImapSecurity security);
    // user and password as UTF-8.
    bool Login(const std::string& user, const std::string& password);
    bool List(std::vector<std::string>& names);
    bool Examine(const std::string& mailbox, ImapMailboxInfo& info);
    // Invariant 9: takes one message of a FETCH answer as it comes; false when it is none the
    // caller asked for (it is dropped).
    using TakeFetched = std::function<bool(ImapFetched& message)>;
    // What a FETCH asks for (invariant 10): header fields and body structures, whose fields
    // are kept as far as the program uses them, or whole messages.
    enum class Kept { Fields, WholeMessages };
    // FETCH of a sequence range (first..last) or, with byUid, a UID set, that asks for `asked`
    // messages; items as the parenthesised list to send.
    bool Fetch(const std::string& set, bool byUid, const std::string& items, size_t asked, Kept kept,
               const TakeFetched& take);
    bool Logout();
    void Close();
    void Shutdown();
    // Invariant 6; set on the thread that reads, between calls.
    using WaitObserver = std::function<void(int silentSeconds, int limitSeconds)>;
    void SetWaitObserver(WaitObserver observer) { m_onWait = std::move(observer); }
    // Invariant 11: from now on, until cleared with 0, everything ends within ms.
    void SetDeadline(int ms);
    ImapLimit LimitHit() const;
    const ImapOptions& GetOptions() const { return m_options; }

    bool IsConnected() const { return m_fd.load() >= 0 && !m_dead; }
    bool IsLoggedIn() const { return IsConnected() && m_loggedIn; }
    const std::string& GetLastError() const { return m_error; }
    uint64_t BytesReceived() const;
    void SetOptions(const ImapOptions& options) { m_options = options; }

    struct Impl;

private:
    // Invariant 9: takes one untagged reply of an answer; false when it was not asked for.
    using TakeReply = std::function<bool(ImapResponse& reply)>;
    // Invariants 9 and 10: what one answer may bring and keep.
    struct Bounds {
        size_t asked = 0;                  // the untagged replies asked for
        uint64_t bytes = 0;                // on the wire (0: no bound of its own)
        size_t fieldBytes = kFieldBytes;   // kept of one field (0: whole)
        uint64_t replyBytes = kReplyBytes; // kept of one reply
        uint64_t keptBytes = 0;            // kept of the replies taken (0: no bound of its own)
    };
    bool Command(const std::string& command, const Bounds& bounds, const TakeReply& take);
    bool Command(const std::string& command); // an answer of nothing but status replies
    bool TooMuch();
    // Waits in slices, telling the wait observer, until fd is ready for `events`, Shutdown, or
    // the time `until`; 1 ready, 0 the time passed, -1 woken or failed.
    int WaitFor(int fd, short events, std::chrono::steady_clock::time_point until);
    bool SendAll(const std::string& bytes);
    void Release(); // closes the socket and TLS; keeps a shutdown's mark
    bool SetError(const std::string& text);
    bool ReadGreeting();
    bool StartTls(const std::string& host);
    bool Capabilities(std::vector<std::string>& caps);
    std::string Mask(const std::string& text) const;

    std::unique_ptr<Impl> m_impl;
    ImapOptions m_options;
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_dead{false};
    std::mutex m_fdMutex;
    int m_wakeFd = -1;
    bool m_loggedIn = false;
    unsigned m_tag = 0;
    size_t m_dropped = 0; // invariant 9: unasked replies of the answer under way
    std::string m_error;
    std::string m_secret; // the password of this session, only to mask it in texts
    WaitObserver m_onWait;
    ImapLimit m_limit = ImapLimit::None; // the bound that ended a connect (its reader is gone)
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
};

// "Name" as an IMAP quoted string, or an empty text when it must go as a literal (line breaks,
// NUL or bytes above 127).
std::string ImapQuote(const std::string& text);

} // namespace platform

namespace platform {
// Mailbox names travel in the protocol's modified UTF-7 ("Entw&APw-rfe"); the program shows
// and stores them as UTF-8 text. Decoding keeps a name that is not valid modified UTF-7 as it is.
std::string DecodeMailboxName(const std::string& wire);
std::string EncodeMailboxName(const std::string& utf8);
} // namespace platform
