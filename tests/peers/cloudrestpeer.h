// A loopback stand-in of the cloud drive's REST service for tests: an HTTPS server with the
// certificate of HttpTestPeer (trust it with TrustedPeerLimits) that keeps files and table
// items in memory. It answers the login ("/drive/login", user "anna", password in kPassword),
// "health", "files/<folder>[/<name>]", "tables" and "items/<table>[/<id>]" below the drive
// address, checks the "apikey" header, and records every request. A script of replies
// (status and body) answers the next requests in place of the service.
//
// Link with PkgConfig::HTTPLIB and Qt6::Core (the service reads its JSON with Qt).
#pragma once

#include "peers/httptestpeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrlQuery>

#include <deque>
#include <map>

namespace testpeer {

// Requests are handled on the server's own threads while the test calls the public methods, so all
// changing state is guarded by m_mutex. Handle holds the lock for the whole request. The private
// Login, Files and Items run under it and must not call the public methods, which lock again:
// std::mutex is not recursive. Note that Files and Items exist in both kinds.
class CloudRestPeer {
public:
    static constexpr const char* kUser = "anna";
    // A password that JSON has to escape.
    static constexpr const char* kPassword = "ge\"heim\\1";
    // Login hands this out, and each call below the drive address must send it back in the
    // "apikey" header.
    static constexpr const char* kToken = "tok-5f3a9c";
    // The number is also written out in the "/d7/" of DriveUrl and Handle; change all three
    // together.
    static constexpr int kDriveId = 7;

    // One request as it arrived. `path` is without the query, and `query` is the text after the
    // "?" as sent, not decoded.
    struct Seen {
        std::string method, path, query, body, apikey;
    };

    CloudRestPeer() {
        const std::string ca = HttpTestPeer::Instance().CaFile();
        const std::string dir = ca.substr(0, ca.rfind('/'));
        // The certificate and its key lie beside the CA file of HttpTestPeer, so a client that
        // trusts that CA accepts this server too.
        m_server = std::make_unique<httplib::SSLServer>((dir + "/server.pem").c_str(),
                                                        (dir + "/server.key").c_str());
        // The httplib constructor does not throw on an unusable certificate or key; it has to be
        // asked.
        if (!m_server->is_valid()) throw std::runtime_error("TLS server not valid");
        // 64 MiB for one request body. Uploads arrive as base64, which takes 4 bytes for 3, so the
        // largest file is a little under 48 MiB.
        m_server->set_payload_max_length(size_t(64) * 1024 * 1024);
        // One handler for all paths and methods, so that even unknown calls are recorded and can
        // be answered by the script.
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { Handle(q, r); };
        m_server->Get(".*", handler);
        m_server->Post(".*", handler);
        m_server->Put(".*", handler);
        m_server->Delete(".*", handler);
        // Binding comes before the thread starts, so the port the system chose is known to BaseUrl
        // and DriveUrl from then on.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) throw std::runtime_error("cannot bind");
        // The constructor returns only once the server runs, so a test's first request finds it
        // listening.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~CloudRestPeer() {
        // stop() makes listen_after_bind return. Only then can the join end, and a thread that is
        // not joined would end the program when it is destroyed.
        m_server->stop();
        m_thread.join();
    }

    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    std::string DriveUrl() const { return BaseUrl() + "/d7/"; }

    std::vector<Seen> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    size_t RequestCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen.size();
    }
    // The next requests get these replies, one each, before the service answers again.
    void Script(std::vector<ParseReply> replies) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces what is left of an earlier script; it does not append. An empty list brings the
        // service back at once.
        m_script.assign(replies.begin(), replies.end());
    }
    // What the service answers to an upload: the stored name (empty: the name sent).
    void SetStoredName(std::string name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Holds for each later upload until it is set anew or Reset is called, so two uploads to
        // one folder then overwrite each other.
        m_storedName = std::move(name);
    }
    // The files of a folder (name -> bytes) and the items of a table (id -> JSON object).
    void PutFile(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[folder][name] = bytes;
    }
    std::map<std::string, std::string> Files(const std::string& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so the test can read it without the lock. An unknown folder gives an empty map.
        return m_files[folder];
    }
    void PutItem(const std::string& table, int id, QJsonObject item) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The id given here wins over an "id" inside the item.
        item["id"] = id;
        m_items[table][id] = item;
        // Keeps new ids above the planted ones: after PutItem with id 5 the next item gets at
        // least 6.
        m_nextId = std::max(m_nextId, id + 1);
    }
    std::map<int, QJsonObject> Items(const std::string& table) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items[table];
    }
    // Drops the files and items and forgets the requests.
    void Reset() {
        // m_nextId is not set back, so items made after a reset go on counting and a test must not
        // expect id 1.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.clear();
        m_script.clear();
        m_files.clear();
        m_items.clear();
        m_storedName.clear();
    }

