/*
 * Shows a report of text rows, whose TAB-separated cells carry style tags, in an owner-drawn
 * button, and prints the same rows. LoadFile fills m_rows, Layout turns them into column widths
 * and row heights, and both DrawRow and PrintRow get their cells placed by WalkCells. A count of
 * m_rowHeights that differs from m_rows marks the layout as stale; Refresh and Paint then lay out
 * again. Scrolling, hit testing and selection work with row indices and depend on those heights.
 */
#include "app/reportctrl.h"

#include "core/unistdiofile.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapdc.h"
#include "ui/listcontextmenu.h"
#include "ui/printdocument.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

constexpr int kHeadingExtra = 20; // tenths of a point
constexpr int kSmallLess = 20;
constexpr int kLayoutSlack = 25; // pixels the layout leaves free of the client width
constexpr int kScrollInset = 10;
constexpr int kOneColumnStart = 10;
constexpr int kMinPrintSize = 70; // tenths of a point
constexpr int kSmallPrintSize = 80;
constexpr COLORREF kBarFrameColor = RGB(120, 120, 120);
constexpr COLORREF kPrintRuleColor = RGB(70, 70, 70);
constexpr int kPrintRuleWidth = 3; // tenths of a millimetre

enum TagBit : unsigned {
    kH1 = 1u << 0,
    kSmall = 1u << 1,
    kBold = 1u << 2,
    kRed = 1u << 3,
    kBlue = 1u << 4,
    kGreen = 1u << 5,
    kGray = 1u << 6,
    kLtGray = 1u << 7,
    kSpan2 = 1u << 8,
    kLine = 1u << 9,
    kDotted = 1u << 10,
    kProzent = 1u << 11,
    kFill = 1u << 12,
};

struct Tag {
    std::string_view text;
    unsigned bit;
    COLORREF color;
};
// The colour tags in the order in which the first one present wins.
const Tag kTags[] = {
    {"<red>", kRed, RGB(192, 0, 0)},
    {"<blue>", kBlue, RGB(0, 51, 153)},
    {"<green>", kGreen, RGB(0, 130, 20)},
    {"<gray>", kGray, RGB(70, 70, 70)},
    {"<ltgray>", kLtGray, RGB(127, 127, 127)},
    {"<h1>", kH1, 0},
    {"<small>", kSmall, 0},
    {"<b>", kBold, 0},
    {"<2>", kSpan2, 0},
    {"<line>", kLine, 0},
    {"<dotted>", kDotted, 0},
    {"<prozent>", kProzent, 0},
    {"<fill>", kFill, 0},
};
constexpr unsigned kColorBits = kRed | kBlue | kGreen | kGray | kLtGray;
// What the layout leaves out of a cell's length.
constexpr unsigned kLengthlessTags = kH1 | kBold | kColorBits | kSpan2 | kSmall | kFill;

// Walks the cell once: every tag of `remove` found is dropped from `out` (when given) and its
// bit set in the result.
unsigned ScanTags(std::string_view cell, unsigned remove, std::string* out, size_t* kept) {
    unsigned found = 0;
    size_t count = 0;
    for (size_t i = 0; i < cell.size();) {
        // A bracket that starts none of the wanted tags is ordinary text and is kept and counted.
        // The comparison stops at the end of the cell, so a tag cut off there is text as well.
        if (cell[i] == '<') {
            const Tag* hit = nullptr;
            for (const Tag& tag : kTags)
                if ((tag.bit & remove) && cell.compare(i, tag.text.size(), tag.text) == 0) {
                    hit = &tag;
                    break;
                }
            if (hit) {
                found |= hit->bit;
                i += hit->text.size();
                continue;
            }
        }
        if (out) *out += cell[i];
        ++count;
        ++i;
    }
    if (kept) *kept = count;
    return found;
}

// True only if the cell holds nothing but the tag. Such a cell asks for no text height, so a row
// made only of rules stays as low as the spacing.
bool IsBareRule(std::string_view cell) {
    return cell == "<line>" || cell == "<dotted>" || cell == "<fill>";
}

