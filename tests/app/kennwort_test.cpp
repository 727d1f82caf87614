// The start password dialogs driven from inside their modal loops: the prompt with right,
// wrong and case-changed entries, five wrong entries, an older stored value; setting, keeping
// and removing the password (only through its own choice), a write the file refuses.
#include "app/kennwortabfragedlg.h"
#include "app/kennwortdlg.h"
#include "boxrecorder.h"

#include "core/textscrambler.h"
#include "core/unistammdaten.h"
#include "tests/core/recordingmessagebox.h"
#include "tests/ui/dialog_fixture.h"

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Types each entry into the dialog's fields and presses OK, from inside the modal loop.
void TypeAndConfirm(CDialog& dlg, std::vector<std::vector<const char*>> entries,
                    std::function<void()> afterEach = nullptr) {
    QTimer::singleShot(0, [&dlg, entries, afterEach] {
        for (const auto& fields : entries) {
            int id = 1131;
            for (const char* text : fields) dlg.SetDlgItemText(id++, text);
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
            if (afterEach) afterEach();
        }
    });
}

class PasswordTest : public DialogFixture {
protected:
    std::string dir;
    CUniStammdaten* settings = nullptr;
    void SetUp() override {
        DialogFixture::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-password-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        settings = new CUniStammdaten((dir + "/data.ini").c_str());
    }
    void TearDown() override {
        delete settings;
        std::filesystem::remove_all(dir);
        DialogFixture::TearDown();
    }
};

const char* const kWrongText = "Kennwort falsch";
const char* const kMismatchText = "Kennw\xF6rter nicht gleich";

size_t Count(const std::vector<std::string>& texts, const char* part) {
    size_t n = 0;
    for (const auto& t : texts) n += t.find(part) != std::string::npos;
    return n;
}

TEST_F(PasswordTest, PromptAcceptsTheRightEntryWithinFiveTries) {
    struct {
        const char* name;
        std::vector<std::vector<const char*>> entries;
        INT_PTR result;
        size_t wrongShown;
    } cases[] = {
        {"right at once", {{"Geheim9"}}, IDOK, 0},
        {"letter case ignored", {{"gEHEIM9"}}, IDOK, 0},
        {"four wrong, then right", {{"a"}, {""}, {"Geheim"}, {"Geheim99"}, {"geheim9"}}, IDOK, 4},
        {"five wrong end the prompt", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}, IDCANCEL, 5},
    };
    ASSERT_TRUE(settings->SetAccessPassword("Geheim9"));
    for (const auto& c : cases) {
        BoxRecorder boxes;
        CKennwortAbfrageDlg dlg(settings);
        bool selectedAfterWrong = true;
        size_t seen = 0;
        // After a wrong entry that leaves the prompt open, the entry is focused and selected.
        TypeAndConfirm(dlg, c.entries, [&] {
            const bool wrong = boxes.texts.size() > seen;
            seen = boxes.texts.size();
            if (!wrong || dlg.m_nFehler >= kMaxPasswordTries) return;
            CWnd* edit = dlg.GetDlgItem(1131);
            DWORD from = 0, to = 0;
            edit->SendMessage(EM_GETSEL, WPARAM(&from), LPARAM(&to));
            CString text;
            edit->GetWindowText(text);
            selectedAfterWrong &= ::GetFocus() == edit->m_hWnd && from == 0 && int(to) == text.GetLength();
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        EXPECT_EQ(Count(boxes.texts, kWrongText), c.wrongShown) << c.name;
        EXPECT_EQ(boxes.texts.size(), c.wrongShown) << c.name;
        EXPECT_TRUE(selectedAfterWrong) << c.name;
        EXPECT_EQ(dlg.m_nFehler, int(c.wrongShown)) << c.name;
    }
}

TEST_F(PasswordTest, StartUpAsksOnlyWhenAPasswordIsSet) {
    EXPECT_TRUE(AskStartPassword(*settings)); // no dialog at all: nothing drives one here
    ASSERT_TRUE(settings->SetAccessPassword("x"));
    {
        BoxRecorder boxes;
        QTimer::singleShot(0, [] {
            for (HWND h : platform::win::TopLevelWindows())
                if (CWnd* w = CWnd::FromHandlePermanent(h); dynamic_cast<CKennwortAbfrageDlg*>(w))
                    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(AskStartPassword(*settings));
    }
}

TEST_F(PasswordTest, OlderScrambledValueIsMigratedAfterTheRightEntry) {
    ASSERT_TRUE(settings->SetGlobal("Eingabe", ScrambleText("alt123", 1)));
    BoxRecorder boxes;
    {
        CKennwortAbfrageDlg dlg(settings);
        TypeAndConfirm(dlg, {{"falsch"}, {"ALT123"}});
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(settings->GetAccessPassword().Left(7), "pbkdf2$");
    EXPECT_TRUE(settings->CheckAccessPassword("alt123"));
    EXPECT_FALSE(settings->CheckAccessPassword("falsch"));
}

// Runs the setting dialog: `entries` typed and confirmed, then `last` clicked (Cancel, the
// remove button or nothing) if it is still open; `seen` looks at the dialog first.
bool RunEdit(CWnd* parent, CUniStammdaten& settings, std::vector<std::vector<const char*>> entries, int last,
             std::function<void(CDialog*)> seen = nullptr) {
    QTimer::singleShot(0, [entries, last, seen] {
        PumpEvents();
        CDialog* dlg = nullptr;
        for (HWND h : platform::win::TopLevelWindows())
            if (auto* d = dynamic_cast<CKennwortDlg*>(CWnd::FromHandlePermanent(h))) dlg = d;
        if (!dlg) return;
        if (seen) seen(dlg);
        for (const auto& fields : entries) {
            int id = 1131;
            for (const char* text : fields) dlg->SetDlgItemText(id++, text);
            QTest::mouseClick(platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, IDOK)), Qt::LeftButton);
            PumpEvents();
        }
        if (last && ::IsWindowVisible(dlg->m_hWnd)) {
            QTest::mouseClick(platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, last)), Qt::LeftButton);
            PumpEvents();
        }
    });
    QTimer::singleShot(1000, [] {
        for (HWND h : platform::win::TopLevelWindows())
            if (auto* d = dynamic_cast<CKennwortDlg*>(CWnd::FromHandlePermanent(h));
                d && ::IsWindowVisible(h))
                d->EndDialog(IDABORT);
    });
    return EditStartPassword(parent, settings);
}

