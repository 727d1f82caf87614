// CImapAccount: the one IMAP mailbox the program takes invoices from, kept as JSON under
// "imapaccount" in the shared settings, and the fetch of its PDF and XML attachments.
// Invariants:
// 1. Stored members in this order: "mail", "url", "port", "ssl", "tls", "user", "pw" (the
//    password in the program's scrambled form, because every program copy on the data folder
//    reads the same mailbox), "folder". Reading starts from the defaults: a port at or below 0
//    gives 993, a missing "ssl" means on, otherwise ssl and tls are on only for the value 1, an
//    empty folder gives "inbox"; integers may come as texts.
// 2. The connection is TLS from the first byte (ssl), STARTTLS (tls), or plain only when both
//    are off and the user agreed to a plain login for exactly this server, port and user (the
//    consent is stored as "plain" after the other members); the certificate and the host name
//    are always checked.
// 3. The fetch only reads: the mailbox is examined and bodies are fetched with BODY.PEEK, so
//    the server's \Seen flags stay untouched. Headers and body structures come first; a whole
//    message is downloaded at most once per fetch and only when one of its attachment files is
//    missing or was written for another mailbox.
// 4. Attachment files are named with a key of the server, port, user, folder and UIDVALIDITY
//    (entry member "key"), so equal UIDs of two folders or accounts never share a file. A file
//    is reused only when its owner note names the same mailbox; otherwise it is fetched again.
// 5. The listing is complete only when every message's header and body structure were read;
//    only then may a merge treat missing UIDs as vanished.
// 6. The password never appears in an error text, a message box or a log.
// 7. Cancel may be called from any thread: it shuts the socket down, so a blocked read, a
//    connect or a TLS handshake ends at once. A fetch ended by its stop flag shows no message.
// 8. A fetch whose connection is lost (the server went away, sent nothing for the
//    connection's time-out, also inside a message it announced longer than it sent, or fell
//    behind the pace or the time an answer is allowed, ImapClient's invariant 7), whose connect
//    and login took longer than the connect may (ImapClient's invariants 8 and 11), or whose
//    answer brought or kept more than it may (ImapClient's invariants 9 and 10) ends at once
//    with the reason in a message box, closes the socket and returns false; nothing of it is
//    merged. The fetch connects by itself, on the thread it runs on.
// 9. The listing is bounded by what a real mailbox can be: a folder that claims more than a
//    million messages (kMaxListedMessages) is not listed, and a range of sequence numbers that
//    misses more than a handful of its numbers (kMayVanish) and lists less than half of them
//    ends the listing, so a count the server does not hold costs one FETCH, never one a
//    message. Either ends the fetch as in 8 with its own message and merges nothing. A real
//    folder lists every number of each range (a few may go missing when another client
//    expunges meanwhile, up to a whole small last range or a one-message folder; the listing is
//    then merely incomplete, 5).
// 10. The folder list (the folder pickers) runs like the fetch, on the thread it is called on,
//    under Cancel and the connection's bounds, and as a whole (the lookup, connect, greeting,
//    capabilities, login and LIST) within one deadline of the connect's length
//    (ImapOptions::connectLimitMs, ImapClient's invariant 11); once the names are in, the
//    connection is closed without a goodbye the server could draw out. Each bound that gives
//    it up has a message of the folder list's own; a cancelled list shows none.
// 11. A fetch holds the listing and its result (CMailFetchResult, packed) and never both whole:
//    each listed message is let go once its entries are made, so a folder of a million messages
//    with an invoice each stays under 400 MB. Each text of an entry is held to what the mail
//    keeps of it (the listing's bounds; the mail's text to CMyMail::kMaxMessageChars).
#pragma once

#include "core/xjsonvalue.h"
#include "platform/mfc/afx.h"

class CWnd;
class CMailFetchResult;

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {
class ImapClient;
struct MimeMail;
} // namespace platform

