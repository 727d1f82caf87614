#include "intake/imapaccount.h"
#include "core/markupescape.h"
#include "core/md5.h"

#include "core/messageboxsink.h"
#include "core/textscrambler.h"
#include "core/translationtable.h"
#include "intake/mailattachmentfile.h"
#include "intake/mailfetchresult.h"
#include "intake/maillisting.h"
#include "intake/mymail.h"
#include "platform/mail/imapclient.h"
#include "platform/mail/mimemail.h"
#include "platform/sys/codepage.h"
#include "store/stammdaten.h"

#include <cstdlib>
#include <vector>

namespace {
// Invariant 9: more messages than one folder of a real mailbox holds. Listing a million costs
// a minute or more and some 200 MB already; a server that claims more is not listed at all.
constexpr uint32_t kMaxListedMessages = 1000000;
constexpr UINT kMbOk = 0x00000000;
constexpr UINT kServerSilent = 2991;    // "<h1>Abruf abgebrochen</h1>... %d Sekunden ..."
constexpr UINT kTooManyMessages = 2920; // "... meldet %u Nachrichten im Ordner %s; mehr als %u ..."
constexpr UINT kListingShort = 2921;    // "... von den Nachrichten %u bis %u nur %u geliefert ..."
constexpr UINT kAnswerTooSlow = 2922;   // "... weniger als %d Byte je Sekunde ..."
constexpr UINT kAnswerTooLong = 2923;   // "... länger als %d Sekunden ..."
constexpr UINT kConnectTooLong = 2927;  // "... Verbindung ... in %d Sekunden nicht zustande ..."
constexpr UINT kAnswerTooMuch = 2926;   // "... weit mehr gesendet, als erfragt war ..."
// Invariant 10: the folder list's own texts of the same bounds.
constexpr UINT kFoldersTooLong = 2928; // "<h1>Ordner nicht abgerufen</h1>... in %d Sekunden ..."
constexpr UINT kFoldersSilent = 2929;  // "... %d Sekunden lang nichts mehr gesendet ..."
constexpr UINT kFoldersTooSlow = 2924; // "... weniger als %d Byte je Sekunde ..."
constexpr UINT kFoldersTooMuch = 2925; // "... weit mehr gesendet, als ein Postfach an Ordnern hat ..."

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

// What the user is told when a bound of the connection gave a read up; empty when none did.
CString BoundText(const platform::ImapClient& client, bool folders) {
    const platform::ImapOptions& options = client.GetOptions();
    switch (client.LimitHit()) {
    case platform::ImapLimit::Silence:
        return FormatTextNew(folders ? kFoldersSilent : kServerSilent, Seconds(options.ioTimeoutMs));
    case platform::ImapLimit::Duration:
        return FormatTextNew(folders ? kFoldersTooLong : kAnswerTooLong, Seconds(options.answerLimitMs));
    case platform::ImapLimit::Pace:
        return FormatTextNew(folders ? kFoldersTooSlow : kAnswerTooSlow, options.minBytesPerSecond);
    case platform::ImapLimit::Connect:
        return FormatTextNew(folders ? kFoldersTooLong : kConnectTooLong, Seconds(options.connectLimitMs));
    case platform::ImapLimit::Volume:
        return FormatTextNew(folders ? kFoldersTooMuch : kAnswerTooMuch);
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
    if (CString limit = LimitText(); !limit.IsEmpty()) {
        m_lastError = limit;
        if (showBox) ShowMessageBoxThroughSink(m_lastError, kMbOk);
        return FALSE;
    }
    m_lastError = Ansi(m_connection->GetLastError());
    if (showBox) ShowMessageBoxThroughSink(EscapeMarkup(m_lastError), kMbOk); // the server's text
    return FALSE;
}

CString CImapAccount::LimitText() const {
    return BoundText(*m_connection, m_listingFolders);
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
    // Invariant 8: the login's answers count to the connect's time, so a server that trickles
    // its capabilities cannot draw it out either; a folder list holds its own deadline.
    if (!m_listingFolders) m_connection->SetDeadline(m_connection->GetOptions().connectLimitMs);
    const bool ok = m_connection->Connect(Utf8(m_url), unsigned(m_port), security) &&
                    m_connection->Login(Utf8(m_user), Utf8(m_pw));
    if (!m_listingFolders) m_connection->SetDeadline(0);
    if (!ok) {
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

BOOL CImapAccount::SelectFolder(const char* folder) {
    if (!Connect()) return FALSE;
    platform::ImapMailboxInfo info;
    if (!m_connection->Examine(platform::EncodeMailboxName(Utf8(CString(folder))), info)) {
        m_selected.Empty();
        return m_connection->IsConnected() ? Fail(TRUE) : FailAndClose(); // invariant 8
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
// Passes the connection's waits for a silent server on to the progress for as long as it
// lives.
class WaitReport {
public:
    WaitReport(platform::ImapClient& client, IFetchProgress* progress) : m_client(client) {
        if (!progress) return;
        client.SetWaitObserver([progress](int seconds, int limit) { progress->SetWaiting(seconds, limit); });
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

BOOL CImapAccount::ListFolders(CStringArray& names, IFetchProgress* progress, const std::atomic<bool>* stop) {
    names.RemoveAll();
    if (stop && *stop) return FALSE;
    struct Scope {
        CImapAccount& account;
        ~Scope() {
            account.m_stop = nullptr;
            account.m_listingFolders = FALSE;
            account.m_connection->SetDeadline(0);
        }
    } scope{*this};
    m_stop = stop;
    m_listingFolders = TRUE;
    WaitReport waiting(*m_connection, progress);
    m_connection->SetDeadline(m_connection->GetOptions().connectLimitMs);
    if (!Connect()) return FALSE;
    std::vector<std::string> list;
    if (!m_connection->List(list)) return FailAndClose();
    CloseConnection(); // the names are in; no goodbye the server could draw out
    for (const std::string& name : list) names.Add(Ansi(platform::DecodeMailboxName(name)));
    return TRUE;
}

BOOL CImapAccount::FetchMessages(CMailFetchResult& result, IFetchProgress* progress,
                                 const std::atomic<bool>* stop) {
    result.Clear();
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
    CMailListing listing;
    switch (listing.Read(*m_connection, m_exists, stop)) {
    case CMailListing::Result::Read:
        break;
    case CMailListing::Result::Refused:
        return TRUE; // nothing new, nothing vanished
    case CMailListing::Result::Broken:
        return stop && *stop ? FALSE : FailAndClose();
    case CMailListing::Result::Short: {
        const auto& range = listing.ShortRange();
        return GiveUp(FormatTextNew(kListingShort, unsigned(m_exists), unsigned(range[0]), unsigned(range[1]),
                                    unsigned(range[2])));
    }
    }
    const BOOL complete = listing.Complete() && listing.Listed() == m_exists;
    // Invariant 11: each message of the listing goes once its entries are made.
    std::deque<CMailListing::Message> messages = listing.TakeMessages();
    const int count = int(messages.size());
    if (progress) progress->SetRange(count);
    const CString owner = OwnerText();
    const CString fileKey = MakeMailFileKey(owner);
    result.SetMailbox(m_folder, fileKey);
    for (int i = 0; !messages.empty(); ++i, messages.pop_front()) {
        if (stop && *stop) return FALSE;
        if (progress) progress->SetPos(i);
        const CMailListing::Message& m = messages.front();
        const std::vector<CString> names = m.AttachmentNames();
        bool downloaded = false, haveWhole = false;
        platform::MimeMail whole;
        for (size_t j = 0; j < names.size(); ++j) {
            CString name = MakeAttachmentFileName(m.uid, names[j]);
            if (!IsInvoiceAttachmentName(name)) continue;
            CString target = GetMailAttachmentPath(m.uid, fileKey, name);
            if (!CMailAttachmentFile::IsCurrent(target, owner)) {
                if (!downloaded) {
                    downloaded = true;
                    if (!Download(m.uid, whole, haveWhole)) {
                        if (stop && *stop) return FALSE;
                        if (!m_connection->IsConnected()) return FailAndClose(); // so would every later one
                    }
                }
                const platform::MimeAttachment* a = haveWhole ? FindAttachment(whole, j, names[j]) : nullptr;
                if (a) CMailAttachmentFile::Write(target, a->content, owner);
            }
            // The mail keeps no more of its text than this (CMyMail::kMaxMessageChars).
            result.Add(m.uid, m.date, m.From(), m.Subject(),
                       haveWhole ? Ansi(whole.plainText).Left(CMyMail::kMaxMessageChars) : CString(), name);
        }
    }
    m_listingComplete = complete;
    return TRUE;
}

// The whole message of a UID, taken from the one reply that brings it (invariant 3); false when
// the server refused it or the connection failed.
BOOL CImapAccount::Download(uint32_t uid, platform::MimeMail& whole, bool& have) {
    return m_connection->Fetch(std::to_string(uid), true, "(UID BODY.PEEK[])", 1,
                               platform::ImapClient::Kept::WholeMessages, [&](platform::ImapFetched& reply) {
                                   const platform::ImapValue* bytes = reply.Find("BODY[]");
                                   const uint32_t named = reply.Uid();
                                   if (have || !bytes || (named && named != uid))
                                       return false; // another message or a flag update
                                   whole = platform::ParseMimeMail(bytes->text, true);
                                   have = true;
                                   return true;
                               });
}
