// The data exchanges of the dialogs: the hundredths texts as case tables for both decimal
// separators, and every exchange loaded and saved through a real dialog with converted
// selectors (including a refused amount that marks its field).
#include "core/amounttext.h"
#include "dialog_fixture.h"
#include "tests/resources/testresource.h"
#include "ui/ddxhelpers.h"
#include "ui/imagelistbutton.h"
#include "ui/newdialog.h"
#include "ui/xdropdownctrl.h"

#include <climits>

namespace {

// Checks the conversion between numbers and field texts twice: directly through the format and
// parse functions, and through a dialog whose DoDataExchange ties members to controls.
// UpdateData(FALSE) writes the members to the controls and UpdateData(TRUE) reads them back, so a
// test sets one side, runs the exchange and looks at the other. The decimal separator is shared
// state that the texts depend on; a scope object sets it and puts the old one back, which keeps
// one case from affecting the next.
struct SeparatorScope {
    // Initialised before the constructor body runs, so it holds the separator that was in force
    // before the change.
    CString saved = GetDecimalSeparator();
    explicit SeparatorScope(const char* separator) { GetDecimalSeparator(separator); }
    ~SeparatorScope() { GetDecimalSeparator(saved); }
};

TEST(DdxTexts, HundredthsAreShownWithTheSeparator) {
    SeparatorScope comma(",");
    EXPECT_EQ(FormatHundredths(1900, "%"), "19,00 %");
    EXPECT_EQ(FormatHundredths(5, ""), "0,05 ");
    // In whole units -50 / 100 is 0, which has no sign, so the minus has to come from the value
    // itself.
    EXPECT_EQ(FormatHundredths(-50, "EUR"), "-0,50 EUR");
    EXPECT_EQ(FormatHundredths(0, "%"), "0,00 %");
    // Negating INT_MIN in int would overflow, yet its magnitude 2147483648 has to come out as
    // 21474836 and 48.
    EXPECT_EQ(FormatHundredths(INT_MIN, ""), "-21474836,48 ");
    SeparatorScope point(".");
    EXPECT_EQ(FormatHundredths(123456, "EUR"), "1234.56 EUR");
}

TEST(DdxTexts, PercentagesAreRead) {
    struct Case {
        const char* separator;
        const char* text;
        int value;
    };
    // Point and comma both count as the decimal mark under either setting. Digits after the second
    // decimal are cut, not rounded (7,255 gives 725), text without digits gives 0, and a number
    // that is too large stops at INT_MAX instead of being refused.
    const Case cases[] = {
        {",", "19", 1900},  {",", "19,", 1900},  {",", ",5", 50},    {",", "7,25 %", 725},
        {",", "7.25", 725}, {",", "7,255", 725}, {",", "-0,5", -50}, {",", "-7,25", -725},
        {",", "-,5", -50},  {",", "", 0},        {",", "abc", 0},    {",", "+3,1", 310},
        {".", "7.25", 725}, {".", "7,25", 725},  {".", "-0.05", -5}, {",", "99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SeparatorScope scope(c.separator);
        EXPECT_EQ(ParsePercentText(c.text), c.value) << c.separator << " " << c.text;
    }
}

TEST(DdxTexts, AmountsAreReadAsTheLocaleWritesThem) {
    SeparatorScope comma(",");
    struct Case {
        const char* text;
        bool accepted;
        int cents;
    };
    // Unlike a percentage, an amount out of range is refused. The limit itself is out: 21474836,47
    // would be 2147483647 cents, which is INT_MAX, and fails, while one cent less passes. With
    // both marks present the later one is the decimal mark, so 1.234,56 and 1,234.56 read alike; a
    // lone comma is decimal here, and 12,345 gives 1234.
    const Case cases[] = {
        {"1.234,56", true, 123456},
        {"12,5", true, 1250},
        {"-0,50", true, -50},
        {"12,50 EUR", true, 1250},
        {"1,234.56", true, 123456},
        {"", true, 0},
        {"12,345", true, 1234},
        {"21474836,47", false, 0},
        {"99999999999", false, 0},
        {"-99999999999", false, 0},
        {"21474836,46", true, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a refused text can be seen to leave the output
        // untouched.
        int cents = -7;
        EXPECT_EQ(ParseAmountText(c.text, cents), c.accepted) << c.text;
        EXPECT_EQ(cents, c.accepted ? c.cents : -7) << c.text;
    }
}

class ExchangeDialog : public CNewDialog {
public:
    explicit ExchangeDialog(CWnd* parent) : CNewDialog(IDD_TEST_DDX, parent) {}
    CDate date;
    int days = 14;
    int percent = 1900;
    int amount = 1250;
    int number = 0;
    int itemData = 0;
    int dropDown = 0;
    unsigned int choice = 0;
    // Serves loading and saving alike; pDX carries the direction. DDX_Int1133 and
    // DDX_ComboItemData1013 take no control id: the tests find their fields under IDC_TEST_DAYS
    // and IDC_TEST_ITEMDATA.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_DateEdit(pDX, IDC_TEST_DATE, date);
        DDX_IntUnit(pDX, IDC_TEST_UNIT, days, "Tage");
        DDX_PercentEdit(pDX, IDC_TEST_PERCENT, percent);
        DDX_AmountEdit(pDX, IDC_TEST_AMOUNT, amount, "EUR");
        DDX_Int1133(pDX, number);
        DDX_ComboItemData1013(pDX, itemData);
        DDX_DropDownId(pDX, IDC_TEST_DROPDOWN, dropDown);
        DDX_ComboOrDropDown(pDX, IDC_TEST_CHOICE, choice);
    }
};

class DdxDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_TEST_DDX, &mainWnd));
        dlg.ShowWindow(SW_SHOW);
        PumpEvents();
    }
    void TearDown() override {
        dlg.DestroyWindow();
        DialogFixture::TearDown();
    }
    CString Text(int id) {
        CString text;
        dlg.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    void SetText(int id, const char* text) { dlg.GetDlgItem(id)->SetWindowText(text); }
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    void AddItem(int id, const char* text, DWORD data) {
        CComboBox* combo = Combo(id);
        // AddString returns the position the entry got, which in a sorted combo need not be the
        // last, so the data is tied to that index.
        combo->SetItemData(combo->AddString(text), data);
    }
    XDropDownCtrl* DropDown() {
        return dynamic_cast<XDropDownCtrl*>(
            CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_DROPDOWN)->m_hWnd));
    }
    // Members are built in order and destroyed in reverse, so the comma is in force before dlg is
    // constructed and until it is gone.
    SeparatorScope comma{","};
    ExchangeDialog dlg{&mainWnd};
};

