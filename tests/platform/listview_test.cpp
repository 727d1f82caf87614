// The list view ("SysListView32") in report view: columns and items, owner data asking only for
// shown rows, owner-drawn rows, selection and focus notifications from clicks and keys, check
// boxes, hit tests and rectangles, sorting with any comparator, and the header's tracking
// notifications passed on to the parent. Input goes through Qt events.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/imagelist.h"
#include "wintest.h"

#include <QImage>
#include <algorithm>
#include <random>
#include <set>

using namespace wintest;

namespace {

// Tests a report-style list view by sending it window messages and Qt input, then comparing its
// state and the exact order of its notifications. The fixture's parent window logs what the list
// and its header send, and then lets a hook set by the test give the reply. A hook that has to see
// messages sent during creation must be set before the window is made. The logs keep growing until
// a test clears them, so tests do that just before the action they check. Painting goes into an
// image, which makes draw requests arrive at a known moment.
constexpr int kListId = 7;

// A notification cut down to values that compare exactly. What item holds depends on the code: a
// row for item changes and clicks, a column for LVN_COLUMNCLICK, a virtual key for LVN_KEYDOWN,
// and a packed range for LVN_ODSTATECHANGED.
struct Note {
    UINT code;
    int item;
    UINT oldState;
    UINT newState;
    bool operator==(const Note& o) const {
        return code == o.code && item == o.item && oldState == o.oldState && newState == o.newState;
    }
};

// Lets the test framework print readable notes when two sequences differ. The states appear as
// decimal bit masks.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << int(n.code) << "," << n.item << "," << n.oldState << "," << n.newState << "}";
}

class ListViewTest : public WinTest {
protected:
    // Answers the parent gives; unset ones fall back to the default answer.
    std::function<std::optional<LRESULT>(NMHDR*)> answer;
    // Sees parent messages before the WM_NOTIFY handling. A value returned here ends the
    // processing, so a notification answered this way is not logged.
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> parentMessage;
    std::vector<Note> notes;
    // Holds just the common NMHDR part, copied while the notification runs. The fields of the
    // larger header structures are not kept.
    std::vector<NMHDR> headerNotes;
    HWND parent = nullptr;
    HWND list = nullptr;

