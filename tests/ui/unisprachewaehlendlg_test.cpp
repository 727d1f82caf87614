// The language and date-format dialog: the offered languages and their item data, the date
// texts of today, the choice read back through the item data, the headings in the metro
// styles, and the dialog run modally through the language settings (OK and Cancel).
#include "core/date.h"
#include "core/languagefiles.h"
#include "dialog_fixture.h"
#include "resources/resource.h"
#include "ui/bitmapcombo.h"
#include "ui/languagedialogui.h"
#include "ui/unisprachewaehlendlg.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

// Shared access to the combo boxes for tests that either create the dialog modeless and inspect
// its controls, or run it modally and act on it from a timer.
class LanguageDialogTest : public DialogFixture {
protected:
    // The cast is unchecked, so the id must belong to a combo box.
    CComboBox* Combo(CDialog& dlg, int id) { return static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    CString Row(CComboBox* combo, int row) {
        CString text;
        combo->GetLBText(row, text);
        return text;
    }
};

TEST_F(LanguageDialogTest, OfferedLanguagesAndTodaysDateFormats) {
    struct Case {
        // Flags indexed by language number. Only offered languages get a row, so row and language
        // differ: with 0, 2 and 6 offered, language 6 is row 2.
        std::vector<int> available;
        int language, format;
        std::vector<CString> names;
        int selectedRow;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1},
         3,
         5,
         {"Deutsch", "Nederlands", "English",
          "Fran\xE7"
          "ais",
          "Espa\xF1ol", "Italiano", "Polski"},
         3},
        {{0, 0, 0, 0, 0, 0, 0}, 0, 0, {"Deutsch"}, 0}, // German is always offered
        {{1, 0, 1, 0, 0, 0, 1}, 6, 2, {"Deutsch", "English", "Polski"}, 2},
    };
    CDate today;
    today.SetToday();
    for (const Case& c : cases) {
        CUniSpracheWaehlenDlg dlg(&mainWnd);
        EXPECT_EQ(dlg.m_crFrameBack, 0xFFFFFFu);
        // Availability, language and format are set before Create, since the combo boxes are
        // checked against them straight after it. The vector must not be longer than m_available.
        std::copy(c.available.begin(), c.available.end(), dlg.m_available);
        dlg.m_language = c.language;
        dlg.m_dateFormat = c.format;
        ASSERT_TRUE(dlg.Create(IDD_SPRACHE_WAEHLEN, &mainWnd));
        CComboBox* languages = Combo(dlg, IDC_SPRACHE);
        ASSERT_EQ(languages->GetCount(), int(c.names.size()));
        for (int row = 0; row < languages->GetCount(); ++row) {
            EXPECT_EQ(Row(languages, row), c.names[size_t(row)]);
            DWORD data = DWORD(languages->GetItemData(row));
            // The language sits above the low byte and the flag image in it: language 6 gives
            // 0x0606, and both halves read 6.
            EXPECT_EQ(data & 0xFF, data >> 8); // language and flag image agree
            // Index -1 asks for the height of the selection field, so the rows must be as high as
            // the closed combo box.
            EXPECT_EQ(languages->GetItemHeight(row), languages->GetItemHeight(-1));
        }
        EXPECT_EQ(languages->GetCurSel(), c.selectedRow);
        // FromHandlePermanent finds only objects attached to the window, so the cast shows that
        // the dialog put its own CBitmapCombo on the control.
        auto* flags = dynamic_cast<CBitmapCombo*>(CWnd::FromHandlePermanent(languages->m_hWnd));
        ASSERT_NE(flags, nullptr);
        EXPECT_NE(flags->m_imageList.GetSafeHandle(), nullptr);

        CComboBox* formats = Combo(dlg, IDC_DATUMSFORMAT);
        ASSERT_EQ(formats->GetCount(), 6);
        EXPECT_EQ(formats->GetCurSel(), c.format);
        CString iso;
        iso.Format("%04d-%02d-%02d (yyyy-mm-dd)", today.GetYear(), today.GetMonth(), today.GetDay());
        EXPECT_EQ(Row(formats, 5), iso);
        CString german;
        german.Format("%02d.%02d.%04d (dd.mm.yyyy)", today.GetDay(), today.GetMonth(), today.GetYear());
        EXPECT_EQ(Row(formats, 0), german);
        EXPECT_EQ(formats->GetItemData(3), 255u);

        // The last row: the language comes from the item data, not from the row.
        languages->SetCurSel(languages->GetCount() - 1);
        formats->SetCurSel(1);
        // UpdateData(TRUE) copies the selections from the controls into the members. In the third
        // case, row 2 with data 0x0606 must give language 6.
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_language, int(languages->GetItemData(languages->GetCount() - 1) >> 8));
        EXPECT_EQ(dlg.m_dateFormat, 1);
        dlg.DestroyWindow();
    }
}