// Calls f(cell index, cell) for every TAB-separated cell, empty ones included.
template <class F> void ForEachCell(std::string_view row, F&& f) {
    // An empty row still gives one empty cell, and a TAB at the end gives an empty last cell, so
    // the number of calls is the number of TABs plus one.
    int index = 0;
    size_t start = 0;
    while (true) {
        const size_t tab = row.find('\t', start);
        f(index++, row.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
}

// The view points into the string's own buffer and holds only as long as the string is neither
// changed nor destroyed.
std::string_view View(const CString& s) {
    return std::string_view(s.GetString(), size_t(s.GetLength()));
}

std::vector<std::string_view> SplitCells(std::string_view row) {
    std::vector<std::string_view> cells;
    ForEachCell(row, [&](int, std::string_view cell) { cells.push_back(cell); });
    return cells;
}

// Takes up to `excess` from the columns that `applies` names, none below `minimum(i)`.
template <class Applies, class Minimum>
void Shrink(std::vector<int>& widths, int& excess, Applies applies, Minimum minimum) {
    // Works from left to right and lowers the caller's excess, so that several passes can follow
    // each other. With widths 100 and 80, a minimum of 50 and an excess of 60, the first column
    // gives 50 and the second 10. A column already below its minimum gives a negative take and is
    // skipped, not widened.
    for (size_t i = 0; i < widths.size() && excess > 0; ++i) {
        if (!applies(i)) continue;
        const int take = std::min(excess, widths[i] - minimum(i));
        if (take <= 0) continue;
        widths[i] -= take;
        excess -= take;
    }
}

int Sum(const std::vector<int>& values) {
    // Added in 64 bits and capped, so that very long rows cannot overflow the int and two such
    // sums can still be added.
    long long total = 0;
    for (int v : values) total += v;
    return int(std::min<long long>(total, 0x3FFFFFFF));
}

} // namespace

void ParseReportCell(std::string_view cell, ReportCellStyle& style) {
    // WalkCells passes the same style object for one cell after the other, so everything from the
    // cell before must go.
    style = ReportCellStyle();
    style.text.reserve(cell.size());
    const unsigned bits = ScanTags(cell, ~0u, &style.text, nullptr);
    style.h1 = bits & kH1;
    // A cell with both size tags is a heading; small is dropped.
    style.small = (bits & kSmall) && !style.h1;
    style.bold = bits & kBold;
    style.span2 = bits & kSpan2;
    style.line = bits & kLine;
    style.dotted = bits & kDotted;
    style.prozent = bits & kProzent;
    style.fill = bits & kFill;
    // The order of kTags decides, not the order in the cell: a blue tag followed by a red one
    // gives red.
    for (const Tag& tag : kTags)
        if ((tag.bit & kColorBits) && (bits & tag.bit)) {
            style.hasColor = true;
            style.color = tag.color;
            break;
        }
}

int ReportCellLength(std::string_view cell) {
    // Tags outside kLengthlessTags count as characters. A bold tag with Total has length 5, but a
    // prozent tag, nine characters long, with 45 has length 11, which gives the column room for a
    // bar.
    if (cell.find('<') == std::string_view::npos) return int(cell.size());
    size_t kept = 0;
    ScanTags(cell, kLengthlessTags, nullptr, &kept);
    return int(kept);
}

// The measures Layout works with: pixels for the screen, the print document's units for paper.
// charWidth is kept at 1 or more, since a 0 would make all computed columns vanish.
struct CReportCtrl::Metrics {
    int spacing = 0;
    int normalRow = 0;
    int headingRow = 0;
    int charWidth = 1;
};

CReportCtrl::CReportCtrl() = default;
CReportCtrl::~CReportCtrl() = default;

void CReportCtrl::ClearRows() {
    // The vectors beside m_rows are indexed by row and must be emptied with it. m_firstRow is left
    // alone; Paint and UpdateScrollBars set it to 0 once it lies past the end.
    m_selectedRow = -1;
    m_selectable.clear();
    m_rows.clear();
    m_rowHeights.clear();
    m_rowIcons.clear();
}

bool CReportCtrl::LoadFile(const char* path) {
    ClearRows();
    CUniStdioFile file;
    // A missing path or a file that does not open leaves the control empty and repainted, not
    // showing the previous report.
    if (!path || !*path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        Refresh();
        return false;
    }
    file.ReadLines(m_rows);
    // A carriage return left at a line's end would be measured and drawn as part of the last cell.
    for (CString& line : m_rows)
        if (line.Find('\r') >= 0) line.Remove('\r');
    file.Close();
    // Rows start out neither selectable nor with an icon; until a row is marked in m_selectable,
    // clicks and arrow keys do not select it.
    m_selectable.assign(m_rows.size(), 0);
    m_rowIcons.assign(m_rows.size(), 0);
    m_firstRow = 0;
    Refresh();
    return true;
}

void CReportCtrl::LayoutForClient() {
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    Layout(m_columnWidths, m_rowHeights, client.Width() - kLayoutSlack, 0);
}

void CReportCtrl::Refresh() {
    if (!m_hWnd) return;
    // Only the counts are compared. Rows changed in place keep their old heights unless
    // m_rowHeights is emptied first, as WM_SIZE does.
    if (m_rows.size() != m_rowHeights.size()) {
        LayoutForClient();
        UpdateScrollBars();
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CReportCtrl::MeasureScreen(Metrics& m) {
    CClientDC dc(m_hWnd ? this : nullptr);
    CXFont normal, heading;
    normal.CreateLangPointFont(m_fontSize, GetUiFontName(), &dc);
    heading.CreateLangPointFont(m_fontSize + kHeadingExtra, GetUiFontName(), &dc);
    CFont* old = dc.SelectObject(&heading);
    TEXTMETRIC headTm{};
    dc.GetTextMetrics(&headTm);
    // The heading font is still selected here, so the spacing is a third of a heading digit's
    // height. With a height of 24 and no external leading, the spacing is 8 and a heading row 4 +
    // 24 + 8 = 36 high.
    m.spacing = dc.GetTextExtent("0").cy / 3;
    dc.SelectObject(&normal);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m.charWidth = std::max(1, int(dc.GetTextExtent("0").cx));
    // The local fonts are destroyed at the end of this method and must not be selected in the
    // device context by then.
    dc.SelectObject(old);
    m.normalRow = tm.tmHeight + tm.tmExternalLeading + m.spacing;
    m.headingRow = m.spacing / 2 + headTm.tmHeight + headTm.tmExternalLeading + m.spacing;
    // Kept for UpdateScrollBars, which counts in normal rows; MeasurePrint leaves it alone, so
    // printing does not disturb the scroll range.
    m_normalRowHeight = m.normalRow;
}

void CReportCtrl::MeasurePrint(Metrics& m) {
    CSize normal, heading;
    // Font sizes are held in tenths of a point, while the print document is asked in whole points:
    // 95 is measured as 9.
    m_printDoc->GetAvgCharSize(normal, m_printFontSize / 10);
    m_printDoc->GetAvgCharSize(heading, (m_printFontSize + kHeadingExtra) / 10);
    m.spacing = heading.cy / 3;
    m.normalRow = normal.cy + m.spacing;
    m.headingRow = heading.cy + m.spacing / 2 + m.spacing;
    m.charWidth = std::max(1, int(normal.cx));
}

int CReportCtrl::Layout(std::vector<int>& columnWidths, std::vector<int>& rowHeights, int available,
                        int print) {
    // Counts each column's characters, turns them into widths, shrinks these to the available
    // space and puts fixed widths in last. The result is the total height of the rows. Rows
    // without a TAB do not widen the columns of other rows, because their only cell is drawn
    // across the whole row.
    columnWidths.clear();
    rowHeights.clear();
    if (m_rows.empty()) return 0;
    // Print measures need the document that Print sets for its duration; without it the screen
    // measures are used.
    print = print && m_printDoc;
    Metrics m;
    if (print)
        MeasurePrint(m);
    else
        MeasureScreen(m);

    std::vector<int> chars;
    int oneColumn = kOneColumnStart;
    int total = 0;
    rowHeights.reserve(m_rows.size());
    for (const CString& text : m_rows) {
        // The least height of any row; an empty row keeps it and so serves as a gap.
        int height = m.spacing;
        const std::string_view row = View(text);
        if (!row.empty()) {
            if (row.find('\t') == std::string_view::npos) {
                if (!IsBareRule(row))
                    height = std::max(height, row.find("<h1>") != std::string_view::npos ? m.headingRow
                                                                                         : m.normalRow);
                oneColumn = std::max(oneColumn, int(row.size()));
            } else {
                ForEachCell(row, [&](int c, std::string_view cell) {
                    if (cell.empty()) return;
                    if (chars.size() <= size_t(c)) chars.resize(size_t(c) + 1, 0);
                    if (!IsBareRule(cell))
                        height = std::max(height, cell.find("<h1>") != std::string_view::npos ? m.headingRow
                                                                                              : m.normalRow);
                    // A text followed by an empty cell may run into it, so it does not widen
                    // its column; the cell after this one starts right behind it in the row.
                    const size_t after = size_t(cell.data() + cell.size() - row.data());
                    // The position after stands on the TAB behind this cell. The next cell is
                    // empty if the row ends right behind that TAB or another TAB follows: in Sum
                    // TAB TAB 12 this holds for Sum, but not for 12, which ends the row.
                    const bool nextEmpty =
                        after < row.size() && (after + 1 == row.size() || row[after + 1] == '\t');
                    if (!nextEmpty) chars[size_t(c)] = std::max(chars[size_t(c)], ReportCellLength(cell));
                });
                // Trailing empty cells still make columns.
                const size_t cells = size_t(std::count(row.begin(), row.end(), '\t')) + 1;
                if (chars.size() < cells) chars.resize(cells, 0);
            }
        }
        rowHeights.push_back(height);
        total += height;
    }

    // No row had a TAB, so the longest whole row sets the width of the single column.
    if (chars.size() <= 1) chars.assign(1, oneColumn);
    // Right-aligned text is drawn two digits away from the right edge, so these columns need two
    // characters more.
    for (size_t c = 0; c < chars.size(); ++c)
        if (c < m_columnAlign.size() && m_columnAlign[c] == 2) chars[c] += 2;
    // Five characters at a width of 8 take 8 * (5 + 6) = 88 on the screen, but 8 * (5 + 2) = 56 on
    // paper.
    const int extra = print ? 2 : 6;
    columnWidths.resize(chars.size());
    for (size_t c = 0; c < chars.size(); ++c) columnWidths[c] = m.charWidth * (chars[c] + extra);

    int excess = Sum(columnWidths) - available;
    // On a screen with horizontal scrolling the columns keep their full width. Otherwise they give
    // way in passes, the least harmful first: very short columns, then the padding of all, then
    // the fill column, and at the end any column wider than ten characters. Each pass takes only
    // what is still in excess, so something may remain.
    if (excess > 0 && (!m_horzScroll || print)) {
        const int cw = m.charWidth;
        const auto all = [](size_t) { return true; };
        Shrink(
            columnWidths, excess, [&](size_t i) { return chars[i] <= 3; }, [&](size_t) { return cw; });
        // Takes padding only, no text: at a character width of 8, a screen column of 20 characters
        // goes from 208 down to 168 at most.
        Shrink(columnWidths, excess, all, [&](size_t i) { return (chars[i] + 1) * cw; });
        Shrink(
            columnWidths, excess, [&](size_t i) { return int(i) == m_fillColumn; },
            [&](size_t) { return 10 * cw; });
        const int n = int(columnWidths.size());
        // Only when Print has already gone below kSmallPrintSize. The excess is shared evenly and
        // rounded up, but the first column is spared: 100 over three columns gives a share of 34,
        // so two columns give 68 and 32 are left for the last pass.
        if (print && m_printFontSize < kSmallPrintSize && n > 1 && excess > 0) {
            const int share = excess / n + (excess % n ? 1 : 0);
            for (int i = 1; i < n && excess > 0; ++i) {
                const int take = std::min({share, excess, columnWidths[size_t(i)] - 3 * cw});
                if (take <= 0) continue;
                columnWidths[size_t(i)] -= take;
                excess -= take;
            }
        }
        Shrink(columnWidths, excess, all, [&](size_t) { return 10 * cw; });
    }
    // Fixed widths win over the shrinking, so the columns together may again be wider than the
    // available space. An entry of 0 leaves the computed width.
    for (size_t c = 0; c < columnWidths.size() && c < m_fixedColumnChars.size(); ++c)
        if (m_fixedColumnChars[c] > 0) columnWidths[c] = m_fixedColumnChars[c] * m.charWidth;
    if (!print) {
        const int sum = Sum(columnWidths);
        // m_minFill is a percentage: with 600 available and 90 wanted, columns of 500 in all leave
        // 40 to add to the fill column.
        const int wanted = int((long long)available * m_minFill / 100);
        if (sum < wanted && m_fillColumn >= 0 && m_fillColumn < int(columnWidths.size()))
            columnWidths[size_t(m_fillColumn)] += wanted - sum;
        // Belongs to the screen only; Print works out its own total, so that printing leaves the
        // shown layout as it was.
        m_totalWidth = Sum(columnWidths);
    }
    return total;
}

// The cell fonts, made once per size and weight for the control's life.
CFont* CReportCtrl::Font(CDC* dc, int size, bool bold) {
    // The key keeps both weights of a size apart: size 100 gives 200 for normal and 201 for bold.
    // The slot owns the font, so callers select it but must not delete it.
    std::unique_ptr<CXFont>& slot = m_fonts[size * 2 + (bold ? 1 : 0)];
    if (!slot) {
        slot = std::make_unique<CXFont>();
        if (bold)
            slot->CreateLangBoldPointFont(size, GetUiFontName(), dc);
        else
            slot->CreateLangPointFont(size, GetUiFontName(), dc);
    }
    return slot.get();
}

// Places the cells of one row as screen and paper both lay them out: a cell spans its
// column ("<2>" also the next one, centred), the only cell of a row the whole row; empty cells
// only move the next one on.
void CReportCtrl::WalkCells(std::string_view row, const std::vector<int>& widths, const RECT& rowRect,
                            const std::function<void(const CellPlace&)>& f) const {
    const std::vector<std::string_view> cells = SplitCells(row);
    const int columns = int(widths.size());
    // One object serves all cells of the row, so the callback must use it during the call and not
    // keep a reference.
    CellPlace place;
    int x = rowRect.left;
    for (int c = 0; c < int(cells.size()); ++c) {
        // Cells beyond the known columns get width 0 instead of reading past the widths.
        const int columnWidth = c < columns ? widths[size_t(c)] : 0;
        if (!cells[size_t(c)].empty()) {
            ParseReportCell(cells[size_t(c)], place.style);
            place.column = c;
            place.align = c < int(m_columnAlign.size()) ? m_columnAlign[size_t(c)] : 0;
            place.previousEmpty = c > 0 && cells[size_t(c - 1)].empty();
            place.rect = RECT{x, rowRect.top, rowRect.right, rowRect.bottom};
            if (cells.size() > 1) {
                place.rect.right = x + columnWidth;
                // With widths 50 and 30 the cell becomes 80 wide, yet x moves on by 50 only. The
                // next cell should therefore be empty, or it is drawn over the second half.
                if (place.style.span2 && c + 1 < columns) {
                    place.rect.right += widths[size_t(c + 1)];
                    place.align = 1;
                }
            }
            f(place);
        }
        x += columnWidth;
    }
}

void CReportCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CReportCtrl::Paint(CDC* dc, const RECT& client) {
    if (m_iconStripId && !m_imageList) {
        m_imageList = std::make_unique<CNewImageList>();
        // If the strip cannot be loaded, the pointer is empty again: the rows appear without icons
        // and the next paint tries once more.
        if (!m_imageList->LoadBitmapTinted(m_iconStripId, m_backColor, 0, m_iconSize)) m_imageList.reset();
    }
    if (m_rows.size() != m_rowHeights.size())
        Layout(m_columnWidths, m_rowHeights, int(client.right - client.left) - kLayoutSlack, 0);
    dc->FillSolidRect(&client, m_backColor);
    const RECT text{client.left + m_marginX, client.top + m_marginY, client.right - m_marginX,
                    client.bottom - m_marginY};
    const int left = text.left - (m_horzScroll ? m_horzOffset : 0);
    const int rows = int(m_rows.size());
    if (m_firstRow >= rows) m_firstRow = 0;

    // Finds where the visible rows end, so that the column colours below stop with the last row
    // and do not run down the empty rest of the client area.
    int lastBottom = text.top;
    for (int r = m_firstRow; r < rows && lastBottom < client.bottom; ++r)
        lastBottom += m_rowHeights[size_t(r)];
    if (!m_columnColors.empty()) {
        int x = left;
        for (size_t c = 0; c < m_columnWidths.size(); ++c) {
            const COLORREF color = c < m_columnColors.size() ? m_columnColors[c] : m_backColor;
            if (color != m_backColor)
                dc->FillSolidRect(x, text.top, m_columnWidths[c],
                                  std::min<int>(lastBottom, client.bottom) - text.top, color);
            x += m_columnWidths[c];
        }
    }
    dc->SetBkMode(TRANSPARENT);
    int y = text.top;
    for (int r = m_firstRow; r < rows && y < client.bottom; ++r) {
        const RECT rowRect{left, y, left + m_totalWidth, y + m_rowHeights[size_t(r)]};
        if (r == m_selectedRow) {
            CPen pen(PS_SOLID, 1, m_selectFrameColor);
            CBrush brush(m_selectFillColor);
            CPen* oldPen = dc->SelectObject(&pen);
            CBrush* oldBrush = dc->SelectObject(&brush);
            dc->Rectangle(rowRect.left - 3, rowRect.top, rowRect.right + 3, rowRect.bottom);
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
        }
        DrawRow(r, dc, rowRect);
        y = rowRect.bottom;
    }
}

void CReportCtrl::DrawRow(int row, CDC* dc, const RECT& rowRect) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].IsEmpty()) return;
    // Measured before a cell font is selected, so the right inset is the same for all cells of the
    // row, whatever their size or weight.
    const int zero = std::max(1, int(dc->GetTextExtent("0").cx));
    const std::vector<int>& widths = m_columnWidths;
    const int columns = int(widths.size());
    WalkCells(View(m_rows[size_t(row)]), widths, rowRect, [&](const CellPlace& place) {
        const ReportCellStyle& style = place.style;
        const int c = place.column, align = place.align;
        const RECT& cell = place.rect;
        const int size = m_fontSize + (style.h1 ? kHeadingExtra : style.small ? -kSmallLess : 0);
        CFont* old = dc->SelectObject(Font(dc, size, style.bold));
        const int half = std::max(1, int(dc->GetTextExtent("0").cx)) / 2;
        // Covers the column colour painted earlier, so this cell shows the plain background.
        if (style.fill) dc->FillSolidRect(&cell, m_backColor);
        if (style.line || style.dotted) {
            CPen pen(style.dotted ? PS_DOT : PS_SOLID, 1, m_ruleColor);
            CPen* oldPen = dc->SelectObject(&pen);
            const int mid = (cell.top + cell.bottom) / 2;
            dc->MoveTo(cell.left + half, mid);
            dc->LineTo(cell.right - half, mid);
            dc->SelectObject(oldPen);
        } else if (style.prozent) {
            const int value = std::atoi(style.text.c_str());
            const int inner = std::max(0, int(cell.right - cell.left) - 10);
            // The sign only picks the colour. In a cell 210 wide the inner width is 200, so -30
            // gives a bar of 60; a value of 1 would give 2 and is raised to 4, and 150 stops at
            // 200.
            const int width = std::min(inner, std::max(4, int((long long)std::abs(value) * inner / 100)));
            CPen pen(PS_SOLID, 1, kBarFrameColor);
            CBrush brush(GetMarkerColor(value >= 0 ? 2 : 4));
            CPen* oldPen = dc->SelectObject(&pen);
            CBrush* oldBrush = dc->SelectObject(&brush);
            if (width > 0) dc->Rectangle(cell.left + 5, cell.top + 2, cell.left + 5 + width, cell.bottom - 2);
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
        } else if (!style.text.empty()) {
            RECT textRect = cell;
            if (c == 0 && m_imageList) {
                // Icon numbers start at 1, and 0 means none; number 3 draws picture 2 of the
                // strip.
                const int icon = size_t(row) < m_rowIcons.size() ? m_rowIcons[size_t(row)] : 0;
                if (icon > 0) {
                    const int h = cell.bottom - cell.top;
                    const int iy = h > m_iconSize ? cell.top + (h - m_iconSize) / 2 : cell.top;
                    m_imageList->Draw(dc, icon - 1, POINT{cell.left + 4, iy}, ILD_NORMAL);
                }
                // Done for rows without an icon too, so that the texts of the first column start
                // at the same place.
                textRect.left += 8 + m_iconSize;
            }
            if (align == 2) {
                textRect.right -= 2 * zero;
                // DrawText cuts text off at its rectangle, so a long right-aligned text may use
                // the empty cell to its left.
                if (c > 0 && place.previousEmpty && c - 1 < columns)
                    textRect.left -= m_columnWidths[size_t(c - 1)];
            }
            dc->SetTextColor(style.hasColor ? style.color : m_textColor);
            const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                                (align == 2   ? DT_RIGHT
                                 : align == 1 ? DT_CENTER
                                              : DT_LEFT);
            CString shown(style.text.c_str());
            dc->DrawText(shown, &textRect, format);
        }
        dc->SelectObject(old);
    });
}

