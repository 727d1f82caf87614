// The fixture the list box and combo box tests share: a top-level parent that records the
// owner-draw messages its controls send and answers WM_MEASUREITEM with the heights the test
// sets (the combo box's field is itemID -1), and the notification codes a control sent it.
#pragma once

#include "wintest.h"

#include <vector>

class ListParentTest : public wintest::WinTest {
protected:
    void SetUp() override {
        top = wintest::MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 500, 500}, 0,
                                  [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                                      if (m == WM_DRAWITEM) {
                                          draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
                                          return TRUE;
                                      }
                                      if (m == WM_MEASUREITEM) {
                                          auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                                          measures.push_back(*mi);
                                          mi->itemHeight = mi->itemID == UINT(-1) ? fieldHeight : rowHeight;
                                          return TRUE;
                                      }
                                      if (m == WM_DELETEITEM) {
                                          deletes.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(l));
                                          return TRUE;
                                      }
                                      return std::nullopt;
                                  });
        wintest::Pump();
    }
    // The notification codes `control` sent its parent while `rec` recorded.
    std::vector<UINT> Codes(const wintest::Recorder& rec, HWND control) const {
        std::vector<UINT> out;
        for (const wintest::Row& r : rec.Only({WM_COMMAND}))
            if (r.hwnd == top && HWND(r.l) == control) out.push_back(HIWORD(r.w));
        return out;
    }

    UINT fieldHeight = 20; // WM_MEASUREITEM's answer for a combo box's field
    UINT rowHeight = 20;   // and for a row
    HWND top = nullptr;
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DELETEITEMSTRUCT> deletes;
};
