/*
 * Turns rows of cell texts into positioned print elements. Print works in a fixed order:
 * FitColumns chooses the font size and column widths, ComputeRows derives the row height from that
 * size, and then each row goes through PrintRow, which starts pages through PrintHeader and hands
 * ordinary cells to PrintCell. State carries the vertical position and page number through these
 * calls and collects the page texts that Print completes at the end. The measurer is set only
 * while Print runs.
 */
#include "ui/listprintlayout.h"

#include "ui/listmarkup.h"
#include "core/markupescape.h"
#include "ui/measuretext.h"
#include "ui/textmeasurer.h"
#include "ui/theme.h"

#include "core/translationtable.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/listview_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

constexpr COLORREF kBandGrey = 0xE6E6E6;
constexpr UINT kPageTextId = 29000; // "Seite %d von %d"
constexpr int kLargestSize = 12, kSmallestSize = 6, kTitleSize = 14;
const char* const kFace = "Arial";

// Pen and filter are copied from the document at the moment of the call, so Print has to set the
// pen before the first row is drawn.
CPrintElement* AddShape(CPrintDocument* doc, int kind, const RECT& r, COLORREF colour) {
    CPrintElement* e = doc->NewElement();
    e->m_kind = kind;
    e->m_rect = r;
    e->m_color = colour;
    e->m_penWidth = doc->m_penWidth;
    e->m_penStyle = doc->m_penStyle;
    e->m_filter = doc->m_filter;
    return e;
}

} // namespace

// Filled by FitColumns and ComputeRows before anything is drawn and only read afterwards. Each
// width starts out including one pad on either side of the text.
struct CListPrintLayout::Metrics {
    int size = kLargestSize;
    int pad = 0;
    std::vector<int> widths;
    int lineHeight = 0; // L
    int rowHeight = 0;  // R
    int titleHeight = 0;
};

// The progress of one Print call. y is the top of the next row; page stays 0 until the first
// header, which tells PrintRow that no page has been started yet.
struct CListPrintLayout::State {
    CPrintDocument* doc = nullptr;
    RECT content{0, 0, 0, 0};
    Metrics m;
    std::vector<int> columnLeft;
    int y = 0;
    int page = 0;
    // Pointers to elements obtained from the document, which must stay valid until Print has
    // written the page count into them.
    std::vector<CPrintElement*> pageTexts;
};

CListPrintLayout::CListPrintLayout()
    : m_groupBack(GetThemeColor(ThemeColor::ListGroupBack)),
      m_groupText(GetThemeColor(ThemeColor::ListGroupText)) {}

// Both this and SetRowCount rebuild m_cells empty, so cells can be filled only after both sizes
// are set. Captions, formats and band texts are lost here too.
void CListPrintLayout::SetColumns(int count) {
    m_captions.assign(size_t(std::max(0, count)), CString());
    m_formats.assign(m_captions.size(), LVCFMT_LEFT);
    m_band.assign(m_captions.size(), CString());
    m_cells.assign(size_t(m_rowCount) * m_captions.size(), Cell());
}

void CListPrintLayout::SetRowCount(int rows) {
    m_rowCount = std::max(0, rows);
    m_cells.assign(size_t(m_rowCount) * m_captions.size(), Cell());
}

// Usable only inside Print, since m_active is null at other times.
CSize CListPrintLayout::Measure(int size, int bold, const char* text) {
    return m_active->Measure(kFace, size, bold, text);
}

