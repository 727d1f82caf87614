// The flat edit (frame colours by focus and mark, colours of the reflected request, the caret
// at the start on first show, the key map, the margins and completion while typing) and the
// bitmap list box (image by the low byte of the item data, colours of disabled and selected
// entries, the bold entry), and the converter rows that make them.
#include "dialog_fixture.h"
#include "recorded.h"
#include "window_fixture.h"
#include "tests/resources/testresource.h"
#include "ui/bitmaplist.h"
#include "ui/convertdialogcontrols.h"
#include "ui/newdialog.h"
#include "ui/theme.h"
#include "ui/xeditctrl.h"

#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// Two fixtures attach the control classes to existing windows and judge them by pixels, recorded
// drawing calls and logged messages. FlatEditTest subclasses an edit of a dialog template,
// BitmapListTest a list box it creates itself. The last test leaves the attaching to
// ConvertDialogControls and checks which children received an object. Colours are COLORREF values
// with blue in the high byte, so 0xD77800 is red 0, green 0x78, blue 0xD7.
class FlatEditTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_TEST_BASEDLG, &mainWnd));
        dlg.ShowWindow(SW_SHOW);
        edit = new XEditCtrl;
        ASSERT_TRUE(edit->SubclassDlgItem(IDC_TEST_NAME, &dlg));
        edit->UpdateFont();
        // Handles what showing the dialog and changing the font left in the queue, so that the
        // tests start from a settled window.
        PumpEvents();
    }
    // What the dialog answers for the edit's colour request: brush colour and text colour.
    std::pair<COLORREF, COLORREF> AskColours(UINT message) {
        RecordingCanvas canvas(10, 10);
        // The request goes to the dialog, as a control asks its parent for colours. The background
        // comes back as a brush, while the text colour is left in the device context.
        HBRUSH brush = HBRUSH(dlg.SendMessage(message, WPARAM(canvas.hdc), LPARAM(edit->m_hWnd)));
        LOGBRUSH lb{};
        // Without a brush the zeroed structure stays as it is and the background reads as 0.
        if (brush) ::GetObject(brush, sizeof lb, &lb);
        return {lb.lbColor, canvas.dc->GetTextColor()};
    }
    QLineEdit* Line() { return platform::win::ClientWidgetOf(edit->m_hWnd)->findChild<QLineEdit*>(); }
    CNewDialog dlg{IDD_TEST_BASEDLG, &mainWnd};
    XEditCtrl* edit = nullptr;
};

TEST_F(FlatEditTest, FrameFollowsFocusAndTheDialogsMark) {
    CRect window, client;
    edit->GetWindowRect(&window);
    edit->GetClientRect(&client);
    const int border = (edit->GetStyle() & WS_BORDER) ? 1 : 0; // the template's own border stays
    EXPECT_EQ(client.Width(), window.Width() - edit->m_margins.left - edit->m_margins.right - 2 * border);
    EXPECT_EQ(client.Height(), window.Height() - edit->m_margins.top - edit->m_margins.bottom - 2 * border);

    // Focus has to leave the edit first, so that its unfocused colour can be seen.
    dlg.GetDlgItem(IDOK)->SetFocus();
    EXPECT_EQ(edit->CurrentFrameColor(), 0xD2D2D2u);
    edit->SetFocus();
    EXPECT_EQ(edit->CurrentFrameColor(), 0xD77800u);
    // The edit still has the focus here, so this also shows that the mark wins over the focus
    // colour.
    dlg.m_nErrorCtrlId = IDC_TEST_NAME;
    EXPECT_EQ(edit->CurrentFrameColor(), 0x4535DCu);
    // Clearing the mark brings back the focus colour that the painted frame is compared with.
    dlg.m_nErrorCtrlId = 0;

    // The painted frame: the outline's top edge in the focus colour, the margin filled.
    PumpEvents();
    QImage frame = platform::win::FrameWidgetOf(edit->m_hWnd)->grab().toImage();
    // The middle of the top edge keeps clear of the corners; x 1 at half height lies just inside
    // the outline, in the margin.
    const int mid = frame.width() / 2;
    EXPECT_EQ(frame.pixel(mid, 0), qRgb(0x00, 0x78, 0xD7));
    EXPECT_EQ(frame.pixel(1, frame.height() / 2), qRgb(0xFF, 0xFF, 0xFF));
    edit->EnableWindow(FALSE);
    PumpEvents();
    frame = platform::win::FrameWidgetOf(edit->m_hWnd)->grab().toImage();
    EXPECT_EQ(frame.pixel(1, frame.height() / 2), qRgb(0xF0, 0xF0, 0xF0));
}

