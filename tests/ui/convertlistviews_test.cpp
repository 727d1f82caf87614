// The control converter's list views: which list class a "SysListView32" becomes, and how
// totals bands and lists pair in walk order.
#include "dialog_fixture.h"
#include "ui/columnwnd.h"
#include "ui/convertdialogcontrols.h"
#include "ui/newlistctrl3.h"
#include "ui/newlistctrl5.h"

#include <string>
#include <vector>

namespace {

// Runs ConvertDialogControls over list views and owner-drawn buttons made on a bare host window,
// then asks the permanent window map which C++ object now sits on a handle. The controls are
// created without a C++ object, so what the map returns comes from the conversion. Theme switch 1
// and the skin's fields are set before the call, since they choose the list class. The cases of a
// test share one host, so a case destroys its controls before the next one builds its own.
class ConvertListTest : public HostWindowFixture {
protected:
    ConvertListTest() : HostWindowFixture(500, 400) {}
    HWND AddList(int id, RECT r, DWORD style = 0) {
        return ::CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, host.m_hWnd,
                                HMENU(intptr_t(id)), nullptr, nullptr);
    }
    HWND AddBand(const char* marker, int id, RECT r) {
        return ::CreateWindowEx(0, "Button", marker, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, host.m_hWnd, HMENU(intptr_t(id)), nullptr,
                                nullptr);
    }
    // Null means either that no object is attached to the handle or that it is of another class;
    // the result alone does not tell the two apart.
    template <class T> static T* As(HWND h) { return dynamic_cast<T*>(CWnd::FromHandlePermanent(h)); }
};

TEST_F(ConvertListTest, ListViewsBecomeTheStyleListClass) {
    struct Case {
        int ownerDrawLists;
        int style;    // theme switch B1
        int embedded; // the skin's embedded flag
        const char* kind;
    } cases[] = {
        {0, 1, 0, "plain"},
        {1, 0, 0, "CNewListCtrl3"},
        {1, 1, 1, "CNewListCtrl5"},
        {1, 2, 0, "CNewListCtrl5"},
    };
    int id = 1805;
    for (const Case& c : cases) {
        // The switch is global and outlives the round; DialogFixture puts the saved value back in
        // TearDown.
        g_themeSwitches[1] = c.style;
        HWND h = AddList(id, RECT{10, 10, 300, 200});
        int reported = 0;
        CDialogSkin skin;
        skin.m_ownerDrawLists = c.ownerDrawLists;
        skin.m_embedded = c.embedded;
        skin.m_listIdOut = &reported;
        ConvertDialogControls(&host, skin);
        // Checked ahead of the branch because the edge is exchanged for a thin border on the plain
        // list too: WS_EX_CLIENTEDGE, set by AddList, goes and WS_BORDER comes.
        EXPECT_FALSE(::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << c.kind;
        EXPECT_TRUE(::GetWindowLong(h, GWL_STYLE) & WS_BORDER) << c.kind;
        auto* list = As<CNewListCtrl3>(h);
        if (!c.ownerDrawLists) {
            EXPECT_EQ(list, nullptr);
            EXPECT_EQ(reported, 0) << "no id for a list left in its resource form";
        } else {
            ASSERT_NE(list, nullptr) << c.kind;
            // The cast to CNewListCtrl3 above also succeeds for a CNewListCtrl5, which derives
            // from it, so the exact class takes a second cast.
            EXPECT_EQ(std::string(dynamic_cast<CNewListCtrl5*>(list) ? "CNewListCtrl5" : "CNewListCtrl3"),
                      c.kind);
            EXPECT_EQ(reported, id);
            EXPECT_EQ(list->m_autoDelete, 1);
            EXPECT_EQ(list->m_frameMenu, c.embedded);
            EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
            EXPECT_TRUE(list->GetStyle() & LVS_SHOWSELALWAYS);
            EXPECT_TRUE(list->GetStyle() & LVS_OWNERDRAWFIXED);
        }
        ::DestroyWindow(h); // a converted list deletes itself with its window
        ++id;
    }
}

TEST_F(ConvertListTest, BandsPairWithListsInWalkOrder) {
    // Children in walk order: L = list, B = "<colwnd>" band, 2 = "<colwnd2>" band.
    struct Case {
        const char* order;
        std::vector<int> bandOfList; // per list: index of its band among the bands, -1 none
        std::vector<bool> placed;    // per band: moved directly below its list
    } cases[] = {
        {"LB", {0}, {true}},
        {"BL", {0}, {true}},
        {"BBL", {1}, {false, true}}, // the second band replaces the first as the pending one
        {"LBL", {0, -1}, {true}},
        {"L2LB", {0, 1}, {false, false}}, // "<colwnd2>" stops placing for the rest of the walk
        {"LL", {-1, -1}, {}},
    };
    g_themeSwitches[1] = 1;
    for (const Case& c : cases) {
        std::vector<HWND> lists, bands;
        int id = 1805, y = 10;
        // Rows are 45 apart and a list is 30 high, so a 15 high band moved under its list ends
        // where the next row starts.
        for (const char* p = c.order; *p; ++p, ++id, y += 45) {
            if (*p == 'L')
                lists.push_back(AddList(id, RECT{10, y, 210, y + 30}));
            else
                bands.push_back(AddBand(*p == '2' ? "<colwnd2>" : "<colwnd>", id, RECT{250, y, 400, y + 15}));
        }
        CDialogSkin skin;
        skin.m_ownerDrawLists = 1;
        ConvertDialogControls(&host, skin);
        for (size_t i = 0; i < lists.size(); ++i) {
            auto* list = As<CNewListCtrl2>(lists[i]);
            ASSERT_NE(list, nullptr) << c.order;
            int band = c.bandOfList[i];
            EXPECT_EQ(list->m_totals, band < 0 ? nullptr : As<CColumnWnd>(bands[size_t(band)]))
                << c.order << ", list " << i;
            if (band < 0 || !c.placed[size_t(band)]) continue;
            CRect l, b;
            ::GetWindowRect(lists[i], &l);
            ::GetWindowRect(bands[size_t(band)], &b);
            EXPECT_EQ(b.top, l.bottom) << c.order;
            EXPECT_EQ(b.left, l.left) << c.order;
            EXPECT_EQ(b.Width(), l.Width()) << c.order;
        }
        // A band starts 150 wide while a list is 200 wide, so a width of 150 shows that the band
        // was not fitted to a list.
        for (size_t i = 0; i < bands.size(); ++i) {
            if (i < c.placed.size() && c.placed[i]) continue;
            CRect b;
            ::GetWindowRect(bands[i], &b);
            EXPECT_EQ(b.Width(), 150) << c.order << ": band " << i << " keeps its place";
        }
        // Controls left behind would be walked again by the next case's conversion and disturb its
        // pairing.
        for (HWND h : lists) ::DestroyWindow(h);
        for (HWND h : bands) ::DestroyWindow(h);
    }
}

} // namespace