// Tries the sizes from the largest down and measures everything again at each one, because both
// the pad and the text widths depend on the size. Cell texts are measured in bold, so a cell
// tagged "<b>" is covered as well.
void CListPrintLayout::FitColumns(Metrics& m, const RECT& content, int shrinkColumn) {
    const int columns = GetColumnCount();
    const int contentWidth = content.right - content.left;
    m.widths.assign(size_t(columns), 0);
    int sum = 0;
    for (m.size = kLargestSize;; --m.size) {
        m.pad = Measure(m.size, 0, "0").cx;
        sum = 0;
        // Lists repeat their texts (dates, companies, groups): each is measured once per size.
        std::unordered_map<std::string_view, int> measured;
        for (int c = 0; c < columns; ++c) {
            int w = Measure(m.size, 1, m_captions[size_t(c)]).cx;
            for (int r = 0; r < m_rowCount; ++r) {
                const Cell& cell = At(r, c);
                // PrintRow draws a group heading across the whole page width, so its text must not
                // widen a column.
                if (StartsWithMarkupTag(cell.raw, "<group>")) continue;
                // A "<proz>" cell prints a bar instead of its text; ten X's reserve the room for
                // it.
                std::string_view text = StartsWithMarkupTag(cell.raw, "<proz>")
                                            ? std::string_view("XXXXXXXXXX")
                                            : std::string_view(cell.text.str());
                auto [found, added] = measured.try_emplace(text, 0);
                // Each key spans a whole text rather than a part of one, so its data still ends in
                // the null that Measure relies on.
                if (added) found->second = Measure(m.size, 1, found->first.data()).cx;
                w = std::max(w, found->second);
            }
            if (m_hasBand) w = std::max(w, int(Measure(m.size, 0, m_band[size_t(c)]).cx));
            m.widths[size_t(c)] = w + 2 * m.pad;
            sum += m.widths[size_t(c)];
        }
        // One pad of the content width stays free: with a width of 1900 and a pad of 20 the
        // columns may take 1880. The smallest size ends the search even when they do not fit.
        if (sum <= contentWidth - m.pad || m.size <= kSmallestSize) break;
    }
    const int available = contentWidth - m.pad;
    if (sum > available && shrinkColumn >= 0 && shrinkColumn < columns) {
        int& w = m.widths[size_t(shrinkColumn)];
        // With 1880 available and a sum of 2000 the excess is 120. A shrink column of 300 drops to
        // 180 and all fits; one of 100 cannot give that much, so it falls to the bare width of its
        // caption, and the scaling below takes the rest.
        int excess = sum - available;
        if (excess < w) {
            w -= excess;
            sum = available;
        } else {
            int caption = Measure(m.size, 0, m_captions[size_t(shrinkColumn)]).cx;
            sum += caption - w;
            w = caption;
        }
    }
    // Every column is scaled by the same factor and rounded down, so the total cannot exceed the
    // room: from 1960 to 1880, a width of 500 becomes 479.
    if (sum > available)
        for (int& w : m.widths) w = int(w * (double(available) / sum));
}

int CListPrintLayout::RowHeight(const Metrics& m, const CString& col0) const {
    return StartsWithMarkupTag(col0, "<line>") ? m.lineHeight / 8 : m.rowHeight;
}

// Counts the pages once with full rows (R) and once with the tightest rows (M). Example: L = 40
// gives R = 60 and M = 50; with a content height of 2670 and a title of 56, A is 2429 and B is
// 2223. 42 rows need 2520, two pages, or 2100, one page, so the spare 123 is divided by 45 and
// each row becomes 52 high.
void CListPrintLayout::ComputeRows(Metrics& m, int contentHeight, const char* title) const {
    RECT measured{0, 0, 0, 0};
    const int L = MeasureTextLines("0", &measured, m.size);
    const int R = 3 * L / 2, M = 5 * L / 4;
    const int T = MeasureTextLines(title, &measured, kTitleSize);
    // The title and the three rows PrintHeader moves down by, plus a small reserve. B keeps a
    // further reserve of three rows and a title.
    const int header = T + 3 * R + L / 8;
    const int A = contentHeight - header;
    const int B = contentHeight - 3 * M - header - T;
    long long totalA = 0, totalB = 0;
    int fullRows = 0;
    for (int r = 0; r < m_rowCount; ++r) {
        if (StartsWithMarkupTag(At(r, 0).raw, "<line>")) {
            totalA += L / 8;
            totalB += L / 8;
        } else {
            totalA += R;
            totalB += M;
            ++fullRows;
        }
    }
    // Print adds an empty row, a separator and the totals row for the band, so they have to be
    // counted here too.
    if (m_hasBand) {
        totalA += L / 8 + 2 * R;
        totalB += L / 8 + 2 * M;
        fullRows += 2;
    }
    // A total that fills the page exactly counts as one page more, in line with the >= test in
    // PrintRow. When the header leaves no room, the count is fixed at 1, which also avoids
    // dividing by zero.
    const long long pages = A < 1 ? 1 : totalA / A + 1;
    const long long pagesAtMinimum = B < 1 ? 1 : totalB / B + 1;
    m.lineHeight = L;
    m.titleHeight = T;
    m.rowHeight = R;
    // Rows shrink towards 5/4 of a line only when that saves a page; the room left on the
    // last page is then shared out over the rows.
    if (pagesAtMinimum < pages)
        m.rowHeight =
            fullRows ? int(std::min<long long>(M + (pagesAtMinimum * B - totalB) / (fullRows + 3), R)) : M;
}