    // Creates the parent and then the list, and stores both handles in the fixture. A test that
    // calls this twice destroys the first parent in between, because the handles are overwritten.
    void Make(DWORD style, DWORD ex = 0, RECT r = {10, 10, 310, 210}) {
        parent = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0,
                            [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                                // The hook is looked up again for each message, so a test can
                                // replace it while the window lives.
                                if (parentMessage)
                                    if (auto a = parentMessage(m, w, l)) return a;
                                if (m != WM_NOTIFY) return std::nullopt;
                                return OnNotify(reinterpret_cast<NMHDR*>(l));
                            });
        // The handle reaches the member only when creation is over. In a first call, a
        // notification sent before that does not match list and is filed with the header's.
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(kListId),
                              nullptr, nullptr);
        ASSERT_TRUE(list);
        // The same bits serve as mask and value, so the requested styles are switched on and other
        // extended styles stay as they are.
        if (ex) SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
        Pump();
    }

    // Logs first and answers afterwards, so a change that the test's hook refuses still appears in
    // the notes.
    std::optional<LRESULT> OnNotify(NMHDR* nm) {
        if (nm->hwndFrom == list) {
            switch (nm->code) {
            case LVN_ITEMCHANGING:
            case LVN_ITEMCHANGED:
            case LVN_DELETEITEM:
            case LVN_DELETEALLITEMS:
            case LVN_COLUMNCLICK:
            case LVN_INSERTITEM: {
                auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
                // For a column click the useful number is in iSubItem, since no row is involved.
                // The states are copied as sent.
                notes.push_back({nm->code, nm->code == LVN_COLUMNCLICK ? lv->iSubItem : lv->iItem,
                                 lv->uOldState, lv->uNewState});
                break;
            }
            case NM_CLICK:
            case NM_DBLCLK:
            case NM_RCLICK:
                // A click below the last row is logged too, with item -1.
                notes.push_back({nm->code, reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem, 0, 0});
                break;
            case LVN_KEYDOWN:
                notes.push_back({nm->code, reinterpret_cast<NMLVKEYDOWN*>(nm)->wVKey, 0, 0});
                break;
            case LVN_ODSTATECHANGED: {
                auto* od = reinterpret_cast<NMLVODSTATECHANGE*>(nm);
                // Packs the range into one number: rows 1 to 4 become 1 * 1000 + 4 = 1004. This
                // stays unambiguous while the last row is below 1000.
                notes.push_back({nm->code, od->iFrom * 1000 + od->iTo, od->uOldState, od->uNewState});
                break;
            }
            }
        } else {
            // Whatever does not come from the list is kept here; tests that depend on the sender
            // check hwndFrom themselves.
            headerNotes.push_back(*nm);
        }
        if (answer) return answer(nm);
        return std::nullopt;
    }

    // Notes of the selection-related codes only.
    std::vector<Note> StateNotes() const {
        std::vector<Note> out;
        // Leaves out insertions, deletions and column clicks, and keeps the rest in order of
        // arrival.
        for (const Note& n : notes)
            if (n.code == LVN_ITEMCHANGING || n.code == LVN_ITEMCHANGED || n.code == NM_CLICK ||
                n.code == LVN_KEYDOWN || n.code == LVN_ODSTATECHANGED || n.code == NM_DBLCLK ||
                n.code == NM_RCLICK)
                out.push_back(n);
        return out;
    }

    // Expects a list without columns, because column c must be inserted at index c. The captions
    // are "Spalte 0", "Spalte 1" and so on.
    void AddColumns(int n, int width = 80) {
        for (int c = 0; c < n; ++c) {
            std::string caption = "Spalte " + std::to_string(c);
            LVCOLUMNA col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            // The structure only points at the caption, which therefore has to live until
            // SendMessage returns.
            col.pszText = caption.data();
            col.cx = width;
            col.iSubItem = c;
            ASSERT_EQ(SendMessage(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col)), c);
        }
    }

    // The default position lies far beyond the end, which the list turns into appending. The
    // result is the index the row really got.
    int AddItem(const std::string& text, LPARAM param = 0, int at = 1 << 30) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        // The field is not const although an insertion only reads the text, hence the cast.
        item.pszText = const_cast<char*>(text.c_str());
        item.lParam = param;
        return int(SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }

    // The row travels in wParam and the column in iSubItem; this message needs no mask.
    void SetText(int i, int sub, const std::string& text) {
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessage(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    }

    std::string Text(int i, int sub) {
        // The buffer limits what can be read back to 63 characters and the terminator. It starts
        // zeroed, so a read that writes nothing gives an empty string.
        char buf[64] = {};
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = buf;
        item.cchTextMax = sizeof buf;
        SendMessage(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        return buf;
    }

    // Bits outside the mask come back as 0, so a test can compare the check box state without
    // seeing the selection.
    UINT State(int i, UINT mask = LVIS_SELECTED | LVIS_FOCUSED) {
        return UINT(SendMessage(list, LVM_GETITEMSTATE, i, mask));
    }

    RECT Rect(int i, int code) {
        // The message reads the wanted part of the row from left and then overwrites the whole
        // rectangle with the answer.
        RECT r{code, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        return r;
    }

    // Gives a point at mid-height of the row, dx pixels from its left edge. It starts from the
    // current rectangle, so scrolling is accounted for. Without full-row select, dx must be small
    // enough to fall on the text.
    QPoint RowPoint(int i, int dx = 40) {
        RECT r = Rect(i, LVIR_BOUNDS);
        return QPoint(r.left + dx, (r.top + r.bottom) / 2);
    }

    std::vector<int> Selected() {
        std::vector<int> out;
        // The search begins after row i, so -1 includes row 0, and feeding each hit back in moves
        // it on. A result of -1 ends the loop.
        for (int i = -1; (i = int(SendMessage(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
            out.push_back(i);
        return out;
    }

    // Paints the list into an image through WM_PRINTCLIENT (the same code as WM_PAINT).
    void PaintOnce() {
        RECT client;
        GetClientRect(list, &client);
        // The image has the size of the client area, so the rows shown in the window are the ones
        // that get painted.
        QImage image(client.right, client.bottom, QImage::Format_RGB32);
        HDC dc = gdi::CreateImageDC(&image);
        SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        // The context draws into the image and is deleted while the image still exists.
        DeleteDC(dc);
    }
};

// ---- Columns and items ------------------------------------------------------------------------

TEST_F(ListViewTest, ColumnsAndSubItemsKeepTheirTextsWhenAColumnGoes) {
    Make(0);
    AddColumns(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(AddItem("Zeile " + std::to_string(i)), i);
        SetText(i, 1, "b" + std::to_string(i));
        SetText(i, 2, "c" + std::to_string(i));
    }
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(1, 2), "c1");

    // Removes the middle column, so that the cells behind it have to shift.
    ASSERT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Text(1, 0), "Zeile 1");
    EXPECT_EQ(Text(1, 1), "c1"); // the third column's texts moved down with it
    char caption[32] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
    col.pszText = caption;
    col.cchTextMax = sizeof caption;
    ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&col)));
    EXPECT_STREQ(caption, "Spalte 2");
    // The column was inserted with sub-item 2. It must be renumbered with the cells, or it would
    // show a text that is no longer at that index.
    EXPECT_EQ(col.iSubItem, 1);
    EXPECT_EQ(col.cx, 80);

    ASSERT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(123, 0)));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 123);
    // The header keeps the widths on screen, so it has to agree with what the list reports.
    RECT hr{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&hr));
    EXPECT_EQ(hr.right - hr.left, 123);
    // Auto-size fits the longest text, with the caption when asked to.
    SetText(2, 1, "ein wesentlich l\xE4ngerer Text in der Zelle");
    // LVSCW_AUTOSIZE is -1, so packed in the low word it arrives as 0xFFFF and means -1 only when
    // read as a signed 16-bit value.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
    int width = int(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
    // The comparison is not exact, because a cell may need padding around its text.
    EXPECT_GE(width, SendMessage(list, LVM_GETSTRINGWIDTHA, 0,
                                 reinterpret_cast<LPARAM>("ein wesentlich l\xE4ngerer Text in der Zelle")));
}

TEST_F(ListViewTest, RowTextsInOneMessageAsSetItemTextWouldSetThem) {
    Make(0, LVS_EX_SUBITEMIMAGES);
    AddColumns(5);
    ASSERT_EQ(AddItem("a"), 0);
    // Gives cell 2 an image while it has no text yet, so the later text changes have something
    // they could lose.
    LVITEMA image{};
    image.mask = LVIF_IMAGE;
    image.iItem = 0;
    image.iSubItem = 2;
    image.iImage = 3;
    SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&image));
    // Writes consecutive cells of one row starting at first. The vector is a parameter, so the
    // pointer array stays alive while the message runs.
    auto setRow = [&](int row, int first, std::vector<LPCSTR> texts) {
        LVROWTEXTSA in{first, int(texts.size()), texts.data()};
        return SendMessage(list, LVM_SETROWTEXTSA, row, reinterpret_cast<LPARAM>(&in));
    };
    // Cells after the end, a gap left empty, a null text as empty, the row's own text.
    EXPECT_TRUE(setRow(0, 3, {"d", "e"}));
    // The row had only its own text when cells 3 and 4 were written, so cell 1 belongs to the gap
    // and reads as empty.
    EXPECT_EQ(Text(0, 1), "");
    EXPECT_EQ(Text(0, 3), "d");
    EXPECT_EQ(Text(0, 4), "e");
    // Covers cells 0 to 2 and stops before 3, so "d" and "e" from the first call must survive.
    EXPECT_TRUE(setRow(0, 0, {"A", "B", nullptr}));
    const std::vector<std::string> want{"A", "B", "", "d", "e"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Text(0, c), want[size_t(c)]) << c;
    image.mask = LVIF_IMAGE;
    // Cleared before the read, so the 3 must come from the list and not from the value stored
    // earlier. The sub-item is still 2.
    image.iImage = 0;
    SendMessage(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&image));
    EXPECT_EQ(image.iImage, 3) << "a cell's image stays when its text changes";
    // Longer and shorter texts in the middle keep their neighbours.
    EXPECT_TRUE(setRow(0, 3, {"ein l\xE4ngerer Text"}));
    // An empty text differs from a missing one here: it replaces the "B" in cell 1.
    EXPECT_TRUE(setRow(0, 1, {""}));
    EXPECT_EQ(Text(0, 3), "ein l\xE4ngerer Text");
    EXPECT_EQ(Text(0, 4), "e");
    EXPECT_EQ(Text(0, 1), "");
    EXPECT_FALSE(setRow(1, 0, {"x"})) << "no such row";
    // A negative first cell and a null structure are both refused with FALSE.
    EXPECT_FALSE(setRow(0, -1, {"x"}));
    EXPECT_FALSE(SendMessage(list, LVM_SETROWTEXTSA, 0, 0));
}

