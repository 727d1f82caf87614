/*
 * Turns a menu into a vertical list of headings and command entries inside one owner-drawn button.
 * LoadFromMenu builds the records, and Layout gives them the rectangles that painting and hit
 * testing share. Two indexes into the records, the hot and the focus entry, carry the mouse and
 * the keyboard state; WindowProc feeds them through OnMouse and OnKey, and a click, Enter or Space
 * ends in PostCommandOf. OnUpdateCmdUI brings the enabled and checked states back from the command
 * target.
 */
#include "ui/groupctrl2.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "platform/win/resources.h"
#include "ui/bitmapdc.h"
#include "ui/buttoncaption.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

int Scaled(int value) {
    return ScaleForDpi(value).cx;
}

constexpr COLORREF kRedText = 0x000ACD;
constexpr COLORREF kGreenText = 0x006400;
constexpr int kLastGroupColor = 7;

// Texts of menu items go through the translation table only when a language other than German
// is chosen and a table is there.
CString Translated(const CString& text) {
    int language = GetCurrentLanguage();
    if (language == 0 || GetTranslationTable().GetRowCount() == 0) return text;
    return TranslateText(GetTranslationTable(), text, language);
}

// The colour indexes whose own hover fill is used; the others take the control's hover fill.
bool HasOwnHoverFill(int colorIndex) {
    // Index 6 fits neither test, so the sixth group of a menu loaded with a negative colour hovers
    // in m_hoverColor.
    return (colorIndex >= 1 && colorIndex <= 5) || colorIndex == 7;
}

} // namespace

// One writer for both state fields, picked by the member pointer. Writing the value already there
// does not set m_changed, which keeps OnUpdateCmdUI from repainting at every update pass; an
// update object without a control or with an index outside the records does nothing.
void CGroupBtCmdUI::Store(int CGroupItem::*field, int value) {
    CGroupItem* record = m_control ? m_control->GetRecord(m_recordIndex) : nullptr;
    if (!record || record->*field == value) return;
    record->*field = value;
    m_changed = 1;
}

void CGroupBtCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    Store(&CGroupItem::m_enabled, bOn ? 1 : 0);
}

void CGroupBtCmdUI::SetCheck(int nCheck) {
    Store(&CGroupItem::m_checked, nCheck ? 1 : 0);
}

CGroupCtrl2::CGroupCtrl2() : m_headingTextColor(GetThemeColor(ThemeColor::Blue)) {}

void CGroupCtrl2::EnsureMetrics() const {
    // Measured at first use, not at construction: the screen and its fonts may not exist yet
    // when the owner of the control is built. A size set by the owner beforehand is kept.
    auto fill = [](int& field, int value) {
        if (field == 0) field = Scaled(value);
    };
    fill(m_iconSize, 20);
    fill(m_smallIconSize, 16);
    fill(m_entryHeight, 28);
    fill(m_compactEntryHeight, 20);
    fill(m_compactHeadingHeight, 30);
    if (m_headingHeight == 0) {
        TEXTMETRIC tm{};
        GetUiFontMetrics(&tm, 120);
        // A tmHeight of 20 with an internal leading of 4 gives 2 * 20 + 4 = 44. If the metrics
        // stay zero, so does the height, and the next call measures again.
        m_headingHeight = 2 * tm.tmHeight + tm.tmInternalLeading;
    }
}

CGroupCtrl2::~CGroupCtrl2() = default;

BOOL CGroupCtrl2::Attach(UINT id, CWnd* parent) {
    return SubclassDlgItem(id, parent);
}

// The pointer belongs to m_records and is valid until LoadFromMenu clears them. An index outside
// the list, such as the -1 of no hot entry, gives null, which callers use as their range check.
CGroupItem* CGroupCtrl2::GetRecord(int index) {
    if (index < 0 || index >= GetRecordCount()) return nullptr;
    return m_records[size_t(index)].get();
}

