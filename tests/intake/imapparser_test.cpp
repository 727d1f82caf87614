/*
 * Feeds canned server bytes through the IMAP response reader and checks the parsed fields, the
 * error texts, the attachment names and the mailbox name conversion. The reader tests wrap a
 * string in an in-memory byte source, put a reader with a limit of 100 on top, and pull responses
 * in the order they stand in the text. The body structure test passes one parsed value on to the
 * part lister and the name decoder.
 */
#include "platform/mail/imapclient.h"
#include "platform/mail/imapparser.h"
#include "platform/mail/mimemail.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct TextSource : platform::ImapByteSource {
    // The default step of 7 splits lines, CRLF pairs and literals across reads, so the reader has
    // to join the pieces itself.
    explicit TextSource(std::string t, size_t step = 7) : text(std::move(t)), chunk(step) {}
    long Read(char* buffer, size_t size) override {
        // At the end of the text the minimum is 0, and that return value stands for a closed
        // connection.
        size_t n = std::min({size, chunk, text.size() - pos});
        std::copy_n(text.data() + pos, n, buffer);
        pos += n;
        return long(n);
    }
    std::string text;
    size_t chunk;
    size_t pos = 0;
};
} // namespace

TEST(ImapParser, ReadsStatusDataAndFetchResponses) {
    TextSource source("* OK [UIDVALIDITY 42] text with \"odd (quotes\r\n"
                      "* 3 EXISTS\r\n"
                      "* LIST (\\HasNoChildren) \".\" {5}\r\nA\"B()\r\n"
                      "* 1 FETCH (UID 4294967295 BODY[HEADER.FIELDS (DATE FROM)] {4}\r\nab\r\n FLAGS ())\r\n"
                      "+ go on\r\n"
                      "A1 NO [AUTHENTICATIONFAILED] falsch\r\n");
    platform::ImapResponseReader reader(source, 100);
    platform::ImapResponse r;
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ("OK", r.kind);
    // Status text is free text: the unpaired quote and parenthesis must not open a string or a
    // list.
    EXPECT_EQ("[UIDVALIDITY 42] text with \"odd (quotes", r.text);
    ASSERT_TRUE(reader.Read(r));
    EXPECT_TRUE(r.hasNumber);
    EXPECT_EQ(3u, r.number);
    EXPECT_EQ("EXISTS", r.kind);
    ASSERT_TRUE(reader.Read(r));
    ASSERT_EQ(3u, r.values.size());
    // The literal is taken by its count of 5 bytes, so its quote and parentheses stay data.
    EXPECT_EQ("A\"B()", r.values[2].text);
    ASSERT_TRUE(reader.Read(r));
    ASSERT_EQ(1u, r.values.size());
    // The six items are UID, its number, the BODY name, the literal, FLAGS and the empty list. The
    // spaces and parentheses inside the brackets do not split the BODY name.
    ASSERT_EQ(6u, r.values[0].items.size());
    EXPECT_EQ("BODY[HEADER.FIELDS (DATE FROM)]", r.values[0].items[2].text);
    EXPECT_EQ("ab\r\n", r.values[0].items[3].text);
    EXPECT_TRUE(r.values[0].items[5].IsList());
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ("+", r.tag);
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ("A1", r.tag);
    EXPECT_EQ("NO", r.kind);
    EXPECT_FALSE(reader.Read(r));
}

TEST(ImapParser, RefusesWhatWouldGrowWithoutBound) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"* 1 FETCH (BODY[] {101}\r\n" + std::string(101, 'x') + ")\r\n", "literal too large"},
        {"* 1 FETCH (BODY[] {99999999999999}\r\n", "literal size too long"},
        {"* 1 FETCH " + std::string(100, '(') + "\r\n", "lists nested too deeply"},
        {"* 1 FETCH (BODY[] {50}\r\nshort", "connection closed"},
        {"* 1 FETCH (\r\n", "list does not end"},
        {"* 99999999999 EXISTS\r\n", "number too long"},
        {"* SEARCH " + std::string(platform::ImapResponseReader::kMaxLine, 'a') + "\r\n", "line too long"},
    };
    for (const Case& c : cases) {
        // The literal of 101 bytes is one over the limit of 100 given to the reader below, while
        // the one of 50 is allowed but the source ends after "short".
        TextSource source(c.text, 4096);
        platform::ImapResponseReader reader(source, 100);
        platform::ImapResponse r;
        EXPECT_FALSE(reader.Read(r)) << c.error;
        EXPECT_EQ(c.error, reader.Error());
    }
}

TEST(ImapParser, BodyStructureNamesAttachmentsInOrder) {
    TextSource source("* 1 FETCH (BODYSTRUCTURE ((\"text\" \"plain\" (\"charset\" \"utf-8\") NIL NIL "
                      "\"quoted-printable\" 10 1 NIL "
                      "NIL NIL NIL)((\"application\" \"pdf\" (\"name*\" \"utf-8''M%C3%BCller.pdf\") NIL NIL "
                      "\"base64\" 100 NIL "
                      "(\"attachment\" (\"filename*0*\" \"utf-8''M%C3%BC\" \"filename*1\" \"ller.pdf\")) NIL "
                      "NIL)(\"text\" \"xml\" "
                      "(\"name\" \"=?utf-8?B?R3LDtsOfZS54bWw=?=\") NIL NIL \"base64\" 10 1 NIL NIL NIL NIL) "
                      "\"mixed\") \"mixed\" "
                      "(\"boundary\" \"b\") NIL NIL NIL))\r\n");
    platform::ImapResponseReader reader(source, 100);
    platform::ImapResponse r;
    ASSERT_TRUE(reader.Read(r));
    // Item 0 is the name BODYSTRUCTURE and item 1 its value. The inner multipart is flattened, so
    // its two parts follow the text part.
    std::vector<platform::ImapPartInfo> parts = platform::ListBodyParts(r.values[0].items[1]);
    ASSERT_EQ(3u, parts.size());
    std::vector<std::string> names;
    for (const auto& p : parts)
        names.push_back(platform::DecodeAttachmentName(p.typeParams, p.dispositionParams));
    // The plain part has no name and gives an empty string. The last literal is split because the
    // hex escape would otherwise swallow the "e".
    EXPECT_EQ((std::vector<std::string>{"", "M\xC3\xBCller.pdf",
                                        "Gr\xC3\xB6\xC3\x9F"
                                        "e.xml"}),
              names);
}

TEST(ImapMailboxNames, ModifiedUtf7BothWays) {
    struct Case {
        const char* wire;
        const char* utf8;
    } cases[] = {
        {"INBOX", "INBOX"},
        {"Entw&APw-rfe", "Entw\xC3\xBCrfe"},
        {"R&AOQ-ume &- B&APwA3w-ro", "R\xC3\xA4ume & B\xC3\xBC\xC3\x9Fro"},
        {"&ZeVnLIqe-", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    };
    for (const Case& c : cases) {
        // APw holds the UTF-16 unit 00FC, which is C3 BC in UTF-8. A plain ampersand is written
        // "&-".
        EXPECT_EQ(c.utf8, platform::DecodeMailboxName(c.wire)) << c.wire;
        // Encoding must give back the exact wire form, so neighbouring non-ASCII characters share
        // one run, as in "&APwA3w-".
        EXPECT_EQ(c.wire, platform::EncodeMailboxName(c.utf8)) << c.wire;
    }
    EXPECT_EQ("Kaputt&AP", platform::DecodeMailboxName("Kaputt&AP")); // no end: kept as it is
}