TEST_F(ListViewTest, RowsAddedWhileRedrawIsOffShowAndScrollOnceItIsBackOn) {
    Make(0);
    AddColumns(2);
    // From here on the list may put off its layout work, but questions about the view must still
    // give current answers.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 100; ++i) AddItem("r" + std::to_string(i));
    // A question about the view while redraw is still off sees every row.
    const int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    SendMessage(list, LVM_ENSUREVISIBLE, 99, FALSE);
    // Row 99 becomes the last fully shown row, which puts the top at 99 - page + 1.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 100 - page);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // Refilling with fewer rows than before shows whether the scroll range follows the new count
    // or keeps the old 100.
    for (int i = 0; i < 60; ++i) AddItem("s" + std::to_string(i));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    // Both ends of a scroll range are included, so 60 rows give 0 to 59.
    EXPECT_EQ(si.nMax - si.nMin + 1, 60);
    // The position near row 100 must not outlive the deletion of the rows.
    EXPECT_EQ(si.nPos, 0);
    // The rows paint: the first shown row is the first one.
    RECT r = Rect(0, LVIR_BOUNDS);
    LVHITTESTINFO hit{};
    hit.pt = POINT{r.left + 5, (r.top + r.bottom) / 2};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
}

TEST_F(ListViewTest, DeletingRowsTellsTheParentAndMovesTheFocus) {
    Make(0);
    AddColumns(1);
    for (int i = 0; i < 4; ++i) AddItem("r" + std::to_string(i), 100 + i);
    LVITEMA st{};
    // The same bits are used as value and mask, so row 3 gains focus and selection together.
    st.state = st.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&st));
    // Drops the notes from the insertions and the state change, leaving those of the deletions.
    notes.clear();
    ASSERT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
    // The focused row was 3 and moves up to 2 when row 1 goes. The focus belongs to the row, not
    // to the index.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 2);
    EXPECT_EQ(Text(1, 0), "r2");
    ASSERT_TRUE(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
    // Deleting everything is announced once with item -1. As the parent does not answer that note,
    // the rows follow one by one, numbered 0, 1, 2 by their places before the deletion.
    EXPECT_EQ(notes, (std::vector<Note>{{LVN_DELETEITEM, 1, 0, 0},
                                        {LVN_DELETEALLITEMS, -1, 0, 0},
                                        {LVN_DELETEITEM, 0, 0, 0},
                                        {LVN_DELETEITEM, 1, 0, 0},
                                        {LVN_DELETEITEM, 2, 0, 0}}));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), -1);
}

TEST_F(ListViewTest, FindItemByParamAndByTextWithWrap) {
    Make(0);
    AddColumns(1);
    // The item data is the text length: 5, 5, 8 and 7. Only "Kirsche" has 7, which makes the
    // search by param unambiguous.
    for (const char* t : {"Apfel", "Birne", "apfelmus", "Kirsche"}) AddItem(t, LPARAM(strlen(t)));
    struct Case {
        UINT flags;
        const char* text;
        LPARAM param;
        int start;
        int want;
    };
    // The search starts after the given row and ignores case. From row 0, "APF" therefore skips
    // "Apfel" and finds "apfelmus" at 2. From row 2 nothing follows, so the result is -1 without
    // wrap and 0 with it. "Apf" without the partial flag has to match a whole text and finds none.
    for (Case c : {Case{LVFI_STRING, "birne", 0, -1, 1}, Case{LVFI_STRING | LVFI_PARTIAL, "APF", 0, 0, 2},
                   Case{LVFI_STRING | LVFI_PARTIAL, "apf", 0, 2, -1},
                   Case{LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, "apf", 0, 2, 0},
                   Case{LVFI_PARAM, nullptr, 7, -1, 3}, Case{LVFI_STRING, "Apf", 0, -1, -1}}) {
        LVFINDINFOA f{};
        f.flags = c.flags;
        f.psz = c.text;
        f.lParam = c.param;
        EXPECT_EQ(SendMessage(list, LVM_FINDITEMA, WPARAM(c.start), reinterpret_cast<LPARAM>(&f)), c.want)
            << (c.text ? c.text : "param") << " from " << c.start;
    }
}

// ---- Owner data ---------------------------------------------------------------------------------