BOOL CGroupCtrl2::LoadFromMenu(UINT menuId, int color) {
    // Both indexes are reset together with the records, as they would otherwise point at unrelated
    // records of the new menu.
    m_hot = m_focus = -1;
    m_records.clear();
    CMenu menu;
    BOOL loaded = menu.LoadMenu(menuId);
    int group = 1;
    int count = loaded ? int(menu.GetMenuItemCount()) : 0;
    for (int pos = 0; pos < count; ++pos) {
        CMenu* popup = menu.GetSubMenu(pos);
        // GetMenuItemID returns -1 for a popup. A command placed directly in the menu bar is
        // skipped and uses up no group number.
        if (menu.GetMenuItemID(pos) != UINT(-1) || !popup) continue;
        CString caption;
        menu.GetMenuString(UINT(pos), caption, MF_BYPOSITION);
        auto heading = std::make_unique<CGroupItem>();
        heading->m_text = Translated(caption);
        m_records.push_back(std::move(heading));
        int items = int(popup->GetMenuItemCount());
        for (int i = 0; i < items; ++i) {
            int id = int(popup->GetMenuItemID(i));
            if (id <= 0) continue; // separators and nested popups
            CString text;
            popup->GetMenuString(UINT(i), text, MF_BYPOSITION);
            auto entry = std::make_unique<CGroupItem>();
            entry->m_text = Translated(text);
            entry->m_commandId = UINT(id);
            entry->m_imageIndex = GetCommandImage(UINT(id));
            entry->m_colorIndex = color < 0 ? group : color;
            m_records.push_back(std::move(entry));
        }
        if (group < kLastGroupColor) ++group;
    }
    if (m_hWnd) {
        CRect own;
        GetWindowRect(&own);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&own);
        ::SetWindowPos(m_hWnd, nullptr, own.left, own.top, own.Width(), GetHeight(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        Invalidate();
        UpdateWindow();
    }
    return loaded;
}

int CGroupCtrl2::GetHeight() const {
    EnsureMetrics();
    int height = 2;
    for (const auto& record : m_records) height += record->m_commandId ? m_entryHeight : m_headingHeight;
    return height + 5;
}

int CGroupCtrl2::GetCompactHeight() const {
    EnsureMetrics();
    int height = 2;
    for (const auto& record : m_records)
        height += record->m_commandId ? m_compactEntryHeight : m_compactHeadingHeight;
    return height + 5;
}

void CGroupCtrl2::OnUpdateCmdUI(CCmdTarget* target) {
    if (!m_update || !target) return;
    bool changed = false;
    for (int i = 0; i < GetRecordCount(); ++i) {
        UINT id = m_records[size_t(i)]->m_commandId;
        if (id == 0) continue;
        CGroupBtCmdUI ui;
        ui.m_control = this;
        ui.m_recordIndex = i;
        ui.m_nID = id;
        ui.m_nIndex = UINT(i);
        // Only the step from unchecked to checked moves the focus entry. If the user has moved on
        // to entry 4 while entry 2 stays checked, later passes leave m_focus at 4.
        const int wasChecked = m_records[size_t(i)]->m_checked;
        // The target's handler runs inside this call and writes to the record through Enable and
        // SetCheck. The result is ignored, so a command without a handler keeps its last state
        // instead of being disabled.
        target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        changed = changed || ui.m_changed;
        // The keyboard's entry follows the page shown, so no earlier entry keeps a highlight.
        if (!wasChecked && m_records[size_t(i)]->m_checked && m_records[size_t(i)]->m_enabled) m_focus = i;
    }
    if (changed && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void CGroupCtrl2::Layout(const RECT& client) {
    EnsureMetrics();
    int y = client.top;
    for (auto& record : m_records) {
        bool heading = record->m_commandId == 0;
        int height = m_compact ? (heading ? m_compactHeadingHeight : m_compactEntryHeight)
                               : (heading ? m_headingHeight : m_entryHeight);
        if (m_altStyle) height = m_compact ? m_compactHeadingHeight : m_headingHeight;
        record->m_rect = RECT{client.left + Scaled(5), y, client.right - Scaled(5), y + height};
        y += height;
    }
}

int CGroupCtrl2::HitTest(POINT pt) {
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        Layout(client);
    }
    for (int i = 0; i < GetRecordCount(); ++i) {
        const CGroupItem& record = *m_records[size_t(i)];
        // PtInRect leaves out the right and bottom edge, so the y where two records meet belongs
        // to the lower one. Headings end the search with -1, which makes them neither hot nor
        // clickable.
        if (::PtInRect(&record.m_rect, pt)) return record.m_commandId ? i : -1;
    }
    return -1;
}

void CGroupCtrl2::BuildImageLists() {
    struct Target {
        CImageList* list;
        int size;
        UINT classicBitmap;
        bool wanted;
    };
    bool metro = IsMetroLook();
    Target targets[] = {
        {&m_images, metro ? Scaled(18) : 18, UINT(GetThemeValue(ThemeValue::SideBarImages)), true},
        {&m_compactImages, metro ? Scaled(16) : 16, UINT(GetThemeValue(ThemeValue::MenuImages)),
         !metro || GetThemeValue(ThemeValue::MenuImages) != 0},
    };
    for (const Target& t : targets) {
        // Only the list the current size draws with: the other is made when the size changes.
        const bool current = (t.list == &m_compactImages) == (m_compact != 0);
        // A list with a handle is kept, so a later change of m_backColor does not reach its icons
        // until the list is deleted, as WM_DESTROY does.
        if (!t.wanted || !current || t.list->GetSafeHandle()) continue;
        CNewBitmapX strip;
        if (metro) {
            // The light strip adapted to the background, scaled to the icon height.
            if (!strip.LoadColored(kLightCommandStrip, m_backColor, 1)) continue;
            if (strip.GetSize().cy != t.size && !strip.Resize(m_backColor, -1, t.size)) continue;
        } else {
            if (t.classicBitmap == 0) continue;
            strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(t.classicBitmap)));
            if (!strip.GetSafeHandle()) continue;
        }
        // Add cuts the strip into images by its width, so 180 pixels at size 18 give 10 images,
        // and the pixels in kKeyColor become transparent.
        if (t.list->Create(t.size, t.size, ILC_COLOR24 | ILC_MASK, 4, 4)) t.list->Add(&strip, kKeyColor);
    }
}

