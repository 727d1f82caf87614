// The update check against the update host's loopback HTTPS stand-in: a table of answers
// (version lines with and without <body>, CR LF, 404 and 500, truncated, slow), what a newest
// version means for version 306, the query's parameters with the installation id kept in the
// settings, and the installer's download into the user's download folder (kept only at the
// announced size, never run).
#include "app/uniupdate.h"
#include "boxrecorder.h"
#include "core/programfolders.h"
#include "core/unistammdaten.h"
#include "frame/productinfo.h"
#include "peers/httptestpeer.h"
#include "platform/mfc/cwinapp.h"
#include "platform/net/httpclient.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

using testpeer::HttpTestPeer;
namespace fs = std::filesystem;

namespace {

// What the update host's stand-in answers under "/zu/" (the update query and the download).
struct UpdateReply {
    int status = 200;
    std::string body;
    // Waited out on the server's thread before the reply is filled in; 0 answers at once. Table
    // entries that leave it out get this default.
    int delayMs = 0;
};

// The update host's stand-in: an HTTPS server with the loopback peer's certificate, whose
// answers the test sets.
class UpdateHost {
public:
    using Handler = std::function<UpdateReply(const std::string& target)>;
    // When the constructor returns, the port is known and the server accepts requests, so a
    // fixture can build its address at once. The certificate and key are read from the folder that
    // holds the peer's CA file.
    UpdateHost() {
        std::string dir = fs::path(HttpTestPeer::Instance().CaFile()).parent_path().string();
        m_server = std::make_unique<httplib::SSLServer>((dir + "/server.pem").c_str(),
                                                        (dir + "/server.key").c_str());
        // Requests run on the server's threads. The handler is copied under the lock and called
        // after it is released, so a handler or a long delay never blocks Set(). With no handler
        // set, a request gets an empty 404.
        m_server->Get("/zu/.*", [this](const httplib::Request& q, httplib::Response& r) {
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                handler = m_handler;
            }
            UpdateReply reply = handler ? handler(q.target) : UpdateReply{404, "", 0};
            if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            r.status = reply.status;
            r.set_content(reply.body, "text/html");
        });
        // Binding comes before the thread starts, so m_port is written once, with no other thread
        // reading it yet.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until stop(), so it needs its own thread. The loop below
        // waits until the server really runs; otherwise the first request could come too early.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // stop() makes the listening call return, and only then can join() finish. Destroying the
    // thread while it is still joinable would end the program.
    ~UpdateHost() {
        m_server->stop();
        m_thread.join();
    }
    int Port() const { return m_port; }
    // Takes effect for the requests that follow; one that has already copied the earlier handler
    // finishes with that one.
    void Set(Handler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

private:
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    // Guards m_handler, which the test thread sets and the server's threads read.
    std::mutex m_mutex;
    Handler m_handler;
};

// Reads in binary mode so that no byte is changed. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UpdateTest : public ::testing::Test {
protected:
    // Points the HTTP limits, the update host, the download folder and the working directory at
    // this test's own server and temporary folder. What TearDown needs to put back is stored
    // before it is changed.
    void SetUp() override {
        HttpTestPeer& peer = HttpTestPeer::Instance();
        saved = platform::GetDefaultHttpLimits();
        platform::HttpLimits limits = saved;
        limits.caFile = peer.CaFile();
        // Shorter than the 4000 ms delay of the "slow" case, so that query has to give up before
        // its answer arrives.
        limits.totalTimeoutMs = 1500;
        platform::SetDefaultHttpLimits(limits);
        savedHost = std::getenv("ZULAUF_UPDATE_HOST");
        // The host member is constructed before SetUp runs, so its port is already known. The
        // "/zu" prefix has to match the route the server registers.
        setenv("ZULAUF_UPDATE_HOST", ("https://127.0.0.1:" + std::to_string(host.Port()) + "/zu").c_str(),
               1);
        setenv("XDG_DOWNLOAD_DIR", (fs::path(dir.path()) / "Downloads").c_str(), 1);
        // Must be read before the chdir below, since TearDown returns to it.
        buildFolder = fs::current_path();
        fs::create_directories(fs::path(dir.path()) / "daten");
        ASSERT_EQ(0, ::chdir(dir.path().c_str()));
        // Follows the change of working directory, here and in TearDown, so that folders worked
        // out for the previous directory are not used further.
        ResetProgramFoldersForTest();
        // Created only when no application object exists yet and not deleted here, so the tests
        // after this one find it.
        if (!AfxGetApp()) new CWinApp("test_app");
        // These two values come back in the query that the first test matches, as "lv=306" and
        // "q=26".
        GetProductInfo().version = 306;
        GetProductInfo().programId = 26;
    }
    void TearDown() override {
        // The handler from Serve() uses this fixture's mutex and targets, which are declared after
        // host and so are destroyed before it. Dropping the handler here means a late request gets
        // a 404 and does not touch destroyed members.
        host.Set(nullptr);
        platform::SetDefaultHttpLimits(saved);
        setenv("ZULAUF_UPDATE_HOST", savedHost.c_str(), 1);
        unsetenv("XDG_DOWNLOAD_DIR");
        fs::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }
    // Gives the same reply to each request until the next call and records the requested targets
    // in order. The lambda runs on a server thread, hence the lock, and it holds its own copy of
    // the reply.
    void Serve(UpdateReply reply) {
        host.Set([this, reply](const std::string& target) {
            std::lock_guard<std::mutex> lock(mutex);
            targets.push_back(target);
            return reply;
        });
    }

