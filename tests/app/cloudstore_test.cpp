// The cloud store and its option page, run in the test process against the loopback HTTPS
// peer: the connect path with right, wrong and failing logins and the user's three answers,
// Connect with the cloud off, the settings record (the password only in the user's own
// settings and only while the cloud is on), the instance id, the missing-file list, and the
// option page driven by keys and clicks (the colon split, the missing fields, the account check).
#include "boxrecorder.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"
#include "cloud/uniclouddlg.h"
#include "cloud/xcloudstore.h"
#include "core/programfolders.h"
#include "core/textscrambler.h"
#include "core/texthelpers.h"
#include "platform/mfc/winappprofile.h"
#include "platform/win/window.h"
#include "store/invoicefixture.h"
#include "cloud/cloudtransferstate.h"
#include "core/unilibsettings.h"
#include "ui/unimessageboxsink.h"
#include "tests/peers/cloudrestpeer.h"
#include "tests/peers/httptestpeer.h"
#include "tests/ui/dialog_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using testpeer::HttpTestPeer;
using testpeer::ParseReply;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CUniCloudDlg* OpenCloudDialog() {
    for (HWND h : platform::win::TopLevelWindows())
        if (auto* d = dynamic_cast<CUniCloudDlg*>(CWnd::FromHandlePermanent(h)); d && ::IsWindowVisible(h))
            return d;
    return nullptr;
}

QWidget* Widget(CDialog* dlg, int id) {
    return platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, id));
}

void Click(CDialog* dlg, int id) {
    QTest::mouseClick(Widget(dlg, id), Qt::LeftButton);
    PumpEvents();
}

// Replaces the text of an edit as a user does: select all, then type.
void TypeInto(CDialog* dlg, int id, const char* text) {
    QWidget* edit = Widget(dlg, id);
    QTest::mouseClick(edit, Qt::LeftButton);
    ::SetFocus(::GetDlgItem(dlg->m_hWnd, id)); // the click's focus, also without an active window
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key to whatever has the focus, as typing goes.
    for (const char* c = text; *c; ++c) {
        HWND focus = ::GetFocus();
        QWidget* target = focus ? platform::win::ClientWidgetOf(focus) : edit;
        QTest::keyClicks(target, QString(QChar::fromLatin1(*c)));
        PumpEvents();
    }
}

std::string TextOf(CDialog* dlg, int id) {
    CString text;
    dlg->GetDlgItemText(id, text);
    return text.str();
}

// Drives the option page from inside its modal loop once it has opened (it may open after a
// message box); a page left open is ended by force after a while.
void DriveCloudDialog(std::function<void(CUniCloudDlg*)> steps) {
    auto* poll = new QTimer;
    auto started = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, steps, started] {
        CUniCloudDlg* dlg = OpenCloudDialog();
        if (!dlg && ++*started < 100) return;
        poll->stop();
        poll->deleteLater();
        if (!dlg) return;
        PumpEvents();
        steps(dlg);
        QTimer::singleShot(3000, [] {
            if (CUniCloudDlg* open = OpenCloudDialog()) open->EndDialog(IDABORT);
        });
    });
    poll->start(50);
}

class CloudStoreTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        m_startFolder = std::filesystem::current_path();
        ASSERT_TRUE(PrepareInvoiceFolder(m_dir));
        ::setenv("ZULAUF_REGISTRY_FILE", (m_dir / "registry.ini").c_str(), 1);
        m_trust.emplace();
        ResetSqlErrorMemory();
        m_savedAddress = GetCloudApiBaseAddress();
        ASSERT_TRUE(SetCloudApiBaseAddress(Base()));
        SetSqlLoginAddress(
            CString(("127.0.0.1:" + std::to_string(Peer().HttpsPort()) + "/service/sql.php").c_str()));
        Peer().SetServiceHandler([this](const std::string& path, const std::string& body) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paths.push_back(path);
            m_bodies.push_back(body);
            if (path.find("sql.php") != std::string::npos) return m_sqlReply;
            if (path.find("/drive/login") != std::string::npos) {
                if (m_logins.empty()) return ParseReply{500, "{}"};
                ParseReply reply = m_logins.front();
                if (m_logins.size() > 1) m_logins.erase(m_logins.begin());
                return reply;
            }
            return ParseReply{200, "{}"};
        });
        XCloudStore& store = GetCloudStore();
        store.m_enabled = true;
        store.m_user = "anna";
        store.m_password = "geheim";
    }
    void TearDown() override {
        XCloudStore& store = GetCloudStore();
        store.Stop();
        store.m_enabled = false;
        store.m_user.Empty();
        store.m_password.Empty();
        Peer().SetServiceHandler(nullptr);
        SetSqlLoginAddress("");
        SetCloudApiBaseAddress(m_savedAddress);
        m_trust.reset();
        ::unsetenv("ZULAUF_REGISTRY_FILE");
        GetMainStore().Close();
        std::filesystem::current_path(m_startFolder); // the folder goes with the test
        DialogFixture::TearDown();
    }
    static HttpTestPeer& Peer() { return HttpTestPeer::Instance(); }
    static CString Base() {
        return CString(("https://127.0.0.1:" + std::to_string(Peer().HttpsPort()) + "/service").c_str());
    }
    static ParseReply RightLogin() {
        return {200, R"({"token":"t0k3n","drive":{"id":7,"url":")" + std::string(Base().str()) +
                         R"(/drive/","end":"2027-12-31","maxfiles":10,"maxdb":20}})"};
    }
    size_t Requests(const char* part) {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t n = 0;
        for (const auto& p : m_paths) n += p.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path m_startFolder;
    TempDir m_dir;
    std::optional<testpeer::TrustedPeerLimits> m_trust;
    CString m_savedAddress;
    std::mutex m_mutex;
    std::vector<ParseReply> m_logins;
    ParseReply m_sqlReply{200, "result==1\nitem==id:=12\tuser:=anna"};
    std::vector<std::string> m_paths, m_bodies;
};

} // namespace

TEST_F(CloudStoreTest, ConnectWithTheCloudOffStopsAndSendsNothing) {
    XCloudStore& store = GetCloudStore();
    store.m_enabled = false;
    store.m_client.m_token = "alt";
    BoxRecorder boxes;
    EXPECT_FALSE(store.Connect());
    EXPECT_FALSE(store.m_client.IsLoggedIn());
    EXPECT_EQ(0u, Requests("/"));
    EXPECT_TRUE(boxes.texts.empty());
}

// The login reactions: a right login, a service error, and no connection answered with each
// of the question's three buttons.
TEST_F(CloudStoreTest, ConnectReactsToTheLoginsOutcome) {
    struct Case {
        const char* name;
        bool closedPort;
        std::vector<ParseReply> logins;
        std::vector<int> answers; // the boxes' buttons in order
        BOOL result;
        bool loggedIn, offline;
        std::vector<const char*> boxParts;
    };
    const Case cases[] = {
        {"right login", false, {RightLogin()}, {}, TRUE, true, false, {}},
        {"service error",
         false,
         {{500, R"({"error":"<b>kaputt</b>"})"}},
         {IDOK},
         FALSE,
         false,
         false,
         // One box: the status in both places, then the service's text as text.
         {"Fehler 500</red></h1><br><br>Das Clouddrive hat den Fehler 500 zur\xFC"
          "ckgemeldet.<br><br>&lt;b>kaputt"}},
        {"no connection, cancel",
         true,
         {},
         {IDCANCEL},
         FALSE,
         false,
         false,
         {"Keine Verbindung zum Clouddrive"}},
        {"no connection, offline", true, {}, {IDNO}, TRUE, false, true, {"Keine Verbindung zum Clouddrive"}},
        {"no connection, retry then cancel",
         true,
         {},
         {IDYES, IDCANCEL},
         FALSE,
         false,
         false,
         {"Keine Verbindung", "Keine Verbindung"}},
    };
    for (const Case& c : cases) {
        XCloudStore& store = GetCloudStore();
        ASSERT_TRUE(SetCloudApiBaseAddress(c.closedPort ? CString("https://127.0.0.1:9/service") : Base()));
        m_logins = c.logins;
        std::vector<std::string> texts;
        std::vector<CString> captions;
        size_t next = 0;
        CUniBoxDlg::InitHook() = [&](CUniBoxDlg* box) {
            texts.push_back(box->m_text.str());
            const int answer = next < c.answers.size() ? c.answers[next++] : IDCANCEL;
            QTimer::singleShot(0, [box, answer] { box->EndDialog(answer); });
        };
        EXPECT_EQ(c.result, store.Connect()) << c.name;
        CUniBoxDlg::InitHook() = nullptr;
        EXPECT_EQ(c.loggedIn, store.m_client.IsLoggedIn()) << c.name;
        EXPECT_EQ(c.offline, store.m_client.IsOffline()) << c.name;
        ASSERT_EQ(c.boxParts.size(), texts.size()) << c.name;
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_NE(std::string::npos, texts[i].find(c.boxParts[i])) << c.name << ": " << texts[i];
        store.Stop();
    }
}

