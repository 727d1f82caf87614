// Reading mails with GMime: the header fields the intake shows, the parts a mail carries as
// files, and the plain-text body. Invariants:
// 1. Every text comes out as UTF-8; encoded words (RFC 2047) and parameter encodings
//    (RFC 2231, continuations included) are decoded here and nowhere else.
// 2. A part is an attachment when it is not a multipart and has a file name (the disposition's
//    "filename", else the content type's "name"); attachments are listed depth first in the
//    order of the mail, without looking inside attached messages, the same order in which the
//    IMAP body structure names them.
// 3. Any bytes give a result: what cannot be read stays empty; nothing aborts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct MimeDate {
    bool valid = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0; // local time; month 1..12
};

struct MimeAttachment {
    std::string name;    // UTF-8, as the mail gives it (folders included)
    std::string content; // decoded bytes (only from ParseMimeMail with contents)
};

struct MimeMail {
    std::string fromAddress; // the first sender's address
    std::string subject;
    MimeDate date;
    std::string plainText; // the first text/plain part that is no attachment
    std::vector<MimeAttachment> attachments;
};

// Parses a whole message (or only its header lines); withContents decodes the attachments.
MimeMail ParseMimeMail(const std::string& bytes, bool withContents);

// The file name of a part from its content-type and disposition parameters as an IMAP body
// structure gives them; empty when the part has none.
std::string DecodeAttachmentName(const std::vector<std::pair<std::string, std::string>>& typeParams,
                                 const std::vector<std::pair<std::string, std::string>>& dispositionParams);

} // namespace platform