    TempDir dir;
    UpdateHost host;
    fs::path buildFolder;
    platform::HttpLimits saved;
    std::string savedHost;
    std::mutex mutex;
    std::vector<std::string> targets;
};

} // namespace

TEST_F(UpdateTest, AnswersOfTheUpdateHost) {
    const struct {
        const char* what;
        UpdateReply reply;
        // When false, only the return value and the time are checked; the version and size of that
        // row are not compared.
        bool answered;
        // In the "inside <body>" row the server also sends "version=1" after the closing tag. The
        // expected 399 shows that text behind the body does not count.
        int version;
        int64_t size;
    } cases[] = {
        {"plain lines", {200, "version=307\nsize=1234\n"}, true, 307, 1234},
        {"inside <body>",
         {200, "<html><body class=x>\nversion=399\nsize=5\n</body></html>version=1"},
         true,
         399,
         5},
        {"CR LF", {200, "info=neu\r\nversion=310\r\nsize=77\r\n"}, true, 310, 77},
        {"no size", {200, "version=306"}, true, 306, 0},
        {"not found", {404, "version=400\nsize=1\n"}, false, -1, 0},
        {"server error", {500, "version=400\nsize=1\n"}, false, -1, 0},
        {"truncated", {200, "vers"}, false, -1, 0},
        {"empty body tag", {200, "<body></body>version=307"}, false, -1, 0},
        {"slow", {200, "version=307\n", 4000}, false, -1, 0},
    };
    for (const auto& c : cases) {
        Serve(c.reply);
        UpdateAnswer answer;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(UniQueryUpdateServer(answer, nullptr), c.answered) << c.what;
        // Lies between the 1500 ms time limit and the 4000 ms delay: a query that gives up in time
        // passes, one that waits for the slow answer fails.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000)) << c.what;
        if (c.answered) {
            EXPECT_EQ(answer.version, c.version) << c.what;
            EXPECT_EQ(answer.size, c.size) << c.what;
        }
    }
    // The query names the installation (the same id every time), the program and its version.
    std::lock_guard<std::mutex> lock(mutex);
    // Stops the test here if nothing was recorded, because front() and back() need at least one
    // element.
    ASSERT_FALSE(targets.empty());
    std::smatch m;
    // regex_match has to cover the whole target, so a further parameter in the first query would
    // fail. The id must have the form of a version 4 UUID in lower case.
    ASSERT_TRUE(std::regex_match(
        targets.front(), m,
        std::regex("/zu/update\\.php\\?snr=([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                   "[0-9a-f]{12})&q=26&lv=306")))
        << targets.front();
    EXPECT_EQ(m[1].str(), GetInstallationId().GetString());
    // Only the beginning is compared: the last query must start with the full text of the first,
    // id included, but may carry more after it.
    EXPECT_EQ(targets.back().substr(0, targets.front().size()), targets.front());
}

// For version 306 the step from a newer version to a new product lies between 399 and 400. An
// older number such as 250 counts as current, and -1 stands for no answer.
TEST_F(UpdateTest, WhatANewestVersionMeans) {
    EXPECT_EQ(ClassifyUpdate(-1, 306), UpdateOffer::NoAnswer);
    EXPECT_EQ(ClassifyUpdate(306, 306), UpdateOffer::Current);
    EXPECT_EQ(ClassifyUpdate(250, 306), UpdateOffer::Current);
    EXPECT_EQ(ClassifyUpdate(307, 306), UpdateOffer::Newer);
    EXPECT_EQ(ClassifyUpdate(399, 306), UpdateOffer::Newer);
    EXPECT_EQ(ClassifyUpdate(400, 306), UpdateOffer::NewProduct);
    EXPECT_EQ(GetHtmlBody("<html><body>abc</body>").GetString(), std::string("abc"));
    // When either tag is missing the result is empty, not the whole text.
    EXPECT_EQ(GetHtmlBody("<html>abc</body>").GetString(), std::string());
    EXPECT_EQ(GetHtmlBody("<body>abc").GetString(), std::string());
}

TEST_F(UpdateTest, TheInstallerIsKeptOnlyWhole) {
    std::string installer(300000, 'x');
    // As 7 is odd, the bytes run through all 256 values before they repeat, zero, CR and LF among
    // them. A download that treated the data as text would change the content or the length.
    for (size_t i = 0; i < installer.size(); ++i) installer[i] = char(i * 7);
    Serve({200, installer});
    // Hides the fixture's member of the same name, which holds the HTTP limits for TearDown.
    CString saved;
    ASSERT_TRUE(UniRunDownloadDlg("zulfix3.exe", int64_t(installer.size()), nullptr, &saved));
    EXPECT_EQ(fs::path(saved.GetString()), fs::path(dir.path()) / "Downloads/zulfix3.exe");
    EXPECT_EQ(ReadAll(saved.GetString()), installer);
    // The file must not carry the owner's execute permission.
    EXPECT_EQ(fs::status(saved.GetString()).permissions() & fs::perms::owner_exec, fs::perms::none);
    {
        // The block ends the lock before the next download. The handler takes the same mutex on
        // the server's thread, so holding it longer would stall that request.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(targets.back(), "/zu/download/zulfix3.exe");
    }

    // A short or a longer file than announced, and a missing one, are not kept.
    BoxRecorder boxes;
    // Announces 300001 and then 299999 bytes for a file of 300000, so being off by a single byte
    // in either direction is enough to refuse it.
    for (int64_t announced : {int64_t(installer.size()) + 1, int64_t(installer.size()) - 1}) {
        ASSERT_FALSE(UniRunDownloadDlg("zulfix3.exe", announced, nullptr, &saved)) << announced;
    }
    Serve({404, "fehlt"});
    EXPECT_FALSE(UniRunDownloadDlg("zulfix3.exe", 10, nullptr, &saved));
    // One message for each of the three failed downloads: the two wrong sizes and the 404.
    EXPECT_EQ(boxes.texts.size(), 3u);
    int files = 0;
    for (auto& e : fs::directory_iterator(fs::path(dir.path()) / "Downloads")) files += e.is_regular_file();
    // The one file is what the first, complete download left. A partial or temporary file from the
    // failed attempts would raise the count.
    EXPECT_EQ(files, 1);
}