// A wrong login shows its message and opens the option page; the user types the right
// password there, the page checks it and the connect logs in with it.
TEST_F(CloudStoreTest, AWrongLoginLetsTheUserCorrectThePassword) {
    // The login is sent twice before it counts as failed (one repeat).
    m_logins = {{401, R"({"error":"denied"})"}, {401, R"({"error":"denied"})"}, RightLogin()};
    BoxRecorder boxes;
    DriveCloudDialog([](CUniCloudDlg* dlg) {
        EXPECT_EQ("anna", TextOf(dlg, kUniCloudUser));
        TypeInto(dlg, kUniCloudPassword, "richtig");
        Click(dlg, IDOK);
    });
    XCloudStore& store = GetCloudStore();
    EXPECT_TRUE(store.Connect());
    EXPECT_TRUE(store.m_client.IsLoggedIn());
    EXPECT_EQ("richtig", store.m_password.str());
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(std::string::npos, boxes.texts[0].find("Benutzername oder Kennwort falsch"));
    // The option page checked the account with the online data service, with the hash only.
    EXPECT_EQ(1u, Requests("sql.php"));
    EXPECT_EQ(std::string::npos, m_bodies.front().find("richtig"));
    // The new settings went into the user's own settings, the password scrambled.
    const std::string registry = FileText(m_dir / "registry.ini");
    EXPECT_NE(std::string::npos, registry.find("clouddrive=")) << registry;
    EXPECT_EQ(std::string::npos, registry.find("richtig")) << registry;
    EXPECT_EQ(std::string::npos, FileText(GetDataFilePath("data.ini").str()).find("clouddrive"));
}

TEST_F(CloudStoreTest, AWrongLoginWithTheOptionPageCancelledEndsTheConnect) {
    m_logins = {{404, "{}"}};
    BoxRecorder boxes;
    DriveCloudDialog([](CUniCloudDlg* dlg) { Click(dlg, IDCANCEL); });
    EXPECT_FALSE(GetCloudStore().Connect());
    EXPECT_EQ(2u, Requests("/drive/login"));
    EXPECT_EQ(1u, boxes.texts.size());
}

TEST_F(CloudStoreTest, TheSettingsRecordKeepsThePasswordOnlyWhileTheCloudIsOn) {
    XCloudStore& store = GetCloudStore();
    for (bool enabled : {true, false}) {
        store.m_enabled = enabled;
        ASSERT_TRUE(store.SaveSettings());
        XJsonValue record;
        ASSERT_TRUE(record.ParseUtf8(AfxGetAppProfile().GetProfileString("Cloud", "clouddrive", "")));
        EXPECT_EQ(enabled ? 1 : 0, record.Get("enabled").GetValue());
        EXPECT_EQ("anna", record.Get("user").ToString().str());
        CString password;
        DecodeScrambled(record.Get("password").ToString(), password);
        EXPECT_EQ(enabled ? "geheim" : "", password.str());
        EXPECT_EQ(std::string::npos, FileText(m_dir / "registry.ini").find("geheim"));
    }
    EXPECT_FALSE(std::filesystem::exists(GetDataFilePath("local.ini").str()));
}

