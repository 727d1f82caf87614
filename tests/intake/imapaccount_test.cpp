/*
 * Checks the account without a server: reading and writing its settings as JSON, turning
 * attachment names from mails into file names, and the name shown for the inbox. Reading is tried
 * with sparse and odd input, writing by the order of the members and by a round trip in which the
 * password is scrambled on the way out and decoded on the way in. Attachment names are cleaned
 * first, and only the cleaned name is asked whether it qualifies.
 */
#include "core/textscrambler.h"
#include "intake/imapaccount.h"

#include <gtest/gtest.h>

#include <string>

TEST(ImapAccountJson, ReadRules) {
    struct Case {
        const char* json;
        int port;
        bool ssl, tls;
        const char* folder;
    } cases[] = {
        {R"({})", 993, true, false, "inbox"},
        {R"({"port":0})", 993, true, false, "inbox"},
        {R"({"port":-5})", 993, true, false, "inbox"},
        {R"({"port":"143","ssl":0,"tls":1})", 143, false, true, "inbox"},
        {R"({"ssl":2,"tls":2})", 993, false, false, "inbox"},
        {R"({"ssl":"1","tls":"0","folder":""})", 993, true, false, "inbox"},
        {R"({"ssl":0,"folder":"Rechnungen"})", 993, false, false, "Rechnungen"},
        {R"(not json)", 993, true, false, "inbox"},
    };
    // Reading replaces the whole account and returns TRUE even for text that is no JSON, so the
    // URL set beforehand must be gone each time. Only 1 switches ssl or tls on, as number or text:
    // 2 reads as off, while a missing ssl stays on.
    for (const Case& c : cases) {
        CImapAccount account;
        account.m_url = "left over";
        EXPECT_TRUE(account.FromJsonText(c.json));
        EXPECT_EQ(c.port, account.m_port) << c.json;
        EXPECT_EQ(c.ssl, bool(account.m_ssl)) << c.json;
        EXPECT_EQ(c.tls, bool(account.m_tls)) << c.json;
        EXPECT_EQ(c.folder, account.m_folder.str()) << c.json;
        EXPECT_TRUE(account.m_url.IsEmpty()) << c.json;
    }
}

TEST(ImapAccountJson, WritesMembersInOrderWithTheScrambledPassword) {
    CImapAccount account;
    account.m_mail = "re@firma.de";
    account.m_url = "imap.firma.de";
    account.m_port = 143;
    account.m_ssl = FALSE;
    account.m_tls = TRUE;
    account.m_user = "re";
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the e
    // would join \xDF.
    account.m_pw = "Gr\xFC\xDF"
                   "e\"\\";
    account.m_folder = "Rechnungen";
    XJsonValue value;
    account.ToJson(value);
    const char* order[] = {"mail", "url", "port", "ssl", "tls", "user", "pw", "folder"};
    ASSERT_EQ(8, value.GetCount());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(order[i], value.GetAt(i).GetName().str());
    EXPECT_EQ(2, value.Get("port").GetType());
    CString stored = value.Get("pw").ToString();
    EXPECT_EQ(std::string::npos, stored.str().find("Gr"));
    EXPECT_EQ(account.m_pw.str(), DecodeScrambledAlt(stored).str());

    CImapAccount back;
    back.FromJsonText(account.ToJsonText());
    EXPECT_EQ(account.m_pw.str(), back.m_pw.str());
    EXPECT_EQ(143, back.m_port);
    EXPECT_TRUE(back.m_tls);
    EXPECT_FALSE(back.m_ssl);
    EXPECT_EQ("Rechnungen", back.m_folder.str());
    EXPECT_EQ("re@firma.de", back.m_mail.str());
}

TEST(ImapAttachmentNames, QualifyingNamesAndSafeFileNames) {
    struct Case {
        const char* given;
        const char* file;
        bool qualifies;
    } cases[] = {
        {"Rechnung.PDF", "Rechnung.PDF", true},
        {"rechnung.pdf.zip", "rechnung.pdf.zip", false},
        {"dir/a.xml", "a.xml", true},
        {"C:\\Users\\x\\..\\b.pdf", "b.pdf", true},
        {"x:..", "", false},
        {"../../etc/passwd", "passwd", false},
        {"a\r\nb\x01.pdf", "ab.pdf", true},
        {"notes.txt", "notes.txt", false},
    };
    for (const Case& c : cases) {
        CString name = MakeAttachmentFileName(4711, c.given);
        EXPECT_EQ(c.file, name.str()) << c.given;
        EXPECT_EQ(c.qualifies, bool(IsInvoiceAttachmentName(name))) << c.given;
    }
    // The largest 32-bit UID makes the longest prefix. The name is cut so that prefix, key,
    // underscore and name come to exactly 255, the usual limit of a file name, and the cut spares
    // the extension, or the name would no longer qualify.
    CString longName = MakeAttachmentFileName(4294967295u, CString(std::string(400, 'n').c_str()) + ".pdf");
    EXPECT_EQ(255u, std::string("4294967295_").size() + kMailFileKeyLength + 1 + longName.GetLength());
    EXPECT_TRUE(IsInvoiceAttachmentName(longName));
}

TEST(ImapFolderNames, InboxShowsAsMailIntake) {
    EXPECT_EQ("Postzulauf", GetFolderDisplayName("INBOX").str());
    EXPECT_EQ("Postzulauf", GetFolderDisplayName("inbox").str());
    EXPECT_EQ("Rechnungen", GetFolderDisplayName("Rechnungen").str());
}
