// CGroupCtrl2: the side bar's owner-drawn command list. Each popup of a menu resource becomes a
// group: a heading followed by one entry per command, each entry with its command image.
// Invariants:
// 1. The records are kept in menu order, every heading directly followed by its entries; a
//    heading has command 0, an entry a command above 0. Only LoadFromMenu replaces them, and it
//    resets the hot index to -1.
// 2. Group colours: a negative colour argument numbers the groups 1, 2, ... 7 and keeps 7 for
//    every further group; any other value is given to every entry; headings have colour -1.
// 3. The height is 2 + the heights of all records (heading or entry height) + 5, whatever the
//    compact flag says; the control takes that height when it is loaded.
// 4. Layout is done at every paint and hit test: records follow each other from the client
//    top without gaps, inset scaled 5 on both sides.
// 5. The hot index is an entry's index or -1. A change repaints only the two records concerned
//    (invalidated and painted at once, as the metro bar does); a disabled entry can be hot but
//    never looks hot and never posts.
// 6. A click on an enabled entry posts WM_COMMAND (command id, or the control's own id with the
//    record's post-control-id flag; lParam 0) to the parent; headings post nothing.
// 7. The control registers with the shared mouse hook when it gets its window, so the hook's
//    leave message clears the hot entry when the pointer leaves; it unregisters when destroyed.
// 8. Command states: only while the update flag is set; each entry asks the target through
//    CN_UPDATE_COMMAND_UI; the control repaints once, and only when an enabled state changed.
//    Enable and SetCheck act on the control: a checked entry (the command of the page shown)
//    keeps the hover fill with a frame, so the highlight follows the page, not the last click;
//    radio and text updates do nothing to it.
// 11. Keyboard: the control is a tab stop. With the focus, one enabled entry is the focus entry
//    (the checked one when the focus arrives, else the first); Up and Down move it over the
//    enabled entries, Home and End to the first and last, Enter and Space post its command as a
//    click does. The focus entry is drawn with the hover fill and the platform's focus frame;
//    it moves to the entry that becomes checked, so no earlier entry keeps a highlight.
// 9. Sizes that depend on the screen are measured at first use; 0 means not measured yet.
// 10. The image lists are built at the first full paint and kept; missing pictures leave them
//    empty and the entries are drawn without icons.
// 12. Two other painters, chosen by the large-style and the alternative-style flag (nothing in
//    this program sets them): both fill every record (the hot entry with the hover colours,
//    all others with the background), draw no group boxes and take their four image lists
//    from the dark command strip (the entry icons tinted, the hover icons on the hover fill).
//    The large style draws headings at 13 pt and entries at 11 pt (11 and 10 compact); the
//    alternative style gives every record the heading height and draws a heading as a line.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cimagelist.h"
#include "ui/newimagelist.h"
#include "ui/hookbutton.h"

#include <memory>
#include <vector>

class CGroupCtrl2;

// One heading or entry of the control.
struct CGroupItem {
    CString m_text;          // may carry "<b>", "<red>", "<green>"
    UINT m_commandId = 0;    // 0 = group heading
    int m_imageIndex = -1;   // -1 = no icon
    int m_colorIndex = -1;   // -1 = no colour
    RECT m_rect{0, 0, 0, 0}; // client coordinates, set by the layout
    int m_underline = 0;     // a line under the record
    int m_enabled = 1;
    int m_checked = 0;       // the command of the page shown
    int m_postControlId = 0; // a click posts the control's id instead of the command
};

// The update object routed for each entry: Enable and SetCheck reach the control.
class CGroupBtCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;

    CGroupCtrl2* m_control = nullptr;
    int m_changed = 0;
    int m_recordIndex = -1;

private:
    // Sets a field of the record and notes a change.
    void Store(int CGroupItem::*field, int value);
};

class CGroupCtrl2 : public HookButton {
public:
    CGroupCtrl2();
    ~CGroupCtrl2() override;

    // Subclasses the parent's item; the hook registration happens on subclassing.
    BOOL Attach(UINT id, CWnd* parent);
    using CWnd::Attach;

    // Rebuilds the records from menu `menuId`, sizes the control to GetHeight and repaints;
    // FALSE when the menu does not exist (the control is then empty).
    BOOL LoadFromMenu(UINT menuId, int color);
    int GetHeight() const;
    // The height in the compact form: the same sum with the compact heights.
    int GetCompactHeight() const;
    void OnUpdateCmdUI(CCmdTarget* target);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The whole client area `client` into `dc` (the normal painter); DrawItem hands it a
    // memory bitmap.
    void Paint(CDC* dc, const RECT& client);
    void DrawRecord(CDC* dc, int index);
    // Places every record inside `client` (invariant 4).
    void Layout(const RECT& client);
    // The entry under `pt` (client coordinates), -1 for a heading or nothing.
    int HitTest(POINT pt);

    int GetRecordCount() const { return int(m_records.size()); }
    CGroupItem* GetRecord(int index);

    int m_largeStyle = 0;
    BYTE m_altStyle = 0;
    mutable int m_iconSize = 0;
    mutable int m_smallIconSize = 0;
    int m_fontSize = 90;
    CNewImageList m_images;
    CNewImageList m_compactImages;
    CNewImageList m_hoverImages;
    CNewImageList m_compactHoverImages;
    mutable int m_entryHeight = 0;
    mutable int m_headingHeight = 0;
    mutable int m_compactEntryHeight = 0;
    mutable int m_compactHeadingHeight = 0;
    int m_compact = 0;
    int m_update = 1;
    int m_boldHeadings = 0;
    int m_largeText = 0;
    int m_flatStyle = 0;
    std::vector<std::unique_ptr<CGroupItem>> m_records;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_frameColor = 0xDCDCDC;
    COLORREF m_textColor = 0x141414;
    COLORREF m_disabledTextColor = 0xA0A0A0;
    COLORREF m_headingTextColor;
    COLORREF m_hoverColor = 0xE4C2AB;
    COLORREF m_hoverTextColor = 0x141414;
    int m_penWidth = 1;
    int m_hot = -1;
    int m_focus = -1; // the entry the keys act on while the control has the focus
    int m_autoDelete = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

private:
    void EnsureMetrics() const;
    void BuildImageLists();
    // The large and the alternative style (invariant 12).
    bool OtherStyle() const { return m_largeStyle || m_altStyle; }
    void BuildOtherImageLists();
    void PaintOtherStyle(CDC* dc, const RECT& client);
    void DrawOtherRecord(CDC* dc, int index);
    void DrawAltHeading(CDC* dc, const CRect& rect, int textStart);
    void SetHot(int index);
    void RepaintRecords(int a, int b);
    void OnMouse(POINT pt, bool click);
    bool OnKey(UINT key);
    void SetFocusEntry(int index);
    // The next enabled entry from `from` in direction `step` (+1/-1), -1 when there is none.
    int NextEnabled(int from, int step) const;
    void PostCommandOf(int index);
    void RegisterWithHook();
    COLORREF FrameColorOf(int colorIndex) const;

    int m_hooked = 0;
};