COLORREF CGroupCtrl2::FrameColorOf(int colorIndex) const {
    if (colorIndex >= 1 && colorIndex <= 7) return GetMarkerColor(unsigned(colorIndex));
    if (colorIndex >= 8) return 0xFFFFFF;
    return m_frameColor;
}

void CGroupCtrl2::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CGroupCtrl2::Paint(CDC* dc, const RECT& client) {
    if (OtherStyle()) return PaintOtherStyle(dc, client);
    BuildImageLists();
    Layout(client);
    dc->FillSolidRect(&client, m_backColor);
    int entryHeight = m_compact ? m_compactEntryHeight : m_entryHeight;
    // Holds the DC's own pen from the first box on. It is selected again after each box, because
    // the local pen must be out of the DC when it is destroyed.
    CPen* oldPen = nullptr;
    for (int i = 0; i < GetRecordCount(); ++i) {
        const CGroupItem& heading = *m_records[size_t(i)];
        if (heading.m_commandId != 0) continue;
        // n counts the entries up to the next heading and k ends as the last one's colour, or -1
        // for an empty group, which then gets the background fill.
        int n = 0, k = -1;
        for (int j = i + 1; j < GetRecordCount() && m_records[size_t(j)]->m_commandId; ++j, ++n)
            k = m_records[size_t(j)]->m_colorIndex;
        // With the heading ending at 44, a scale of 1 and three entries of 28, the box runs from
        // 41 to 44 + 3 + 84 = 131, that is 3 pixels beyond the entries at both ends.
        CRect box(client.left, heading.m_rect.bottom - Scaled(3), client.right,
                  heading.m_rect.bottom + 3 + n * entryHeight);
        COLORREF fill = k < 0 ? m_backColor : GetPaletteColor(k);
        CPen pen(PS_SOLID, m_penWidth, FrameColorOf(k));
        CPen* previous = dc->SelectObject(&pen);
        if (!oldPen) oldPen = previous;
        if (m_flatStyle) {
            dc->FillSolidRect(&box, fill);
            dc->MoveTo(box.left, box.top);
            dc->LineTo(box.right, box.top);
            dc->MoveTo(box.left, box.bottom);
            dc->LineTo(box.right, box.bottom);
        } else {
            CBrush brush(fill);
            CBrush* oldBrush = dc->SelectObject(&brush);
            dc->RoundRect(box.left, box.top, box.right, box.bottom, 5, 5);
            dc->SelectObject(oldBrush);
        }
        dc->SelectObject(oldPen);
    }
    // Records come in a second pass: a box reaches 3 pixels into the next group's heading, and the
    // heading's text has to lie on top.
    for (int i = 0; i < GetRecordCount(); ++i) DrawRecord(dc, i);
}