void CListPrintLayout::PrintHeader(State& s, const char* title) {
    CPrintDocument* doc = s.doc;
    const Metrics& m = s.m;
    ++s.page;
    s.y = s.content.top;
    // The header is black whatever colour the last row of the previous page left behind.
    doc->m_textColor = 0;
    RECT titleRect{s.content.left, s.y, s.content.right, s.y + m.titleHeight};
    doc->AddText(title, &titleRect, DT_NOPREFIX, kTitleSize, 1);
    s.y += m.titleHeight;

    // The page count is known only after the last row: the text is filled in then.
    RECT pageRect{s.content.left, s.content.top, s.content.right, s.y - 2};
    CString pageText;
    FormatText(pageText, kPageTextId, s.page, 0);
    // AddText may leave the element count unchanged, so the count taken before the call shows
    // whether an element was added and at which index.
    int before = doc->GetElementCount();
    doc->AddText(pageText, &pageRect, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, m.size, 0);
    if (doc->GetElementCount() > before) s.pageTexts.push_back(doc->GetElement(before));

    const int R = m.rowHeight;
    // The band goes in before the captions, which lie over it.
    AddShape(doc, kPrintFilledRect, RECT{s.content.left, s.y + R, s.content.right, s.y + 2 * R + 2},
             kBandGrey);
    for (int c = 0; c < GetColumnCount(); ++c) {
        int left = s.columnLeft[size_t(c)];
        RECT r{left + m.pad, s.y + R, left + m.widths[size_t(c)] - m.pad, s.y + 2 * R};
        doc->AddText(m_captions[size_t(c)], &r,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ListTextAlignment(m_formats[size_t(c)]),
                     m.size, 1);
    }
    // One blank row, the caption band and another blank row.
    s.y += 3 * R;
}

// Tags are taken in one fixed order: bold, strike, tab, one colour, bar. A tag out of order stays
// in the text, so "<red><b>x" gives a red cell that still contains "<b>x".
void CListPrintLayout::PrintCell(State& s, const CString& raw, int column) {
    CPrintDocument* doc = s.doc;
    const Metrics& m = s.m;
    const int R = m.rowHeight;
    CString text = raw;
    int bold = TakeMarkupTag(text, "<b>") ? 1 : 0;
    bool strike = TakeMarkupTag(text, "<strike>");
    int left = s.columnLeft[size_t(column)];
    const int right = left + m.widths[size_t(column)];
    if (TakeMarkupTag(text, "<tab>")) left += 3 * m.pad;
    // The values are COLORREFs with blue in the high byte and red in the low one, so 0x000078 is a
    // dark red.
    COLORREF colour = 0;
    if (TakeMarkupTag(text, "<green>"))
        colour = 0x008100;
    else if (TakeMarkupTag(text, "<red>"))
        colour = 0x000078; // darker than on screen, so it stays legible on paper
    else if (TakeMarkupTag(text, "<gray>"))
        colour = 0x505050;
    else if (TakeMarkupTag(text, "<blue>"))
        colour = GetThemeColor(ThemeColor::Blue);
    // Set for black cells too, because the document keeps the colour of the cell before.
    doc->m_textColor = colour;
    RECT r{left + m.pad, s.y, right - m.pad, s.y + R};

    if (TakeMarkupTag(text, "<proz>")) {
        int value = std::atoi(text);
        int width = r.right - r.left;
        // In a cell 200 wide, -30 gives a bar of 60, 0 still gives the minimum of 5, and 150 is
        // cut from 300 to 198. The sign shows only in the colour; text that is no number counts as
        // 0.
        int bar = std::max(std::abs(value) * width / 100, 5);
        bar = std::min(bar, width - 2);
        if (bar > 0)
            AddShape(doc, kPrintFilledRect, RECT{r.left, s.y + R / 6, r.left + bar, s.y + R - R / 6},
                     value >= 0 ? 0x64E032 : 0x5050E0);
        return;
    }
    // Done after the tags are taken, so an escaped "<b>" in outside text prints as characters and
    // does not switch to bold.
    if (m_unescape) text = UnescapeMarkup(text);
    const UINT align = ListTextAlignment(m_formats[size_t(column)]);
    // The text keeps its pad on the side it is aligned to and gains the opposite one, which lets
    // slightly longer texts through before the ellipsis. Centred text gains both.
    if (align == DT_LEFT || align == DT_CENTER) r.right += m.pad;
    if (align == DT_RIGHT || align == DT_CENTER) r.left -= m.pad;
    doc->AddText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align, m.size, bold);
    if (strike && !text.IsEmpty()) {
        // Limited to the cell, because a longer text is itself cut off there.
        int width = std::min(int(Measure(m.size, bold, text).cx), int(r.right - r.left));
        int middle = (r.top + r.bottom) / 2;
        AddShape(doc, kPrintLine, RECT{r.left, middle, r.left + width, middle}, colour);
    }
}