TEST_F(ListViewTest, OwnerDataAsksOnlyForShownRowsOncePerCell) {
    Make(LVS_OWNERDATA);
    AddColumns(2);
    std::vector<std::pair<int, int>> asked;
    std::pair<int, int> hint{-1, -1};
    // Stands in for the program's data: the list stores no texts and asks for each cell it needs.
    answer = [&](NMHDR* nm) -> std::optional<LRESULT> {
        if (nm->code == LVN_GETDISPINFOA) {
            auto* di = reinterpret_cast<NMLVDISPINFOA*>(nm);
            asked.push_back({di->item.iItem, di->item.iSubItem});
            // The text is written into the buffer the list supplies, within the size it states.
            // Cell 1 of row 7 reads "7/1".
            if (di->item.mask & LVIF_TEXT)
                snprintf(di->item.pszText, size_t(di->item.cchTextMax), "%d/%d", di->item.iItem,
                         di->item.iSubItem);
            return 0;
        }
        if (nm->code == LVN_ODCACHEHINT) {
            auto* h = reinterpret_cast<NMLVCACHEHINT*>(nm);
            hint = {h->iFrom, h->iTo};
        }
        return std::nullopt;
    };
    // With a million rows, work done per row instead of per shown row would be noticed.
    SendMessage(list, LVM_SETITEMCOUNT, 1000000, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1000000);
    SendMessage(list, LVM_ENSUREVISIBLE, 500000, FALSE);
    int top = int(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // Together the two checks place row 500000 inside the page that starts at top.
    EXPECT_LE(top, 500000);
    EXPECT_GT(top + page, 500000);
    ASSERT_GT(page, 3);
    // Drops earlier questions, so the list contains what this one paint asked for.
    asked.clear();
    PaintOnce();
    ASSERT_FALSE(asked.empty());
    // The set drops duplicates, so equal sizes mean that no cell was asked for twice.
    std::set<std::pair<int, int>> unique(asked.begin(), asked.end());
    EXPECT_EQ(unique.size(), asked.size()) << "a cell was asked for twice in one paint";
    for (auto [item, sub] : asked) {
        EXPECT_GE(item, top);
        EXPECT_LE(item, top + page) << "only shown rows (and a partly shown last one)";
    }
    // The hint has to cover the whole page from its first row, so that a parent can load those
    // rows in one go.
    EXPECT_EQ(hint.first, top);
    EXPECT_GE(hint.second, top + page - 1);
    // Outside painting every question is asked anew.
    EXPECT_EQ(Text(7, 1), "7/1");
}

TEST_F(ListViewTest, OwnerDataTypeAheadAsksTheParent) {
    Make(LVS_OWNERDATA);
    AddColumns(1);
    SendMessage(list, LVM_SETITEMCOUNT, 50, 0);
    NMLVFINDITEMA seen{};
    answer = [&](NMHDR* nm) -> std::optional<LRESULT> {
        // Other notifications get the default answer; the row to jump to is returned only for the
        // search request.
        if (nm->code != LVN_ODFINDITEMA) return std::nullopt;
        seen = *reinterpret_cast<NMLVFINDITEMA*>(nm);
        // The text is examined while the notification runs, because the saved structure copies the
        // pointer and not the characters.
        return (seen.lvfi.flags & LVFI_STRING) && seen.lvfi.psz && seen.lvfi.psz[0] == 'k' ? 42 : -1;
    };
    QTest::keyClicks(Client(list), "k");
    EXPECT_TRUE(seen.lvfi.flags & LVFI_STRING);
    EXPECT_TRUE(seen.lvfi.flags & LVFI_PARTIAL);
    // No row has the focus yet, so the search starts at the first row.
    EXPECT_EQ(seen.iStart, 0);
    // The parent's answer is taken as the new row: it is selected, focused and scrolled into view.
    EXPECT_EQ(Selected(), std::vector<int>{42});
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 42);
    int top = int(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, 42);
    EXPECT_GT(top + SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), 42);
}

TEST_F(ListViewTest, OwnerDataRangeSelectionIsOneStateChange) {
    Make(LVS_OWNERDATA);
    AddColumns(1);
    SendMessage(list, LVM_SETITEMCOUNT, 100, 0);
    // A plain click makes row 1 the anchor from which the Shift click extends the selection.
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, RowPoint(1));
    notes.clear();
    QTest::mouseClick(Client(list), Qt::LeftButton, Qt::ShiftModifier, RowPoint(4));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
    // The old selection is cleared by one note with item -1, which stands for all rows. The range
    // 1 to 4 then arrives as 1004, and last the focus moves from row 1 to row 4. Row 1 is reported
    // as selected in its old state because the range has already selected it again. No
    // LVN_ITEMCHANGING is sent along this path.
    std::vector<Note> want = {{LVN_ITEMCHANGED, -1, LVIS_SELECTED, 0},
                              {LVN_ODSTATECHANGED, 1004, 0, LVIS_SELECTED},
                              {LVN_ITEMCHANGED, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED},
                              {LVN_ITEMCHANGED, 4, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED},
                              {NM_CLICK, 4, 0, 0}};
    EXPECT_EQ(StateNotes(), want);
}

// ---- Owner drawing ------------------------------------------------------------------------------

TEST_F(ListViewTest, OwnerDrawnRowsGetTheirMeasuredHeightAndAFullDrawItemStruct) {
    std::vector<DRAWITEMSTRUCT> drawn;
    int measured = 0;
    // Has to be in place before Make, because the row height is requested while the list is being
    // created.
    parentMessage = [&](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            // Only a request that names the right control type and id gets a height and is
            // counted, so a wrong id shows up in the count.
            if (mis->CtlType == ODT_LISTVIEW && mis->CtlID == kListId) {
                mis->itemHeight = 22;
                ++measured;
            }
            return TRUE;
        }
        if (m == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
            return TRUE;
        }
        return std::nullopt;
    };
    Make(LVS_OWNERDRAWFIXED);
    EXPECT_GE(measured, 1);
    AddColumns(2);
    for (int i = 0; i < 30; ++i) AddItem("z" + std::to_string(i), 1000 + i);
    LVITEMA st{};
    st.state = st.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
    RECT r0 = Rect(0, LVIR_BOUNDS);
    EXPECT_EQ(r0.bottom - r0.top, 22);
    // Two columns of 80 give a row width of 160, not the 300 of the window.
    EXPECT_EQ(r0.right - r0.left, 160);
    // Discards draw requests from before, since a repaint may already have happened.
    drawn.clear();
    PaintOnce();
    int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GE(int(drawn.size()), page);
    // A partly shown row at the bottom may add one request to the page.
    EXPECT_LE(int(drawn.size()), page + 1);
    for (size_t k = 0; k < drawn.size(); ++k) {
        const DRAWITEMSTRUCT& d = drawn[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(d.CtlType, UINT(ODT_LISTVIEW));
        EXPECT_EQ(d.CtlID, UINT(kListId));
        // The list is not scrolled, so the k-th request is for row k.
        EXPECT_EQ(d.itemID, UINT(k));
        EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
        // Only row 2 was selected, so the flag must be set there and missing elsewhere.
        EXPECT_EQ(d.itemState & ODS_SELECTED, k == 2 ? UINT(ODS_SELECTED) : 0u);
        EXPECT_EQ(d.hwndItem, list);
        EXPECT_TRUE(d.hDC);
        // The cast allows the address of a temporary rectangle to be taken; it lives until the
        // comparison is done.
        EXPECT_TRUE(EqualRect(&d.rcItem, &(const RECT&)Rect(int(k), LVIR_BOUNDS)));
        EXPECT_EQ(d.itemData, ULONG_PTR(1000 + k));
    }
    // A font change is measured again once the window is told its position changed.
    parentMessage = [&](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_MEASUREITEM) return std::nullopt;
        reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 30;
        return TRUE;
    };
    // The height changes from 200 to 201, so there is a real change to report. SWP_NOMOVE makes
    // the list ignore the position given here.
    SetWindowPos(list, nullptr, 10, 10, 300, 201, SWP_NOZORDER | SWP_NOMOVE);
    RECT r = Rect(0, LVIR_BOUNDS);
    EXPECT_EQ(r.bottom - r.top, 30);
}