// How a fetch reports its progress (the progress dialog fills it); called on the worker.
class IFetchProgress {
public:
    virtual ~IFetchProgress() = default;
    virtual void SetRange(int count) = 0;
    virtual void SetPos(int position) = 0;
    // How many seconds the server has been silent while the fetch waits for it and after how
    // many seconds of silence the wait ends at the latest (ImapClient's invariant 6); 0 when
    // data flows again.
    virtual void SetWaiting(int seconds, int limitSeconds) { (void)seconds, (void)limitSeconds; }
};

class CImapAccount {
public:
    CImapAccount();
    ~CImapAccount();
    // A copy of the settings with a connection of its own (not connected).
    CImapAccount(const CImapAccount& other);
    CImapAccount& operator=(const CImapAccount&) = delete;

    void Reset();
    void ToJson(XJsonValue& value) const;
    void FromJson(const XJsonValue& value);
    CString ToJsonText() const;
    BOOL FromJsonText(const char* text);
    BOOL Load();
    BOOL Save();

    BOOL Connect();
    BOOL Disconnect();
    // Invariant 10: connects, lists the folders' names (empty on failure) and disconnects.
    BOOL ListFolders(CStringArray& names, IFetchProgress* progress = nullptr,
                     const std::atomic<bool>* stop = nullptr);
    BOOL SelectFolder(const char* folder);
    // Whether a plain (unencrypted) login was agreed to for this server, port and user.
    BOOL HasPlainConsent() const;
    void GrantPlainConsent() { m_plainConsent = PlainConsentKey(); }
    // Opens the account dialog on this account and takes its values back on OK; true on OK. It
    // does not save. Defined beside the dialog in views/imapdlg.cpp: only the pages above call it.
    BOOL EditDialog(CWnd* parent);
    BOOL FetchMessages(CMailFetchResult& result, IFetchProgress* progress, const std::atomic<bool>* stop);
    void Cancel();

    // Whether the last fetch read every header of the listing.
    BOOL IsListingComplete() const { return m_listingComplete; }
    // Bytes received from the server by this account's connection so far.
    uint64_t GetBytesReceived() const;
    CString GetLastError() const { return m_lastError; }
    // Hands the connection over to another account object (the fetch's worker); this one keeps
    // a fresh, unconnected one.
    void HandOverConnection(CImapAccount& to);

    CString m_mail;
    CString m_url;
    int m_port = 993;
    BOOL m_tls = FALSE;
    BOOL m_ssl = TRUE;
    CString m_user;
    CString m_pw;
    CString m_folder;
    CString m_plainConsent;

private:
    CString PlainConsentKey() const;
    BOOL Fail(BOOL showBox);
    // What the user is told when a bound gave a read up; empty when none did.
    CString LimitText() const;
    // A lost connection: the reason in a message box, the socket closed.
    BOOL FailAndClose();
    // A server given up on (invariant 9): the text in a message box, the socket closed; false.
    BOOL GiveUp(const CString& markup);
    BOOL Download(uint32_t uid, platform::MimeMail& whole, bool& have);
    void CloseConnection();
    CString OwnerText() const;

    std::shared_ptr<platform::ImapClient> m_connection;
    CString m_selected;
    uint32_t m_uidValidity = 0;
    uint32_t m_exists = 0;
    BOOL m_listingComplete = FALSE;
    BOOL m_listingFolders = FALSE; // invariant 10: the folder list runs
    CString m_lastError;
    const std::atomic<bool>* m_stop = nullptr; // the running fetch's stop flag
};

// "Postzulauf" for the inbox (any case), else the name unchanged.
CString GetFolderDisplayName(const char* folder);
// An attachment name made safe as a file name: the part after the last "\", "/" or ":",
// without control characters, cut so that "<uid>_<key>_" plus the name fit into 255 bytes
// (the extension kept).
CString MakeAttachmentFileName(uint32_t uid, const CString& name);
// The file key of a mailbox (8 hexadecimal digits) from its owner text.
CString MakeMailFileKey(const CString& owner);
constexpr int kMailFileKeyLength = 8;
// Whether a name ends in ".pdf" or ".xml" (any case).
BOOL IsInvoiceAttachmentName(const CString& name);
