// Generated mails for the fetch tests: MIME messages with base64 attachments whose names use
// the RFC 2231 and RFC 2047 forms, and a quoted-printable text part.
#pragma once

#include "core/bytearray.h"

#include <string>
#include <vector>

namespace testmail {

struct Part {
    std::string headerName; // the name as it stands in the headers (already encoded)
    std::string type;
    std::string bytes;
};

inline std::string Base64Lines(const std::string& bytes) {
    std::string b64 = EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).str();
    std::string out;
    for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\r\n";
    return out;
}

// A message; the text goes quoted-printable, each part as a base64 attachment.
inline std::string Make(const std::string& subjectHeader, const std::string& qpText,
                        const std::vector<Part>& parts,
                        const std::string& date = "Mon, 14 Dec 2026 10:05:00 +0000") {
    std::string m =
        "From: Lieferant <rechnung@lieferant.de>\r\nTo: re@firma.de\r\nSubject: " + subjectHeader +
        "\r\nDate: " + date + "\r\nMessage-ID: <" + std::to_string(std::hash<std::string>{}(subjectHeader)) +
        "@test>\r\nMIME-Version: 1.0\r\n";
    const std::string text = "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
                             "quoted-printable\r\n\r\n" +
                             qpText + "\r\n";
    if (parts.empty()) return m + text;
    const std::string b = "grenze-4711";
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n--" + b + "\r\n" + text;
    for (const Part& p : parts) {
        m += "--" + b + "\r\nContent-Type: " + p.type + "\r\nContent-Disposition: attachment; " +
             p.headerName + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(p.bytes);
    }
    return m + "--" + b + "--\r\n";
}

inline std::string Blob(char seed, size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char(seed + i * 7 + (i >> 9));
    return s;
}

} // namespace testmail
