// The converter's owner-data list views: virtual lists when the theme asks for them, paired with
// a totals band in either order, the band placed below its list unless "<colwnd2>" said not to.
#include "dialog_fixture.h"
#include "ui/columnwnd.h"
#include "ui/convertdialogcontrols.h"
#include "ui/newlistctrl6.h"

namespace {

constexpr int kList = 1821, kBand = 1822;

class VirtualListConvertTest : public HostWindowFixture {
protected:
    VirtualListConvertTest() : HostWindowFixture(400, 300) {}
    void AddList(DWORD style) {
        ::CreateWindowEx(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | style, 10,
                         10, 300, 150, host.m_hWnd, HMENU(intptr_t(kList)), nullptr, nullptr);
    }
    void AddBand(const char* marker) {
        ::CreateWindowEx(0, "Button", marker, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 50, 220, 100, 20,
                         host.m_hWnd, HMENU(intptr_t(kBand)), nullptr, nullptr);
    }
    template <class T> T* Control(int id) {
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(::GetDlgItem(host.m_hWnd, id)));
    }
};

} // namespace

TEST_F(VirtualListConvertTest, OwnerDataListsBecomeVirtualListsPairedWithTheirBand) {
    struct Case {
        const char* what;
        DWORD listStyle;
        int listGeneration; // theme switch 1
        int ownerDrawLists;
        const char* band; // null: no band
        bool bandFirst;
        bool converted;
        bool placedBelow;
    };
    const Case cases[] = {
        {"list, then band", LVS_OWNERDATA, 2, 1, "<colwnd>", false, true, true},
        {"band, then list", LVS_OWNERDATA, 2, 1, "<colwnd>", true, true, true},
        {"band that stays put", LVS_OWNERDATA, 2, 1, "<colwnd2>", false, true, false},
        {"alone", LVS_OWNERDATA, 2, 1, nullptr, false, true, false},
        {"other list generation", LVS_OWNERDATA, 1, 1, "<colwnd>", false, false, false},
        {"not owner data", 0, 2, 1, "<colwnd>", false, false, false},
        {"owner-draw lists off", LVS_OWNERDATA, 2, 0, "<colwnd>", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_themeSwitches[1] = c.listGeneration;
        for (HWND h = ::GetTopWindow(host.m_hWnd); h; h = ::GetTopWindow(host.m_hWnd)) ::DestroyWindow(h);
        // The walk follows the z-order, which is the creation order.
        if (c.band && c.bandFirst) AddBand(c.band);
        AddList(c.listStyle);
        if (c.band && !c.bandFirst) AddBand(c.band);
        CDialogSkin skin;
        skin.m_ownerDrawLists = c.ownerDrawLists;
        int listId = 0;
        skin.m_listIdOut = &listId;
        ASSERT_EQ(ConvertDialogControls(&host, skin), 1);

        auto* list = Control<CNewListCtrl6>(kList);
        ASSERT_EQ(list != nullptr, c.converted);
        // Every converted list view reports its id, a report list as well as a virtual one.
        EXPECT_EQ(listId, c.ownerDrawLists ? kList : 0);
        if (!list) continue;
        EXPECT_EQ(list->m_autoDelete, 1);
        EXPECT_EQ(list->m_frameMenu, 1);
        EXPECT_FALSE(list->GetStyle() & WS_BORDER);
        auto* band = Control<CColumnWnd>(kBand);
        EXPECT_EQ(list->m_totals, c.band ? band : nullptr);
        if (!band) continue;
        CRect l, b;
        list->GetWindowRect(&l);
        band->GetWindowRect(&b);
        EXPECT_EQ(b.top == l.bottom && b.left == l.left && b.Width() == l.Width(), c.placedBelow);
        // The band follows the list's columns from then on.
        list->Clear();
        EXPECT_EQ(band->m_cellCount, 1);
    }
}