void CGroupCtrl2::DrawRecord(CDC* dc, int index) {
    CGroupItem* record = GetRecord(index);
    if (!dc || !record) return;
    EnsureMetrics();
    const bool heading = record->m_commandId == 0;
    CString text = record->m_text;
    bool bold = RemoveWord(text, "<b>");
    COLORREF textColor = m_textColor;
    if (RemoveWord(text, "<red>")) textColor = kRedText;
    if (RemoveWord(text, "<green>")) textColor = kGreenText;

    // Sizes are tenths of a point. With m_fontSize 90 a heading gets 100 and an entry 90, in
    // compact form 90 and 80; bold headings take the entry's size.
    int size =
        heading ? (m_compact ? m_fontSize : m_fontSize + 10) : (m_compact ? m_fontSize - 10 : m_fontSize);
    if (heading && m_boldHeadings) {
        size = m_compact ? m_fontSize - 10 : m_fontSize;
        bold = true;
    }
    CRect rect(record->m_rect);
    const int fullRight = rect.right;
    auto makeFont = [&](CXFont& font) {
        return bold ? font.CreateLangBoldPointFont(size, GetUiFontName(), dc)
                    : font.CreateLangPointFont(size, GetUiFontName(), dc);
    };
    CXFont font;
    makeFont(font);
    CFont* oldFont = dc->SelectObject(&font);
    CXFont smaller;
    // A text that does not fit is drawn one point smaller, once.
    if (size > 80 && dc->GetTextExtent(text).cx + 36 >= rect.Width()) {
        // In a record 190 wide, text from 154 pixels on is reduced, since 154 + 36 = 190. At size
        // 80 or below nothing shrinks.
        size -= 10;
        makeFont(smaller);
        dc->SelectObject(&smaller);
    }

    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (heading)
        format |= m_largeText ? DT_BOTTOM : (DT_RIGHT | DT_BOTTOM);
    else {
        format |= DT_VCENTER;
        rect.DeflateRect(0, 1);
    }

    const int colorIndex = record->m_colorIndex;
    COLORREF fill = colorIndex >= 0 ? GetPaletteColor(colorIndex) : m_backColor;
    const bool focused = index == m_focus && ::GetFocus() == m_hWnd;
    const bool lit = index == m_hot || record->m_checked || focused;
    // The order decides which colour wins: heading, disabled, lit, and only then the text's own.
    // So "<red>" and "<green>" show only on enabled entries that are not lit.
    if (heading)
        textColor = m_headingTextColor;
    else if (!record->m_enabled)
        textColor = m_disabledTextColor;
    else if (lit) {
        bool own = HasOwnHoverFill(colorIndex);
        fill = own ? GetPaletteColor2(colorIndex) : m_hoverColor;
        textColor = own ? m_textColor : m_hoverTextColor;
    }
    // Headings are not filled, as that would cut off the box edge that starts inside their
    // rectangle.
    if (!heading) dc->FillSolidRect(&rect, fill);
    if (!heading && record->m_enabled && record->m_checked) {
        // The page shown: the pressed look of the metro bar, the hover fill in a frame.
        CBrush frame(ShadeByLuminance(fill, 60));
        dc->FrameRect(&rect, &frame);
    }
    // DrawFocusRect inverts pixels, so it relies on the fresh fill above; drawn twice on the same
    // pixels it would vanish. The inset of 2 keeps it inside the frame of a checked entry.
    if (focused) {
        CRect inner(rect);
        inner.DeflateRect(2, 2);
        dc->DrawFocusRect(&inner);
    }

    if (record->m_imageIndex >= 0) {
        CImageList& list = m_compact ? m_compactImages : m_images;
        int iconHeight = m_compact ? Scaled(16) : Scaled(18);
        int rowHeight = m_compact ? m_compactEntryHeight : m_entryHeight;
        if (list.GetSafeHandle())
            list.Draw(dc, record->m_imageIndex,
                      POINT{rect.left + Scaled(5), rect.top + (rowHeight - iconHeight) / 2 - 1}, ILD_NORMAL);
    }

    int textStart = rect.left;
    if (!heading)
        textStart = rect.left + (m_compact ? Scaled(28) : Scaled(33));
    else if (m_largeText)
        textStart = rect.left + Scaled(7);
    rect.left = textStart;
    rect.right -= Scaled(3);
    // The group box begins 3 above the heading's bottom, so text ending 6 above it stays clear of
    // the frame.
    if (heading) rect.bottom -= Scaled(6);

    // The underline lies on the first pixel row of the following record. It survives because an
    // entry's fill starts one pixel lower.
    if (record->m_underline) {
        CPen pen(PS_SOLID, m_penWidth, FrameColorOf(colorIndex));
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(textStart - Scaled(4), record->m_rect.bottom);
        dc->LineTo(fullRight - Scaled(5), record->m_rect.bottom);
        dc->SelectObject(oldPen);
    }
    if (!text.IsEmpty()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(textColor);
        dc->DrawText(text, &rect, format);
    }
    dc->SelectObject(oldFont);
}