// ---- Selection and focus ------------------------------------------------------------------------

constexpr UINT kSF = LVIS_SELECTED | LVIS_FOCUSED;

TEST_F(ListViewTest, ClicksSelectAsTheModifiersSay) {
    // Full-row select is needed because the clicks land at x = 120, inside column 1.
    Make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    AddColumns(2);
    for (int i = 0; i < 5; ++i) AddItem("r" + std::to_string(i));
    // One click and its outcome. Row -1 stands for a click in the empty space below the rows.
    struct Step {
        int row;
        Qt::KeyboardModifiers mods;
        std::vector<int> selected;
        std::vector<Note> notes;
    };
    // The steps build on each other. Ctrl on row 3 adds it and makes it the anchor, so Shift on
    // row 4 selects 3 to 4 and drops row 1. Ctrl on row 3 then deselects it but gives it the
    // focus. A click on empty space clears the selection and leaves the focus on row 0. When the
    // focus moves, the new row is asked first, then the old row loses the focus completely, and
    // only then is the new row reported as changed.
    std::vector<Step> steps = {
        {1, {}, {1}, {{LVN_ITEMCHANGING, 1, 0, kSF}, {LVN_ITEMCHANGED, 1, 0, kSF}, {NM_CLICK, 1, 0, 0}}},
        {3,
         Qt::ControlModifier,
         {1, 3},
         {{LVN_ITEMCHANGING, 3, 0, kSF},
          {LVN_ITEMCHANGING, 1, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 1, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 3, 0, kSF},
          {NM_CLICK, 3, 0, 0}}},
        {4,
         Qt::ShiftModifier,
         {3, 4},
         {{LVN_ITEMCHANGING, 1, LVIS_SELECTED, 0},
          {LVN_ITEMCHANGED, 1, LVIS_SELECTED, 0},
          {LVN_ITEMCHANGING, 4, 0, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 4, 0, LVIS_SELECTED},
          {LVN_ITEMCHANGING, 4, LVIS_SELECTED, kSF},
          {LVN_ITEMCHANGING, 3, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 3, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 4, LVIS_SELECTED, kSF},
          {NM_CLICK, 4, 0, 0}}},
        {3,
         Qt::ControlModifier,
         {4},
         {{LVN_ITEMCHANGING, 3, LVIS_SELECTED, LVIS_FOCUSED},
          {LVN_ITEMCHANGING, 4, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 4, kSF, LVIS_SELECTED},
          {LVN_ITEMCHANGED, 3, LVIS_SELECTED, LVIS_FOCUSED},
          {NM_CLICK, 3, 0, 0}}},
        {0,
         {},
         {0},
         {{LVN_ITEMCHANGING, 4, LVIS_SELECTED, 0},
          {LVN_ITEMCHANGED, 4, LVIS_SELECTED, 0},
          {LVN_ITEMCHANGING, 0, 0, kSF},
          {LVN_ITEMCHANGING, 3, LVIS_FOCUSED, 0},
          {LVN_ITEMCHANGED, 3, LVIS_FOCUSED, 0},
          {LVN_ITEMCHANGED, 0, 0, kSF},
          {NM_CLICK, 0, 0, 0}}},
        {-1,
         {},
         {},
         {{LVN_ITEMCHANGING, 0, kSF, LVIS_FOCUSED},
          {LVN_ITEMCHANGED, 0, kSF, LVIS_FOCUSED},
          {NM_CLICK, -1, 0, 0}}},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        notes.clear();
        // For the empty space the point lies 60 pixels below the middle of row 4, the last row.
        QPoint at = steps[k].row >= 0 ? RowPoint(steps[k].row, 120) : RowPoint(4, 120) + QPoint(0, 60);
        QTest::mouseClick(Client(list), Qt::LeftButton, steps[k].mods, at);
        EXPECT_EQ(Selected(), steps[k].selected);
        EXPECT_EQ(StateNotes(), steps[k].notes);
    }
}

TEST_F(ListViewTest, TheParentCanRefuseAChangeAndSingleSelectionIgnoresModifiers) {
    Make(LVS_SINGLESEL);
    AddColumns(1);
    for (int i = 0; i < 3; ++i) AddItem("r" + std::to_string(i));
    // Without full-row select the click has to hit the text, so it stays 5 pixels from the left
    // edge.
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, RowPoint(0, 5));
    // In a list with multiple selection Ctrl would keep row 0 selected as well.
    QTest::mouseClick(Client(list), Qt::LeftButton, Qt::ControlModifier, RowPoint(2, 5));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    answer = [](NMHDR* nm) -> std::optional<LRESULT> {
        // TRUE refuses the change, and it is returned for row 1 alone so that other rows can still
        // change.
        if (nm->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(nm)->iItem == 1) return TRUE;
        return std::nullopt;
    };
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, RowPoint(1, 5));
    // Row 2 is deselected before row 1 is asked, so the refusal leaves no selection at all.
    EXPECT_EQ(Selected(), std::vector<int>{});
    EXPECT_EQ(State(1), 0u);
}

