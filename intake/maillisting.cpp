/*
 * Lists a mailbox range by range and keeps just the messages that carry an invoice attachment.
 * Read asks for each range in one FETCH and checks the replies against it; Keep then examines the
 * attachment names and packs sender, subject and names into one string, which From, Subject and
 * AttachmentNames unpack in that order. A range with missing numbers clears m_complete, and one
 * with too many missing ends the listing.
 */
#include "intake/maillisting.h"

#include "intake/imapaccount.h"
#include "platform/mail/imapclient.h"
#include "platform/sys/codepage.h"

#include <algorithm>

namespace {
const char* const kItems = "(UID BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])";

// A text in the program's code page up to its first NUL (where the program's texts end) and at
// most `most` bytes, with the NUL that ends it in the packed texts.
void Pack(std::string& texts, const std::string& text, size_t most) {
    texts.append(text, 0, std::min(text.find('\0'), most));
    texts.push_back('\0');
}

// Where the packed text after the one at `at` begins (texts end with a NUL each).
size_t Next(const std::string& texts, size_t at) {
    // After the last text this equals the string's size, which ends the loop in AttachmentNames;
    // the test against the size keeps npos + 1 from wrapping to 0.
    return at < texts.size() ? texts.find('\0', at) + 1 : texts.size();
}

CString TextAt(const std::string& texts, size_t at) {
    return at < texts.size() ? CString(texts.c_str() + at) : CString();
}
} // namespace

CString CMailListing::Message::From() const {
    return TextAt(texts, 0);
}

CString CMailListing::Message::Subject() const {
    return TextAt(texts, Next(texts, 0));
}

std::vector<CString> CMailListing::Message::AttachmentNames() const {
    std::vector<CString> names;
    for (size_t at = Next(texts, Next(texts, 0)); at < texts.size(); at = Next(texts, at))
        names.push_back(TextAt(texts, at));
    return names;
}

CMailListing::Result CMailListing::Read(platform::ImapClient& client, uint32_t exists,
                                        const std::atomic<bool>* stop) {
    for (uint64_t first = 1; first <= exists; first += kRange) {
        if (stop && *stop) return Result::Broken;
        const uint64_t last = std::min<uint64_t>(first + kRange - 1, exists);
        const uint64_t asked = last - first + 1;
        std::vector<bool> listed(static_cast<size_t>(asked));
        uint64_t got = 0;
        const bool answered = client.Fetch(
            std::to_string(first) + ":" + std::to_string(last), false, kItems, size_t(asked),
            platform::ImapClient::Kept::Fields, [&](platform::ImapFetched& reply) {
                const uint32_t uid = reply.Uid();
                // Keep dereferences both finds without a test, so a reply lacking either must stop
                // here.
                if (!uid || !reply.Find("BODYSTRUCTURE") || !reply.Find("BODY[HEADER")) return false; // flags
                // The range is tested before the index is formed, and a number listed twice counts
                // once, so got never exceeds asked.
                if (reply.sequence < first || reply.sequence > last || listed[reply.sequence - first])
                    return false;
                listed[reply.sequence - first] = true;
                ++got;
                Keep(uid, reply);
                return true;
            });
        if (!answered) return client.IsConnected() ? Result::Refused : Result::Broken;
        if (got != asked) m_complete = false;
        // With 100 asked and 49 listed, 98 is below 100 and the range is too short, provided 51
        // exceeds kMayVanish; with 50 listed the reading goes on, merely incomplete.
        if (asked - got > kMayVanish && got * 2 < asked) {
            m_short = {first, last, got};
            return Result::Short;
        }
    }
    return Result::Read;
}

void CMailListing::Keep(uint32_t uid, const platform::ImapFetched& reply) {
    ++m_listed;
    std::vector<std::string> names; // in the program's code page
    bool invoice = false;
    for (const platform::ImapPartInfo& part : platform::ListBodyParts(*reply.Find("BODYSTRUCTURE"))) {
        const std::string name = platform::DecodeAttachmentName(part.typeParams, part.dispositionParams);
        if (name.empty()) continue;
        names.push_back(cp1252::FromUtf8(name));
        // Measured in the code page the name is stored in; an overlong name is left out whole, not
        // cut, and does not count as an invoice.
        if (names.back().size() > kNameBytes) {
            names.pop_back();
            continue;
        }
        invoice =
            invoice || IsInvoiceAttachmentName(MakeAttachmentFileName(uid, CString(names.back().c_str())));
    }
    // One invoice name keeps the message along with its other attachments' names; without one the
    // header is never parsed.
    if (!invoice) return;
    const platform::MimeMail header = platform::ParseMimeMail(reply.Find("BODY[HEADER")->text, false);
    Message& message = m_messages.emplace_back();
    message.uid = uid;
    message.date = header.date;
    Pack(message.texts, cp1252::FromUtf8(header.fromAddress), kSenderBytes);
    Pack(message.texts, cp1252::FromUtf8(header.subject), kSubjectBytes);
    for (const std::string& name : names) Pack(message.texts, name, kNameBytes);
    message.texts.shrink_to_fit();
}
