// A program folder of its own for the intake tests: data and temporary folders, the mail
// store inside it, and a recorder for the message boxes.
#pragma once

#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "intake/imapaccount.h"
#include "intake/mymail.h"
#include "store/varbase.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

class RecordingBoxes : public IMessageBoxSink {
public:
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(markup.str());
        return 1;
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

class MailFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"daten", "tmp"}) std::filesystem::create_directories(m_dir / sub);
        ASSERT_EQ(0, ::chdir(m_dir.path().c_str()));
        ResetProgramFoldersForTest();
        GetMailStore().Close();
        m_previousSink = SetMessageBoxSink(&m_boxes);
    }
    void TearDown() override {
        GetMailStore().Close();
        SetMessageBoxSink(m_previousSink);
    }
    std::string Tmp(const std::string& name) const { return m_dir / ("tmp/" + name); }

    TempDir m_dir;
    RecordingBoxes m_boxes;
    IMessageBoxSink* m_previousSink = nullptr;
};

// An account on a scripted server of the test (plain login, agreed to).
inline CImapAccount ScriptedServerAccount(int port) {
    CImapAccount a;
    a.m_url = "127.0.0.1";
    a.m_port = port;
    a.m_ssl = a.m_tls = FALSE;
    a.m_user = "re";
    a.m_pw = "pw";
    a.GrantPlainConsent();
    return a;
}