TEST_F(DdxDialogTest, EditsLoadAndSave) {
    dlg.date.Set(5, 3, 2026);
    dlg.number = 0;
    dlg.percent = -50;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Text(IDC_TEST_DATE), dlg.date.Format());
    EXPECT_EQ(Text(IDC_TEST_UNIT), "14 Tage");
    EXPECT_EQ(Text(IDC_TEST_PERCENT), "-0,50 %");
    EXPECT_EQ(Text(IDC_TEST_AMOUNT), "12,50 EUR");
    EXPECT_EQ(Text(IDC_TEST_DAYS), "");
    // DDX_Int1133 shows only positive numbers; 0 above and -3 here leave the field empty.
    for (int shown : {-3, 7}) {
        dlg.number = shown;
        dlg.UpdateData(FALSE);
        EXPECT_EQ(Text(IDC_TEST_DAYS), shown > 0 ? "7" : "") << shown;
    }

    struct Case {
        const char* date;
        const char* unit;
        const char* percent;
        const char* amount;
        const char* days;
        int day, month, year; // 0: cleared
        int unitValue, percentValue, amountValue, daysValue;
    };
    const Case cases[] = {
        {"01.02.2026", "30 Tage", "19,", "1.234,56 EUR", "", 1, 2, 2026, 30, 1900, 123456, 0},
        {"", "-2", "-0,5", "-0,50", "12", 0, 0, 0, -2, -50, -50, 12},
        {"Unsinn", "Tage", "7.25", "12,345", "x", 0, 0, 0, 0, 725, 1234, 0},
    };
    for (const Case& c : cases) {
        // A date that no case expects, so the zeros after an empty or unreadable text prove that
        // the exchange cleared it.
        dlg.date.Set(9, 9, 2020);
        SetText(IDC_TEST_DATE, c.date);
        SetText(IDC_TEST_UNIT, c.unit);
        SetText(IDC_TEST_PERCENT, c.percent);
        SetText(IDC_TEST_AMOUNT, c.amount);
        SetText(IDC_TEST_DAYS, c.days);
        ASSERT_TRUE(dlg.UpdateData(TRUE)) << c.date;
        EXPECT_EQ(dlg.date.m_day, c.day) << c.date;
        EXPECT_EQ(dlg.date.m_month, c.month) << c.date;
        EXPECT_EQ(dlg.date.m_year, c.year) << c.date;
        EXPECT_EQ(dlg.days, c.unitValue) << c.unit;
        EXPECT_EQ(dlg.percent, c.percentValue) << c.percent;
        EXPECT_EQ(dlg.amount, c.amountValue) << c.amount;
        EXPECT_EQ(dlg.number, c.daysValue) << c.days;
    }
}

