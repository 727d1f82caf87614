#include "intake/imapaccount.h"
#include "core/markupescape.h"
#include "core/md5.h"

#include "core/messageboxsink.h"
#include "core/textscrambler.h"
#include "core/translationtable.h"
#include "intake/mailattachmentfile.h"
#include "intake/mymail.h"
#include "platform/mail/imapclient.h"
#include "platform/mail/mimemail.h"
#include "platform/sys/codepage.h"
#include "store/stammdaten.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kHeaderBatch = 500;
// Invariant 9: more messages than one folder of a real mailbox holds. Listing a million costs
// some minutes and a few hundred MB already; a server that claims more is not listed at all.
constexpr uint32_t kMaxListedMessages = 1000000;
// Invariant 9: how many messages of a range another client may expunge between the count and
// the listing before the range is taken for a count the server does not hold.
constexpr uint64_t kMayVanish = 10;
constexpr UINT kMbOk = 0x00000000;
constexpr UINT kServerSilent = 2991;    // "<h1>Abruf abgebrochen</h1>... %d Sekunden ..."
constexpr UINT kTooManyMessages = 2920; // "... meldet %u Nachrichten im Ordner %s; mehr als %u ..."
constexpr UINT kListingShort = 2921;    // "... von den Nachrichten %u bis %u nur %u geliefert ..."
constexpr UINT kAnswerTooSlow = 2922;   // "... weniger als %d Byte je Sekunde ..."
constexpr UINT kAnswerTooLong = 2923;   // "... länger als %d Sekunden ..."
constexpr UINT kConnectTooLong = 2927;  // "... Verbindung ... in %d Sekunden nicht zustande ..."

std::string Utf8(const CString& text) {
    return cp1252::ToUtf8(text.view());
}

CString Ansi(const std::string& utf8) {
    return CString(cp1252::FromUtf8(utf8).c_str());
}

// A time-out in whole seconds, as the user is told it.
int Seconds(int ms) {
    return (ms + 999) / 1000;
}

int TimeoutSeconds(const platform::ImapClient& client) {
    return Seconds(client.GetOptions().ioTimeoutMs);
}

// What the user is told when a bound of the connection gave a read up; empty when none did.
CString LimitText(const platform::ImapClient& client) {
    const platform::ImapOptions& options = client.GetOptions();
    switch (client.LimitHit()) {
    case platform::ImapLimit::Silence:
        return FormatTextNew(kServerSilent, Seconds(options.ioTimeoutMs));
    case platform::ImapLimit::Duration:
        return FormatTextNew(kAnswerTooLong, Seconds(options.answerLimitMs));
    case platform::ImapLimit::Pace:
        return FormatTextNew(kAnswerTooSlow, options.minBytesPerSecond);
    case platform::ImapLimit::Connect:
        return FormatTextNew(kConnectTooLong, Seconds(options.connectLimitMs));
    case platform::ImapLimit::None:
        break;
    }
    return CString();
}

// An integer member that may also come as a text holding the integer; fallback when missing.
int IntMember(const XJsonValue& value, const char* name, int fallback) {
    if (!value.Has(name)) return fallback;
    const XJsonValue& member = value.Get(name);
    if (member.GetType() == 4) return std::atoi(member.GetText());
    return member.GetInt();
}

struct HeaderInfo {
    uint32_t uid = 0;
    platform::MimeMail header;
    std::vector<CString> attachmentNames; // every named part, as the mail names it
};
} // namespace

CString GetFolderDisplayName(const char* folder) {
    CString name(folder ? folder : "");
    if (name.CompareNoCase("inbox") != 0) return name;
    CString text = "Postzulauf";
    LoadText(text, 146);
    return text;
}

BOOL IsInvoiceAttachmentName(const CString& name) {
    CString ext = name.Right(4);
    return ext.CompareNoCase(".pdf") == 0 || ext.CompareNoCase(".xml") == 0;
}