TEST_F(LanguageDialogTest, MetroHeadings) {
    // The switch is set before the dialog is built. Find returns -1 for missing text, so each pass
    // checks that its own markup is there and that the other style's is not.
    for (int style : {0, 1}) {
        g_themeSwitches[6] = style;
        CUniSpracheWaehlenDlg dlg(&mainWnd);
        ASSERT_TRUE(dlg.Create(IDD_SPRACHE_WAEHLEN, &mainWnd));
        CString heading;
        dlg.GetDlgItem(IDC_DATUMSFORMAT_TEXT)->GetWindowText(heading);
        EXPECT_EQ(heading.Find("<h1><blue>Datumsformat</blue></h1>") >= 0, style > 0) << heading.GetString();
        EXPECT_EQ(heading.Find("<big>") >= 0, style == 0) << heading.GetString();
        dlg.DestroyWindow();
    }
}

// Acts on the modal dialog once it is open (polled, so a failing test cannot hang).
void WhenDialogOpen(std::function<void(HWND)> act) {
    // The counter and the function are shared because the timers use them after WhenDialogOpen has
    // returned.
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, attempts, poll] {
        // The dialog is recognised by its visible window title, so a changed caption would keep
        // the callback from running. The h after \xE4 is no hex digit, so this literal needs no
        // split.
        HWND found = nullptr;
        for (HWND h : platform::win::TopLevelWindows()) {
            char text[100] = {};
            ::GetWindowText(h, text, 99);
            if (::IsWindowVisible(h) && CString(text) == "Sprache w\xE4hlen") found = h;
        }
        if (found) return act(found);
        // Gives up after 200 looks, about two seconds at 10 ms apart; act is then never called.
        if (++*attempts < 200) QTimer::singleShot(10, *poll);
    };
    // Only queues the first look. It happens once an event loop runs, so callers can register the
    // action before they open the blocking dialog.
    QTimer::singleShot(0, *poll);
}

TEST_F(LanguageDialogTest, RunModallyThroughTheLanguageSettings) {
    CLanguageDialogUi ui;
    struct Case {
        int button;
        bool result;
        // The values expected in the fields afterwards: the new choice after OK, the starting
        // values 1 and 3 after Cancel.
        int language, format;
    };
    const Case cases[] = {{IDOK, true, 2, 4}, {IDCANCEL, false, 1, 3}};
    for (const Case& c : cases) {
        LanguageDialogFields fields;
        // German is offered without its flag, so languages 0, 1 and 2 fill rows 0 to 2 and row 2
        // is language 2.
        fields.available[1] = 1, fields.available[2] = 1;
        fields.language = 1, fields.dateFormat = 3;
        // Registered before RunLanguageDialog, which blocks until the dialog closes. Both cases
        // change the selections, so Cancel has something to discard. The button command is posted,
        // not sent, so the callback finishes before the dialog handles it.
        WhenDialogOpen([&](HWND dlg) {
            HWND languages = ::GetDlgItem(dlg, IDC_SPRACHE);
            ::SendMessage(languages, CB_SETCURSEL, 2, 0); // English
            ::SendMessage(::GetDlgItem(dlg, IDC_DATUMSFORMAT), CB_SETCURSEL, 4, 0);
            ::PostMessage(dlg, WM_COMMAND, WPARAM(c.button), 0);
        });
        EXPECT_EQ(ui.RunLanguageDialog(&mainWnd, fields), c.result);
        EXPECT_EQ(fields.language, c.language);
        EXPECT_EQ(fields.dateFormat, c.format);
    }
    // Installing sets a global language interface; it is reset to null afterwards so that it does
    // not carry over into later tests.
    InstallLanguageDialog();
    EXPECT_NE(dynamic_cast<CLanguageDialogUi*>(GetLanguageUi()), nullptr);
    SetLanguageUi(nullptr);
}

} // namespace

namespace {

// A picture of the dialog and of the drop-down selector for people to look at (build folder).
TEST_F(LanguageDialogTest, Screenshot) {
    CUniSpracheWaehlenDlg dlg(&mainWnd);
    dlg.m_language = 3;
    ASSERT_TRUE(dlg.Create(IDD_SPRACHE_WAEHLEN, &mainWnd));
    dlg.ShowWindow(SW_SHOW);
    // Lets the pending show and paint events run before the window is grabbed.
    PumpEvents();
    QImage image = platform::win::FrameWidgetOf(dlg.m_hWnd)->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The relative path puts the picture in the working directory of the test run, replacing an
    // earlier one.
    EXPECT_TRUE(image.save("language_dialog.png"));
    dlg.DestroyWindow();
}

} // namespace