TEST_F(ListViewTest, KeysMoveFocusAndSelection) {
    Make(0);
    AddColumns(1);
    for (int i = 0; i < 40; ++i) AddItem("r" + std::to_string(i));
    int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // The two limits keep the cases meaningful: row 2 and some rows after it fit on a page, and 40
    // rows do not.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 40);
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, RowPoint(2, 5));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int focus;
        std::vector<int> selected;
    };
    // Expected result of Shift with Page Down. The anchor is row 2 and the focus goes to the last
    // fully shown row, so with a page of 10 the selection is 2 to 9.
    std::vector<int> range;
    for (int i = 2; i <= page - 1; ++i) range.push_back(i);
    // Each key continues from the state the last one left. Ctrl with Up moves only the focus, from
    // 4 to 3, and keeps 3 and 4 selected. The plain Up that follows selects row 2 alone and sets
    // the anchor for Shift with Page Down.
    for (Case c : {Case{Qt::Key_Down, {}, 3, {3}}, Case{Qt::Key_Down, Qt::ShiftModifier, 4, {3, 4}},
                   Case{Qt::Key_Up, Qt::ControlModifier, 3, {3, 4}}, Case{Qt::Key_Up, {}, 2, {2}},
                   Case{Qt::Key_PageDown, Qt::ShiftModifier, page - 1, range},
                   Case{Qt::Key_End, {}, 39, {39}}, Case{Qt::Key_Home, {}, 0, {0}}}) {
        SCOPED_TRACE(c.key);
        notes.clear();
        QTest::keyClick(Client(list), c.key, c.mods);
        // Stops the test here if no note arrived, since front() needs at least one.
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.front().code, LVN_KEYDOWN) << "the parent hears the key first";
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), c.focus);
        EXPECT_EQ(Selected(), c.selected);
        int top = int(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, c.focus);
        EXPECT_GT(top + page, c.focus) << "the focus is scrolled into view";
    }
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpaceWithoutSelecting) {
    Make(0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddColumns(2);
    for (int i = 0; i < 3; ++i) AddItem("r" + std::to_string(i));
    // State image 1 is the empty box and 2 the checked one. The number is stored in bits 12 to 15
    // of the state, so it can be compared apart from selection and focus.
    EXPECT_EQ(State(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    RECT b = Rect(1, LVIR_BOUNDS), icon = Rect(1, LVIR_ICON);
    ASSERT_GT(icon.left - b.left, 8) << "the check box has room left of the icon";
    // Eight pixels from the left edge is inside the room before the icon; the hit test below
    // confirms that this is the box.
    QPoint box(b.left + 8, (b.top + b.bottom) / 2);
    LVHITTESTINFO hit{};
    hit.pt = POINT{box.x(), box.y()};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMSTATEICON));
    notes.clear();
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, box);
    EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(Selected(), std::vector<int>{});
    // The change carries only the state image bits. A click on the box therefore neither selects
    // nor focuses the row, though the parent still gets NM_CLICK.
    EXPECT_EQ(StateNotes(),
              (std::vector<Note>{{LVN_ITEMCHANGING, 1, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)},
                                 {LVN_ITEMCHANGED, 1, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)},
                                 {NM_CLICK, 1, 0, 0}}));
    // Space acts on the focused row, so row 2 is clicked first, at x = 100 and well away from its
    // box.
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, RowPoint(2, 100));
    QTest::keyClick(Client(list), Qt::Key_Space);
    EXPECT_EQ(State(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    QTest::keyClick(Client(list), Qt::Key_Space);
    EXPECT_EQ(State(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // Toggling twice with the key leaves the selection as the click made it.
    EXPECT_EQ(Selected(), std::vector<int>{2});
}

TEST_F(ListViewTest, DoubleAndRightClicksNotifyTheParent) {
    Make(0, LVS_EX_FULLROWSELECT);
    AddColumns(1);
    for (int i = 0; i < 3; ++i) AddItem("r" + std::to_string(i));
    QWidget* w = Client(list);
    QPoint at = RowPoint(1, 5);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    // Sent by hand after one normal click, which gives press, release, double click and release,
    // the order Qt delivers for a real double click. The parent thus hears NM_CLICK once, and the
    // last release adds no second one.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QTest::mouseClick(w, Qt::RightButton, {}, RowPoint(2, 5));
    std::vector<Note> got;
    for (const Note& n : notes)
        if (n.code == NM_CLICK || n.code == NM_DBLCLK || n.code == NM_RCLICK) got.push_back(n);
    EXPECT_EQ(got, (std::vector<Note>{{NM_CLICK, 1, 0, 0}, {NM_DBLCLK, 1, 0, 0}, {NM_RCLICK, 2, 0, 0}}));
    EXPECT_EQ(Selected(), std::vector<int>{2}) << "a right click selects the row under it";
}

// ---- Geometry -----------------------------------------------------------------------------------

TEST_F(ListViewTest, ItemRectanglesAndHitTestsAgree) {
    Make(0);
    AddColumns(3, 70);
    // Images of 16 by 16 fix the icon width, so the icon rectangle can be checked in pixels.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    for (int i = 0; i < 3; ++i) AddItem("r" + std::to_string(i));
    RECT bounds = Rect(1, LVIR_BOUNDS), icon = Rect(1, LVIR_ICON), label = Rect(1, LVIR_LABEL);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT hr;
    GetWindowRect(header, &hr);
    int rowH = bounds.bottom - bounds.top;
    // Rows start below the header, so the top of row 1 is the header height plus one row.
    EXPECT_EQ(bounds.top, (hr.bottom - hr.top) + rowH);
    EXPECT_EQ(bounds.left, 0);
    // Three columns of 70 end at 210.
    EXPECT_EQ(bounds.right, 210);
    EXPECT_EQ(icon.right - icon.left, 16);
    EXPECT_EQ(label.left, icon.right);
    // The label ends with column 0 and not with the row.
    EXPECT_EQ(label.right, 70);
    // The request is written into the rectangle itself: left names the part and top the column.
    // Column 2 spans 140 to 210.
    RECT sub{LVIR_LABEL, 2, 0, 0};
    sub.top = 2;
    ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(sub.left, 140);
    EXPECT_EQ(sub.right, 210);
    RECT sub0{LVIR_BOUNDS, 0, 0, 0};
    sub0.top = 0;
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub0));
    EXPECT_TRUE(EqualRect(&sub0, &bounds)) << "sub-item 0's bounds are the whole row";

    int mid = (bounds.top + bounds.bottom) / 2;
    struct Case {
        POINT pt;
        bool subItems;
        int item;
        UINT flags;
        int subItem;
    };
    // The point x = 150 lies in column 2. The plain hit test finds nothing there, while the
    // sub-item test finds row 1 and sub-item 2. Three row heights below row 1 is past row 2, the
    // last one, and a negative y counts as above the list.
    for (Case c : {Case{{icon.left + 2, mid}, false, 1, LVHT_ONITEMICON, 0},
                   Case{{label.left + 5, mid}, false, 1, LVHT_ONITEMLABEL, 0},
                   Case{{150, mid}, false, -1, LVHT_NOWHERE, -1}, // without full-row select
                   Case{{150, mid}, true, 1, LVHT_ONITEMLABEL, 2},
                   Case{{20, bounds.bottom + 3 * rowH}, false, -1, LVHT_NOWHERE, -1},
                   Case{{20, -3}, false, -1, LVHT_ABOVE, -1}}) {
        LVHITTESTINFO info{};
        info.pt = c.pt;
        int got = int(SendMessage(list, c.subItems ? LVM_SUBITEMHITTEST : LVM_HITTEST, 0,
                                  reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(got, c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
        // The plain hit test is not expected to fill in the sub-item, so it is compared only for
        // the other message.
        if (c.subItems) {
            EXPECT_EQ(info.iSubItem, c.subItem);
        }
    }
    ImageList_Destroy(images);
}

TEST_F(ListViewTest, ScrollingKeepsTheViewInsideTheRows) {
    Make(0);
    AddColumns(4, 120); // wider than the window: horizontal scrolling
    for (int i = 0; i < 100; ++i) AddItem("r" + std::to_string(i));
    int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
    SendMessage(list, LVM_ENSUREVISIBLE, 60, FALSE);
    // The list scrolls no further than needed: coming from above, row 60 ends up as the last fully
    // shown row.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 60 - page + 1);
    SendMessage(list, LVM_ENSUREVISIBLE, 10, FALSE);
    // Coming from below, row 10 becomes the top row.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 10);
    RECT r = Rect(0, LVIR_BOUNDS);
    // Vertical distances are given in pixels, so three row heights upwards lead from row 10 to row
    // 7.
    SendMessage(list, LVM_SCROLL, 0, -3 * (r.bottom - r.top));
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 7);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    // The end of the range is a full page of rows, with no empty space after the last one.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 100 - page);
    SendMessage(list, LVM_SCROLL, 50, 0);
    RECT moved = Rect(0, LVIR_BOUNDS);
    EXPECT_EQ(moved.left, -50);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT hr{};
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hr));
    // Header item rectangles are relative to the header window. They are mapped to the list, where
    // column 1 starts at 120 - 50 = 70.
    POINT p{hr.left, 0};
    MapWindowPoints(header, list, &p, 1);
    EXPECT_EQ(p.x, 120 - 50) << "the header scrolls with the rows";
    SendMessage(list, LVM_SETITEMCOUNT, 0, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // With no rows left, the old scroll position has to fall back to 0.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
}

// ---- Sorting ------------------------------------------------------------------------------------

struct SortProbe {
    // Shared with the comparator through its third argument. The random generator has a fixed
    // seed, so a failing run can be repeated.
    int calls = 0;
    int badIndex = 0;
    int count = 0;
    std::mt19937 rng{7};
};

// Returns -1, 0 or 1 without looking at the rows, so its answers contradict each other. It still
// checks that both values are in 0 to count - 1; anything else would mean the sort had left the
// array.
int CALLBACK RandomCompare(LPARAM a, LPARAM b, LPARAM probe) {
    auto* p = reinterpret_cast<SortProbe*>(probe);
    ++p->calls;
    if (a < 0 || b < 0 || a >= p->count || b >= p->count) ++p->badIndex;
    return int(p->rng() % 3) - 1;
}

// Claims a before b and also b before a. A sort that trusts such an answer could run past the ends
// of its range.
int CALLBACK AlwaysLess(LPARAM a, LPARAM b, LPARAM probe) {
    auto* p = reinterpret_cast<SortProbe*>(probe);
    ++p->calls;
    if (a < 0 || b < 0 || a >= p->count || b >= p->count) ++p->badIndex;
    return -1;
}

// Compares only the tens, larger ones first: 190 to 199 all have the key 19 and count as equal.
// Their order in the result shows whether the sort is stable.
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM) {
    return int(b / 10) - int(a / 10);
}

TEST_F(ListViewTest, SortingEndsWithEveryRowOnceWhateverTheComparatorSays) {
    Make(0);
    AddColumns(1);
    const int n = 200;
    for (int i = 0; i < n; ++i) AddItem(std::to_string(i), i);
    for (PFNLVCOMPARE compare : {RandomCompare, AlwaysLess}) {
        SortProbe probe;
        probe.count = n;
        // This form of the message passes row indices to the comparator, and the probe goes in
        // wParam.
        ASSERT_TRUE(SendMessage(list, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&probe),
                                reinterpret_cast<LPARAM>(compare)));
        EXPECT_EQ(probe.badIndex, 0);
        // For 200 rows, n log2 n is about 1529, and the limit is 1600.
        EXPECT_LE(probe.calls, n * 8) << "n log n comparisons at most";
        // The texts were all different, so 200 distinct ones afterwards mean that no row was lost
        // or doubled.
        std::set<std::string> texts;
        for (int i = 0; i < n; ++i) texts.insert(Text(i, 0));
        EXPECT_EQ(int(texts.size()), n);
    }
    // A consistent comparator sorts, keeping equal keys in their order (by item data).
    for (int i = 0; i < n; ++i) {
        // The sorts above left the rows shuffled. Item data and text are both rewritten so that
        // row i holds i again.
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        item.lParam = i;
        SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SetText(i, 0, std::to_string(i));
    }
    LVITEMA st{};
    st.state = st.stateMask = LVIS_FOCUSED;
    // Row 5 has to travel far, from near the top into the last group, which makes a focus tied to
    // the index visible.
    SendMessage(list, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&st));
    // Here the comparator receives the item data of the rows instead of their indices.
    ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(ByParamDescending)));
    // The group with key 19 comes first and keeps its ascending order, so it runs from 190 at row
    // 0 to 199 at row 9. The last group ends with 9.
    EXPECT_EQ(Text(0, 0), "190");
    EXPECT_EQ(Text(9, 0), "199");
    EXPECT_EQ(Text(n - 1, 0), "9");
    int focus = int(SendMessage(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    EXPECT_EQ(Text(focus, 0), "5") << "the focus stays with its row";
}

// Counts comparisons for the two comparators below. They are plain functions that ignore their
// arguments, so counter and list handle are globals, which a test must set before it sorts.
LRESULT g_deleteDuringSort = 0;
HWND g_sortList = nullptr;
int CALLBACK DeletingCompare(LPARAM, LPARAM, LPARAM) {
    // Only the first comparison deletes a row; the counter goes up on the later ones too.
    if (!g_deleteDuringSort++) SendMessage(g_sortList, LVM_DELETEITEM, 0, 0);
    return 1;
}

TEST_F(ListViewTest, ASortWhoseComparatorRemovesRowsGivesUp) {
    Make(0);
    AddColumns(1);
    for (int i = 0; i < 10; ++i) AddItem(std::to_string(i), i);
    g_sortList = list;
    g_deleteDuringSort = 0;
    // The rows changed under the sort, so it must report failure instead of writing back an order
    // made for ten rows.
    EXPECT_FALSE(SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(DeletingCompare)));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 9);
    // Row "0" is gone and the others keep their old order, so nothing of the broken-off sort was
    // applied.
    EXPECT_EQ(Text(0, 0), "1");
}