// ---- The large and the alternative style -------------------------------------------------------

void CGroupCtrl2::BuildOtherImageLists() {
    EnsureMetrics();
    constexpr COLORREF kSecondTint = 0xC0C0C0;
    struct Target {
        CNewImageList* list;
        int size;
        COLORREF background;
        bool tinted;
    } targets[] = {
        {&m_images, m_iconSize, m_backColor, true},
        {&m_compactImages, m_smallIconSize, m_backColor, false},
        {&m_hoverImages, m_iconSize, m_hoverColor, false},
        {&m_compactHoverImages, m_smallIconSize, m_hoverColor, false},
    };
    for (const Target& t : targets) {
        // Lists already filled are kept, also those BuildImageLists made, since both painters
        // share m_images and m_compactImages.
        if (t.list->GetSafeHandle()) continue;
        if (t.tinted)
            t.list->LoadBitmapTinted(kDarkCommandStrip, t.background, kSecondTint, t.size);
        else
            t.list->LoadBitmapColored(kDarkCommandStrip, t.background, t.size);
    }
}

void CGroupCtrl2::PaintOtherStyle(CDC* dc, const RECT& client) {
    BuildOtherImageLists();
    Layout(client);
    dc->FillSolidRect(&client, m_backColor);
    for (int i = 0; i < GetRecordCount(); ++i) DrawOtherRecord(dc, i);
}

void CGroupCtrl2::DrawAltHeading(CDC* dc, const CRect& rect, int textStart) {
    CPen pen(PS_SOLID, m_penWidth, ShadeByLuminance(m_backColor, 50));
    CPen* oldPen = dc->SelectObject(&pen);
    const int middle = (rect.top + rect.bottom) / 2;
    dc->MoveTo(textStart, middle);
    dc->LineTo(rect.right, middle);
    dc->SelectObject(oldPen);
}