private:
    // A value that is neither array nor object comes out as "{}", because toObject gives an empty
    // object for it.
    static std::string Json(const QJsonValue& value) {
        if (value.isArray())
            return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    static void Send(httplib::Response& r, int status, const std::string& body) {
        r.status = status;
        r.set_content(body, "application/json");
    }

    void Handle(const httplib::Request& q, httplib::Response& r) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string query;
        if (size_t mark = q.target.find('?'); mark != std::string::npos) query = q.target.substr(mark + 1);
        // Recorded before anything is decided, so scripted, refused and unknown requests are among
        // them too.
        m_seen.push_back({q.method, q.path, query, q.body, q.get_header_value("apikey")});
        // The script comes before login, address and key checks, so a test can let any call fail,
        // the login included. A scripted request changes no files or items.
        if (!m_script.empty()) {
            ParseReply reply = m_script.front();
            m_script.pop_front();
            return Send(r, reply.status, reply.body);
        }
        // An empty or broken body gives a null document, whose object() and array() are empty.
        // Calls without a body therefore need no special case, and broken JSON is not answered
        // with an error.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(q.body));
        if (q.path == "/drive/login") return Login(doc.object(), r);
        const std::string prefix = "/d7/";
        if (q.path.compare(0, prefix.size(), prefix) != 0)
            return Send(r, 404, R"({"error":"no such drive"})");
        if (q.get_header_value("apikey") != kToken) return Send(r, 401, R"({"error":"not logged in"})");
        const std::string rest = q.path.substr(prefix.size());
        if (rest == "health") return Send(r, 200, R"({"success":"1"})");
        if (rest.compare(0, 6, "files/") == 0) return Files(q.method, rest.substr(6), doc.object(), r);
        // Sends back the object of the request's body; without a body the answer is "{}". No table
        // is created.
        if (rest == "tables") return Send(r, 200, Json(doc.object()));
        if (rest.compare(0, 6, "items/") == 0) return Items(q, rest.substr(6), doc, query, r);
        Send(r, 404, R"({"error":"unknown call"})");
    }

    void Login(const QJsonObject& body, httplib::Response& r) {
        if (body.value("user").toString() != kUser ||
            body.value("password").toString() != QString::fromUtf8(kPassword))
            return Send(r, 401, R"({"error":"Benutzer unbekannt"})");
        // Apart from the address these are fixed values. The client is to take the drive's address
        // from "url", which holds the port of this run.
        QJsonObject drive{{"id", kDriveId},
                          {"url", QString::fromStdString(DriveUrl())},
                          {"end", "2027-03-31"},
                          {"maxfiles", 100},
                          {"maxdb", 50}};
        Send(r, 200, Json(QJsonObject{{"token", kToken}, {"drive", drive}}));
    }

    void Files(const std::string& method, const std::string& path, const QJsonObject& body,
               httplib::Response& r) {
        // Only the first slash divides: "docs/a.pdf" is file "a.pdf" in folder "docs", while
        // "docs" alone leaves the name empty and means the whole folder.
        const size_t slash = path.find('/');
        const std::string folder = path.substr(0, slash);
        const std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        // Succeeds for names that do not exist, too. Without a name the folder goes with all its
        // files.
        if (method == "DELETE") {
            if (name.empty())
                m_files.erase(folder);
            else
                m_files[folder].erase(name);
            return Send(r, 200, "{}");
        }
        if (method == "POST") {
            // The name comes from the body; one in the path is ignored. The answer carries the
            // name stored, which with SetStoredName differs from the one sent.
            const std::string stored =
                m_storedName.empty() ? body.value("name").toString().toStdString() : m_storedName;
            // With Qt's default options characters outside the base64 alphabet are skipped, so
            // damaged data is stored as far as it decodes. A missing "data64" makes an empty file.
            auto data = QByteArray::fromBase64Encoding(body.value("data64").toString().toLatin1());
            m_files[folder][stored] = data ? (*data).toStdString() : std::string();
            return Send(r, 200,
                        Json(QJsonObject{{"name", QString::fromStdString(stored)},
                                         {"stamp", "2026-05-04 10:11:12"}}));
        }
        // The list holds names only, in the byte order of the map. The content takes one more
        // request for each file.
        if (name.empty()) {
            QJsonArray list;
            for (const auto& [file, bytes] : m_files[folder])
                list.append(QJsonObject{{"name", QString::fromStdString(file)}});
            return Send(r, 200, Json(list));
        }
        auto it = m_files[folder].find(name);
        if (it == m_files[folder].end()) return Send(r, 404, R"({"error":"not found"})");
        const QByteArray data = QByteArray::fromStdString(it->second).toBase64();
        Send(r, 200,
             Json(QJsonObject{{"data64", QString::fromLatin1(data)}, {"stamp", "2025-01-02 03:04:05"}}));
    }

    void Items(const httplib::Request& q, const std::string& path, const QJsonDocument& doc,
               const std::string& query, httplib::Response& r) {
        const size_t slash = path.find('/');
        const std::string table = path.substr(0, slash);
        // Creates the table if it is new, so an unknown table reads as empty instead of giving
        // 404.
        auto& items = m_items[table];
        // With an id the item is returned whatever the method is. Text that is no number becomes
        // id 0.
        if (slash != std::string::npos) {
            auto it = items.find(std::atoi(path.substr(slash + 1).c_str()));
            if (it == items.end()) return Send(r, 404, R"({"error":"no such item"})");
            return Send(r, 200, Json(it->second));
        }
        if (q.method == "GET") {
            QUrlQuery parts(QString::fromStdString(query));
            int from = 0, count = 1 << 30;
            // "limit=20,10" skips 20 items and returns up to 10, those with index 20 to 29. A
            // single number leaves the count at 0 and the page empty. Without "limit" the whole
            // table comes.
            if (parts.hasQueryItem("limit")) {
                const QStringList limit = parts.queryItemValue("limit").split(',');
                from = limit.value(0).toInt();
                count = limit.value(1).toInt();
            }
            QJsonArray page;
            int index = 0;
            for (const auto& [id, item] : items) {
                if (index >= from && index < from + count) page.append(item);
                ++index;
            }
            // "found" and "rows" count the whole table, not the page: with 25 items, "limit=20,10"
            // returns 5 of them and still says 25.
            return Send(r, 200,
                        Json(QJsonObject{{"found", int(items.size())},
                                         {"rows", int(items.size())},
                                         {"now", "2026-12-15 12:00:00"},
                                         {"items", page}}));
        }
        if (q.method == "DELETE") {
            QJsonArray deleted;
            // No body at all empties the table, whereas an empty array "[]" deletes nothing.
            if (q.body.empty()) {
                items.clear();
                return Send(r, 200, "{}");
            }
            // The answer lists only ids that were there, so the client can tell which deletions
            // had an effect.
            for (const QJsonValue id : doc.array())
                if (items.erase(id.toInt())) deleted.append(id.toInt());
            return Send(r, 200, Json(deleted));
        }
        QJsonArray answer;
        for (const QJsonValue value : doc.array()) {
            QJsonObject item = value.toObject();
            // Only PUT keeps a positive id. With m_nextId at 9, a PUT of one item with id 4 and
            // one without gives 4 and 9; a POST of the same gives 9 and 10.
            const int id =
                item.value("id").toInt() > 0 && q.method == "PUT" ? item.value("id").toInt() : m_nextId++;
            item["id"] = id;
            item["stamp"] = "2026-12-15 12:00:01";
            // The sent object replaces the stored one whole; fields it lacks are gone. The answer
            // keeps the order of the request, so the client can match new ids to its items.
            items[id] = item;
            answer.append(QJsonObject{{"id", id}, {"stamp", "2026-12-15 12:00:01"}});
        }
        Send(r, 200, Json(answer));
    }

    std::unique_ptr<httplib::SSLServer> m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::deque<ParseReply> m_script;
    std::string m_storedName;
    // Folder, then file name, then the decoded bytes.
    std::map<std::string, std::map<std::string, std::string>> m_files;
    std::map<std::string, std::map<int, QJsonObject>> m_items;
    // Shared by all tables, so a new id is not the count of items in its table.
    int m_nextId = 1;
};

} // namespace testpeer
