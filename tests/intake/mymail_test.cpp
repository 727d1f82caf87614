/*
 * Checks mail records as bytes and as entries of the mail store. The byte tests pass a record
 * through an archive in memory and compare it with bytes put together by hand. The store tests
 * create records from JSON entries and read them back by iteration. These share one global store
 * and the working directory, so a test that changes the directory must reset the program folders
 * too.
 */
#include "intake/mailattachmentfile.h"
#include "intake/mymail.h"
#include "mailfolder.h"
#include "store/vararchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Mode 1 writes and mode 0, in Load, reads; Serialize serves both directions.
std::string Payload(CMyMail& mail) {
    CVarArchive ar(1);
    mail.Serialize(ar);
    return std::string(reinterpret_cast<const char*>(ar.GetData()), size_t(ar.GetUsed()));
}

// Fills the record in place, so an earlier value stays visible wherever Serialize does not set the
// field. Two tests below depend on that.
void Load(CMyMail& mail, const std::string& bytes) {
    CVarArchive ar(0);
    ar.LoadFrom(bytes.data(), int(bytes.size()));
    mail.Serialize(ar);
}

// The lowest n bytes of v, low byte first on any machine: the date 14.12.2026 gives 0E 0C EA 07.
std::string Le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
    return s;
}

// Adds the closing zero as a real byte, since a string built from a literal drops it. An empty
// field is thus one byte.
std::string Z(const char* text) {
    return std::string(text) + '\0';
}

// The fields before the flag byte of the golden record below.
std::string Head() {
    // Four bytes of date and two of time come first, so the time begins at offset 4. The empty
    // text between UID and sender is a field the tests leave unset.
    return Le(14 | 12 << 8 | 2026 << 16, 4) + Le(9 | 5 << 8, 2) + Z("4711") + Z("") + Z("a@b.de") +
           Z("Rechnung") + Z("Text") + Z("Re.pdf");
}
} // namespace

using MailRecord = MailFolder;

TEST_F(MailRecord, StoredFormIsByteExact) {
    CMyMail mail;
    mail.m_date.Set(14, 12, 2026);
    mail.m_time.Set(9, 5);
    mail.m_uid = "4711";
    mail.m_from = "a@b.de";
    mail.m_subject = "Rechnung";
    mail.m_message = "Text";
    mail.m_fileName = "Re.pdf";
    mail.m_folder = "inbox";
    mail.m_new = 1;
    mail.m_label = "XRechnung";
    mail.m_recognized.m_day = 1, mail.m_recognized.m_month = 2, mail.m_recognized.m_year = 2026;
    mail.m_recognized.m_hour = 3, mail.m_recognized.m_minute = 4, mail.m_recognized.m_second = 5;
    // 0x06 belongs to a new mail, not deleted, with the extended part: label, recognition date and
    // time, folder. The fourth byte of that time stays 0.
    const std::string golden = Head() + char(0x06) + Z("XRechnung") + Le(1 | 2 << 8 | 2026 << 16, 4) +
                               Le(3 | 4 << 8 | 5 << 16, 4) + Z("inbox");
    EXPECT_EQ(golden, Payload(mail));

    CMyMail back;
    Load(back, golden);
    EXPECT_EQ(golden, Payload(back));
    EXPECT_EQ("XRechnung", back.m_label.str());
    EXPECT_EQ(1, back.m_new);
    EXPECT_EQ(0, back.m_deleted);
}

// Label and folder are set beforehand to show that reading replaces them with defaults instead of
// leaving them. The text after the flag byte must not end up in the label.
TEST_F(MailRecord, OldRecordWithoutExtendedBitReadsWithDefaults) {
    CMyMail mail;
    mail.m_label = "alt";
    mail.m_folder = "Archiv";
    Load(mail, Head() + char(0x01) + Z("ignored"));
    EXPECT_EQ("inbox", mail.m_folder.str());
    EXPECT_TRUE(mail.m_label.IsEmpty());
    EXPECT_TRUE(mail.m_recognized.IsEmpty());
    EXPECT_EQ(1, mail.m_deleted);
    EXPECT_EQ("Re.pdf", mail.m_fileName.str());
}

// A time is taken whole or not at all: 10:60 has a valid hour, yet the hour stays at -1, the value
// of a new record.
TEST_F(MailRecord, StoredTimesOutsideTheDayLeaveTheFieldAsItWas) {
    struct Case {
        int hour, minute;
        int wantHour, wantMinute;
    } cases[] = {{24, 0, -1, 0},   {10, 60, -1, 0}, {255, 0, -1, 0},
                 {23, 59, 23, 59}, {0, 0, 0, 0},    {255, 1, -1, 0}};
    for (const Case& c : cases) {
        CMyMail mail;
        std::string bytes = Head();
        // Offset 4 skips the date; 23:59 becomes the bytes 17 3B, hour first.
        bytes.replace(4, 2, Le(uint32_t(c.hour | c.minute << 8), 2));
        Load(mail, bytes + char(0x04) + Z("") + Le(0, 8) + Z("inbox"));
        EXPECT_EQ(c.wantHour, mail.m_time.m_hour) << c.hour << ":" << c.minute;
        EXPECT_EQ(c.wantMinute, mail.m_time.m_minute) << c.hour << ":" << c.minute;
    }
}