void CReportCtrl::UpdateScrollBars() {
    if (!m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(kScrollInset, kScrollInset);
    if (m_rowHeights.empty() && !m_rows.empty())
        Layout(m_columnWidths, m_rowHeights, r.Width() - kLayoutSlack, 0);
    const int h = m_normalRowHeight > 0 ? m_normalRowHeight : 1;
    const long long rows = (long long)m_rows.size();
    // Treats all rows as normally high, so headings and gaps make it an estimate. For 50 rows of
    // 20 in a height of 400 it is (1000 + 20 - 400 - 1) / 20 = 30, and ScrollRows then moves the
    // first row between 0 and 29.
    m_vertRange = int(std::max<long long>(0, (h * rows + h + r.top - r.bottom - 1) / h));
    if (m_firstRow >= m_vertRange) m_firstRow = 0;
    m_horzRange = m_horzScroll ? std::max(0, m_totalWidth + int(r.left) - int(r.right)) : 0;
    if (m_horzOffset >= m_horzRange) m_horzOffset = 0;
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_POS, 0, m_vertRange, 0, m_firstRow, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &v, TRUE);
    SCROLLINFO hz{sizeof hz, SIF_RANGE | SIF_POS, 0, m_horzRange, 0, m_horzOffset, 0};
    ::SetScrollInfo(m_hWnd, SB_HORZ, &hz, TRUE);
}

