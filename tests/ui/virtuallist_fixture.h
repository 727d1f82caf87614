// A virtual list under a real parent window for the list tests: made from a dialog-style list
// view, subclassed and cleared to its first column.
#pragma once

#include "platform/win/window.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl6.h"
#include "window_fixture.h"

#include <string>
#include <vector>

inline constexpr int kListId = 1820;

class VirtualListTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Child("SysListView32", "", LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | WS_BORDER | extraStyle,
              {10, 10, 370, 210}, kListId);
        if (checkBoxes)
            ::SendMessage(::GetDlgItem(parent.m_hWnd, kListId), LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                          LVS_EX_CHECKBOXES);
        list = new CNewListCtrl6;
        list->m_autoDelete = 1;
        ASSERT_TRUE(list->SubclassList(kListId, &parent));
        list->Clear();
        list->SetColumnWidth(0, 150);
    }
    // Rows of one column with item data 10 + row.
    void Fill(const std::vector<const char*>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) list->AppendRow(texts[i], -1, DWORD(10 + i));
    }
    void AddColumn(const char* caption, unsigned kind) {
        const int c = list->m_columnCount;
        list->InsertColumn(c, caption, LVCFMT_LEFT, 80, c);
        list->m_data.AddColumn();
        list->m_columnCount = c + 1;
        list->m_sortKinds.Add(kind);
        list->m_columnBacks.Add(list->m_listBack);
        list->m_columnTexts.Add(list->m_listText);
        list->m_naturalWidths.Add(0);
    }
    // What the list view shows, asked the way it asks itself (display info from the control).
    std::string Shown(int row, int column = 0) {
        char buffer[64] = {};
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        ::SendMessage(list->m_hWnd, LVM_GETITEMTEXT, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    std::vector<std::string> ShownColumn(int column = 0) {
        std::vector<std::string> out;
        for (int r = 0; r < list->GetItemCount(); ++r) out.push_back(Shown(r, column));
        return out;
    }
    void ClickHeader(int column) {
        NMLISTVIEW nm{};
        nm.hdr = {list->m_hWnd, UINT_PTR(kListId), UINT(LVN_COLUMNCLICK)};
        nm.iItem = -1;
        nm.iSubItem = column;
        ::SendMessage(parent.m_hWnd, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm));
    }
    // The posted private messages the parent received as (message, wParam) pairs.
    std::vector<std::pair<UINT, int>> Posted(const MessageLog& log) {
        std::vector<std::pair<UINT, int>> out;
        for (const RecordedMessage& m :
             log.Of(parent.m_hWnd, {WM_LIST_SELCHANGED, WM_LIST_STATECHANGED, WM_LIST_RIGHTCLICK})) {
            EXPECT_EQ(m.lParam & 0xFFFF, m.message == WM_LIST_RIGHTCLICK ? m.lParam & 0xFFFF : kListId);
            out.emplace_back(m.message, int(m.wParam));
        }
        return out;
    }

    DWORD extraStyle = 0;
    bool checkBoxes = false;
    CNewListCtrl6* list = nullptr;
};

template <class F> inline bool ThrowsInvalidArg(F f) {
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}
