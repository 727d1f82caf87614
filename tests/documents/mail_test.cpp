// Sending files through the desktop's mail program: a recorder script stands in for xdg-email
// (named by its absolute path in ZULAUF_XDG_EMAIL) and writes down every argument it gets,
// so the tests see exactly what a mail program would be told, and whether it was started.
#include "documents/simplemapimail.h"

#include "platform/mapi/mailcompose.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One argument per record, each ended by a NUL byte, so that line breaks and quotes
        // inside an argument are seen as they came.
        dir.Write("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"" + Log() +
                                       "\"; done\nexit ${XDG_RECORDER_EXIT:-0}\n");
        std::filesystem::permissions(dir / "bin/xdg-email", std::filesystem::perms::owner_all);
        ::setenv("ZULAUF_XDG_EMAIL", (dir / "bin/xdg-email").c_str(), 1);
        for (int i = 1; i <= 7; ++i) dir.Write("anhang" + std::to_string(i) + ".pdf", "%PDF-1.4\n");
    }
    void TearDown() override {
        ::unsetenv("ZULAUF_XDG_EMAIL");
        ::unsetenv("XDG_RECORDER_EXIT");
    }
    std::string Log() const { return dir / "args"; }
    bool Started() const { return std::filesystem::exists(Log()); }
    std::vector<std::string> Arguments() const {
        std::vector<std::string> args;
        const std::string log = dir.Read("args");
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\0', at);
            args.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        return args;
    }
    std::string File(int i) const { return dir / ("anhang" + std::to_string(i) + ".pdf"); }

    TempDir dir;
};

TEST_F(MailTest, FiveAttachmentsAndASubjectThatNoShellSees) {
    std::string list;
    for (int i = 1; i <= 7; ++i) list += File(i) + ";";
    const std::string subject = "Rechnung $(touch x); \"M\xFCller\" `touch y` & 'z'";
    CSimpleMapiMail mail;
    ASSERT_TRUE(
        mail.Send("info@example.org", subject.c_str(), "Guten Tag,\nanbei die Rechnung.", list.c_str()));
    EXPECT_EQ(mail.m_result, kMapiSent);
    std::vector<std::string> expected{"--utf8", "--subject",
                                      "Rechnung $(touch x); \"M\xC3\xBCller\" `touch y` & 'z'", "--body",
                                      "Guten Tag,\nanbei die Rechnung."};
    for (int i = 1; i <= 5; ++i) expected.insert(expected.end(), {"--attach", File(i)});
    expected.push_back("info@example.org");
    EXPECT_EQ(Arguments(), expected);
    for (const std::string& made : {dir / "x", dir / "y", std::string("x"), std::string("y")})
        EXPECT_FALSE(std::filesystem::exists(made)) << made << " was made by a shell";
}

TEST_F(MailTest, RefusedDraftsNeverStartTheProgram) {
    const struct {
        const char* address;
        std::string attachments;
    } cases[] = {
        {"a@b.de;c@d.de", ""},
        {"a@b.de,c@d.de", ""},
        {"-x@y.de", ""},
        {"Name <a@b.de>", ""},
        {"a@b.de?subject=x", ""},
        {"a@b.de#x", ""},
        {"a\"b@c.de", ""},
        {"a\\b@c.de", ""},
        {"a%b@c.de", ""},
        {"info@example.org", File(1) + ";" + (dir / "fehlt.pdf")}, // a file that does not exist
        {"info@example.org", dir.path()},                          // a folder
    };
    for (const auto& c : cases) {
        CSimpleMapiMail mail;
        EXPECT_FALSE(mail.Send(c.address, "Betreff", "", c.attachments.c_str())) << c.address;
        EXPECT_EQ(mail.m_result, kMapiOtherError) << c.address;
        EXPECT_FALSE(Started()) << c.address << " " << c.attachments;
    }
}

TEST_F(MailTest, NoRecipientAndALongSubject) {
    CSimpleMapiMail mail;
    ASSERT_TRUE(mail.Send("", std::string(300, 'B').c_str(), "", File(1).c_str()));
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{"--utf8", "--subject", std::string(255, 'B'), "--attach", File(1)}));
}

TEST_F(MailTest, AMissingOrFailingMailProgram) {
    ::setenv("XDG_RECORDER_EXIT", "4", 1);
    CSimpleMapiMail mail;
    EXPECT_FALSE(mail.Send("info@example.org", "Betreff", "", ""));
    EXPECT_EQ(mail.m_result, kMapiOtherError);
    ::setenv("ZULAUF_XDG_EMAIL", (dir / "bin/nicht-da").c_str(), 1);
    EXPECT_FALSE(mail.Send("info@example.org", "Betreff", "", ""));
    EXPECT_EQ(mail.m_result, kMapiNoLibrary);
    // Only an absolute path is taken; anything else falls back to the system's program.
    ::setenv("ZULAUF_XDG_EMAIL", "xdg-email", 1);
    EXPECT_EQ(platform::MailComposeProgram(), "/usr/bin/xdg-email");
}

} // namespace
