// A loopback HTTP and HTTPS server for tests, started once per test binary (Instance()).
// It makes its own test CA and server certificate with the openssl command in a temporary
// folder, and serves the cases a client meets: plain answers, error answers with a body,
// chunked and NUL-carrying bodies, a slow answer, redirects, large answers, and the
// e-invoice service's "/parse" contract (POST {"data64": Base64, "pdf": bool}, answer JSON,
// success only with status 200). A third server presents a certificate from an unrelated CA.
//
// Link with PkgConfig::HTTPLIB and Qt6::Core (the "/parse" peer reads its JSON with Qt).
#pragma once

#include "platform/net/httpclient.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace testpeer {

// What the "/parse" peer answers: status and body.
struct ParseReply {
    int status = 200;
    std::string body;
};

// The e-invoice service's answer for a request it accepted, with a PDF rendering on request.
inline std::string DefaultParseAnswer(bool pdf) {
    std::string json =
        R"({"xrechnung":{"id":"RE-2024-017","date":20240315,"due":"20240414",)"
        R"("total":{"items":[{"percent":19,"net":100.00},{"percent":7,"net":50.50}],"paid":0},)"
        R"("payment":{"code":"58"},"seller":{"company":"Muster GmbH","name":"Max Muster"}})";
    if (pdf) json += R"(,"pdf":"JVBERi0xLjQKJcOkw7zDtsOfCjEgMCBvYmoKPDwvVHlwZS9DYXRhbG9nPj4KZW5kb2JqCg==")";
    return json + "}";
}

class HttpTestPeer {
public:
    using ParseHandler = std::function<ParseReply(const std::string& data, bool pdf)>;

    static HttpTestPeer& Instance() {
        static HttpTestPeer peer;
        return peer;
    }

    int HttpPort() const { return m_httpPort; }
    int HttpsPort() const { return m_httpsPort; }
    int ForeignHttpsPort() const { return m_foreignPort; }
    // The PEM file of the test CA that signed the server certificate of HttpsPort().
    const std::string& CaFile() const { return m_caFile; }
    std::string HttpUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_httpPort) + path;
    }
    std::string HttpsUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_httpsPort) + path;
    }
    // Requests that reached any of the servers so far.
    int RequestCount() const { return m_requests.load(); }

    // Replaces what "/parse" answers for a decoded document and the "pdf" flag (null: default).
    void SetParseHandler(ParseHandler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_parse = std::move(handler);
    }

    // What "/provider.php" answers to a GET (other methods get 405); every method it saw.
    void SetProviderList(std::string body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_providers = std::move(body);
    }
    // Called on the server's thread for every request of the provider list (null: none).
    void OnProviderRequest(std::function<void()> probe) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_providerProbe = std::move(probe);
    }
    // What POSTs to "/service/..." answer: the handler gets the path and the body (null: 404).
    using ServiceHandler = std::function<ParseReply(const std::string& path, const std::string& body)>;
    void SetServiceHandler(ServiceHandler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_service = std::move(handler);
    }

    std::vector<std::string> ProviderMethods() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_providerMethods;
    }

    ~HttpTestPeer() {
        for (auto* server :
             {static_cast<httplib::Server*>(m_http.get()), static_cast<httplib::Server*>(m_https.get()),
              static_cast<httplib::Server*>(m_foreign.get())})
            if (server) server->stop();
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
    }