void CGroupCtrl2::DrawOtherRecord(CDC* dc, int index) {
    const CGroupItem& record = *m_records[size_t(index)];
    const bool heading = record.m_commandId == 0;
    // Neither the checked nor the focus state is read in these styles; being hot is the only
    // highlight.
    const bool hot = !heading && index == m_hot && record.m_enabled;
    CString text = record.m_text;
    bool bold = RemoveWord(text, "<b>");
    RemoveWord(text, "<red>");
    RemoveWord(text, "<green>");
    const CRect rect(record.m_rect);
    dc->FillSolidRect(&rect, hot ? m_hoverColor : m_backColor);
    COLORREF textColor = heading ? m_headingTextColor : hot ? m_hoverTextColor : m_textColor;
    if (!heading && !record.m_enabled) textColor = m_disabledTextColor;

    const int iconSize = m_compact ? m_smallIconSize : m_iconSize;
    // With icon sizes 20 and 16 at scale 1 both styles come to the same start: 20 + 13 + 2 = 10 +
    // 20 + 5 = 35, and 16 + 13 = 10 + 16 + 3 = 29 when compact.
    const int textStart = m_altStyle
                              ? rect.left + iconSize + 13 + (m_compact ? 0 : 2)
                              : rect.left + Scaled(10) + iconSize + (m_compact ? Scaled(3) : Scaled(5));
    if (m_altStyle && heading) return DrawAltHeading(dc, rect, textStart);
    if (!heading && record.m_imageIndex >= 0) {
        CImageList& list = hot ? (m_compact ? m_compactHoverImages : m_hoverImages)
                               : (m_compact ? m_compactImages : m_images);
        const int rowHeight = m_altStyle ? rect.Height() : (m_compact ? m_compactEntryHeight : m_entryHeight);
        const int left = rect.left + (m_altStyle ? 5 : Scaled(5));
        if (list.GetSafeHandle())
            list.Draw(dc, record.m_imageIndex,
                      POINT{left, rect.top + std::max(0, (rowHeight - 1 - iconSize) / 2)}, ILD_NORMAL);
    }

    int size = ScalePixels(100, 90); // the alternative style's entries
    if (!m_altStyle) {
        size = heading ? (m_compact ? 110 : 130) : (m_compact ? 100 : 110);
        if (heading && m_boldHeadings) size = m_compact ? 100 : 110;
        bold = bold || (heading && m_boldHeadings);
    }
    CXFont font;
    if (bold)
        font.CreateLangBoldPointFont(size, GetUiFontName(), dc);
    else
        font.CreateLangPointFont(size, GetUiFontName(), dc);
    CFont* oldFont = dc->SelectObject(&font);
    CRect textRect(textStart, rect.top, rect.right, rect.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    if (!text.IsEmpty()) dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SelectObject(oldFont);
}

void CGroupCtrl2::SetHot(int index) {
    if (index == m_hot) return;
    int old = m_hot;
    m_hot = index;
    RepaintRecords(old, m_hot);
}

// Only the records concerned are invalidated and painted at once (the window shows only what
// is drawn while it paints).
void CGroupCtrl2::RepaintRecords(int a, int b) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    Layout(client);
    for (int index : {a, b})
        if (const CGroupItem* record = GetRecord(index)) InvalidateRect(&record->m_rect, FALSE);
    UpdateWindow();
}

void CGroupCtrl2::OnMouse(POINT pt, bool click) {
    int hit = HitTest(pt);
    if (hit >= 0 && m_hWnd) {
        // The pointer leaving the control directly from an entry clears the hover too.
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&leave);
    }
    SetHot(hit);
    if (click) PostCommandOf(hit);
}

void CGroupCtrl2::PostCommandOf(int index) {
    CGroupItem* record = GetRecord(index);
    if (!record || !record->m_commandId || !record->m_enabled) return;
    // Posting lets the handler run after this message is finished, so it may reload the records or
    // destroy the control. The lParam of 0 marks a menu command rather than a control's
    // notification.
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    UINT id = record->m_postControlId ? UINT(GetDlgCtrlID()) : record->m_commandId;
    ::PostMessage(parent, WM_COMMAND, WPARAM(id), 0);
}