TEST_F(FlatEditTest, ColoursAndTheCaretOnTheFirstRequest) {
    edit->SetWindowText("M\xFCller");
    edit->SetSel(0, -1);
    // Arms the first-request step again, since showing the dialog in SetUp may already have used
    // it up.
    edit->m_firstColor = 1;
    dlg.GetDlgItem(IDOK)->SetFocus(); // a focused field takes the dialog's focus colour
    auto [back, text] = AskColours(WM_CTLCOLOREDIT);
    EXPECT_EQ(back, 0xFFFFFFu);
    EXPECT_EQ(text, 0x0A0A0Au);
    // Starting at -1 makes sure that the zeros below really come from GetSel.
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    edit->SetSel(0, -1); // later requests leave the selection alone
    AskColours(WM_CTLCOLOREDIT);
    edit->GetSel(start, end);
    // The umlaut is a single byte in this string, so the full selection ends at 6.
    EXPECT_EQ(end, 6);

    edit->EnableWindow(FALSE);
    // A disabled edit asks with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, so the handler has
    // to answer both.
    auto [offBack, offText] = AskColours(WM_CTLCOLORSTATIC);
    EXPECT_EQ(offBack, 0xF0F0F0u);
    EXPECT_EQ(offText, 0xA0A0A0u);
}