TEST_F(CloudStoreTest, InstanceIdBaseAddressAndMissingFiles) {
    const CString id = GetClientInstanceId();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(id, GetClientInstanceId());
    const int dot = id.ReverseFind('.');
    ASSERT_GT(dot, 0);
    EXPECT_EQ(GetComputerNameCached(), id.Left(dot));
    EXPECT_LT(std::atoi(id.Mid(dot + 1)), 10000);

    for (const char* refused : {"http://127.0.0.1/service", "ftp://x", "", "127.0.0.1/service"})
        EXPECT_FALSE(SetCloudApiBaseAddress(refused)) << refused;
    EXPECT_EQ(Base(), GetCloudApiBaseAddress());

    MutexArrayT<CString>& list = CloudMissingFiles();
    const int before = list.GetCount();
    EXPECT_TRUE(RememberCloudFileMissing("zulauf/beleg%201.pdf"));
    EXPECT_TRUE(RememberCloudFileMissing("zulauf/beleg%201.pdf"));
    EXPECT_TRUE(RememberCloudFileMissing("zulauf/Beleg%201.pdf"));
    EXPECT_EQ(before + 2, list.GetCount());
    // Another thread holding the lock: the call gives up after its wait and changes nothing.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        list.m_mutex.Lock();
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        list.m_mutex.Unlock();
    });
    while (!held) std::this_thread::yield();
    EXPECT_FALSE(RememberCloudFileMissing("zulauf/neu.pdf"));
    release = true;
    holder.join();
    EXPECT_EQ(before + 2, list.GetCount());
}

