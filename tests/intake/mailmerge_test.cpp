#include "intake/mailattachmentfile.h"
#include "intake/mailmerge.h"
#include "intake/mymail.h"
#include "mailfolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
XJsonValue Result(std::initializer_list<unsigned> uids) {
    XJsonValue result;
    for (unsigned uid : uids) {
        XJsonValue& e = result.AddMember(std::to_string(uid).c_str(), XJsonValue());
        e.AddInt("id", int(uid));
        e.AddString("filename", "r.pdf");
        e.AddString("folder", "inbox");
    }
    return result;
}

std::vector<std::string> StoredUids(bool onlyNew = false) {
    std::vector<std::string> uids;
    CMyMail mail;
    while (mail.GetNext())
        if (!onlyNew || mail.m_new) uids.push_back(mail.GetId().str());
    std::sort(uids.begin(), uids.end());
    return uids;
}
} // namespace

using MailMerge = MailFolder;

TEST_F(MailMerge, VanishedMailsGoOnlyAfterACompleteListing) {
    struct Case {
        std::initializer_list<unsigned> fetched;
        BOOL complete;
        std::vector<std::string> left;
    } cases[] = {
        {{1, 3}, TRUE, {"1", "3"}},       // 2 vanished
        {{1, 3}, FALSE, {"1", "2", "3"}}, // a listing cut short removes nothing
        {{}, TRUE, {"1", "2", "3"}},      // an empty result removes nothing
        {{1, 2, 3, 4}, TRUE, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        GetMailStore().Close();
        GetMailStore().DeleteFile();
        MergeFetchResult(Result({1, 2, 3}), "inbox", TRUE);
        CMailAttachmentFile::Write(GetMailAttachmentPath(2, "", "r.pdf"), "%PDF", "o");
        MailMergeOutcome outcome = MergeFetchResult(Result(c.fetched), "inbox", c.complete);
        EXPECT_EQ(c.left, StoredUids());
        EXPECT_EQ(c.left.size() == 2, outcome.removedIds.size() == 1);
        EXPECT_EQ(c.left.size() == 2, !std::filesystem::exists(Tmp("2_r.pdf")));
        // The earlier mails are no longer new; only a fresh one is.
        EXPECT_EQ(c.left.size() == 4 ? std::vector<std::string>{"4"} : std::vector<std::string>{},
                  StoredUids(true));
    }
}

TEST_F(MailMerge, KnownMailsOfOtherFoldersOrRemovedOnesAreNotAddedAgain) {
    MergeFetchResult(Result({1, 2}), "inbox", TRUE);
    CMyMail mail;
    ASSERT_TRUE(mail.GetNext());
    mail.m_deleted = 1; // removed to the second tab: still known
    GetMailStore().Save(mail);
    mail.EndIteration();
    MailMergeOutcome outcome = MergeFetchResult(Result({1, 2}), "inbox", TRUE);
    EXPECT_TRUE(outcome.addedIds.empty());
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), StoredUids());
    outcome = MergeFetchResult(Result({1}), "Archiv", TRUE); // another folder: a new mail there
    EXPECT_EQ(1u, outcome.addedIds.size());
    EXPECT_TRUE(outcome.removedIds.empty());
}

// A fetch names mails by the decimal text of their UID: a stored UID is the same mail only when
// it is exactly that text (up to the whole 32 bits); any other stored text is a mail the
// complete listing no longer names.
TEST_F(MailMerge, StoredUidsMatchOnlyAsTheExactDecimalText) {
    for (const char* uid : {"7", "007", "4294967295", "12a", "4294967296", "0"}) {
        CMyMail mail;
        mail.m_uid = uid;
        mail.m_folder = "inbox";
        ASSERT_TRUE(GetMailStore().Insert(mail, TRUE));
    }
    MailMergeOutcome outcome = MergeFetchResult(Result({7, 4294967295u, 12, 0}), "inbox", TRUE);
    EXPECT_EQ((std::vector<std::string>{"0", "12", "4294967295", "7"}), StoredUids());
    EXPECT_EQ(3u, outcome.removedIds.size()) << "007, 12a and 4294967296";
    EXPECT_EQ(1u, outcome.addedIds.size()) << "12";
    EXPECT_EQ(std::vector<std::string>{"12"}, StoredUids(true));
}