int CALLBACK DestroyingCompare(LPARAM, LPARAM, LPARAM) {
    // Destroys the window while its own sort is still on the call stack, so after the comparator
    // returns the sort may not touch the list's data.
    if (!g_deleteDuringSort++) DestroyWindow(g_sortList);
    return 1;
}

TEST_F(ListViewTest, ASortWhoseComparatorDestroysTheListGivesUp) {
    Make(0);
    AddColumns(1);
    for (int i = 0; i < 10; ++i) AddItem(std::to_string(i), i);
    g_sortList = list;
    g_deleteDuringSort = 0;
    EXPECT_FALSE(SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(DestroyingCompare)));
    // Confirms that the comparator did its part, so the FALSE above comes from a list that no
    // longer exists.
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(g_deleteDuringSort, 1) << "no comparison after the list was gone";
}

// ---- Header -------------------------------------------------------------------------------------

TEST_F(ListViewTest, DraggingADividerTracksAndReachesTheParent) {
    Make(0);
    AddColumns(3, 80);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    QWidget* hw = Client(header);
    ASSERT_TRUE(hw);
    // Removes what the header sent while the columns were being set up.
    headerNotes.clear();
    // The divider between columns 0 and 1 is at x = 80. Dragging it to 110 adds 30 to the width of
    // column 0.
    QTest::mousePress(hw, Qt::LeftButton, {}, QPoint(80, 5));
    QTest::mouseMove(hw, QPoint(100, 5));
    QTest::mouseMove(hw, QPoint(110, 5));
    QTest::mouseRelease(hw, Qt::LeftButton, {}, QPoint(110, 5));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 110);
    RECT second{};
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, 110);
    std::vector<UINT> codes;
    for (const NMHDR& n : headerNotes) {
        EXPECT_EQ(n.hwndFrom, header);
        // The header is a child of the list and has the control id 0.
        EXPECT_EQ(n.idFrom, 0u);
        // Item changes are left out here and counted below, so this check covers only the tracking
        // sequence, with one HDN_TRACKA for each mouse move.
        if (n.code != HDN_ITEMCHANGINGA && n.code != HDN_ITEMCHANGEDA) codes.push_back(n.code);
    }
    EXPECT_EQ(codes, (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_TRACKA, HDN_ENDTRACKA}));
    // The width changes twice, from 80 to 100 and on to 110. The release happens at 110 and adds
    // no further change.
    EXPECT_EQ(std::count_if(headerNotes.begin(), headerNotes.end(),
                            [](const NMHDR& n) { return n.code == HDN_ITEMCHANGEDA; }),
              2);

    // A parent that refuses the drag keeps the width.
    answer = [](NMHDR* nm) -> std::optional<LRESULT> {
        // TRUE refuses the drag at its start, so the moves that follow must have no effect.
        if (nm->code == HDN_BEGINTRACKA) return TRUE;
        return std::nullopt;
    };
    // The divider now sits at 110, where the first drag left it.
    QTest::mousePress(hw, Qt::LeftButton, {}, QPoint(110, 5));
    QTest::mouseMove(hw, QPoint(150, 5));
    QTest::mouseRelease(hw, Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 110);
}

