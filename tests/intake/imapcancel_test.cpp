#include "intake/imapaccount.h"
#include "intake/imapfetchjob.h"
#include "mailfolder.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

using testpeer::ScriptedImapServer;

namespace {

// A server that lists one mail with a PDF attachment and stops in the middle of sending it.
std::string MidDownload(const std::string& tag, const std::string& command) {
    if (command.rfind("CAPABILITY", 0) == 0) return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
    if (command.rfind("LOGIN", 0) == 0) return tag + " OK logged in\r\n";
    if (command.rfind("EXAMINE", 0) == 0)
        return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
    if (command.rfind("FETCH", 0) == 0)
        return "* 1 FETCH (UID 7 BODYSTRUCTURE ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 1 1 NIL NIL NIL NIL)"
               "(\"application\" \"pdf\" (\"name\" \"r.pdf\") NIL NIL \"base64\" 4000000 NIL "
               "(\"attachment\" (\"filename\" \"r.pdf\")) NIL NIL) \"mixed\" NIL NIL NIL NIL) "
               "BODY[HEADER.FIELDS (DATE FROM SUBJECT)] {15}\r\nSubject: Re\r\n\r\n)\r\n" +
               tag + " OK done\r\n";
    if (command.rfind("UID FETCH", 0) == 0)
        return "* 1 FETCH (UID 7 BODY[] {4000000}\r\n" + std::string(3000, 'A') + "\x01";
    return tag + " OK\r\n";
}
} // namespace

using ImapCancel = MailFolder;

TEST_F(ImapCancel, CancelEndsTheWorkerAtOnceAgainstASilentServer) {
    ScriptedImapServer server("", nullptr); // accepts and never greets
    CImapAccount account = ScriptedServerAccount(server.Port());
    CImapFetchJob job;
    ASSERT_TRUE(job.Start(account, nullptr));
    ASSERT_TRUE(server.WaitForStall(10000));
    job.Cancel();
    ASSERT_TRUE(job.Wait(20000)); // far below the read time-out: the shutdown woke the worker
    XJsonValue result;
    BOOL complete = TRUE;
    EXPECT_FALSE(job.TakeResult(result, complete));
    EXPECT_FALSE(complete);
}

TEST_F(ImapCancel, CancelInTheMiddleOfADownloadLeavesNoFile) {
    ScriptedImapServer server("* OK ready\r\n", MidDownload);
    CImapAccount account = ScriptedServerAccount(server.Port());
    CImapFetchJob job;
    ASSERT_TRUE(job.Start(account, nullptr));
    ASSERT_TRUE(server.WaitForStall(10000));
    job.Cancel();
    ASSERT_TRUE(job.Wait(20000));
    XJsonValue result;
    BOOL complete = FALSE;
    EXPECT_FALSE(job.TakeResult(result, complete));
    EXPECT_TRUE(server.WaitForClientGone(5000));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp"));
}

TEST_F(ImapCancel, StartTlsIsRequiredWhenTheAccountAsksForIt) {
    ScriptedImapServer server("* OK ready\r\n", MidDownload); // offers no STARTTLS
    CImapAccount account = ScriptedServerAccount(server.Port());
    account.m_tls = TRUE;
    EXPECT_FALSE(account.Connect());
    EXPECT_NE(std::string::npos, account.GetLastError().str().find("STARTTLS"));
    ASSERT_EQ(1u, m_boxes.Texts().size());
}