TEST_F(FlatEditTest, MappedKeysBecomeCommandsUnlessCtrlOrShiftIsHeld) {
    edit->MapKey(VK_F4, 4711);
    edit->SetFocus();
    PumpEvents();
    MessageLog log;
    // Counts the mapped commands since the log was opened, so the total is cumulative: it stays at
    // 1 when the Shift and Ctrl presses add nothing. Events are pumped first so that posted
    // commands arrive. A zero lParam tells these commands from the edit's own notifications, which
    // carry its window handle there.
    auto commands = [&] {
        PumpEvents();
        int n = 0;
        for (const RecordedMessage& m : log.Of(dlg.m_hWnd, {WM_COMMAND}))
            n += m.wParam == 4711 && m.lParam == 0;
        return n;
    };
    QTest::keyClick(Line(), Qt::Key_F4);
    EXPECT_EQ(commands(), 1);
    QTest::keyClick(Line(), Qt::Key_F4, Qt::ShiftModifier);
    QTest::keyClick(Line(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(commands(), 1);
    QTest::keyClick(Line(), Qt::Key_A); // other keys are typed as usual
    CString text;
    edit->GetWindowText(text);
    // The text is exactly one letter, so none of the F4 presses left a character behind.
    EXPECT_EQ(text, "a");
}

TEST_F(FlatEditTest, TypingOffersTheCompletionsAndTheChoiceIsTheText) {
    auto* list = new AutoComplete;
    for (const char* s : {"M\xFCller GmbH", "Maier & Co", "Schulz"}) list->Add(s);
    edit->SetAutoComplete(list);
    QCompleter* completer = Line()->completer();
    ASSERT_NE(completer, nullptr);
    edit->SetFocus();
    edit->SendMessage(WM_CHAR, 'm', 0);
    // The typed m fits the first two entries but not the third; adding the umlaut leaves only the
    // first.
    EXPECT_EQ(completer->completionCount(), 2); // any letter case
    edit->SendMessage(WM_CHAR, 0xFC, 0);
    ASSERT_EQ(completer->completionCount(), 1);
    // The completer holds Unicode while the window text is single-byte, hence the two spellings of
    // the same name.
    EXPECT_EQ(completer->currentCompletion(), QString::fromUtf8("M\u00fcller GmbH"));
    // Opened only now, so that the change notifications from typing cannot satisfy the check
    // below.
    MessageLog log;
    // Stands in for the user picking the entry from the popup.
    Q_EMIT completer->activated(completer->currentCompletion());
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "M\xFCller GmbH");
    EXPECT_FALSE(log.Of(dlg.m_hWnd, {WM_COMMAND}).empty()); // reported as a change
    edit->SetAutoComplete(nullptr);
    EXPECT_EQ(Line()->completer(), nullptr);
}

class BitmapListTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Wirt", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                                  200, nullptr, nullptr));
        ::CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10,
                         10, 200, 120, host.m_hWnd, HMENU(intptr_t(1900)), nullptr, nullptr);
        // LBS_HASSTRINGS lets the box keep the texts itself, which leaves the item data free for
        // the image number. Without LBS_SORT the entries keep the order in which they are added,
        // so the indexes used below hold.
        ASSERT_TRUE(list.SubclassDlgItem(1900, &host));
        list.SetImageList(IDB_SYMBOLS16);
        for (const char* s : {"Rechnungen", "Firmen", "Zahlungen"}) list.AddString(s);
        // The two low bytes differ on purpose: 0x0103 must give image 3, not image 1 or 259.
        list.SetItemData(1, 0x0103);
    }
    // Calls DrawItem directly with a hand-made structure, so a test can choose the state without
    // selecting anything in the real box.
    std::vector<std::string> Draw(int item, UINT state) {
        RecordingCanvas canvas(200, 20);
        DRAWITEMSTRUCT dis{ODT_LISTBOX, 1900,       UINT(item),          ODA_DRAWENTIRE,        state,
                           list.m_hWnd, canvas.hdc, RECT{0, 0, 200, 20}, list.GetItemData(item)};
        list.DrawItem(&dis);
        return canvas.Calls();
    }
    CWnd host;
    CBitmapList list;
};

TEST_F(BitmapListTest, TheLowByteOfTheItemDataChoosesTheImage) {
    ASSERT_NE(list.m_images.GetSafeHandle(), nullptr);
    EXPECT_EQ(list.GetItemHeight(0), list.m_itemHeight);
    // Paints one image alone on a fresh canvas and reads it row by row, the same order in which
    // the drawn entry is read below.
    auto imageAt = [&](int index) {
        MarkupCanvas canvas(16, 16);
        list.m_images.Draw(&canvas.dc, index, POINT{0, 0}, ILD_TRANSPARENT);
        std::vector<COLORREF> px;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) px.push_back(canvas.dc.GetPixel(x, y));
        return px;
    };
    MarkupCanvas canvas(200, 20);
    DRAWITEMSTRUCT dis{ODT_LISTBOX,         1900,  1, ODA_DRAWENTIRE, 0, list.m_hWnd, canvas.dc.m_hDC,
                       RECT{0, 0, 200, 20}, 0x0103};
    list.DrawItem(&dis);
    std::vector<COLORREF> drawn;
    // A 16 pixel image centred in a 20 pixel row starts at (20 - 16) / 2 = 2, so it covers rows 2
    // to 17.
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 16; ++x) drawn.push_back(canvas.dc.GetPixel(x, y));
    // If images 1 and 3 looked alike, the comparison after this would not show which byte was
    // used.
    ASSERT_NE(imageAt(3), imageAt(1));
    EXPECT_EQ(drawn, imageAt(3));
}