std::string TextOf(CDialog* dlg, int id) {
    CString text;
    dlg->GetDlgItemText(id, text);
    return text.GetString();
}

TEST_F(PasswordTest, SettingKeepingAndRemovingThePassword) {
    BoxRecorder boxes;
    // Without a password: the line says that empty fields keep the start without one, and no
    // remove button is offered; OK on the empty fields changes nothing.
    EXPECT_FALSE(RunEdit(&mainWnd, *settings, {{}}, 0, [](CDialog* dlg) {
        EXPECT_NE(TextOf(dlg, kKennwortHint).find("ohne Kennwort"), std::string::npos);
        EXPECT_FALSE(dlg->GetDlgItem(kKennwortRemove)->IsWindowVisible());
    }));
    EXPECT_FALSE(settings->HasAccessPassword());

    // A repetition that differs only in letter case is accepted; the first entry is stored.
    EXPECT_TRUE(RunEdit(&mainWnd, *settings, {{"Neu1", "nEU1"}}, 0));
    EXPECT_TRUE(settings->CheckAccessPassword("neu1"));
    EXPECT_TRUE(boxes.texts.empty());

    // A mismatch keeps the dialog open with the message; Cancel then changes nothing.
    const CString stored = settings->GetAccessPassword();
    EXPECT_FALSE(RunEdit(&mainWnd, *settings, {{"abc", "abd"}}, IDCANCEL));
    EXPECT_EQ(Count(boxes.texts, kMismatchText), 1u);
    EXPECT_EQ(settings->GetAccessPassword(), stored);

    // The fields open empty although a password is set (it is stored as a hash only), and the
    // dialog says that leaving them empty keeps it: OK on the untouched dialog keeps it.
    EXPECT_FALSE(RunEdit(&mainWnd, *settings, {{}}, 0, [](CDialog* dlg) {
        EXPECT_EQ(TextOf(dlg, kKennwortEdit1), "");
        EXPECT_EQ(TextOf(dlg, kKennwortEdit2), "");
        EXPECT_NE(TextOf(dlg, kKennwortHint).find("bleibt es unver"), std::string::npos);
        EXPECT_TRUE(dlg->GetDlgItem(kKennwortRemove)->IsWindowVisible());
    }));
    EXPECT_EQ(settings->GetAccessPassword(), stored);

    // "Kennwort entfernen" asks first: Cancel keeps the password (and the dialog open), OK
    // removes it.
    boxes.texts.clear();
    boxes.answer = IDCANCEL;
    EXPECT_FALSE(RunEdit(&mainWnd, *settings, {}, kKennwortRemove));
    EXPECT_EQ(Count(boxes.texts, "Kennwort entfernen"), 1u);
    EXPECT_EQ(settings->GetAccessPassword(), stored);
    boxes.answer = IDOK;
    EXPECT_TRUE(RunEdit(&mainWnd, *settings, {}, kKennwortRemove));
    EXPECT_FALSE(settings->HasAccessPassword());
}

// A write the settings file refuses is shown with the file's name, and nothing is taken as set.
TEST_F(PasswordTest, AFailedWriteIsReported) {
    RecordingMessageBox fileBoxes;
    std::filesystem::create_directories(dir + "/data.ini"); // a folder where the file belongs
    EXPECT_FALSE(RunEdit(&mainWnd, *settings, {{"Neu1", "Neu1"}}, 0));
    ASSERT_EQ(fileBoxes.calls.size(), 1u);
    EXPECT_NE(std::string(fileBoxes.calls[0].markup).find("data.ini"), std::string::npos);
}

} // namespace