TEST_F(DdxDialogTest, AnAmountBeyondTheRangeMarksItsFieldAndKeepsTheValue) {
    dlg.amount = 500;
    SetText(IDC_TEST_AMOUNT, "99.999.999.999,00");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.amount, 500);
    EXPECT_EQ(dlg.m_nErrorCtrlId, IDC_TEST_AMOUNT);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_TEST_AMOUNT)->m_hWnd);
}

TEST_F(DdxDialogTest, CombosAndDropDownsBySelectionData) {
    // The symbol in the low byte, the index above it; the entry "no group" has symbol 255.
    AddItem(IDC_TEST_ITEMDATA, "Bar", 9);
    AddItem(IDC_TEST_ITEMDATA, "Karte", 44);
    AddItem(IDC_TEST_CHOICE, "Standardgruppe", 0 << 8 | 7);
    // 3 << 8 | 0xFF is 1023; the choice exchange compares only the part above the low byte, so
    // choice 3 selects this entry and saves as 3 again.
    AddItem(IDC_TEST_CHOICE, "Ohne Symbol", 3 << 8 | 0xFF);
    XDropDownCtrl* dropDown = DropDown();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(Text(IDC_TEST_DROPDOWN), "Gruppe");
    dropDown->m_items.AddItem("Bar", 9);
    dropDown->m_items.AddItem("Karte", 44);

    struct Case {
        int itemData;
        unsigned choice;
        int dropDown;
        int itemDataSel, choiceSel, dropDownSel; // after loading
        int itemDataSaved;
        unsigned choiceSaved;
        int dropDownSaved;
    };
    const Case cases[] = {
        {44, 3, 9, 1, 1, 0, 44, 3, 9},
        {9, 0, 44, 0, 0, 1, 9, 0, 44},
        {77, 5, 12, -1, -1, -1, -1, 0, 0}, // not found: no selection, saved as -1 or 0
    };
    for (const Case& c : cases) {
        dlg.itemData = c.itemData;
        dlg.choice = c.choice;
        dlg.dropDown = c.dropDown;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(Combo(IDC_TEST_ITEMDATA)->GetCurSel(), c.itemDataSel) << c.itemData;
        EXPECT_EQ(Combo(IDC_TEST_CHOICE)->GetCurSel(), c.choiceSel) << c.choice;
        EXPECT_EQ(dropDown->GetCurSel(), c.dropDownSel) << c.dropDown;
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.itemData, c.itemDataSaved) << c.itemData;
        EXPECT_EQ(dlg.choice, c.choiceSaved) << c.choice;
        EXPECT_EQ(dlg.dropDown, c.dropDownSaved) << c.dropDown;
    }
    // The last argument picks the comparison: 0 matches the whole item data (1023), 1 only the
    // index above the low byte (3).
    EXPECT_EQ(ComboFindItemData(Combo(IDC_TEST_CHOICE), 3 << 8 | 0xFF, 0), 1);
    EXPECT_EQ(ComboFindItemData(Combo(IDC_TEST_CHOICE), 3, 1), 1);
    Combo(IDC_TEST_CHOICE)->ResetContent();
    EXPECT_EQ(ComboFindItemData(Combo(IDC_TEST_CHOICE), 0, 1), -1);
}

TEST_F(DdxDialogTest, PictureButtonsFromTheirMarkers) {
    auto* img =
        dynamic_cast<CImagelistButton*>(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_IMG)->m_hWnd));
    auto* cmd =
        dynamic_cast<CImagelistButton*>(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_IMGBT)->m_hWnd));
    ASSERT_NE(img, nullptr);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(img->m_imageSize, 32);
    EXPECT_EQ(img->m_handCursor, 0);
    EXPECT_EQ(Text(IDC_TEST_IMG), "<img>"); // the caption stays, marker included
    CRect r;
    img->GetClientRect(&r);
    EXPECT_EQ(r.Width(), 32); // grown to show the whole picture
    EXPECT_EQ(cmd->m_imageSize, 24);
    EXPECT_EQ(cmd->m_handCursor, 1);
    EXPECT_EQ(cmd->m_alignment, kImageAlignCenter);
    // The expected picture depends on the theme in force, so the id is worked out from the theme
    // values rather than fixed.
    EXPECT_EQ(cmd->m_bitmapId, GetThemeValueB(6) == 2 ? 0xFFF0u : UINT(GetThemeValueA(7)));
    EXPECT_EQ(img->m_autoDelete, 1);
}

} // namespace