void CReportCtrl::ScrollRows(int delta) {
    // Besides saving work, this keeps the upper bound for std::clamp from falling below the lower
    // one, which is not allowed. ScrollHorizontal does the same.
    if (m_vertRange <= 0) return;
    const int row = std::clamp(m_firstRow + delta, 0, m_vertRange - 1);
    if (row == m_firstRow) return;
    m_firstRow = row;
    if (!m_hWnd) return;
    ::SetScrollPos(m_hWnd, SB_VERT, m_firstRow, TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CReportCtrl::ScrollHorizontal(int delta) {
    if (m_horzRange <= 0) return;
    const int offset = std::clamp(m_horzOffset + delta, 0, m_horzRange - 1);
    if (offset == m_horzOffset) return;
    m_horzOffset = offset;
    if (!m_hWnd) return;
    ::SetScrollPos(m_hWnd, SB_HORZ, m_horzOffset, TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int CReportCtrl::HitTestRow(int x, int y) {
    if (!m_hWnd) return -1;
    CRect r;
    GetClientRect(&r);
    // Uses the margins Paint uses, so that the rows tested are where the rows were drawn.
    r.DeflateRect(m_marginX, m_marginY);
    if (x < r.left || x >= r.right) return -1;
    int top = r.top;
    for (int row = m_firstRow; row < int(m_rowHeights.size()); ++row) {
        const int bottom = top + m_rowHeights[size_t(row)];
        // The lower edge counts for the upper row: with rows of 20 from 10 on, y = 30 still hits
        // the first. A row that is not selectable gives -1, just like a click beside the rows.
        if (y >= top && y <= bottom)
            return size_t(row) < m_selectable.size() && m_selectable[size_t(row)] ? row : -1;
        if (top > y) break;
        top = bottom;
    }
    return -1;
}

bool CReportCtrl::IsRowVisible(int row) {
    if (row < m_firstRow) return false;
    // Nothing can be measured without heights or a window; answering true ends the scrolling loop
    // of SelectNextRow at once.
    if (m_rowHeights.empty() || !m_hWnd) return true;
    CRect r;
    GetClientRect(&r);
    int bottom = 0;
    for (int i = m_firstRow; i <= row && i < int(m_rowHeights.size()); ++i) bottom += m_rowHeights[size_t(i)];
    // Only a row that fits completely counts as visible.
    return bottom <= r.Height();
}

void CReportCtrl::SelectPreviousRow() {
    // With nothing selected the loop does not run. Then, and when no selectable row lies above,
    // the view scrolls up by one row, so headings at the top can still be reached.
    for (int row = m_selectedRow - 1; row >= 0; --row) {
        if (size_t(row) >= m_selectable.size() || !m_selectable[size_t(row)]) continue;
        m_selectedRow = row;
        if (row < m_firstRow) m_firstRow = row;
        if (m_hWnd) {
            ::SetScrollPos(m_hWnd, SB_VERT, m_firstRow, TRUE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        return;
    }
    ScrollRows(-1);
}

void CReportCtrl::SelectNextRow() {
    const int rows = int(m_rows.size());
    // Starts at row 0 when nothing is selected. The view then moves down row by row until the
    // found row fits or the scroll range ends.
    for (int row = std::max(-1, m_selectedRow) + 1; row < rows; ++row) {
        if (size_t(row) >= m_selectable.size() || !m_selectable[size_t(row)]) continue;
        m_selectedRow = row;
        while (!IsRowVisible(row) && m_firstRow < m_vertRange - 1) ++m_firstRow;
        if (m_hWnd) {
            ::SetScrollPos(m_hWnd, SB_VERT, m_firstRow, TRUE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        return;
    }
    ScrollRows(1);
}

int CReportCtrl::Print(CPrintDocument* doc, int landscape, int left, int top, int right, int bottom) {
    if (!doc) return 1;
    const int pageW = landscape ? kA4Height : kA4Width, pageH = landscape ? kA4Width : kA4Height;
    doc->m_pageRect = RECT{0, 0, pageW, pageH};
    // Margins arrive in millimetres and the page is measured in tenths, hence the factor 10.
    const RECT text{left * 10, top * 10, pageW - right * 10, pageH - bottom * 10};
    const int width = text.right - text.left;
    m_printDoc = doc;
    doc->m_fontFace = GetUiFontName();
    std::vector<int> widths, heights;
    m_printFontSize = m_fontSize;
    Layout(widths, heights, width, 1);
    // The font gets smaller only when shrinking the columns was not enough. From 95 it goes over
    // 85 and 75 to 70, where it stops even if the columns are still too wide.
    while (m_printFontSize > kMinPrintSize && Sum(widths) > width) {
        m_printFontSize = std::max(kMinPrintSize, m_printFontSize - 10);
        Layout(widths, heights, width, 1);
    }
    const int total = Sum(widths);
    int y = text.top;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const int h = heights[size_t(r)];
        // A row is never split: at y = 2750, a row of 40 moves to the next page if the text ends
        // at 2770. A row higher than a page is printed from the top as it is; without the second
        // condition it would leave an empty page before it.
        if (y + h > text.bottom && y > text.top) {
            doc->NewElement()->m_kind = kPrintPageBreak;
            y = text.top;
        }
        PrintRow(r, doc, widths, RECT{text.left, y, text.left + total, y + h});
        y += h;
    }
    // The document belongs to the caller, so the pointer must not outlast this call.
    m_printDoc = nullptr;
    return 1;
}

void CReportCtrl::PrintRow(int row, CPrintDocument* doc, const std::vector<int>& widths,
                           const RECT& rowRect) {
    // Adds print elements where DrawRow paints. Icons, column colours and the fill tag have no
    // effect on paper.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].IsEmpty()) return;
    doc->m_fontFace = GetUiFontName();
    CSize avg;
    doc->GetAvgCharSize(avg, m_printFontSize / 10);
    const int columns = int(widths.size());
    WalkCells(View(m_rows[size_t(row)]), widths, rowRect, [&](const CellPlace& place) {
        const ReportCellStyle& style = place.style;
        const int c = place.column, align = place.align;
        const RECT& cell = place.rect;
        const int points = (m_printFontSize + (style.h1      ? kHeadingExtra
                                               : style.small ? -kSmallLess
                                                             : 0)) /
                           10;
        if (style.line || style.dotted) {
            CPrintElement* e = doc->NewElement();
            e->m_kind = kPrintLine;
            const int mid = (cell.top + cell.bottom) / 2;
            e->m_rect = RECT{cell.left + avg.cx / 2, mid, cell.right - avg.cx / 2, mid};
            e->m_color = kPrintRuleColor;
            e->m_penWidth = kPrintRuleWidth;
        } else if (style.prozent) {
            const int value = std::atoi(style.text.c_str());
            const int inner = std::max(0, int(cell.right - cell.left) - 2 * int(avg.cx));
            // Scaled by nearly the whole cell and then limited to the inner width: in a cell of
            // 300 with an average character of 20, 50 gives 145, while 100 gives 290 and is cut to
            // 260. Small values still get one character's width.
            const int width = std::min(
                inner,
                std::max(int(avg.cx), int((long long)std::abs(value) * (cell.right - cell.left - 10) / 100)));
            const int inset = avg.cy / 8;
            CPrintElement* e = doc->NewElement();
            e->m_kind = kPrintFramedFilledRect;
            e->m_rect =
                RECT{cell.left + avg.cx, cell.top + inset, cell.left + avg.cx + width, cell.bottom - inset};
            e->m_color = GetMarkerColor(value >= 0 ? 2 : 4);
            e->m_penWidth = 1;
        } else if (!style.text.empty()) {
            RECT textRect = cell;
            if (align == 2) {
                textRect.right -= avg.cx;
                if (c > 0 && place.previousEmpty && c - 1 < columns) textRect.left -= widths[size_t(c - 1)];
            }
            doc->m_textColor = style.hasColor ? style.color : m_textColor;
            const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                                (align == 2   ? DT_RIGHT
                                 : align == 1 ? DT_CENTER
                                              : DT_LEFT);
            doc->AddText(CString(style.text.c_str()), &textRect, format, std::max(1, points),
                         style.bold ? 1 : 0);
        }
    });
}

bool CReportCtrl::PostEnterCommand() {
    // The page hosting the control routes the command on, as it does for its lists.
    CWnd* parent = GetParent();
    if (!m_enterCommand || !parent) return false;
    // Posted, not sent, so the handling of the key is finished before the command runs.
    parent->PostMessage(WM_COMMAND, m_enterCommand, 0);
    return true;
}

BOOL CReportCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        switch (msg->wParam) {
        case VK_RETURN:
            // Return is used up only if a command was posted; otherwise it goes on to the normal
            // dialog handling.
            if (PostEnterCommand()) return TRUE;
            break;
        // The arrow keys are taken here, because a dialog would otherwise use them to move between
        // its controls.
        case VK_UP:
            SelectPreviousRow();
            return TRUE;
        case VK_DOWN:
            SelectNextRow();
            return TRUE;
        default:
            break;
        }
    }
    return CButton::PreTranslateMessage(msg);
}

void CReportCtrl::OnVScroll(int code, int thumb) {
    switch (code) {
    case SB_LINEUP:
        ScrollRows(-1);
        break;
    case SB_LINEDOWN:
        ScrollRows(1);
        break;
    case SB_PAGEUP:
        ScrollRows(-3);
        break;
    case SB_PAGEDOWN:
        ScrollRows(3);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb gives an absolute row; as a difference it passes through the same limits as
        // the other moves.
        ScrollRows(thumb - m_firstRow);
        break;
    default:
        break;
    }
}

void CReportCtrl::OnHScroll(int code, int thumb) {
    switch (code) {
    case SB_LINELEFT:
        ScrollHorizontal(-10);
        break;
    case SB_LINERIGHT:
        ScrollHorizontal(10);
        break;
    case SB_PAGELEFT:
        ScrollHorizontal(-30);
        break;
    case SB_PAGERIGHT:
        ScrollHorizontal(30);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollHorizontal(std::min(thumb, m_horzRange - 1) - m_horzOffset);
        break;
    default:
        break;
    }
}

void CReportCtrl::OnClick(POINT pt, bool right) {
    // A right click selects as well, so the menu opens with the row under the pointer selected. A
    // click on no selectable row clears the selection.
    const int hit = HitTestRow(pt.x, pt.y);
    if (hit != m_selectedRow) {
        m_selectedRow = hit;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (!right || !m_contextMenuId) return;
    ListContextMenu menu;
    menu.menuId = m_contextMenuId;
    menu.owner = GetParent();
    menu.commandTarget = GetParent();
    menu.frameMenu = m_pageMenu != 0;
    POINT screen = pt;
    ClientToScreen(&screen);
    TrackListContextMenu(menu, screen);
}

LRESULT CReportCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased, because Paint fills the whole client area itself and
        // erasing before that would flicker.
        return 1;
    case WM_SIZE:
        // Only marks the layout as stale; the next Paint works it out for the new width.
        m_rowHeights.clear();
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (m_vertRange > 0) {
            // Turning the wheel away from the user gives a positive delta, hence the minus: 120
            // moves one row up. Smaller steps divide to 0 and do not scroll.
            ScrollRows(-GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // The keys are handled only while this window has the focus. The click is not passed on to
        // CButton, so the control does not act as a push button.
        SetFocus();
        OnClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_RBUTTONDOWN);
        return 0;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