TEST_F(ListViewTest, HeaderClicksBecomeColumnClicksUnlessTheHeaderDoesNotSort) {
    for (DWORD style : {DWORD(0), DWORD(LVS_NOSORTHEADER)}) {
        Make(style);
        AddColumns(3, 80);
        HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
        notes.clear();
        // With three columns of 80, x = 200 is inside column 2, which spans 160 to 240.
        QTest::mouseClick(Client(header), Qt::LeftButton, {}, QPoint(200, 5));
        std::vector<Note> clicks;
        for (const Note& n : notes)
            if (n.code == LVN_COLUMNCLICK) clicks.push_back(n);
        // Only the second round has a style bit set, and there the header must stay silent.
        if (style)
            EXPECT_TRUE(clicks.empty());
        else
            EXPECT_EQ(clicks, (std::vector<Note>{{LVN_COLUMNCLICK, 2, 0, 0}}));
        // Takes the list down with its parent, so the next round starts with new windows.
        DestroyWindow(parent);
    }
}

TEST_F(ListViewTest, NoColumnHeaderPutsTheRowsAtTheTop) {
    Make(LVS_NOCOLUMNHEADER);
    AddColumns(1);
    AddItem("a");
    EXPECT_EQ(Rect(0, LVIR_BOUNDS).top, 0);
    // The header still exists and can be asked for; it is just not shown and takes no height from
    // the rows.
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    EXPECT_FALSE(IsWindowVisible(header));
}

} // namespace