// raw must hold at least one entry, as column 0 decides what kind of row this is; Print returns
// early when there are no columns.
void CListPrintLayout::PrintRow(State& s, const CString* raw, int columns) {
    CPrintDocument* doc = s.doc;
    const Metrics& m = s.m;
    const int R = m.rowHeight;
    const CString& first = raw[0];
    // The first header comes without a page break, so the document does not begin with a blank
    // page.
    if (s.page == 0) {
        PrintHeader(s, m_title);
    } else if (s.y + RowHeight(m, first) >= s.content.bottom) {
        doc->NewElement()->m_kind = kPrintPageBreak;
        PrintHeader(s, m_title);
    }
    AddShape(doc, kPrintLine, RECT{s.content.left, s.y + R, s.content.right, s.y + R}, doc->m_lineColor);

    CString text = first;
    const bool group = TakeMarkupTag(text, "<group>");
    // Only column 0 of a group or subgroup row is printed, across the full width; its other cells
    // are ignored.
    if (group || TakeMarkupTag(text, "<subgroup>")) {
        RECT band{s.content.left + 1, s.y + 1, s.content.right - 1, s.y + R - 1};
        if (!group) band.right -= 1;
        AddShape(doc, kPrintFilledRect, band, group ? m_groupBack : 0xFFFFFF);
        doc->m_textColor = group ? m_groupText : 0;
        RECT r{band.left + m.pad, band.top, band.right, band.bottom};
        doc->AddText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, m.size, group ? 1 : 0);
        s.y += R;
        return;
    }
    if (StartsWithMarkupTag(first, "<line>")) return; // the separator above is all it draws
    for (int c = 0; c < columns; ++c) PrintCell(s, raw[c], c);
    s.y += R;
}

int CListPrintLayout::Print(CPrintDocument* doc, const char* title, int shrinkColumn, int landscape,
                            int leftMm, int topMm, int rightMm, int bottomMm) {
    const int columns = GetColumnCount();
    if (!doc || m_rowCount <= 0 || columns == 0) return 0;
    m_title = title ? title : "";
    const int pageWidth = landscape ? kA4Height : kA4Width;
    const int pageHeight = landscape ? kA4Width : kA4Height;
    doc->m_pageRect = RECT{0, 0, pageWidth, pageHeight};
    doc->m_clipText = 1;
    doc->m_fontFace = kFace;

    CTextMeasurer screen(m_measurer != nullptr); // unused when the caller brought a measurer
    m_active = m_measurer ? m_measurer : &screen;

    State s;
    s.doc = doc;
    s.content = RECT{leftMm * 10, topMm * 10, pageWidth - rightMm * 10, pageHeight - bottomMm * 10};
    FitColumns(s.m, s.content, shrinkColumn);
    ComputeRows(s.m, s.content.bottom - s.content.top, m_title);
    s.columnLeft.resize(size_t(columns));
    for (int c = 0, x = s.content.left; c < columns; x += s.m.widths[size_t(c)], ++c)
        s.columnLeft[size_t(c)] = x;

    doc->m_lineColor = kBandGrey;
    doc->m_penWidth = 4;
    std::vector<CString> row(static_cast<size_t>(columns));
    for (int r = 0; r < m_rowCount; ++r) {
        // PrintRow needs the raw texts side by side, while m_cells alternates them with the
        // measured texts.
        for (int c = 0; c < columns; ++c) row[size_t(c)] = At(r, c).raw;
        PrintRow(s, row.data(), columns);
    }
    if (m_hasBand) {
        // An empty row, a separator, then the totals printed like any other row.
        std::fill(row.begin(), row.end(), CString());
        PrintRow(s, row.data(), columns);
        row[0] = "<line>";
        PrintRow(s, row.data(), columns);
        for (int c = 0; c < columns; ++c) row[size_t(c)] = m_band[size_t(c)];
        PrintRow(s, row.data(), columns);
    }
    for (size_t i = 0; i < s.pageTexts.size(); ++i) {
        CString text;
        FormatText(text, kPageTextId, int(i + 1), s.page);
        s.pageTexts[i]->m_text = text;
    }
    // The local measurer ends with this call, so the pointer must not outlive it.
    m_active = nullptr;
    return 1;
}