TEST_F(BitmapListTest, TextColoursSelectionAndTheBoldEntry) {
    struct Case {
        const char* name;
        int item;
        UINT state;
        bool enabled;
        int bold;
        std::string color, text;
        int weight;
    } cases[] = {
        {"plain", 0, 0, true, -1, Format("0x%06X", unsigned(::GetSysColor(COLOR_WINDOWTEXT))), "Rechnungen",
         400},
        {"disabled", 0, 0, false, -1, "0x808080", "Rechnungen", 400},
        {"selected", 2, ODS_SELECTED, true, -1, Format("0x%06X", unsigned(GetThemeColor(52))), "Zahlungen",
         400},
        {"bold entry", 2, 0, true, 2, Format("0x%06X", unsigned(::GetSysColor(COLOR_WINDOWTEXT))),
         "Zahlungen*", 700},
    };
    for (const Case& c : cases) {
        list.EnableWindow(c.enabled);
        // Holds the index of the bold entry, -1 for none. That entry also gets an asterisk after
        // its text.
        list.m_boldEntry = c.bold;
        std::vector<DrawnText> texts = DrawnTexts(Draw(c.item, c.state));
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].color, c.color) << c.name;
        // The quotes make the match exact, so "Zahlungen" does not pass for "Zahlungen*".
        EXPECT_NE(texts[0].call.find("\"" + c.text + "\""), std::string::npos) << c.name << texts[0].call;
        if (c.weight == 700) {
            EXPECT_EQ(texts[0].weight, 700) << c.name;
        }
    }
    list.EnableWindow(TRUE);
    list.m_boldEntry = -1;
    // The selected entry's text area (right of the image column) is filled with colour 51.
    std::vector<std::string> selected = Draw(2, ODS_SELECTED);
    // A solid fill is recorded as an opaque ExtTextOut with empty text, and its colour is the
    // SetBkColor just before it. The area starts at x 20, after the image column.
    auto fill = std::find(selected.begin(), selected.end(), "ExtTextOut(0,0,0x2,20,0,200,20,\"\")");
    ASSERT_NE(fill, selected.end());
    EXPECT_EQ(*(fill - 1), Format("SetBkColor(0x%06X)", unsigned(GetThemeColor(51))));
}

TEST_F(BitmapListTest, ConverterMakesFlatEditsAndBitmapLists) {
    CWnd plainHost;
    ASSERT_TRUE(plainHost.CreateEx(0, AfxRegisterWndClass(0), "Wirt", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                                   200, nullptr, nullptr));
    auto child = [&](const char* cls, DWORD style, int id) {
        return ::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10 + 30 * (id - 1901), 200, 24,
                                plainHost.m_hWnd, HMENU(intptr_t(id)), nullptr, nullptr);
    };
    HWND owner = child("ListBox", LBS_OWNERDRAWFIXED, 1901);
    HWND plainList = child("ListBox", 0, 1902);
    HWND single = child("Edit", ES_AUTOHSCROLL, 1903);
    HWND multi = child("Edit", ES_MULTILINE, 1904);
    g_themeSwitches[14] = 1;
    CDialogSkin skin;
    skin.m_ownerDrawLists = 1;
    ConvertDialogControls(&plainHost, skin);
    // FromHandlePermanent gives null for a window no object was attached to. FromHandle would
    // create a temporary object and hide that difference.
    auto kind = [](HWND h) { return CWnd::FromHandlePermanent(h); };
    auto* bitmapList = dynamic_cast<CBitmapList*>(kind(owner));
    ASSERT_NE(bitmapList, nullptr);
    // The flag makes the object free itself with its window, so bitmapList must not be used once
    // the host is destroyed.
    EXPECT_EQ(bitmapList->m_autoDelete, 1);
    EXPECT_EQ(kind(plainList), nullptr);
    EXPECT_NE(dynamic_cast<XEditCtrl*>(kind(single)), nullptr);
    EXPECT_EQ(kind(multi), nullptr);
    plainHost.DestroyWindow(); // the converted controls delete themselves
}

} // namespace
