/*
 * Runs an IMAP session over a plain or TLS socket. Connect looks the host up, tries its addresses
 * and reads the greeting; after that Command sends tagged lines and offers the untagged replies to
 * a callback, and the calls for login, folders and messages are built on it. Impl does the socket
 * work, feeds the response reader and gives up when an answer passes its bounds of time, volume or
 * pace. Shutdown, made for another thread, marks the client dead and wakes its waits. Only Close
 * clears that mark, so a dead client needs Close before the next Connect.
 */
#include "platform/mail/imapclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace platform {

namespace {
// Guards g_options: both accessors copy the whole struct under it, so a reader never sees half of
// a replacement.
std::mutex g_optionsMutex;
ImapOptions g_options;

// Writes on a socket whose peer went away raise SIGPIPE; OpenSSL writes with write(), so
// the signal is held back on this thread around every TLS call and a pending one taken.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Read before SIGPIPE is blocked and kept for the destructor: a signal that was already
        // waiting then is not this guard's and has to stay pending.
        sigpending(&m_pendingBefore);
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
    }
    ~SigpipeGuard() {
        // Only a SIGPIPE that came up during the guard's life is taken. It has to go before the
        // old mask returns, since unblocking would deliver it, and its default action ends the
        // process.
        if (!sigismember(&m_pendingBefore, SIGPIPE)) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE)) {
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                timespec zero{0, 0};
                // The zero time-out makes this a mere look: it takes the signal if it is there and
                // cannot block if it is not.
                sigtimedwait(&pipe, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_old{};
    sigset_t m_pendingBefore{};
};

// Reports the oldest entry of this thread's OpenSSL error queue and then empties the queue,
// because SSL_get_error looks at it too and a leftover entry would spoil the judgement of a later
// call.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    char buffer[256] = {};
    if (code) ERR_error_string_n(code, buffer, sizeof buffer);
    ERR_clear_error();
    // A dropped handshake leaves no error string at all.
    return std::string(what) + ": " + (buffer[0] ? buffer : "Verbindung abgebrochen");
}

