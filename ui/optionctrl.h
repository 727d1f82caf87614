// COptionCtrl: a scrolling list of up to 40 option tiles in one or two columns: picture,
// title, description and a link line that posts the tile's command. Invariants:
// 1. A slot is used while its title is not empty; AddOption fills the first free slot.
// 2. The tiles are rendered only when the render flag is set (AddOption, a size change) into one
//    cached bitmap as wide as the client area and as tall as the content (at least the client
//    height); painting copies the band at the scroll position.
// 3. 0 <= scroll position <= max(0, content height - client height).
// 4. Only link rectangles (content coordinates, set by rendering) are clickable. A press on a
//    link with a command captures the mouse; the release posts the command of the link under
//    the pointer, if any, to the top-level window, and always releases the capture.
// 5. Two columns: even slots on the left, odd slots on the right, each column stacked from the
//    top; with equal rows both tiles of a row take the taller height.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cimagelist.h"
#include "ui/bitmapdc.h"

#include <memory>

struct OptionEntry {
    CString title; // empty = free slot
    CString text;
    CString link;
    RECT linkRect{0, 0, 0, 0};
    int picture = -1;
    int command = 0;
    int height = 0;
};

class COptionCtrl : public CButton {
public:
    static constexpr int kMaxOptions = 40;

    COptionCtrl();
    ~COptionCtrl() override;

    // Subclasses the parent's dialog item and gives it a vertical scroll bar.
    BOOL Attach(UINT id, CWnd* parent);
    using CWnd::Attach;
    int AddOption(const CString& title, const CString& text, const CString& link, int picture, int command);
    // From a string entry "title|text|link" in the current language; -1 without three parts.
    int AddItem(UINT stringId, int picture, int command);
    int HitTest(POINT content) const;
    void UpdateScrollRange();
    // Lays out and draws every tile into the cached bitmap (compatible with `dc`).
    void Render(CDC* dc, const RECT& client);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_autoDelete = 0;
    HCURSOR m_cursor = nullptr;
    OptionEntry m_entries[kMaxOptions];
    int m_render = 1;
    UINT m_stripId = 0;
    CImageList m_pictures;
    std::unique_ptr<CBitmapDC> m_cache;
    COLORREF m_backColor;
    int m_scroll = 0;
    int m_contentHeight = 0;
    int m_maxScroll = 0;
    int m_capture = 0;
    int m_ownFont = 0;
    int m_compact = 0;
    int m_equalRows = 0;
    int m_singleColumn = 0;
    int m_textSize = 90;
    int m_titleSize = 120;
    COLORREF m_titleColor = 0x126E00;
    COLORREF m_textColor = 0x3C3C3C; // the descriptions' colour on white
    int m_pictureSize = 0;           // measured at first use

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    int PictureSize();
    void BuildPictures();
    void OnVScroll(UINT code, int position);
    bool OnButtonDown(POINT pt);
    void OnButtonUp(POINT pt);
    int LinkAt(POINT client) const;
};