// The record at from is not tested itself, so -1 and the record count are valid starts for a
// search from either end. With a heading at 0, a disabled entry at 2 and enabled ones at 1 and 3,
// going down from 1 gives 3 and going up from 1 gives -1; there is no wrap.
int CGroupCtrl2::NextEnabled(int from, int step) const {
    for (int i = from + step; i >= 0 && i < GetRecordCount(); i += step) {
        const CGroupItem& record = *m_records[size_t(i)];
        if (record.m_commandId && record.m_enabled) return i;
    }
    return -1;
}

void CGroupCtrl2::SetFocusEntry(int index) {
    // A search that found nothing leaves the focus entry where it is, so the arrows stop at the
    // ends of the list.
    if (index < 0 || index == m_focus) return;
    int old = m_focus;
    m_focus = index;
    RepaintRecords(old, m_focus);
}

// Returns true for each key it knows, even when nothing moved, so that WindowProc keeps the key
// from the button's own handling, where Space would press it.
bool CGroupCtrl2::OnKey(UINT key) {
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        SetFocusEntry(NextEnabled(m_focus, -1));
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        SetFocusEntry(NextEnabled(m_focus, +1));
        return true;
    case VK_HOME:
        SetFocusEntry(NextEnabled(-1, +1));
        return true;
    case VK_END:
        SetFocusEntry(NextEnabled(GetRecordCount(), -1));
        return true;
    case VK_RETURN:
    case VK_SPACE:
        PostCommandOf(m_focus);
        return true;
    default:
        return false;
    }
}

void CGroupCtrl2::RegisterWithHook() {
    // Both PreSubclassWindow and WM_CREATE lead here; the flag keeps the second call from
    // registering twice, while a failed attempt can be repeated.
    if (m_hooked || !m_hWnd) return;
    m_hooked = AddMouseHookWnd(this) ? 1 : 0;
}

void CGroupCtrl2::PreSubclassWindow() {
    HookButton::PreSubclassWindow();
    RegisterWithHook();
}

LRESULT CGroupCtrl2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts keep the sign: a low word of 0xFFFB is -5, not 65531. Only the mouse messages use
    // the point.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_CREATE:
        RegisterWithHook();
        break;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouse(pt, false);
        break;
    case WM_LBUTTONDOWN:
        OnMouse(pt, true);
        break;
    case WM_MOUSELEAVE:
        SetHot(-1);
        break;
    case WM_GETDLGCODE:
        // The arrows move inside the list; Enter and Space choose the focus entry.
        if (auto* msg = reinterpret_cast<MSG*>(lParam);
            msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE))
            return DLGC_WANTARROWS | DLGC_WANTMESSAGE;
        // Tab is not claimed, so the dialog still moves the focus with it; without
        // DLGC_WANTMESSAGE above, Enter would go to the default button.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (OnKey(UINT(wParam))) return 0;
        break;
    case WM_SETFOCUS: {
        // The focus arrives on the page's entry, else on the first one that can be chosen.
        int start = -1;
        for (int i = 0; i < GetRecordCount() && start < 0; ++i)
            if (m_records[size_t(i)]->m_checked && m_records[size_t(i)]->m_enabled) start = i;
        // A focus entry that still exists and is enabled is kept, even if another is checked.
        if (m_focus < 0 || !GetRecord(m_focus) || !GetRecord(m_focus)->m_enabled)
            m_focus = start >= 0 ? start : NextEnabled(-1, +1);
        RepaintRecords(m_focus, -1);
        break;
    }
    case WM_KILLFOCUS:
        RepaintRecords(m_focus, -1);
        break;
    case WM_DESTROY:
        m_hooked = 0; // the base unregisters
        // Lists without a handle are built anew at the next paint if the object gets another
        // window.
        m_images.DeleteImageList();
        m_compactImages.DeleteImageList();
        m_hoverImages.DeleteImageList();
        m_compactHoverImages.DeleteImageList();
        break;
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void CGroupCtrl2::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
