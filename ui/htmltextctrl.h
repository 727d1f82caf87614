// CHtmlTextCtrl: an owner-drawn text block over a small tag language, with word wrap, links,
// rules, colour boxes, pictures, a leading symbol and step arrows. Invariants:
// 1. Tokens: a text run ends at the first "<" or after the first space (the space belongs to
//    the run); a tag is "<" up to ">" matched case-insensitively against kTags; an unknown tag
//    is a text run of its "<" and name without the ">"; a "<" ended by a space or the end of
//    the text is a text run and that space is dropped.
// 2. Every LayoutText call rebuilds the link areas and the drawn runs and stores the measured
//    width and height; mode 0 draws, mode 1 returns the height, mode 2 the width.
// 3. A run wider than the whole working width stays on its line (clipped) instead of wrapping.
// 4. A link that wraps gets one area from its start to the right edge down to its last line.
// 5. Text runs are drawn through UnescapeMarkup, so outside text escaped with EscapeMarkup shows
//    as it came in and never becomes a tag.
// 6. The device context is left as it was found (SaveDC/RestoreDC around every layout).
// 7. Bold, underline and strike-out inside "<big>" or "<h1>" keep the larger size.
// 8. The picture list always matches the cached background: a paint on another background
//    reloads it first. The symbol list is rebuilt after every size change.
// 9. A press on a link with a menu opens the menu and posts no command of its own; the owner
//    gets the menu's command instead.
// 10. The window is registered with the shared mouse hook while it is attached (HookButton),
//    and leaves it in its WM_DESTROY.
// 11. With link focus on (SetLinkFocus), the control is a tab stop exactly while its text holds
//    a link; focused, it draws the focus frame, and Enter, Space and Down act as a click on its
//    first link (its menu opens, or the command is posted). A press on a link gives it the
//    focus, so the focus comes back to it after whatever the link opened.
#pragma once

#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "ui/hookbutton.h"
#include "ui/newimagelist.h"

#include <vector>

// One drawn element of the last layout.
struct MarkupRun {
    enum Kind { Text, Rule, Box, Picture, Sign };
    Kind kind = Text;
    CString text; // the run as shown (escapes resolved); empty for rules, boxes and pictures
    RECT rect{};  // where it was placed, in client coordinates
    COLORREF color = 0;
    int weight = 400;
    bool underline = false;
    bool strike = false;
    bool marker = false;
    bool rightAligned = false;
};

class CHtmlTextCtrl : public HookButton {
public:
    enum Mode { Draw = 0, MeasureHeight = 1, MeasureWidth = 2 };
    static constexpr COLORREF kParentPaints = 0x010101;
    static constexpr UINT kPictureBitmap = 24695;     // "<iview>", "<igear>", "<itablet>"
    static constexpr UINT kParentArrowBitmap = 24691; // the arrows drawn over the parent

    CHtmlTextCtrl();
    ~CHtmlTextCtrl() override;

    // Lays the markup out in `rect`; an empty text means the window text.
    int LayoutText(CDC* dc, int mode, const CString& text, RECT rect);
    // The first link area containing the client point; -1 when none.
    int HitTestLink(POINT point) const;

    // Reads the next token from `rest`; false when `rest` is empty. `tag` is the index in
    // kTags, 0 for a text run.
    static bool NextToken(CString& token, int& tag, CString& rest);

    // Painting: off screen on the control's background, or straight over the parent's.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, RECT client, bool focused);
    // A screen point 4 pixels below the first link area (its right or left edge).
    POINT GetLinkScreenPos(BOOL rightEdge) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The two arrows from the active or the faded list; stores their squares as arrow areas.
    void DrawArrows(CDC* dc, int x, int y, int size);
    // Opens the menu of link `link` under it; false when the link has no menu.
    bool OpenLinkMenu(int link);
    // Lets the keyboard reach the links (invariant 11).
    void SetLinkFocus(bool on);

    const CRectList& GetLinkAreas() const { return m_linkAreas; }
    const std::vector<MarkupRun>& GetLastRuns() const { return m_runs; }

    // Owner-set appearance and behaviour (set directly after construction).
    COLORREF m_imageBackground;
    LOGFONT m_font{};
    int m_symbolIndex = -1;
    UINT m_symbolBitmap = 0;
    int m_symbolSize = 32;
    int m_autoSymbolSize = 0;
    COLORREF m_frameColor = 0xE6E6E6;
    COLORREF m_backColor = 0xFFFFFF;
    // `color` moved, where needed, to reach `ratio` against m_backColor (links, disabled links).
    COLORREF Readable(COLORREF color, double ratio) const;
    COLORREF m_textColor = 0;
    COLORREF m_blue, m_blueDisabled, m_red, m_green = 0x006400, m_gray = 0xC0C0C0, m_linkColor, m_ruleColor,
                                            m_markerColor = 0x78DCFF, m_orange = 0x2864C8,
                                            m_lightGray = 0xE6E6E6;
    int m_lineHeight = 10;
    int m_autoDelete = 0;
    int m_measuredTextHeight = 0;
    CString m_measuredText;
    int m_bottomAlign = 0, m_vCenter = 0, m_gradient = 0;
    int m_clickedLink = -1;
    int m_margin = 4;
    int m_hCenter = 0;
    int m_focusFlag = 0;
    int m_frame = 0;
    int m_headingSize;
    int m_bigSize = 100;
    int m_symbolAlign = 4;
    std::vector<UINT> m_linkMenus;
    CWnd* m_menuOwner = nullptr;
    int m_arrows = 0, m_arrowsEnabled = 1;
    CRectList m_arrowAreas;
    int m_pressedArrow = -1;
    COLORREF m_arrowTint;
    int m_arrowSize = 32;
    int m_linkUnderline = 1;
    int m_tabPos = 0;
    int m_naturalArrowSize = 32;
    BYTE m_buttonMode = 0;
    int m_measuredWidth = 0, m_measuredHeight = 0;
    RECT m_highlightMargins{5, 2, 5, 2}; // dialog units until construction converts them

    CNewImageList m_pictures; // "<iview>", "<igear>", "<itablet>", tinted for the background
    CNewImageList m_symbols;  // the leading symbols
    CNewImageList m_arrowImages, m_arrowFaded;

    static const char* const kTags[43];
    static const COLORREF kBoxColors[8];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Layout;
    void PaintContent(CDC* dc, RECT client, bool opaque, bool focused);
    void LoadPictures();
    void LoadArrowLists(bool parentPaints);
    int DrawSymbol(CDC* dc, int x, RECT client);
    void PlaceArrows(CDC* dc, RECT& text, RECT client, bool parentPaints);
    int ArrowAt(POINT client) const;
    void ArrowStep(POINT client);
    void StopRepeat();
    void OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);
    void OnTimer();
    void PostCommand();

    void UpdateLinkTabStop();

    bool m_linkFocus = false;
    bool m_repeatCapture = false;
    bool m_menuOpened = false; // the last press opened a link menu
    int m_repeatPhase = 0;     // 0 idle, 1 first delay, 2 repeating
    void ApplyTag(Layout& l, int tag);
    void LayoutRun(Layout& l, const CString& run);
    void LayoutBox(Layout& l, int colorIndex);
    void LayoutPicture(Layout& l, int picture);
    void LayoutRule(Layout& l, COLORREF color);
    void NewLine(Layout& l, int height);
    void SetFont(Layout& l, const LOGFONT& lf);
    void SetPointFont(Layout& l, int size);
    bool IsEnabledForLinks() const;

    CRectList m_linkAreas;
    std::vector<MarkupRun> m_runs;
};
