// CListCtrl and CHeaderCtrl over the list view: the calls the list classes of the program build
// on, owner drawing through the DrawItem slot, and reflected notifications.
#include "platform/mfc/afxwin.h"
#include "platform/win/gdi/dc.h"
#include "wintest.h"

#include <QImage>

using namespace wintest;

namespace {

// Drives the list control wrapper over a real child window and compares what comes back with what
// was set, painted or clicked. The fixture opens a visible popup as parent before a test and
// destroys it ahead of the base teardown. Tests create the list as a local object and destroy its
// window before that object leaves scope. The derived list logs row numbers from its draw override
// and column numbers from header clicks that the message map sends back to it.
class CDrawnList : public CListCtrl {
public:
    std::vector<UINT> drawn;
    std::vector<int> clicked;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
    // The notification goes to the parent first, and the reflect entry in the map brings it back
    // here. A column click carries its column in iSubItem, not in iItem.
    afx_msg void OnColumnClick(NMHDR* nm, LRESULT* result) {
        clicked.push_back(reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDrawnList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

class ListCtrlTest : public WinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        parent.DestroyWindow();
        WinTest::TearDown();
    }
    CWnd parent;
};

TEST_F(ListCtrlTest, RowsTextsChecksAndTheSelectionIterator) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 12));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), DWORD(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT));
    EXPECT_EQ(list.InsertColumn(0, "Nummer", LVCFMT_RIGHT, 60), 0);
    EXPECT_EQ(list.InsertColumn(1, "Firmenname", LVCFMT_LEFT, 200), 1);
    ASSERT_TRUE(list.GetHeaderCtrl());
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.InsertItem(i, CString("R") + CString(char('0' + i))), i);
        list.SetItemText(i, 1, "Firma");
        list.SetItemData(i, DWORD_PTR(500 + i));
    }
    std::string longText(1500, 'x');
    // At 1500 characters the text is long enough to show a read that stops at a small fixed
    // buffer.
    list.SetItemText(3, 1, longText.c_str());
    EXPECT_EQ(list.GetItemText(3, 1).GetLength(), 1500) << "the whole text, whatever its length";
    EXPECT_EQ(list.GetItemText(2, 0), CString("R2"));
    EXPECT_EQ(list.GetItemData(2), DWORD_PTR(502));
    EXPECT_FALSE(list.GetCheck(1));
    list.SetCheck(1);
    EXPECT_TRUE(list.GetCheck(1));
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem advances pos itself and clears it after the last selected row, so the
    // loop has no step of its own.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    CRect r;
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, r));
    // Column 0 is 60 wide, so column 1 starts at x = 60. The hit test at x = 65 finds the row
    // because full-row select is on.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(list.HitTest(CPoint(r.left + 5, r.top + 2)), 1);
    list.DestroyWindow();
}

TEST_F(ListCtrlTest, OwnerDrawnRowsReachDrawItemAndHeaderClicksAreReflected) {
    CDrawnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200),
                            &parent, 13));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, "x");
    QImage image(300, 200, QImage::Format_RGB32);
    HDC dc = gdi::CreateImageDC(&image);
    // The message paints before it returns, so the log is complete when it is compared.
    list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1, 2}));
    // With two columns of 100, x = 150 falls in the middle of column 1, away from the dividers.
    QTest::mouseClick(Client(list.GetHeaderCtrl()->m_hWnd), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(list.clicked, std::vector<int>{1});
    list.DestroyWindow();
}

} // namespace