// The option page's own rules, driven by clicks and typed text.
TEST_F(CloudStoreTest, OptionPageSplitsChecksAndStaysOpenOnFailures) {
    BoxRecorder boxes;
    {
        // Switched off: OK closes at once, empty fields and all, without asking anyone.
        CUniCloudDlg dlg(&mainWnd);
        DriveCloudDialog([](CUniCloudDlg* d) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d->m_hWnd, kUniCloudUser)));
            Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(0u, Requests("/"));
    }
    struct Split {
        const char* typed;
        const char* user;
        const char* password;
    };
    const Split splits[] = {{"anna:geheim", "anna", "geheim"},
                            {":x", ":x", "alt"},
                            {"a:b:c", "a", "b:c"},
                            {"bert", "bert", "alt"}};
    for (const Split& s : splits) {
        CUniCloudDlg dlg(&mainWnd);
        dlg.m_password = "alt";
        std::string user, password;
        bool enabled = false;
        DriveCloudDialog([&](CUniCloudDlg* d) {
            Click(d, kUniCloudUse);
            enabled = ::IsWindowEnabled(::GetDlgItem(d->m_hWnd, kUniCloudPassword));
            TypeInto(d, kUniCloudUser, s.typed);
            user = TextOf(d, kUniCloudUser);
            password = TextOf(d, kUniCloudPassword);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_TRUE(enabled);
        EXPECT_EQ(s.user, user) << s.typed;
        EXPECT_EQ(s.password, password) << s.typed;
    }
    {
        // Missing password: message, focus on the password, dialog open. A wrong login: the
        // service's message, still open. The right one: "Prüfen" says so, OK closes.
        CUniCloudDlg dlg(&mainWnd);
        dlg.m_useCloud = TRUE;
        dlg.m_user = "anna";
        bool focusOnPassword = false, openAfterWrong = false;
        DriveCloudDialog([&](CUniCloudDlg* d) {
            Click(d, IDOK);
            focusOnPassword = ::GetFocus() == ::GetDlgItem(d->m_hWnd, kUniCloudPassword);
            TypeInto(d, kUniCloudPassword, "falsch");
            m_sqlReply = {200, "result==502"};
            Click(d, IDOK);
            openAfterWrong = OpenCloudDialog() != nullptr;
            m_sqlReply = {500, "kaputt"}; // no usable answer: still a message that says so
            Click(d, IDOK);
            openAfterWrong = openAfterWrong && OpenCloudDialog() != nullptr;
            m_sqlReply = {200, "result==1\nitem==id:=12\tuser:=anna"};
            TypeInto(d, kUniCloudPassword, "richtig");
            Click(d, kUniCloudCheck);
            Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(focusOnPassword);
        EXPECT_TRUE(openAfterWrong);
        EXPECT_EQ("richtig", dlg.m_password.str());
        ASSERT_EQ(4u, boxes.texts.size());
        EXPECT_NE(std::string::npos, boxes.texts[0].find("Username oder Kennwort fehlt"));
        EXPECT_NE(std::string::npos, boxes.texts[1].find("Benutzername oder Kennwort falsch"));
        EXPECT_NE(std::string::npos, boxes.texts[2].find("Keine Verbindung")) << boxes.texts[2];
        EXPECT_NE(std::string::npos, boxes.texts[3].find("Pr\xFC"
                                                         "fung erfolgreich"));
    }
}

// Switching on with no record class deletes the program's remote files folder and sends every
// local file; switching off fetches only the remote files that are missing here.
TEST_F(CloudStoreTest, SwitchingOnAndOffWithNoRecordClassMovesTheFiles) {
    testpeer::CloudRestPeer service;
    ASSERT_TRUE(SetCloudApiBaseAddress(CString(service.BaseUrl().c_str())));
    CString& program = GetUniLibSettings().m_programName;
    const CString savedProgram = program;
    program = "zulauf";
    XCloudStore& store = GetCloudStore();
    ASSERT_TRUE(store.m_client.Login(testpeer::CloudRestPeer::kUser, testpeer::CloudRestPeer::kPassword));
    std::filesystem::create_directories(GetCloudFilesPath("").str());
    for (const char* name : {"a.pdf", "b.txt"})
        std::ofstream(GetCloudFilesPath(name).str()) << "lokal " << name;
    service.PutFile("zulauf", "alt.pdf", "alt");

    EXPECT_TRUE(store.EnableService(&mainWnd));
    std::map<std::string, std::string> remote = service.Files("zulauf");
    EXPECT_EQ(2u, remote.size());
    EXPECT_EQ("lokal a.pdf", remote["a.pdf"]);
    EXPECT_EQ(0u, remote.count("alt.pdf"));
    EXPECT_EQ("lokal a.pdf", FileText(GetCloudFilesPath("a.pdf").str()));

    service.PutFile("zulauf", "a.pdf", "entfernt");
    service.PutFile("zulauf", "c.pdf", "neu");
    EXPECT_TRUE(store.DisableService(&mainWnd));
    EXPECT_EQ("lokal a.pdf", FileText(GetCloudFilesPath("a.pdf").str())); // left alone
    EXPECT_EQ("neu", FileText(GetCloudFilesPath("c.pdf").str()));
    program = savedProgram;
}

// No connection to the online data service: the question offers "Wiederholen" (its default,
// so the box that closes itself after 60 seconds tries again) and "Abbrechen", which gives up.
TEST_F(CloudStoreTest, NoConnectionAsksToRetryOrGiveUp) {
    m_sqlReply = {503, "weg"};
    CUniMessageBoxSink sink;
    sink.Register();
    struct Seen {
        std::string first, second, countdown;
        int defaultButton;
    };
    std::vector<Seen> seen;
    CUniBoxDlg::InitHook() = [&](CUniBoxDlg* box) {
        seen.push_back({TextOf(box, kUniBoxButton1), TextOf(box, kUniBoxButton2),
                        TextOf(box, kUniBoxCountdown), box->GetDefaultButton()});
        const int button = seen.size() == 1 ? kUniBoxButton1 : kUniBoxButton2;
        QTimer::singleShot(0, [box, button] { Click(box, button); });
    };
    CSqlOnlineClient client;
    client.m_quiet = 0;
    CSqlRowSet rows;
    EXPECT_FALSE(client.Execute(GetSqlLoginAddress(), "cmd==select", rows, false));
    CUniBoxDlg::InitHook() = nullptr;
    sink.Unregister();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_NE(s.first.find("Wiederholen"), std::string::npos) << s.first;
        EXPECT_NE(s.second.find("Abbrechen"), std::string::npos) << s.second;
        EXPECT_EQ(s.defaultButton, kUniBoxButton1);
    }
    EXPECT_NE(seen[0].countdown.find("60"), std::string::npos) << seen[0].countdown;
    EXPECT_NE(seen[1].countdown.find("180"), std::string::npos) << seen[1].countdown;
    EXPECT_EQ(Requests("sql.php"), 3u) << "the first try, its quiet repeat, and the one asked for";
    EXPECT_EQ(client.m_resultCode, 2);
}