CString MakeAttachmentFileName(uint32_t uid, const CString& name) {
    int cut = -1;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') cut = i;
    CString clean;
    for (int i = cut + 1; i < name.GetLength(); ++i) {
        unsigned char c = (unsigned char)name[i];
        if (c >= 0x20 && c != 0x7F) clean += char(c);
    }
    CString prefix;
    prefix.Format("%u_", unsigned(uid));
    const int room = 255 - prefix.GetLength() - (kMailFileKeyLength + 1);
    if (clean.GetLength() > room) {
        int dot = clean.ReverseFind('.');
        CString ext = dot >= 0 && clean.GetLength() - dot <= 16 ? clean.Mid(dot) : CString();
        clean = clean.Left(room - ext.GetLength()) + ext;
    }
    if (clean == "." || clean == "..") clean.Empty();
    return clean;
}

CString MakeMailFileKey(const CString& owner) {
    return GetMd5Hex(owner).Left(kMailFileKeyLength);
}

CImapAccount::CImapAccount() : m_connection(std::make_shared<platform::ImapClient>()) {
    Reset();
}

CImapAccount::CImapAccount(const CImapAccount& other)
    : m_mail(other.m_mail), m_url(other.m_url), m_port(other.m_port), m_tls(other.m_tls), m_ssl(other.m_ssl),
      m_user(other.m_user), m_pw(other.m_pw), m_folder(other.m_folder), m_plainConsent(other.m_plainConsent),
      m_connection(std::make_shared<platform::ImapClient>()) {}

CImapAccount::~CImapAccount() {
    Disconnect();
}

void CImapAccount::Reset() {
    m_mail.Empty();
    m_url.Empty();
    m_port = 993;
    m_tls = FALSE;
    m_ssl = TRUE;
    m_user.Empty();
    m_pw.Empty();
    m_folder = "inbox";
    m_plainConsent.Empty();
}

void CImapAccount::ToJson(XJsonValue& value) const {
    value.Clear();
    value.AddString("mail", m_mail);
    value.AddString("url", m_url);
    value.AddInt("port", m_port);
    value.AddInt("ssl", m_ssl ? 1 : 0);
    value.AddInt("tls", m_tls ? 1 : 0);
    value.AddString("user", m_user);
    value.AddString("pw", EncodeScrambled(m_pw, 0));
    value.AddString("folder", m_folder);
    if (!m_plainConsent.IsEmpty()) value.AddString("plain", m_plainConsent);
}

void CImapAccount::FromJson(const XJsonValue& value) {
    Reset();
    m_mail = value.Get("mail").ToString();
    m_url = value.Get("url").ToString();
    m_port = IntMember(value, "port", 993);
    if (m_port <= 0) m_port = 993;
    m_ssl = IntMember(value, "ssl", 1) == 1;
    m_tls = IntMember(value, "tls", 0) == 1;
    m_user = value.Get("user").ToString();
    m_pw = DecodeScrambledAlt(value.Get("pw").ToString());
    m_folder = value.Get("folder").ToString();
    if (m_folder.IsEmpty()) m_folder = "inbox";
    m_plainConsent = value.Get("plain").ToString();
}

CString CImapAccount::ToJsonText() const {
    XJsonValue value;
    ToJson(value);
    return value.ToJson();
}

BOOL CImapAccount::FromJsonText(const char* text) {
    XJsonValue value;
    if (value.Parse(text ? text : "") && value.GetType() == 7)
        FromJson(value);
    else
        Reset();
    return TRUE;
}

BOOL CImapAccount::Load() {
    Reset();
    CString text = CStammdaten().GetImapAccount();
    if (!text.IsEmpty()) FromJsonText(text);
    return TRUE;
}

BOOL CImapAccount::Save() {
    return CStammdaten().SetImapAccount(ToJsonText());
}