private:
    HttpTestPeer() {
        // Loopback requests never go through a proxy that the environment may name.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        char pattern[] = "/tmp/zulauf-httppeer-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        m_dir = pattern;
        MakeCertificates();
        m_http = std::make_unique<httplib::Server>();
        m_https = std::make_unique<httplib::SSLServer>((m_dir + "/server.pem").c_str(),
                                                       (m_dir + "/server.key").c_str());
        m_foreign = std::make_unique<httplib::SSLServer>((m_dir + "/foreign.pem").c_str(),
                                                         (m_dir + "/foreign.key").c_str());
        if (!m_https->is_valid() || !m_foreign->is_valid()) throw std::runtime_error("TLS server not valid");
        m_httpPort = Serve(*m_http, false);
        m_httpsPort = Serve(*m_https, true);
        m_foreignPort = Serve(*m_foreign, true);
    }

    static void Run(const std::string& command) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    void MakeCertificates() {
        const std::string d = "'" + m_dir + "'";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const std::string caExt =
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign";
        Run("printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > " + d +
            "/ext.cnf");
        for (std::string ca : {"ca", "otherca"}) {
            Run("openssl req -x509" + key + " -keyout " + d + "/" + ca + ".key -out " + d + "/" + ca +
                ".pem -days 2 -subj /CN=" + ca + caExt);
        }
        for (auto [name, ca] : {std::pair{"server", "ca"}, std::pair{"foreign", "otherca"}}) {
            std::string n = d + "/" + name, c = d + "/" + ca;
            Run("openssl req" + key + " -keyout " + n + ".key -out " + n + ".csr -subj /CN=127.0.0.1");
            Run("openssl x509 -req -in " + n + ".csr -CA " + c + ".pem -CAkey " + c +
                ".key -CAcreateserial -out " + n + ".pem -days 2 -extfile " + d + "/ext.cnf");
        }
        m_caFile = m_dir + "/ca.pem";
    }

    int Serve(httplib::Server& server, bool secure) {
        Routes(server, secure);
        int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) throw std::runtime_error("cannot bind");
        m_threads.emplace_back([&server] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return port;
    }

    void Routes(httplib::Server& s, bool secure) {
        s.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++m_requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.Get("/ok",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
        s.Get("/notfound", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("nicht gefunden", "text/plain");
        });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 3000) {
                    sink.done();
                    return true;
                }
                std::string part(1000, char('a' + offset / 1000));
                sink.write(part.data(), part.size());
                return true;
            });
        });
        s.Get("/nul", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string("abc\0def", 7), "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            r.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request& q, httplib::Response& r) {
            size_t bytes = std::strtoull(q.get_param_value("bytes").c_str(), nullptr, 10);
            r.set_content(std::string(bytes, 'x'), "text/plain");
        });
        // Echoes what the client sent, one "name=value" line each.
        s.set_payload_max_length(size_t(64) * 1024 * 1024);
        auto echo = [](const httplib::Request& q, httplib::Response& r) {
            std::string text = "method=" + q.method + "\n";
            for (const char* h :
                 {"User-Agent", "Content-type", "Content-Length", "Accept", "Expect", "apikey", "X-B"})
                text += std::string(h) + "=" + q.get_header_value(h) + "\n";
            text += "target=" + q.target + "\nbody=" + q.body;
            r.set_content(text, "text/plain");
        };
        for (const char* path : {"/echo", "/echo/.*"}) {
            s.Get(path, echo);
            s.Post(path, echo);
            s.Put(path, echo);
            s.Delete(path, echo);
        }
        s.Get("/redirect/same", [this, secure](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(Url(secure, "127.0.0.1", "/ok"), 302);
        });
        s.Post("/redirect/post", [this, secure](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(Url(secure, "127.0.0.1", "/echo"), 303);
        });
        s.Get("/redirect/other", [this, secure](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(Url(secure, "localhost", "/ok"), 302);
        });
        s.Get("/redirect/tohttp", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(Url(false, "127.0.0.1", "/ok"), 302);
        });
        s.Get("/redirect/loop", [this, secure](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(Url(secure, "127.0.0.1", "/redirect/loop"), 302);
        });
        s.Get("/provider.php", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_providerMethods.push_back(q.method);
            if (m_providerProbe) m_providerProbe();
            r.set_content(m_providers, "application/json");
        });
        s.Post("/provider.php", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_providerMethods.push_back(q.method);
            r.status = 405;
        });
        // The service answers under its "/rest" address; "/parse" stays for older callers.
        s.Post("/service/.*", [this](const httplib::Request& q, httplib::Response& r) {
            ServiceHandler handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                handler = m_service;
            }
            ParseReply reply = handler ? handler(q.path, q.body) : ParseReply{404, ""};
            r.status = reply.status;
            r.set_content(reply.body, "text/html");
        });
        for (const char* path : {"/parse", "/rest/parse"})
            s.Post(path, [this](const httplib::Request& q, httplib::Response& r) { Parse(q, r); });
    }

    std::string Url(bool secure, const char* host, const char* path) const {
        return std::string(secure ? "https://" : "http://") + host + ":" +
               std::to_string(secure ? m_httpsPort : m_httpPort) + path;
    }

    void Parse(const httplib::Request& q, httplib::Response& r) {
        QJsonParseError error{};
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(q.body), &error);
        QJsonObject req = doc.object();
        QByteArray data;
        bool valid = error.error == QJsonParseError::NoError && doc.isObject() &&
                     req.value("data64").isString() && req.value("pdf").isBool();
        if (valid) {
            auto decoded = QByteArray::fromBase64Encoding(req.value("data64").toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            valid = bool(decoded);
            data = *decoded;
        }
        if (!valid || data.isEmpty()) {
            r.status = 400;
            r.set_content(R"({"error":"bad request"})", "application/json");
            return;
        }
        ParseHandler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            handler = m_parse;
        }
        ParseReply reply = handler ? handler(data.toStdString(), req.value("pdf").toBool())
                                   : ParseReply{200, DefaultParseAnswer(req.value("pdf").toBool())};
        r.status = reply.status;
        r.set_content(reply.body, "application/json");
    }

    std::string m_dir;
    std::string m_caFile;
    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<httplib::SSLServer> m_https;
    std::unique_ptr<httplib::SSLServer> m_foreign;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    int m_foreignPort = 0;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    ParseHandler m_parse;
    ServiceHandler m_service;
    std::string m_providers;
    std::function<void()> m_providerProbe;
    std::vector<std::string> m_providerMethods;
};

// While it lives, the process's default HTTP limits trust the loopback peer's certificate; the
// limits before it come back when it ends (also when a test skipped before it was made).
class TrustedPeerLimits {
public:
    TrustedPeerLimits() : m_saved(platform::GetDefaultHttpLimits()) {
        platform::HttpLimits limits = m_saved;
        limits.caFile = HttpTestPeer::Instance().CaFile();
        platform::SetDefaultHttpLimits(limits);
    }
    ~TrustedPeerLimits() { platform::SetDefaultHttpLimits(m_saved); }
    TrustedPeerLimits(const TrustedPeerLimits&) = delete;
    TrustedPeerLimits& operator=(const TrustedPeerLimits&) = delete;

private:
    platform::HttpLimits m_saved;
};

} // namespace testpeer