// Two attachments of one mail share its UID, so the result holds the same member name twice and is
// read by position.
TEST_F(MailRecord, FromJsonInsertsOneRecordPerAttachment) {
    XJsonValue result;
    for (const char* name : {"a.pdf", "b.xml"}) {
        XJsonValue& e = result.AddMember("4294967295", XJsonValue());
        // The largest 32-bit UID turns into -1 as an int; the record must still name it
        // 4294967295.
        e.AddInt("id", int(4294967295u));
        e.AddString("date", "2026-12-14");
        e.AddString("time", "09:05");
        e.AddString("from", "a@b.de");
        e.AddString("subject", "Rechnung");
        e.AddString("message", std::string(12000, 'x').c_str());
        e.AddString("filename", name);
        e.AddString("folder", "inbox");
    }
    for (int i = 0; i < 2; ++i) {
        CMyMail mail;
        ASSERT_NE(0, mail.FromJson(result.GetAt(i)));
    }
    CMyMail mail;
    std::vector<std::string> names;
    while (mail.GetNext()) {
        EXPECT_EQ("4294967295", mail.GetId().str());
        EXPECT_EQ(10000, mail.GetMessage().GetLength());
        EXPECT_EQ(1, mail.m_new);
        EXPECT_EQ(14, mail.m_date.GetDay());
        EXPECT_EQ(9, mail.m_time.m_hour);
        EXPECT_EQ("inbox", mail.GetFolder().str());
        names.push_back(mail.GetFileName().str());
        EXPECT_EQ(Tmp("4294967295_" + names.back()), mail.GetAttachmentPath().str());
    }
    EXPECT_EQ((std::vector<std::string>{"a.pdf", "b.xml"}), names);
}

TEST_F(MailRecord, EntryWithoutDateOrTimeKeepsThemEmpty) {
    XJsonValue entry;
    entry.AddInt("id", 17);
    entry.AddString("filename", "a.xml");
    CMyMail mail;
    ASSERT_NE(0, mail.FromJson(entry));
    EXPECT_TRUE(mail.m_date.IsEmpty());
    // -1 and not 0, which would be midnight.
    EXPECT_EQ(-1, mail.m_time.m_hour);
    EXPECT_EQ(Tmp("17_a.xml"), mail.GetAttachmentPath().str());
}

TEST_F(MailRecord, RemoveAttachmentDeletesFileAndRecordAlsoWhenTheFileIsGone) {
    XJsonValue entry;
    entry.AddInt("id", 5);
    entry.AddString("filename", "r.pdf");
    // Both rounds use the same entry, so the second has no file only if the first really deleted
    // it.
    for (bool fileThere : {true, false}) {
        CMyMail mail;
        ASSERT_NE(0, mail.FromJson(entry));
        if (fileThere) {
            ASSERT_TRUE(CMailAttachmentFile::Write(mail.GetAttachmentPath(), "%PDF", "owner"));
        }
        mail.RemoveAttachment();
        EXPECT_FALSE(std::filesystem::exists(Tmp("5_r.pdf")));
        CMyMail probe;
        EXPECT_FALSE(GetMailStore().LoadById(probe, mail.m_id));
    }
    CMyMail unstored;
    unstored.m_uid = "6";
    unstored.RemoveAttachment(); // no file, no record: nothing to do, nothing fails
}

// The store keeps its file open between operations. When the data folder moves, the next read
// must see the new folder's file at once, not the one before (whether it is still there or was
// removed with its folder).
TEST_F(MailRecord, MovedDataFolderIsReadAtOnce) {
    auto uids = [] {
        std::vector<std::string> seen;
        CMyMail mail;
        while (mail.GetNext()) seen.push_back(mail.m_uid.str());
        return seen;
    };
    XJsonValue entry;
    entry.AddInt("id", 1);
    entry.AddString("filename", "r.pdf");
    CMyMail first;
    ASSERT_NE(0, first.FromJson(entry));
    ASSERT_EQ(std::vector<std::string>{"1"}, uids());
    // The round that removes the old folder comes last, because the other still has to find mail 1
    // there.
    for (bool removeOld : {false, true}) {
        TempDir next;
        next.MakeDir("daten");
        ASSERT_EQ(0, ::chdir(next.path().c_str()));
        // No Close of the store follows: it has to notice the move by itself.
        ResetProgramFoldersForTest();
        // On POSIX systems an open file stays readable after its removal, so a store that held on
        // to it would still list mail 1.
        if (removeOld) std::filesystem::remove_all(m_dir / "daten");
        EXPECT_TRUE(uids().empty()) << removeOld;
        XJsonValue other;
        other.AddInt("id", 2);
        other.AddString("filename", "s.pdf");
        CMyMail second;
        ASSERT_NE(0, second.FromJson(other));
        EXPECT_EQ(std::vector<std::string>{"2"}, uids()) << removeOld;
        ASSERT_EQ(0, ::chdir(m_dir.path().c_str()));
        ResetProgramFoldersForTest();
        if (!removeOld) {
            EXPECT_EQ(std::vector<std::string>{"1"}, uids());
        }
    }
}
