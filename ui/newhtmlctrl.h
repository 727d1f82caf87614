// CNewHtmlCtrl: a scrollable block of HTML-like markup with bold and coloured words, headings,
// rules, tab stops, images, clickable web and mail addresses and button areas. Invariants:
// 1. The text is laid out once per change (or after a size change) into a list of placed
//    items in layout coordinates; painting draws only the items that meet the visible band
//    (client height from the scroll position), so no bitmap of the whole text is ever made.
// 2. Tokens: "<" up to and including the first ">" (a space or the end before it ends the
//    token early); otherwise up to the first "<" or over the first space and the spaces after.
// 3. At most 10 link areas are made (later addresses are plain words); button areas fill the
//    click areas up to 20; only the first 10 click areas answer the mouse.
// 4. Link targets are trimmed and opened only through OpenWebLink/OpenMailLink.
// 5. The scroll position stays within 0..maximum, maximum = layout height - client height >= 0;
//    the wheel total belongs to each control, a full notch (120) scrolls by one line step.
// 6. Words are drawn through UnescapeMarkup, so outside text escaped with EscapeMarkup shows as
//    it came in.
// 7. The click areas, the word rectangles, the print mirror and the marked text always describe
//    the last layout; a measuring pass never replaces them.
// 8. The marked text is the selected words of the last layout in word order, joined by single
//    spaces; words placed at a right tab are never selected nor printed.
// 9. A word wider than a whole line (from the tab stop on) is broken into pieces that fill the
//    lines, never cut at the right edge; links and words at a right tab stay whole. The pieces
//    join without a space in the marked text.
#pragma once

#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"
#include "ui/newimagelist.h"

#include <memory>
#include <vector>

class CNewHtmlCtrl : public CButton {
public:
    enum ClickKind { kNone = 0, kWeb = 1, kMail = 2, kButton = 3 };
    struct ClickArea {
        RECT rect{};
        CString target;
        int kind = kNone;
    };
    // One placed element of the layout.
    struct Item {
        enum Kind { Word, Line, Fill, Image, Bitmap } kind = Word;
        RECT rect{};
        CString text;
        int font = 0; // 0 normal, 1 bold, 2 link, 3 heading; the image index; the bitmap id
        COLORREF color = 0;
        UINT format = 0;
        bool selected = false;
        int word = -1; // index among the selectable words
        bool glued = false; // a piece of the word before it (invariant 9)
    };
    // A drawn word for printing: its place in tenths of a millimetre.
    struct PrintText {
        CString text;
        RECT rect{};
        UINT format = 0;
        int size = 10;
        bool bold = false;
        COLORREF color = 0;
    };
    static constexpr UINT kCopyMenu = 24640;
    static constexpr UINT kCopyCommand = 53286;

    CNewHtmlCtrl();
    ~CNewHtmlCtrl() override;

    static CString NextHtmlToken(CString& rest);
    // The tag kind of `token` (-1 for a word); numbered tags put their number into `value`.
    static int HtmlTagKind(const CString& token, int& value);

    // Lays `text` out in `rect`; draws it too unless `measuring`. Returns the last line's bottom.
    int DrawHtml(CDC* dc, const CString& text, bool measuring, RECT rect);
    void Render(CDC* dc, const CString& text, RECT rect);
    int MeasureHeight(const CString& text, RECT rect);
    int GetTextHeight();

    // Paints the visible part of the layout (rebuilding it first when the text changed).
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PaintVisible(CDC* dc, RECT client);

    // The mouse and the wheel, in client coordinates (also reached through the messages).
    bool ClickAt(POINT client);
    bool IsOverClickArea(POINT client) const;
    void Wheel(int delta);
    void ScrollTo(int position);

    // The pictures of "<imgN>": square images of m_imageSize from a bitmap strip (key colour
    // 0x800080). SetImageList replaces the list, AddImage appends the strip's pictures to it.
    BOOL SetImageList(UINT bitmapId);
    BOOL AddImage(UINT bitmapId);
    // The pictures tinted for the background (accent colour on white, else white), 32 pixels
    // scaled for the screen; for dark message boxes.
    BOOL SetImageListTinted(UINT bitmapId);
    // Selection: the words meeting the rectangle between the anchor and `client` are selected.
    void SelectTo(POINT client);
    // Puts the marked text on the clipboard; false when nothing is marked.
    bool CopyMarkedText();
    CImageList& GetImageList() { return m_images; }

    const std::vector<ClickArea>& GetClickAreas() const { return m_clickAreas; }
    const std::vector<Item>& GetItems() const { return m_items; }
    const CRectList& GetWordRects() const { return m_wordRects; }
    const std::vector<PrintText>& GetPrintMirror() const { return m_printMirror; }
    const CString& GetMarkedText() const { return m_markedText; }
    const std::vector<int>& GetSelectedWords() const { return m_selectedWords; }
    int GetScrollPos() const { return m_scrollPos; }
    int GetScrollMax() const { return m_scrollMax; }
    int GetLayoutHeight() const { return m_layoutHeight; }

    LOGFONT m_font{};
    int m_imageSize = 16;
    int m_selfDelete = 0;
    BOOL m_layoutValid = FALSE;
    RECT m_textRect{};
    int m_marginLeft = 3, m_marginTop = 2, m_marginRight = 3, m_marginBottom = 2;
    int m_lineStep = 10;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x000000;
    COLORREF m_red = 0x000AC8;
    COLORREF m_blue = 0x993300;
    COLORREF m_headingColor = 0x993300;
    COLORREF m_lineColor;
    CString m_lastText;
    int m_clickedButton = -1;
    bool m_darkCheckPending;
    HBITMAP m_extraBitmap = nullptr; // drawn by "<hbmp>"; owned by whoever sets it
    COLORREF m_highlightBack, m_highlightText;
    int m_selection = 0;
    POINT m_anchor{0, 0};
    int m_leftLine = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Layout;
    void ApplyTag(Layout& l, int kind, int value);
    void PlaceWord(Layout& l, const CString& word);
    void PlacePiece(Layout& l, const CString& word, int kind);
    static int FittingChars(CDC* dc, const CString& word, int width);
    void NewLine(Layout& l);
    void MakeFonts(CDC* dc);
    void UpdateScrollRange(int clientHeight);
    void Paint(CDC* dc, int offsetY, int visibleTop, int visibleBottom);
    int ClientHeight() const;

    void PlaceBitmap(Layout& l, UINT id, HBITMAP extra);
    int WordWidth(const Item& item) const;
    void DrawBitmapItem(CDC* dc, const Item& item, const RECT& rc);
    void OnLButtonDown(POINT client, bool& handled);
    void OnContextMenu();

    std::vector<ClickArea> m_clickAreas;
    std::vector<PrintText> m_printMirror;
    std::vector<int> m_selectedWords;
    CString m_markedText;
    std::vector<Item> m_items;
    CRectList m_wordRects;
    std::unique_ptr<CFont> m_fonts[4];
    CNewImageList m_images;
    int m_scrollPos = 0;
    int m_scrollMax = 0;
    int m_layoutHeight = 0;
    int m_wheelTotal = 0;
};