// Invariant 11: a host name's lookup on a thread of its own, which the caller waits for under
// its deadline and Shutdown. A lookup that is given up ends on its own time and frees what it
// found.
struct Lookup {
    // The worker and the waiting caller both hold the struct through a shared_ptr; whoever lets go
    // last closes the eventfd and frees a list that was not taken.
    Lookup() : done(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Lookup() {
        if (list) ::freeaddrinfo(list);
        if (done >= 0) ::close(done);
    }
    std::mutex mutex;
    // Set under the mutex. Connect swaps it for null when it takes the result and then frees the
    // list itself, so the destructor never frees it a second time.
    addrinfo* list = nullptr;
    int rc = EAI_FAIL;
    bool finished = false;
    const int done; // readable once the lookup finished
};

// Returns at once with the lookup on a detached thread, or with the result already in place when
// no eventfd or thread could be had. The worker has its own copies of host and port, because the
// caller may have returned long before getaddrinfo does.
std::shared_ptr<Lookup> StartLookup(const std::string& host, unsigned port) {
    auto lookup = std::make_shared<Lookup>();
    auto run = [lookup, host, service = std::to_string(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->rc = rc;
        lookup->list = rc == 0 ? list : nullptr;
        lookup->finished = true;
        // Signalled after the result and still under the mutex: a caller woken by it takes the
        // mutex first and then finds rc, list and finished set together.
        uint64_t one = 1;
        (void)!::write(lookup->done, &one, sizeof one);
    };
    // Without an eventfd there is nothing to wait on, so the lookup blocks the caller here;
    // Connect sees the negative descriptor and skips its wait.
    if (lookup->done < 0) {
        run();
        return lookup;
    }
    try {
        std::thread(run).detach();
    } catch (...) {
        // When no thread can be started, the same function runs here and still signals done, so
        // the wait that follows ends immediately.
        run();
    }
    return lookup;
}
} // namespace

// Hands out a copy. A client takes one when it is constructed, so a later change of the defaults
// reaches new clients only.
ImapOptions GetDefaultImapOptions() {
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    return g_options;
}

void SetDefaultImapOptions(const ImapOptions& options) {
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_options = options;
}

// The receive time-out of a socket in milliseconds.
void SetReceiveTimeout(int fd, int ms) {
    // 1500 ms become 1 s and 500000 µs, since the second field has to stay below one million.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

namespace {
// A span as the waiting line counts it: whole seconds passed (down) or left (up); never below 0.
int WholeSeconds(std::chrono::steady_clock::duration span, bool roundUp) {
    // Rounding: 2400 ms are 2 seconds passed but 3 seconds left, (2400 + 999) / 1000 = 3, so a
    // countdown shows no 0 while time remains. The cap is for a deadline of time_point::max(),
    // whose seconds do not fit an int.
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    if (ms <= 0) return 0;
    return int(std::min<int64_t>(roundUp ? (ms + 999) / 1000 : ms / 1000, INT32_MAX));
}
} // namespace

// Reads the flags first so that O_NONBLOCK alone changes and the others are written back as they
// were.
void SetBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// Owns the TLS objects of one connection but not the descriptor, which Release closes after this
// object is gone. The reader pulls its bytes through Read, so the bounds hold for plain and
// encrypted connections alike.
struct ImapClient::Impl : ImapByteSource {
    static constexpr long kSliceOver = -2; // a receive slice passed without data
    using Clock = std::chrono::steady_clock;

    Impl(const ImapOptions& options, const WaitObserver& waiting)
        : reader(*this, options.maxLiteralBytes), ioTimeoutMs(options.ioTimeoutMs),
          answerLimitMs(options.answerLimitMs), minBytesPerSecond(options.minBytesPerSecond),
          onWait(waiting) {}
    ~Impl() override { FreeTls(); }

    // Invariants 7, 9 and 10: the clock and the bytes of the answer to come.
    void StartAnswer(uint64_t maxBytes = 0, size_t fieldBytes = kFieldBytes,
                     uint64_t replyBytes = kReplyBytes) {
        // Has to run before each exchange: KeepsPace measures time and bytes from here, and
        // without the reset a long session would be judged as one slow answer. A maxBytes of 0
        // leaves the volume unbounded.
        answerStart = Clock::now();
        answerBytes = 0;
        maxAnswerBytes = maxBytes;
        reader.SetKeep(fieldBytes, replyBytes);
    }

    // Waits for data in receive slices (the socket's time-out) and tells the observer how long
    // the server has been silent, every slice; gives up when the silence reaches the
    // connection's time-out or the answer falls behind its bounds.
    long Read(char* buffer, size_t size) override {
        if (fd < 0) return -1;
        // Silence is counted anew for each call, so a server that trickles single bytes does not
        // trip it; that case is left to KeepsPace.
        const auto start = Clock::now();
        bool waited = false;
        for (;;) {
            const long n = ReadOnce(buffer, size);
            if (n != kSliceOver) {
                if (waited && onWait) onWait(0, 0);
                if (n > 0) answerBytes += uint64_t(n);
                // Data that breaks a bound is withheld: the reader gets -1 as for a broken
                // connection, and `limit` keeps the reason. An end of stream (0) or an error (-1)
                // passes through as it is.
                return n > 0 && !KeepsPace() ? -1 : n;
            }
            const auto silent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (silent >= ioTimeoutMs) {
                limit = ImapLimit::Silence;
                return -1;
            }
            if (!KeepsPace()) return -1;
            waited = true;
            Tell(start);
        }
    }

    // Invariant 6: the observer hears the silence since `from` and when it ends at the latest.
    void Tell(Clock::time_point from) const {
        if (!onWait) return;
        const auto now = Clock::now();
        onWait(WholeSeconds(now - from, false), LimitSeconds(from));
    }

    // Seconds from `from` until the first bound that gives a silent wait up: the silence
    // time-out, the answer's limit, the connect's or the deadline's end.
    int LimitSeconds(Clock::time_point from) const {
        // Example: with 30 s of allowed silence and a 60 s answer limit, a wait that begins 50 s
        // into the answer has 30 s and 10 s ahead of it, so 10 is told. An unset connectDeadline
        // is time_point::max() and never wins.
        Clock::time_point end = from + std::chrono::milliseconds(ioTimeoutMs);
        if (answerLimitMs > 0) end = std::min(end, answerStart + std::chrono::milliseconds(answerLimitMs));
        end = std::min(end, connectDeadline);
        return WholeSeconds(end - from, true);
    }

    // Invariants 7 to 9, checked after every slice and every piece of data.
    bool KeepsPace() {
        // The deadline is tested first, so it is the reason reported when several bounds are
        // broken at once.
        if (Clock::now() >= connectDeadline) {
            limit = ImapLimit::Connect;
            return false;
        }
        if (maxAnswerBytes > 0 && answerBytes > maxAnswerBytes) {
            limit = ImapLimit::Volume;
            return false;
        }
        const int64_t ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answerStart).count();
        if (answerLimitMs > 0 && ms >= answerLimitMs) {
            limit = ImapLimit::Duration;
            return false;
        }
        // The first ioTimeoutMs are free; the rate is asked for the time after them. With 30000 ms
        // and 1000 bytes per second, an answer 40000 ms old needs 1000 * 10000 / 1000 = 10000
        // bytes, and at 9999 it is given up. Multiplying the bytes by 1000 instead of dividing
        // keeps the comparison exact.
        if (minBytesPerSecond > 0 && ms > ioTimeoutMs &&
            answerBytes * 1000 < uint64_t(minBytesPerSecond) * uint64_t(ms - ioTimeoutMs)) {
            limit = ImapLimit::Pace;
            return false;
        }
        return true;
    }

    // Invariant 8: drives the TLS handshake on the socket, made non-blocking meanwhile, so that
    // every piece that arrives returns to the bounds of an answer; ends at a bound or when
    // `wakeFd` (Shutdown) becomes readable. True when the handshake completed.
    bool Handshake(int wakeFd) {
        StartAnswer();
        SetBlocking(fd, false);
        auto lastData = Clock::now();
        bool waited = false;
        int rc = 0;
        for (;;) {
            {
                SigpipeGuard guard;
                rc = SSL_connect(ssl);
            }
            // WANT_READ and WANT_WRITE mean that the handshake is only waiting for the socket;
            // every other outcome, success included, leaves the loop.
            const int e = rc == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, rc);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) break;
            // The counter of the transport shows that something arrived even when it was only part
            // of a TLS record and the handshake got no further. New bytes restart the silence and
            // go into answerBytes for the pace check.
            if (const uint64_t bytes = BIO_number_read(SSL_get_rbio(ssl)); bytes != answerBytes) {
                answerBytes = bytes;
                lastData = Clock::now();
                if (waited && onWait) onWait(0, 0);
                waited = false;
            }
            const int64_t silent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastData).count();
            if (silent >= ioTimeoutMs) {
                limit = ImapLimit::Silence;
                break;
            }
            if (!KeepsPace()) break;
            pollfd p[2] = {{fd, short(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0}, {wakeFd, POLLIN, 0}};
            // The time-out is above 0, since `silent` is below ioTimeoutMs here, and does not
            // reach past the silence bound. poll skips a negative wakeFd, and an interrupted poll
            // just goes round again.
            const int ready = ::poll(p, 2, int(std::min<int64_t>(kWaitSliceMs, ioTimeoutMs - silent)));
            if ((ready < 0 && errno != EINTR) || (p[1].revents & POLLIN)) break;
            if (ready == 0) {
                waited = true;
                Tell(lastData);
            }
        }
        // Restored on failure as well as success: the later reads and writes count on a blocking
        // socket with its time-outs.
        SetBlocking(fd, true);
        return rc == 1;
    }

    // One receive attempt, with the same results for TLS and plain sockets: above 0 the bytes
    // read, 0 when the peer closed in an orderly way, kSliceOver when the socket's time-out
    // passed, -1 for an error.
    long ReadOnce(char* buffer, size_t size) {
        if (ssl) {
            SigpipeGuard guard;
            int n = SSL_read(ssl, buffer, int(std::min<size_t>(size, 1 << 30)));
            if (n > 0) return n;
            int e = SSL_get_error(ssl, n);
            // The receive time-out surfaces as EAGAIN below OpenSSL, which reports it as WANT_READ
            // or as a system call error with errno set. errno is looked at before any other call
            // can change it.
            const bool slice = e == SSL_ERROR_WANT_READ || (e == SSL_ERROR_SYSCALL && errno == EAGAIN);
            ERR_clear_error();
            return slice ? kSliceOver : e == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        }
        for (;;) {
            ssize_t n = ::recv(fd, buffer, size, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kSliceOver;
            return long(n);
        }
    }

    // Sends everything or fails; after false a part may already be on the wire. There are no
    // slices as in Read: the send time-out set in Connect ends a stuck write.
    bool Write(const char* data, size_t size) {
        while (size > 0) {
            long n;
            if (ssl) {
                SigpipeGuard guard;
                n = SSL_write(ssl, data, int(std::min<size_t>(size, 1 << 30)));
                if (n <= 0) {
                    ERR_clear_error();
                    return false;
                }
            } else {
                // MSG_NOSIGNAL does for the plain socket what SigpipeGuard does for TLS: a lost
                // peer becomes an error return instead of a signal.
                n = ::send(fd, data, size, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
            }
            data += n, size -= size_t(n);
        }
        return true;
    }

    // Leaves the descriptor open, as SSL_set_fd attaches it without passing on ownership. Works at
    // any stage of StartTls, since each pointer is null until it was created.
    void FreeTls() {
        if (ssl) {
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (ctx) {
            SSL_CTX_free(ctx);
            ctx = nullptr;
        }
    }

    int fd = -1;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    ImapResponseReader reader;
    const int ioTimeoutMs;
    const int answerLimitMs;
    const int minBytesPerSecond;
    // A reference to the observer given to the constructor, not a copy, so that observer has to
    // outlive this object.
    const WaitObserver& onWait;
    Clock::time_point answerStart = Clock::now();
    // Bytes given to the reader, decrypted under TLS; during the handshake the raw bytes from the
    // socket instead.
    uint64_t answerBytes = 0;
    Clock::time_point connectDeadline = Clock::time_point::max(); // invariants 8 and 11
    uint64_t maxAnswerBytes = 0;
    ImapLimit limit = ImapLimit::None;
};

// Matches a prefix, with case: Find("BODY[") returns the first item whose name begins so, whatever
// section follows. Fetch stores the names in upper case, so they must be asked for that way. The
// pointer leads into `items` and is good only while that stays unchanged.
const ImapValue* ImapFetched::Find(const char* name) const {
    size_t n = std::strlen(name);
    for (const auto& [key, value] : items)
        if (key.compare(0, n, name) == 0) return &value;
    return nullptr;
}

// Gives 0, which is no valid UID in IMAP, when the item is missing or malformed. Ten digits cannot
// overflow the 64-bit sum: 4294967295 passes, 4294967296 is refused at the end, and eleven digits
// are turned away before the sum starts.
uint32_t ImapFetched::Uid() const {
    const ImapValue* v = Find("UID");
    if (!v || v->kind != ImapValue::Atom || v->text.empty() || v->text.size() > 10) return 0;
    uint64_t n = 0;
    for (char c : v->text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + uint64_t(c - '0');
    }
    return n > 0xFFFFFFFFull ? 0 : uint32_t(n);
}

// An empty result means that the text cannot be quoted, because of a NUL, CR, LF or a byte above
// 127. It cannot be confused with quoted empty text, which is two quotation marks.
std::string ImapQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = (unsigned char)c;
        if (u == 0 || u == '\r' || u == '\n' || u > 127) return std::string();
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// If the eventfd fails, m_wakeFd is negative, which poll ignores; Shutdown then still works
// through m_dead and the socket.
ImapClient::ImapClient() : m_options(GetDefaultImapOptions()) {
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ImapClient::~ImapClient() {
    Close();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

uint64_t ImapClient::BytesReceived() const {
    return m_impl ? m_impl->reader.BytesRead() : 0;
}

// A live connection keeps the reason in its Impl; m_limit holds the reason of a connect whose Impl
// is gone or was never made.
ImapLimit ImapClient::LimitHit() const {
    if (m_limit != ImapLimit::None || !m_impl) return m_limit;
    return m_impl->limit;
}

// Returns false in every case so that a caller can pass it straight on. The text goes through Mask
// because it may repeat what the server sent.
bool ImapClient::SetError(const std::string& text) {
    m_error = Mask(text);
    return false;
}

std::string ImapClient::Mask(const std::string& text) const {
    std::string out = text;
    if (m_secret.size() >= 1) {
        // The search goes on behind the three asterisks; with "*" as the secret it would otherwise
        // find its own replacement without end. An empty secret is left out above because it would
        // match at every position.
        for (size_t at = out.find(m_secret); at != std::string::npos; at = out.find(m_secret, at + 3))
            out.replace(at, m_secret.size(), "***");
    }
    return out;
}

void ImapClient::SetDeadline(int ms) {
    // The span runs from now and covers all that follows, not a single command; 0 or less lifts
    // it. A live connection gets it at once, a later one in Connect.
    m_deadline = ms > 0 ? Impl::Clock::now() + std::chrono::milliseconds(ms) : Impl::Clock::time_point::max();
    if (m_impl) m_impl->connectDeadline = m_deadline;
}

// Returns 1 when fd is ready, 0 when `until` has passed, and -1 after Shutdown or a failed poll. A
// moment already past gives 0 without a poll.
int ImapClient::WaitFor(int fd, short events, Impl::Clock::time_point until) {
    const auto start = Impl::Clock::now();
    bool waited = false;
    int outcome = 0;
    for (;;) {
        const auto now = Impl::Clock::now();
        if (now >= until) break;
        const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        pollfd p[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(p, 2, int(std::min<int64_t>(left, kWaitSliceMs)));
        if (ready < 0 && errno == EINTR) continue;
        // Tested before the descriptor's own result, so that Shutdown wins when both are ready in
        // the same poll.
        if (ready < 0 || (p[1].revents & POLLIN) || m_dead) {
            outcome = -1;
            break;
        }
        if (ready > 0) {
            outcome = 1;
            break;
        }
        waited = true;
        if (m_onWait)
            m_onWait(WholeSeconds(Impl::Clock::now() - start, false), WholeSeconds(until - start, true));
    }
    if (waited && m_onWait) m_onWait(0, 0);
    return outcome;
}

// For a call while another thread is inside this client: the eventfd ends the polls, ::shutdown
// the blocking reads and writes. The descriptor is not closed here, and the mutex keeps Release
// from closing it in between, when its number could already belong to another file.
void ImapClient::Shutdown() {
    std::lock_guard<std::mutex> lock(m_fdMutex);
    m_dead = true;
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
    int fd = m_fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

// Makes the client usable again after Shutdown or a broken exchange. The eventfd has to be
// drained, or the next wait would end at once: one read sets its counter to 0, and the next fails
// on the non-blocking descriptor and ends the loop.
void ImapClient::Close() {
    Release();
    std::lock_guard<std::mutex> lock(m_fdMutex);
    m_dead = false;
    uint64_t drained;
    while (m_wakeFd >= 0 && ::read(m_wakeFd, &drained, sizeof drained) > 0) {
    }
}

void ImapClient::Release() {
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        // From here on Shutdown finds -1, so the descriptor can be closed below without the mutex.
        fd = m_fd.exchange(-1);
    }
    if (m_impl) {
        // The TLS closing notice needs the open socket, so it comes first, then the TLS objects
        // go, then the descriptor. m_dead stays as it is.
        if (m_impl->ssl && fd >= 0) {
            SigpipeGuard guard;
            SSL_shutdown(m_impl->ssl);
            ERR_clear_error();
        }
        m_impl.reset();
    }
    if (fd >= 0) ::close(fd);
    m_loggedIn = false;
    m_secret.clear();
}

bool ImapClient::Connect(const std::string& host, unsigned port, ImapSecurity security) {
    if (m_dead) return SetError("Abgebrochen");
    Release();
    m_error.clear();
    m_limit = ImapLimit::None;
    using Clock = Impl::Clock;
    // The earlier of the caller's deadline and this connect's own limit; it covers the lookup, the
    // attempts on all addresses, the TLS handshake and the greeting together.
    const Clock::time_point deadline =
        std::min(m_deadline, m_options.connectLimitMs > 0
                                 ? Clock::now() + std::chrono::milliseconds(m_options.connectLimitMs)
                                 : Clock::time_point::max());
    if (host.empty() || port == 0 || port > 65535) return SetError("Kein Server angegeben");
    // Invariant 11: the lookup waits under the deadline and Shutdown, in slices the wait
    // observer hears.
    const std::shared_ptr<Lookup> lookup = StartLookup(host, port);
    const int found = lookup->done >= 0 ? WaitFor(lookup->done, POLLIN, deadline) : 1; // else looked up
    addrinfo* list = nullptr;
    {
        std::lock_guard<std::mutex> lock(lookup->mutex);
        if (found == 1 && lookup->finished && lookup->rc == 0) std::swap(list, lookup->list);
    }
    if (found == 0) m_limit = ImapLimit::Connect;
    if (found != 1) return SetError(found == 0 ? "Server nicht gefunden: " + host : "Abgebrochen");
    if (!list) return SetError("Server nicht gefunden: " + host);
    int fd = -1;
    std::string why = "Verbindung fehlgeschlagen";
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        {
            std::lock_guard<std::mutex> lock(m_fdMutex);
            // Checked and published under one lock: an earlier Shutdown shows in m_dead, a later
            // one finds the socket in m_fd.
            if (m_dead) {
                ::close(s);
                break;
            }
            m_fd = s;
        }
        int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            const Clock::time_point tried =
                Clock::now() + std::chrono::milliseconds(m_options.connectTimeoutMs);
            const int ready = WaitFor(s, POLLOUT, std::min(deadline, tried));
            // Only the deadline of the whole connect counts as a limit; when connectTimeoutMs ends
            // sooner, just this address has failed and the next gets its turn.
            if (ready == 0 && deadline <= tried) m_limit = ImapLimit::Connect;
            rc = ready == 1 ? 0 : -1;
            // A writable socket only says that the attempt is over; SO_ERROR says whether it
            // succeeded.
            int err = 0;
            socklen_t len = sizeof err;
            if (rc == 0 && (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0))
                rc = -1, errno = err;
        }
        if (rc == 0 && !m_dead) {
            fd = s;
            m_limit = ImapLimit::None;
            break;
        }
        why = m_dead ? "Abgebrochen" : std::string("Verbindung fehlgeschlagen: ") + std::strerror(errno);
        std::lock_guard<std::mutex> lock(m_fdMutex);
        m_fd = -1;
        ::close(s);
    }
    ::freeaddrinfo(list);
    if (fd < 0) return SetError(m_dead ? "Abgebrochen" : why);
    // Reads wait in slices; the handshake polls in the same slices.
    SetBlocking(fd, true);
    SetReceiveTimeout(fd, std::min(kWaitSliceMs, m_options.ioTimeoutMs));
    timeval tv{m_options.ioTimeoutMs / 1000, (m_options.ioTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Commands are small writes that then wait for an answer, which Nagle's algorithm could hold
    // back.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_impl = std::make_unique<Impl>(m_options, m_onWait);
    m_impl->fd = fd;
    m_impl->connectDeadline = deadline;

    // With implicit TLS the greeting already comes encrypted; for STARTTLS it is read in the
    // clear, before the upgrade.
    bool ok = security == ImapSecurity::ImplicitTls ? StartTls(host) && ReadGreeting() : ReadGreeting();
    if (ok && security == ImapSecurity::StartTls) {
        std::vector<std::string> caps;
        if (!Capabilities(caps)) return false;
        if (std::find(caps.begin(), caps.end(), "STARTTLS") == caps.end())
            return SetError("Der Server bietet keine verschl\xC3\xBCsselte Verbindung (STARTTLS) an");
        ok = Command("STARTTLS");
        // Anything the server sent before the handshake could be injected: drop it.
        if (ok) {
            m_impl->reader.DiscardBuffered();
            ok = StartTls(host);
        }
    }
    if (!ok) {
        const std::string error = m_error;
        // The reason sits in m_impl, which Release destroys, so it is copied out first for
        // LimitHit.
        const ImapLimit limit = m_impl ? m_impl->limit : ImapLimit::None;
        Release();
        m_error = error;
        m_limit = limit;
        return false;
    }
    // The connect's own limit ends here; from now on only the deadline of SetDeadline applies.
    m_impl->connectDeadline = m_deadline;
    return true;
}

bool ImapClient::StartTls(const std::string& host) {
    Impl& d = *m_impl;
    d.ctx = SSL_CTX_new(TLS_client_method());
    if (!d.ctx) return SetError(OpenSslError("TLS"));
    SSL_CTX_set_min_proto_version(d.ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(d.ctx, SSL_VERIFY_PEER, nullptr);
    // A configured CA file replaces the system's certificates rather than adding to them.
    bool loaded = m_options.caFile.empty()
                      ? SSL_CTX_set_default_verify_paths(d.ctx) == 1
                      : SSL_CTX_load_verify_locations(d.ctx, m_options.caFile.c_str(), nullptr) == 1;
    if (!loaded) return SetError(OpenSslError("Zertifikate nicht lesbar"));
    d.ssl = SSL_new(d.ctx);
    if (!d.ssl || SSL_set_fd(d.ssl, d.fd) != 1) return SetError(OpenSslError("TLS"));
    in6_addr address{};
    bool isIp = ::inet_pton(AF_INET, host.c_str(), &address) == 1 ||
                ::inet_pton(AF_INET6, host.c_str(), &address) == 1;
    // An address is checked against the certificate's IP entries and sent without a server name,
    // as SNI allows host names only. A name is sent and also set for the check; with
    // SSL_VERIFY_PEER a mismatch then fails the handshake.
    if (isIp) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(d.ssl), host.c_str()) != 1) return SetError("TLS");
    } else {
        SSL_set_tlsext_host_name(d.ssl, host.c_str());
        if (SSL_set1_host(d.ssl, host.c_str()) != 1) return SetError("TLS");
    }
    if (!d.Handshake(m_wakeFd)) {
        // Tells a refused certificate, which the user should hear about, from a handshake that
        // failed for other reasons.
        long verify = SSL_get_verify_result(d.ssl);
        if (verify != X509_V_OK) {
            ERR_clear_error();
            return SetError(std::string("Zertifikat des Servers abgelehnt: ") +
                            X509_verify_cert_error_string(verify));
        }
        return SetError(m_dead ? "Abgebrochen" : OpenSslError("TLS-Verbindung fehlgeschlagen"));
    }
    return true;
}

bool ImapClient::ReadGreeting() {
    m_impl->StartAnswer();
    ImapResponse r;
    if (!m_impl->reader.Read(r))
        return SetError(m_dead ? "Abgebrochen" : "Keine Antwort vom Server: " + m_impl->reader.Error());
    if (r.tag != "*" || (r.kind != "OK" && r.kind != "PREAUTH"))
        return SetError("Server lehnt ab: " + r.text);
    return true;
}

bool ImapClient::SendAll(const std::string& bytes) {
    if (!m_impl || !m_impl->Write(bytes.data(), bytes.size())) {
        // Part of the command may have gone out, so the server's state is unknown and nothing more
        // may be sent until Close.
        m_dead = true;
        return SetError("Verbindung unterbrochen");
    }
    return true;
}

// For commands whose untagged replies do not matter: without a callback they are read, counted as
// unasked and dropped.
bool ImapClient::Command(const std::string& command) {
    return Command(command, Bounds(), nullptr);
}

// Sends one command and reads until the reply with its tag arrives: OK gives true, any other kind
// an error with the server's text while the connection stays usable. Untagged replies in between
// go to `take`; those it refuses count against kUnaskedReplies, those it accepts against `bounds`.
bool ImapClient::Command(const std::string& command, const Bounds& bounds, const TakeReply& take) {
    if (!m_impl || m_dead) return SetError("Keine Verbindung");
    std::string tag = "A" + std::to_string(++m_tag);
    m_impl->StartAnswer(bounds.bytes, bounds.fieldBytes, bounds.replyBytes);
    m_dropped = 0;
    // Literals in the command ("{n}" at a line end) wait for the server's go-ahead.
    std::vector<std::string> pieces;
    size_t start = 0;
    // Splits at the literals. LOGIN {2}, CR LF, ü, "pw" gives the piece up to the line end (11
    // bytes), then the 2 bytes of ü, then the rest with the closing CR LF. The search resumes
    // behind the literal's bytes, so a marker inside the data is not taken for one.
    for (size_t at = command.find("}\r\n"); at != std::string::npos; at = command.find("}\r\n", start)) {
        size_t open = command.rfind('{', at);
        if (open == std::string::npos || open < start) break;
        size_t size = std::stoul(command.substr(open + 1, at - open - 1));
        pieces.push_back(command.substr(start, at + 3 - start));
        start = at + 3 + size;
        if (start > command.size()) return SetError("Interner Fehler");
        pieces.push_back(command.substr(at + 3, size));
    }
    pieces.push_back(command.substr(start) + "\r\n");
    pieces[0] = tag + " " + pieces[0];
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!SendAll(pieces[i])) return false;
        // Pieces alternate: even ones are command text, odd ones literal data. An even piece with
        // a successor therefore ends in a literal marker and must wait for "+"; the last piece
        // does not.
        if (i % 2 == 0 && i + 1 < pieces.size()) {
            ImapResponse r;
            do {
                if (!m_impl->reader.Read(r)) {
                    if (m_impl->reader.TooLarge()) return TooMuch();
                    return SetError(m_dead ? "Abgebrochen" : "Verbindung unterbrochen");
                }
                if (r.tag == "*" && ++m_dropped > kUnaskedReplies) return TooMuch();
            } while (r.tag == "*");
            if (r.tag != "+") return SetError("Server lehnt ab: " + r.text);
        }
    }
    size_t taken = 0;
    uint64_t kept = 0;
    for (;;) {
        ImapResponse r;
        if (!m_impl->reader.Read(r)) {
            if (m_impl->reader.TooLarge()) return TooMuch();
            // Without the tagged reply nobody knows where this answer ends, so the next command
            // must not read on from here.
            m_dead = true;
            return SetError(std::string("Verbindung unterbrochen: ") + m_impl->reader.Error());
        }
        if (r.tag == tag) {
            if (r.kind == "OK") return true;
            return SetError("Server meldet: " + r.text);
        }
        // A BYE is the normal part of the answer to LOGOUT, whose tagged OK still follows;
        // elsewhere it means the end of the session.
        if (r.tag == "*" && r.kind == "BYE" && command != "LOGOUT") {
            m_dead = true;
            return SetError("Server beendet die Verbindung: " + r.text);
        }
        // A reply counts only once the callback took it. With asked = 1 the second one taken ends
        // the command; a keptBytes of 0 leaves the kept volume unchecked.
        if (r.tag == "*" && take && take(r)) {
            kept += m_impl->reader.KeptBytes();
            if (++taken > bounds.asked || (bounds.keptBytes > 0 && kept > bounds.keptBytes)) return TooMuch();
        } else if (++m_dropped > kUnaskedReplies) {
            return TooMuch();
        }
    }
}

// Invariant 9: the rest of the answer is still on its way, so the connection is of no use.
bool ImapClient::TooMuch() {
    m_dead = true;
    m_impl->limit = ImapLimit::Volume;
    return SetError("Der Server sendet mehr, als erfragt war");
}

bool ImapClient::Capabilities(std::vector<std::string>& caps) {
    bool listed = false;
    Bounds bounds;
    bounds.asked = 1;
    return Command("CAPABILITY", bounds, [&](ImapResponse& r) {
        // Only the first list is taken; a repeat is refused and counts as unasked. Words are put
        // in upper case because callers compare them exactly, and they are appended, so `caps`
        // should arrive empty.
        if (listed || r.kind != "CAPABILITY") return false;
        listed = true;
        for (const ImapValue& v : r.values) {
            std::string word = v.text;
            for (char& c : word) c = char(std::toupper((unsigned char)c));
            caps.push_back(word);
        }
        return true;
    });
}

namespace {
// Invariant 9: more folders than any mailbox holds; a LIST that brings more is given up.
constexpr size_t kMaxFolders = 100000;

// A string argument: quoted when it can be, else a literal.
std::string Argument(const std::string& text) {
    // "Jürgen" in UTF-8 cannot be quoted and becomes {7}, a line end and the 7 bytes; the count is
    // of bytes, not letters. Command finds the marker and splits there.
    std::string quoted = ImapQuote(text);
    if (!quoted.empty()) return quoted;
    return "{" + std::to_string(text.size()) + "}\r\n" + text;
}
} // namespace

bool ImapClient::Login(const std::string& user, const std::string& password) {
    std::vector<std::string> caps;
    // Asked anew on each login, since a server may offer other capabilities once the connection is
    // encrypted.
    if (!Capabilities(caps)) return false;
    if (std::find(caps.begin(), caps.end(), "LOGINDISABLED") != caps.end())
        return SetError("Der Server erlaubt die Anmeldung nur \xC3\xBC"
                        "ber eine verschl\xC3\xBCsselte Verbindung");
    // Set before the command is sent, so that a server reply repeating the password is already
    // masked in the error text. Release clears it.
    m_secret = password;
    if (!Command("LOGIN " + Argument(user) + " " + Argument(password))) return false;
    m_loggedIn = true;
    return true;
}

bool ImapClient::List(std::vector<std::string>& names) {
    names.clear();
    Bounds bounds;
    // The bounds limit the number of folders, the size of the whole answer, each name, and what is
    // kept of it all.
    bounds.asked = kMaxFolders;
    bounds.bytes = kListBytes;
    bounds.fieldBytes = kFolderNameBytes;
    bounds.keptBytes = kListKeptBytes;
    return Command("LIST \"\" \"*\"", bounds, [&](ImapResponse& r) {
        // Invariant 10: a name longer than any folder's is no folder to pick.
        if (r.kind != "LIST" || r.values.size() < 3 || !r.values[2].IsText() || r.values[2].cut) return false;
        names.push_back(std::move(r.values[2].text));
        return true;
    });
}

bool ImapClient::Examine(const std::string& mailbox, ImapMailboxInfo& info) {
    info = ImapMailboxInfo();
    bool counted = false, valid = false;
    Bounds bounds;
    // One message count and one UIDVALIDITY, the two replies the callback accepts. What the server
    // does not send keeps its default in `info`, even when the command succeeds.
    bounds.asked = 2;
    return Command("EXAMINE " + Argument(mailbox), bounds, [&](ImapResponse& r) {
        if (r.kind == "EXISTS" && r.hasNumber && !counted) {
            info.exists = r.number;
            counted = true;
            return true;
        }
        if (r.kind == "OK" && r.text.compare(0, 13, "[UIDVALIDITY ") == 0 && !valid) {
            // 13 is the length of the prefix just compared; strtoul stops at the bracket, so
            // "[UIDVALIDITY 42] ok" gives 42.
            info.uidValidity = uint32_t(std::strtoul(r.text.c_str() + 13, nullptr, 10));
            valid = true;
            return true;
        }
        return false; // FLAGS, RECENT, the other codes and every repeat
    });
}

bool ImapClient::Fetch(const std::string& set, bool byUid, const std::string& items, size_t asked, Kept kept,
                       const TakeFetched& take) {
    Bounds bounds;
    bounds.asked = asked;
    // The answer may be as large as the messages asked for plus a frame: whole messages count with
    // the literal limit each, listed ones with the much tighter kListedMessageBytes. `asked` is
    // widened before multiplying so that the product is formed in 64 bits.
    if (kept == Kept::WholeMessages) {
        bounds.bytes = uint64_t(asked) * m_options.maxLiteralBytes + kAnswerFrameBytes;
        bounds.fieldBytes = 0;
        bounds.replyBytes = m_options.maxLiteralBytes + kAnswerFrameBytes;
    } else {
        bounds.bytes = uint64_t(asked) * kListedMessageBytes + kAnswerFrameBytes;
        bounds.replyBytes = kListedReplyBytes;
    }
    return Command(std::string(byUid ? "UID " : "") + "FETCH " + set + " " + items, bounds,
                   [&](ImapResponse& r) {
                       if (r.kind != "FETCH" || !r.hasNumber || r.values.empty() || !r.values[0].IsList())
                           return false;
                       ImapFetched f;
                       f.sequence = r.number;
                       auto& list = r.values[0].items;
                       // The list alternates names and values: (UID 7 FLAGS ()) gives the pairs
                       // UID, 7 and FLAGS, (). A name left over at the end has no value and is
                       // skipped.
                       for (size_t i = 0; i + 1 < list.size(); i += 2) {
                           std::string name = list[i].text;
                           for (char& c : name) c = char(std::toupper((unsigned char)c));
                           f.items.emplace_back(std::move(name), std::move(list[i + 1]));
                       }
                       // A false from the caller makes Command count this message as unasked.
                       return take(f);
                   });
}

// Closes whatever the answer was, so the client can connect again; the result only says whether
// the server confirmed.
bool ImapClient::Logout() {
    bool ok = Command("LOGOUT");
    Close();
    return ok;
}

} // namespace platform