BOOL CImapAccount::Fail(BOOL showBox) {
    if (m_stop && *m_stop) showBox = FALSE; // the user cancelled; nothing to tell
    if (CString limit = LimitText(*m_connection); !limit.IsEmpty()) {
        m_lastError = limit;
        if (showBox) ShowMessageBoxThroughSink(m_lastError, kMbOk);
        return FALSE;
    }
    m_lastError = Ansi(m_connection->GetLastError());
    if (showBox) ShowMessageBoxThroughSink(EscapeMarkup(m_lastError), kMbOk); // the server's text
    return FALSE;
}

BOOL CImapAccount::FailAndClose() {
    Fail(TRUE);
    CloseConnection();
    return FALSE;
}

BOOL CImapAccount::GiveUp(const CString& markup) {
    m_lastError = markup;
    ShowMessageBoxThroughSink(markup, kMbOk);
    CloseConnection();
    return FALSE;
}

void CImapAccount::CloseConnection() {
    m_connection->Close();
    m_selected.Empty();
}

CString CImapAccount::PlainConsentKey() const {
    CString key;
    key.Format("%s:%d:%s", (const char*)m_url, m_port, (const char*)m_user);
    key.MakeLower();
    return key;
}

BOOL CImapAccount::HasPlainConsent() const {
    return !m_plainConsent.IsEmpty() && m_plainConsent == PlainConsentKey();
}

