/*
 * Lets a process be asked, over a Unix socket in a folder private to the user, to end a program
 * given by its number. Listen binds a socket named after the process id and starts a thread that
 * takes one request at a time, answers with one byte and calls the handler. SendExitRequest goes
 * through the sockets in the same folder, sends the number to each and counts the answers. Close
 * wakes the thread through a pipe and joins it before anything the thread uses is freed.
 */
#include "platform/sys/exitsocket.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kMaxIdChars = 15;
// Limits each single wait, both for a request's bytes and for the answer to it.
constexpr int kReadTimeoutMs = 1000;

// Accepts an existing folder only if it is a real folder, owned by this user and closed to group
// and others: mode 0700 passes, 0750 does not. lstat is used so that a link in its place is
// refused.
bool SafeFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::getuid() || (st.st_mode & 0077) != 0) return false;
    return true;
}

std::string FolderOrDefault(const std::string& folder) {
    return folder.empty() ? ExitSocketFolder() : (SafeFolder(folder) ? folder : std::string());
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for the zero byte that memset has put behind it.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// The kernel supplies these credentials, so the peer cannot state another user in its message.
bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// The decimal id of one request; false for anything else.
bool ReadId(int fd, int& id) {
    // One byte more than allowed can be read, so a text that is too long shows as 16 bytes instead
    // of being cut to a valid one; the last byte stays zero for strtol.
    char text[kMaxIdChars + 2] = {};
    size_t used = 0;
    // Reading ends when the sender shuts down its writing side or the buffer is full. A sender
    // that keeps the connection open without sending more runs into the timeout and is refused.
    while (used < sizeof text - 1) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
        ssize_t n = ::read(fd, text + used, sizeof text - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += size_t(n);
    }
    if (used == 0 || used > size_t(kMaxIdChars)) return false;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (end && (*end == '\n' || *end == '\r')) ++end;
    // "42\n" gives 42, because line ends are skipped before the check for the end of the text;
    // "12a", "-5" and 2147483648 are refused.
    if (end == text || !end || *end != 0 || text[0] == '-' || text[0] == '+' || value > 0x7FFFFFFF)
        return false;
    id = int(value);
    return true;
}

} // namespace

struct ExitSocket::Impl {
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::thread thread;
    Handler handler;

    void Run() {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The wake pipe is looked at first, so closing goes ahead of a waiting connection.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            int id = 0;
            bool ok = SameUser(fd) && ReadId(fd, id);
            if (ok) (void)!::write(fd, "1", 1);
            ::close(fd);
            // The answer has already gone out, so the sender does not wait for the handler. It
            // runs on this thread: a slow handler holds up later requests, and it must not call
            // Close, which joins this thread.
            if (ok && handler) handler(id);
        }
    }
};

ExitSocket::ExitSocket() = default;

ExitSocket::~ExitSocket() {
    Close();
}

std::string ExitSocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The fallback carries the user id in its name, so each user gets a separate folder.
    std::string folder = runtime && *runtime ? std::string(runtime) + "/zulauf3"
                                             : "/tmp/zulauf3-" + std::to_string(::getuid());
    return SafeFolder(folder) ? folder : std::string();
}

bool ExitSocket::Listen(Handler handler, const std::string& folder) {
    Close();
    std::string dir = FolderOrDefault(folder);
    if (dir.empty()) return false;
    std::string path = dir + "/exit-" + std::to_string(::getpid()) + ".sock";
    sockaddr_un address{};
    if (!FillAddress(path, address)) return false;
    auto impl = std::make_unique<Impl>();
    impl->handler = std::move(handler);
    impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (impl->listenFd < 0) return false;
    ::unlink(path.c_str()); // a socket left by an ended process with our number
    // Leaves the socket file with mode 0600 at most. The mask belongs to the whole process, so it
    // is put back straight after bind.
    mode_t old = ::umask(0177);
    int bound = ::bind(impl->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(old);
    // The pipe is made last, so a failure here leaves only the socket and its file to clean up.
    if (bound != 0 || ::listen(impl->listenFd, 4) != 0 || ::pipe2(impl->wakeFds, O_CLOEXEC) != 0) {
        ::close(impl->listenFd);
        ::unlink(path.c_str());
        return false;
    }
    m_path = path;
    // The thread keeps a plain pointer; the object stays at its address when the unique_ptr is
    // moved, and Close frees it only after the join.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->Run(); });
    m_impl = std::move(impl);
    return true;
}

void ExitSocket::Close() {
    if (!m_impl) return;
    (void)!::write(m_impl->wakeFds[1], "x", 1);
    // The join must come before the descriptors are closed, since Run still polls them.
    if (m_impl->thread.joinable()) m_impl->thread.join();
    ::close(m_impl->listenFd);
    ::close(m_impl->wakeFds[0]);
    ::close(m_impl->wakeFds[1]);
    ::unlink(m_path.c_str());
    m_impl.reset();
    m_path.clear();
}

int SendExitRequest(int programId, const std::string& folder) {
    std::string dir = FolderOrDefault(folder);
    if (dir.empty()) return 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int reached = 0;
    std::string text = std::to_string(programId) + "\n";
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // Prefix and suffix take five characters each, so a length of at least 10 keeps them from
        // overlapping.
        if (name.rfind("exit-", 0) != 0 || name.size() < 10 || name.substr(name.size() - 5) != ".sock")
            continue;
        sockaddr_un address{};
        if (!FillAddress(dir + "/" + name, address)) continue;
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // A socket file whose process has ended refuses the connection and is not counted.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::write(fd, text.data(), text.size()) == ssize_t(text.size())) {
            ::shutdown(fd, SHUT_WR);
            char answer = 0;
            pollfd p{fd, POLLIN, 0};
            // Only a received byte counts: a listener that refuses the request closes without
            // answering.
            if (::poll(&p, 1, kReadTimeoutMs) > 0 && ::read(fd, &answer, 1) == 1) ++reached;
        }
        ::close(fd);
    }
    ::closedir(d);
    return reached;
}

} // namespace platform
