// A real IMAP server for the tests: dovecot in a temporary folder on 127.0.0.1 and 127.0.0.2,
// started once per test binary (Instance()), with a test CA, a server certificate for
// "localhost" and 127.0.0.1 (127.0.0.2 is not in it), a second unrelated CA, one listener for
// plain and STARTTLS and one for implicit TLS. Every test makes users of its own with their
// mails as Maildir files; all users share one password with a quote and a backslash.
#pragma once

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testpeer {

inline const char* kImapPassword = "pa\"ss\\wort";

struct MailFile {
    std::string folder; // "" for INBOX, else the folder's name
    std::string bytes;  // the whole message with CR LF line ends
};

class DovecotPeer {
public:
    static DovecotPeer& Instance() {
        static DovecotPeer peer;
        return peer;
    }

    int PlainPort() const { return m_plainPort; }
    int TlsPort() const { return m_tlsPort; }
    const std::string& CaFile() const { return m_caFile; }
    const std::string& OtherCaFile() const { return m_otherCaFile; }

    // A new user with these mails (in order; UIDs 1, 2, ... per folder).
    std::string AddUser(const std::vector<MailFile>& mails) {
        std::string user = "u" + std::to_string(++m_users) + "x" + std::to_string(::getpid());
        std::string home = m_dir + "/mail/" + user + "/Maildir";
        int n = 0;
        for (const MailFile& m : mails) {
            std::string box = home + (m.folder.empty() ? "" : "/." + m.folder);
            for (const char* sub : {"cur", "new", "tmp"})
                std::filesystem::create_directories(box + "/" + sub);
            std::ofstream(box + "/cur/" + std::to_string(1000 + ++n) + ".fx:2,", std::ios::binary) << m.bytes;
        }
        std::filesystem::create_directories(home);
        // One password file per user: dovecot caches a shared file by its time stamp.
        std::ofstream(m_dir + "/passwd.d/" + user) << user << ":{PLAIN}" << kImapPassword << "::::::\n";
        if (m_asRoot) Run("chown -R nobody:nogroup '" + m_dir + "/mail' '" + m_dir + "/passwd.d'");
        return user;
    }

    // Output of doveadm with these arguments.
    std::string Doveadm(const std::string& args) const {
        std::string out;
        FILE* p = ::popen(("doveadm -c '" + m_dir + "/dovecot.conf' " + args + " 2>&1").c_str(), "r");
        if (!p) return out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
        return out;
    }

    ~DovecotPeer() {
        if (::chdir("/") != 0) return; // a test's folder may be gone by now; the shell needs one
        if (m_started) Doveadm("stop");
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
    }

private:
    DovecotPeer() {
        char pattern[] = "/tmp/zulauf-dovecot-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        m_dir = pattern;
        std::filesystem::permissions(m_dir, std::filesystem::perms(0755));
        m_asRoot = ::geteuid() == 0;
        for (const char* sub : {"run", "state", "mail", "passwd.d"})
            std::filesystem::create_directories(m_dir + "/" + sub);
        MakeCertificates();
        if (m_asRoot) Run("chown -R nobody:nogroup '" + m_dir + "'");
        StartOnFreePorts();
        for (int i = 0; i < 500 && !Accepts(m_plainPort); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Accepts(m_plainPort) || !Accepts(m_tlsPort)) throw std::runtime_error("dovecot does not listen");
    }

    // A port found free may be taken by another test process before dovecot binds it (the
    // tests run side by side), so a start that fails is tried again on other ports; the last
    // failure carries dovecot's own words.
    void StartOnFreePorts() {
        std::string run = "dovecot -c '" + m_dir + "/dovecot.conf'";
        if (m_asRoot) run = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + run;
        const std::string errors = m_dir + "/start-errors.txt";
        for (int attempt = 1;; ++attempt) {
            m_plainPort = FreePort();
            do m_tlsPort = FreePort();
            while (m_tlsPort == m_plainPort);
            WriteConfig();
            if (std::system((run + " >'" + errors + "' 2>&1").c_str()) == 0) break;
            if (attempt == 5) {
                std::ifstream in(errors);
                std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                throw std::runtime_error("failed: " + run + ": " + said);
            }
        }
        m_started = true;
    }

    static void Run(const std::string& command) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    static int FreePort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }

    static bool Accepts(int port) {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    void MakeCertificates() {
        const std::string d = "'" + m_dir + "'";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const std::string caExt =
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign";
        for (std::string ca : {"ca", "otherca"})
            Run("openssl req -x509" + key + " -keyout " + d + "/" + ca + ".key -out " + d + "/" + ca +
                ".pem -days 2 -subj /CN=" + ca + caExt);
        std::ofstream(m_dir + "/ext.cnf")
            << "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
        Run("openssl req" + key + " -keyout " + d + "/server.key -out " + d +
            "/server.csr -subj /CN=localhost");
        Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -out " + d + "/server.pem -days 2 -extfile " + d + "/ext.cnf");
        m_caFile = m_dir + "/ca.pem";
        m_otherCaFile = m_dir + "/otherca.pem";
    }

    void WriteConfig() {
        std::string user = "nobody", group = "nogroup";
        if (!m_asRoot) {
            user = ::getpwuid(::geteuid())->pw_name;
            group = ::getgrgid(::getegid())->gr_name;
        }
        const std::string& d = m_dir;
        std::ofstream(d + "/dovecot.conf")
            << "base_dir = " << d << "/run\nstate_dir = " << d << "/state\nlog_path = " << d
            << "/dovecot.log\n"
            << "protocols = imap\nlisten = 127.0.0.1, 127.0.0.2\nssl = yes\nssl_cert = <" << d
            << "/server.pem\nssl_key = <" << d << "/server.key\nssl_min_protocol = TLSv1.2\n"
            << "disable_plaintext_auth = no\nauth_failure_delay = 0\nmail_location = maildir:~/Maildir\n"
            << "default_internal_user = " << user << "\ndefault_internal_group = " << group
            << "\ndefault_login_user = " << user << "\n"
            << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << d
            << "/passwd.d/%u\n}\n"
            << "userdb {\n  driver = static\n  args = uid=" << user << " gid=" << group << " home=" << d
            << "/mail/%u\n}\n"
            << "service imap-login {\n  chroot =\n  inet_listener imap {\n    port = " << m_plainPort
            << "\n  }\n  inet_listener imaps {\n    port = " << m_tlsPort << "\n    ssl = yes\n  }\n}\n"
            << "service anvil {\n  chroot =\n}\n";
    }

    std::string m_dir;
    std::string m_caFile, m_otherCaFile;
    int m_plainPort = 0, m_tlsPort = 0;
    bool m_asRoot = false;
    bool m_started = false;
    std::atomic<int> m_users{0};
};

} // namespace testpeer