BOOL CImapAccount::Connect() {
    if (m_connection->IsLoggedIn()) return TRUE;
    if (!m_ssl && !m_tls && !HasPlainConsent()) {
        // The password would go over the wire in the clear; only the user may allow that.
        CString text = "<h1>Anmeldung abgelehnt</h1>";
        LoadText(text, 2978);
        m_lastError = text;
        ShowMessageBoxThroughSink(text, 0x30);
        return FALSE;
    }
    platform::ImapSecurity security = m_ssl   ? platform::ImapSecurity::ImplicitTls
                                      : m_tls ? platform::ImapSecurity::StartTls
                                              : platform::ImapSecurity::Plain;
    m_selected.Empty();
    if (!m_connection->Connect(Utf8(m_url), unsigned(m_port), security) ||
        !m_connection->Login(Utf8(m_user), Utf8(m_pw))) {
        Fail(TRUE);
        m_connection->Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CImapAccount::Disconnect() {
    if (!m_connection->IsConnected()) {
        m_connection->Close();
        return TRUE;
    }
    m_selected.Empty();
    return m_connection->Logout();
}

void CImapAccount::Cancel() {
    m_connection->Shutdown();
}

uint64_t CImapAccount::GetBytesReceived() const {
    return m_connection->BytesReceived();
}

void CImapAccount::HandOverConnection(CImapAccount& to) {
    to.m_connection = m_connection;
    to.m_selected = m_selected;
    to.m_uidValidity = m_uidValidity;
    to.m_exists = m_exists;
    m_connection = std::make_shared<platform::ImapClient>();
    m_selected.Empty();
}

BOOL CImapAccount::ListFolders(CStringArray& names) {
    names.RemoveAll();
    if (!Connect()) return FALSE;
    std::vector<std::string> list;
    if (!m_connection->List(list)) return Fail(TRUE);
    for (const std::string& name : list) names.Add(Ansi(platform::DecodeMailboxName(name)));
    return TRUE;
}

BOOL CImapAccount::SelectFolder(const char* folder) {
    if (!Connect()) return FALSE;
    platform::ImapMailboxInfo info;
    if (!m_connection->Examine(platform::EncodeMailboxName(Utf8(CString(folder))), info)) {
        m_selected.Empty();
        return Fail(TRUE);
    }
    m_folder = folder;
    m_selected = folder;
    m_uidValidity = info.uidValidity;
    m_exists = info.exists;
    return TRUE;
}

CString CImapAccount::OwnerText() const {
    CString owner;
    owner.Format("%s\n%d\n%s\n%s\n%u", (const char*)m_url, m_port, (const char*)m_user,
                 (const char*)m_selected, unsigned(m_uidValidity));
    return owner;
}

namespace {
enum class Listing { Read, Refused, Broken, Short };

// Reads headers and body structures in ranges of kHeaderBatch sequence numbers. A range counts
// each of its sequence numbers once; what lies outside it or comes twice is no message of it.
// Sequence numbers have no gaps, so a real server lists every number of a range (a message
// expunged meanwhile by another client may be missing): a range that misses more than
// kMayVanish messages and brings less than half of its numbers means the count was a lie (a
// "4000000000 EXISTS" answered with one message a range), and the listing ends there as Short
// with the range in `shortRange`. A small last range, or a one-message folder, that another
// client emptied is merely incomplete.
Listing ReadHeaders(platform::ImapClient& client, uint32_t exists, std::vector<HeaderInfo>& out,
                    const std::atomic<bool>* stop, bool& complete, std::array<uint64_t, 3>& shortRange) {
    complete = true;
    for (uint64_t first = 1; first <= exists; first += kHeaderBatch) {
        if (stop && *stop) return Listing::Broken;
        const uint64_t last = std::min<uint64_t>(first + kHeaderBatch - 1, exists);
        std::vector<platform::ImapFetched> batch;
        if (!client.Fetch(std::to_string(first) + ":" + std::to_string(last), false,
                          "(UID BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])", batch))
            return client.IsConnected() ? Listing::Refused : Listing::Broken;
        std::vector<bool> listed(size_t(last - first + 1));
        uint64_t got = 0;
        for (const platform::ImapFetched& f : batch) {
            const platform::ImapValue* structure = f.Find("BODYSTRUCTURE");
            const platform::ImapValue* header = f.Find("BODY[HEADER");
            HeaderInfo info;
            info.uid = f.Uid();
            if (!info.uid || !structure || !header) continue; // an unsolicited flag update
            if (f.sequence < first || f.sequence > last || listed[f.sequence - first]) continue;
            listed[f.sequence - first] = true;
            ++got;
            info.header = platform::ParseMimeMail(header->text, false);
            for (const platform::ImapPartInfo& part : platform::ListBodyParts(*structure)) {
                std::string name = platform::DecodeAttachmentName(part.typeParams, part.dispositionParams);
                if (!name.empty()) info.attachmentNames.push_back(Ansi(name));
            }
            out.push_back(std::move(info));
        }
        const uint64_t asked = last - first + 1;
        if (got != asked) complete = false;
        if (asked - got > kMayVanish && got * 2 < asked) {
            shortRange = {first, last, got};
            return Listing::Short;
        }
    }
    return Listing::Read;
}

// Passes the connection's waits for a silent server on to the progress for as long as it
// lives.
class WaitReport {
public:
    WaitReport(platform::ImapClient& client, IFetchProgress* progress) : m_client(client) {
        if (!progress) return;
        const int limit = TimeoutSeconds(client);
        client.SetWaitObserver([progress, limit](int seconds) { progress->SetWaiting(seconds, limit); });
    }
    ~WaitReport() { m_client.SetWaitObserver(nullptr); }
    WaitReport(const WaitReport&) = delete;
    WaitReport& operator=(const WaitReport&) = delete;

private:
    platform::ImapClient& m_client;
};

// The attachment of the downloaded mail that the header's attachment index names.
const platform::MimeAttachment* FindAttachment(const platform::MimeMail& mail, size_t index,
                                               const CString& name) {
    if (index < mail.attachments.size() && Ansi(mail.attachments[index].name) == name)
        return &mail.attachments[index];
    for (const platform::MimeAttachment& a : mail.attachments)
        if (Ansi(a.name) == name) return &a;
    return nullptr;
}
} // namespace

BOOL CImapAccount::FetchMessages(XJsonValue& result, IFetchProgress* progress,
                                 const std::atomic<bool>* stop) {
    m_listingComplete = FALSE;
    if (stop && *stop) return FALSE;
    struct StopScope {
        const std::atomic<bool>*& slot;
        ~StopScope() { slot = nullptr; }
    };
    m_stop = stop;
    StopScope stopScope{m_stop};
    // The progress hears the waits of the connect as well.
    WaitReport waiting(*m_connection, progress);
    if (!Connect()) return FALSE;
    if (m_selected.IsEmpty() || m_selected != m_folder) {
        if (!SelectFolder(m_folder)) return FALSE;
    }
    if (m_exists > kMaxListedMessages)
        return GiveUp(FormatTextNew(kTooManyMessages, unsigned(m_exists), (const char*)EscapeMarkup(m_folder),
                                    unsigned(kMaxListedMessages)));
    std::vector<HeaderInfo> headers;
    bool complete = false;
    std::array<uint64_t, 3> shortRange{};
    switch (ReadHeaders(*m_connection, m_exists, headers, stop, complete, shortRange)) {
    case Listing::Read:
        break;
    case Listing::Refused:
        return TRUE; // nothing new, nothing vanished
    case Listing::Broken:
        return stop && *stop ? FALSE : FailAndClose();
    case Listing::Short:
        return GiveUp(FormatTextNew(kListingShort, unsigned(m_exists), unsigned(shortRange[0]),
                                    unsigned(shortRange[1]), unsigned(shortRange[2])));
    }
    if (progress) progress->SetRange(int(headers.size()));
    const CString owner = OwnerText();
    const CString fileKey = MakeMailFileKey(owner);
    for (size_t i = 0; i < headers.size(); ++i) {
        if (stop && *stop) return FALSE;
        if (progress) progress->SetPos(int(i));
        const HeaderInfo& h = headers[i];
        bool downloaded = false, haveWhole = false;
        platform::MimeMail whole;
        for (size_t j = 0; j < h.attachmentNames.size(); ++j) {
            CString name = MakeAttachmentFileName(h.uid, h.attachmentNames[j]);
            if (!IsInvoiceAttachmentName(name)) continue;
            CString key;
            key.Format("%u", unsigned(h.uid));
            XJsonValue& entry = result.AddMember(key, XJsonValue());
            entry.AddInt("id", int(h.uid));
            CString target = GetMailAttachmentPath(h.uid, fileKey, name);
            if (!CMailAttachmentFile::IsCurrent(target, owner)) {
                if (!downloaded) {
                    downloaded = true;
                    std::vector<platform::ImapFetched> body;
                    if (m_connection->Fetch(std::to_string(h.uid), true, "(UID BODY.PEEK[])", body) &&
                        !body.empty()) {
                        if (const platform::ImapValue* bytes = body[0].Find("BODY[]")) {
                            whole = platform::ParseMimeMail(bytes->text, true);
                            haveWhole = true;
                        }
                    } else if (stop && *stop) {
                        return FALSE;
                    } else if (!m_connection->IsConnected()) {
                        return FailAndClose(); // every later download would fail the same way
                    }
                }
                const platform::MimeAttachment* a =
                    haveWhole ? FindAttachment(whole, j, h.attachmentNames[j]) : nullptr;
                if (a) CMailAttachmentFile::Write(target, a->content, owner);
            }
            if (h.header.date.valid) {
                CString date, time;
                date.Format("%04d-%02d-%02d", h.header.date.year, h.header.date.month, h.header.date.day);
                time.Format("%02d:%02d", h.header.date.hour, h.header.date.minute);
                entry.AddString("date", date);
                entry.AddString("time", time);
            }
            entry.AddString("from", Ansi(h.header.fromAddress));
            entry.AddString("subject", Ansi(h.header.subject));
            entry.AddString("message", haveWhole ? Ansi(whole.plainText) : CString());
            entry.AddString("filename", name);
            entry.AddString("folder", m_folder);
            entry.AddString("key", fileKey);
        }
    }
    m_listingComplete = complete && headers.size() == m_exists;
    return TRUE;
}
