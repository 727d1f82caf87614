// CMailListing: the listing of a mail folder that the fetch works from, read in ranges of
// sequence numbers with each message's UID, body structure and header fields. Invariants:
// 1. Per message only what the fetch uses is kept: its UID, date, sender, subject and
//    attachment names, the texts packed into one string; and only for a message with an
//    attachment named as an invoice, the others are merely counted. A folder of a million
//    messages, each with an invoice, so stays far below 400 MB. Each text is held to what the
//    inbox shows of it: the sender's address to kSenderBytes, the subject to kSubjectBytes; an
//    attachment name longer than kNameBytes names no file we could write and is left out.
// 2. Each reply is taken as it comes: nothing of a range is kept beside what 1 keeps. A range
//    counts each of its sequence numbers once; a reply outside it, a repeat or a flag update is
//    dropped (ImapClient's invariant 9 bounds how many).
// 3. Sequence numbers have no gaps, so a real server lists every number of a range; a message
//    another client expunged meanwhile may be missing. A range that misses more than
//    kMayVanish of its numbers and brings less than half of them means the count was a lie (a
//    "4000000000 EXISTS" answered with one message a range): the listing ends there as Short.
//    A small last range, or a one-message folder, that another client emptied is merely
//    incomplete.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mail/mimemail.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {
class ImapClient;
struct ImapFetched;
} // namespace platform

class CMailListing {
public:
    static constexpr uint32_t kRange = 500;
    // Invariant 3: how many messages of a range another client may expunge between the count
    // and the listing before the range is taken for a count the server does not hold.
    static constexpr uint64_t kMayVanish = 10;
    // Invariant 1.
    static constexpr size_t kSenderBytes = 320;
    static constexpr size_t kSubjectBytes = 1000;
    static constexpr size_t kNameBytes = 1000;

    enum class Result { Read, Refused, Broken, Short };

    // One kept message (invariant 1); texts in the program's code page.
    struct Message {
        uint32_t uid = 0;
        platform::MimeDate date;
        std::string texts; // the sender's address, the subject and each attachment name, each ended by a NUL
        CString From() const;
        CString Subject() const;
        std::vector<CString> AttachmentNames() const;
    };

    // Lists the numbers 1..exists; Refused when the server answered a range with NO or BAD,
    // Broken when the connection was lost or stop was raised.
    Result Read(platform::ImapClient& client, uint32_t exists, const std::atomic<bool>* stop);
    const std::deque<Message>& Messages() const { return m_messages; }
    // The kept messages, handed over (the listing keeps none afterwards).
    std::deque<Message> TakeMessages() { return std::move(m_messages); }
    // Every message the listing brought, kept or not.
    uint64_t Listed() const { return m_listed; }
    // Whether every number of every range read was listed.
    bool Complete() const { return m_complete; }
    // After Short: the first and last number of the short range and how many it listed.
    const std::array<uint64_t, 3>& ShortRange() const { return m_short; }

private:
    // Counts one listed message and keeps what invariant 1 keeps of it.
    void Keep(uint32_t uid, const platform::ImapFetched& reply);

    std::deque<Message> m_messages;
    uint64_t m_listed = 0;
    bool m_complete = true;
    std::array<uint64_t, 3> m_short{};
};
