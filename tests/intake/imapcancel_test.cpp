#include "intake/imapaccount.h"
#include "intake/imapfetchjob.h"
#include "mailfolder.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

using testpeer::ScriptedImapServer;

using ImapCancel = MailFolder;

TEST_F(ImapCancel, CancelEndsTheWorkerAtOnceAgainstASilentServer) {
    ScriptedImapServer server("", nullptr); // accepts and never greets
    CImapAccount account = ScriptedServerAccount(server.Port());
    CImapFetchJob job;
    ASSERT_TRUE(job.Start(account, nullptr));
    ASSERT_TRUE(server.WaitForStall(10000));
    job.Cancel();
    ASSERT_TRUE(job.Wait(20000)); // far below the read time-out: the shutdown woke the worker
    CMailFetchResult result;
    BOOL complete = TRUE;
    EXPECT_FALSE(job.TakeResult(result, complete));
    EXPECT_FALSE(complete);
}

TEST_F(ImapCancel, CancelInTheMiddleOfADownloadLeavesNoFile) {
    ScriptedImapServer server("* OK ready\r\n", testpeer::StopsInTheMiddleOfAMail);
    CImapAccount account = ScriptedServerAccount(server.Port());
    CImapFetchJob job;
    ASSERT_TRUE(job.Start(account, nullptr));
    ASSERT_TRUE(server.WaitForStall(10000));
    job.Cancel();
    ASSERT_TRUE(job.Wait(20000));
    CMailFetchResult result;
    BOOL complete = FALSE;
    EXPECT_FALSE(job.TakeResult(result, complete));
    EXPECT_TRUE(server.WaitForClientGone(5000));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp"));
}

TEST_F(ImapCancel, StartTlsIsRequiredWhenTheAccountAsksForIt) {
    ScriptedImapServer server("* OK ready\r\n", testpeer::StopsInTheMiddleOfAMail); // offers no STARTTLS
    CImapAccount account = ScriptedServerAccount(server.Port());
    account.m_tls = TRUE;
    EXPECT_FALSE(account.Connect());
    EXPECT_NE(std::string::npos, account.GetLastError().str().find("STARTTLS"));
    ASSERT_EQ(1u, m_boxes.Texts().size());
}

// Cancel in the middle of a trickled TLS handshake, from the first byte and after STARTTLS, with
// the connection's bounds far off: the worker ends at once, the connection is closed and the
// user, who asked for it, is told nothing.
TEST_F(ImapCancel, CancelEndsATrickledTlsHandshake) {
    for (const bool startTls : {false, true}) {
        SCOPED_TRACE(startTls ? "STARTTLS" : "implicit TLS");
        testpeer::TrickledHandshakeServer peer(startTls, 200);
        CImapAccount account = ScriptedServerAccount(peer.server.Port());
        account.m_ssl = !startTls;
        account.m_tls = startTls;
        CImapFetchJob job;
        ASSERT_TRUE(job.Start(account, nullptr));
        for (int i = 0; i < 200 && peer.pieces < 3; ++i) ::usleep(50000);
        ASSERT_GE(peer.pieces.load(), 3u);
        job.Cancel();
        ASSERT_TRUE(job.Wait(20000)); // far below the bounds: the shutdown woke the worker
        CMailFetchResult result;
        BOOL complete = TRUE;
        EXPECT_FALSE(job.TakeResult(result, complete));
        EXPECT_TRUE(peer.server.WaitForClientGone(10000));
        EXPECT_TRUE(m_boxes.Texts().empty());
    }
}
