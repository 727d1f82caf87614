// Makes the program's manual and update notes at build time:
//   makemanual <manual source> <update notes> <output folder> [<more update notes>...]
// writes "manual_de.pdf" (through the program's own print document and PDF writer, with one
// bookmark per chapter and section) and each update notes file under its own name
// ("update_de.txt", "update_nl.txt" ...; the notes as UTF-8 with a byte-order mark, which the
// program's text reader turns into its code page).
//
// The manual source is UTF-8 text, one block per line group:
//   % Title              the title page's heading (a second "%" line: its subtitle)
//   # Chapter            starts a new page; numbered 1, 2, ...
//   ## Section           numbered 1.1, 1.2, ...
//   - item               a list item (following indented lines continue it)
//   > text               a hint in a shaded box
//   ![Caption](file.png) a picture from the source's folder, as wide as the text, captioned
//   blank line           ends a paragraph; other lines are paragraph text, joined
// Rules:
// 1. Lines are broken at spaces by the print table's widths, which are never narrower than the
//    face the PDF shows, so a line never runs past the margin.
// 2. Every page but the title page carries the running head and "Seite n" at its foot.
// 3. A heading never stands alone at a page's foot: it moves to the next page with the first
//    lines of what follows it.
// 4. The contents on the title page list every chapter and section with its page; the page
//    count of the contents is known before the chapters are laid out, so the numbers hold.
#include "documents/pdfdocwriter.h"
#include "platform/sys/codepage.h"
#include "ui/measuretext.h"
#include "ui/printdocument.h"
#include "ui/printimage.h"

#include "platform/gdiplus/gdiplus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLeft = 200, kRight = 1900, kTop = 230, kBottom = 2720; // tenths of a millimetre
constexpr int kBodySize = 10, kSectionSize = 13, kChapterSize = 18, kTitleSize = 26;
constexpr COLORREF kAccent = 0x8C6450; // the program's blue-grey of the page tabs
constexpr COLORREF kTextColor = 0x1E1E1E;
constexpr COLORREF kHintFill = 0xF5EEE8;
constexpr COLORREF kRuleColor = 0xA0A0A0;
const char* const kFace = "Arial";
const char* const kRunningHead = "Zulauf 3 \x96 Handbuch";

enum class Kind { Title, Subtitle, Chapter, Section, Paragraph, Item, Hint, Picture };

struct Block {
    Kind kind;
    std::string text;    // 1252
    std::string caption; // pictures
    std::string number;  // "3" or "3.2" for headings
};

std::string ToAnsi(const std::string& utf8) {
    return cp1252::FromUtf8(utf8);
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::vector<Block> Parse(std::istream& in, const fs::path& folder) {
    std::vector<Block> blocks;
    std::string line;
    int chapter = 0, section = 0;
    bool open = false; // the last block takes continuation lines
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = Trim(line);
        if (t.empty()) {
            open = false;
            continue;
        }
        if (StartsWith(t, "% ")) {
            const bool first = blocks.empty() || blocks.back().kind != Kind::Title;
            blocks.push_back({first ? Kind::Title : Kind::Subtitle, ToAnsi(t.substr(2)), "", ""});
            open = false;
        } else if (StartsWith(t, "## ")) {
            blocks.push_back({Kind::Section, ToAnsi(t.substr(3)), "",
                              std::to_string(chapter) + "." + std::to_string(++section)});
            open = false;
        } else if (StartsWith(t, "# ")) {
            section = 0;
            blocks.push_back({Kind::Chapter, ToAnsi(t.substr(2)), "", std::to_string(++chapter)});
            open = false;
        } else if (StartsWith(t, "![")) {
            const size_t close = t.find("](");
            const size_t end = t.rfind(')');
            if (close == std::string::npos || end == std::string::npos || end < close) {
                std::fprintf(stderr, "makemanual: bad picture line: %s\n", t.c_str());
                continue;
            }
            blocks.push_back({Kind::Picture, (folder / t.substr(close + 2, end - close - 2)).string(),
                              ToAnsi(t.substr(2, close - 2)), ""});
            open = false;
        } else if (StartsWith(t, "- ")) {
            blocks.push_back({Kind::Item, ToAnsi(t.substr(2)), "", ""});
            open = true;
        } else if (StartsWith(t, "> ")) {
            if (open && blocks.back().kind == Kind::Hint)
                blocks.back().text += " " + ToAnsi(t.substr(2));
            else
                blocks.push_back({Kind::Hint, ToAnsi(t.substr(2)), "", ""});
            open = true;
        } else if (open && (blocks.back().kind == Kind::Paragraph || blocks.back().kind == Kind::Item)) {
            blocks.back().text += " " + ToAnsi(t);
        } else {
            blocks.push_back({Kind::Paragraph, ToAnsi(t), "", ""});
            open = true;
        }
    }
    return blocks;
}

int TextWidth(const std::string& text, int size) {
    CSize s;
    MeasureTextTableMm(s, size, text.c_str());
    return s.cx;
}

int LineHeight(int size) {
    CSize s;
    MeasureTextTableMm(s, size, "X");
    return s.cy;
}

// Rule 1: the text in lines no wider than `width`.
std::vector<std::string> Wrap(const std::string& text, int width, int size) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(candidate, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct Entry {
    std::string title; // "3.2 Title"
    bool chapter;
    int page;
};

class Writer {
public:
    explicit Writer(CPrintDocument& doc) : m_doc(doc) {}

    void Text(const std::string& text, int x, int y, int right, int size, bool bold, COLORREF color,
              UINT align = DT_LEFT) {
        m_doc.m_textColor = color;
        const RECT r{x, y, right, y + LineHeight(size)};
        m_doc.AddText(text.c_str(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align, size, bold);
    }
    void Fill(const RECT& r, COLORREF color) {
        CPrintElement* e = m_doc.NewElement();
        e->m_kind = kPrintFilledRect;
        e->m_rect = r;
        e->m_color = color;
    }
    void Line(int x1, int y, int x2, COLORREF color) {
        CPrintElement* e = m_doc.NewElement();
        e->m_kind = kPrintLine;
        e->m_rect = RECT{x1, y, x2, y};
        e->m_color = color;
        e->m_penWidth = 3;
    }
    // Rule 2.
    void NewPage() {
        m_doc.NewElement()->m_kind = kPrintPageBreak;
        ++m_page;
        m_y = kTop;
        Text(kRunningHead, kLeft, kTop - 110, kRight, 8, false, kRuleColor);
        Line(kLeft, kTop - 45, kRight, kRuleColor);
        Text("Seite " + std::to_string(m_page), kLeft, kBottom + 60, kRight, 8, false, kRuleColor, DT_RIGHT);
    }
    // Starts a new page unless `height` still fits below the current line.
    void Need(int height) {
        if (m_y + height > kBottom) NewPage();
    }
    int Page() const { return m_page; }
    int& Y() { return m_y; }
    CPrintDocument& Doc() { return m_doc; }

private:
    CPrintDocument& m_doc;
    int m_page = 1;
    int m_y = kTop;
};

// The room the first lines after a heading need (rule 3).
int LeadHeight(const std::vector<Block>& blocks, size_t next) {
    if (next >= blocks.size()) return 0;
    const Block& b = blocks[next];
    if (b.kind == Kind::Picture) return 600;
    if (b.kind == Kind::Chapter || b.kind == Kind::Section) return 0;
    return 3 * LineHeight(kBodySize);
}

void Paragraph(Writer& w, const std::string& text, int indent, const char* bullet) {
    const int lh = LineHeight(kBodySize) * 115 / 100;
    const std::vector<std::string> lines = Wrap(text, kRight - kLeft - indent, kBodySize);
    for (size_t i = 0; i < lines.size(); ++i) {
        w.Need(lh);
        if (i == 0 && bullet)
            w.Text(bullet, kLeft + indent - 45, w.Y(), kLeft + indent, kBodySize, false, kAccent);
        w.Text(lines[i], kLeft + indent, w.Y(), kRight, kBodySize, false, kTextColor);
        w.Y() += lh;
    }
    w.Y() += lh * 45 / 100;
}

bool Picture(Writer& w, const Block& b) {
    CPrintDocument& doc = w.Doc();
    const int id = doc.AddImageFile(b.text.c_str());
    CPrintImage* image = id ? doc.FindImage(id) : nullptr;
    if (!image || !image->GetBitmap()) {
        std::fprintf(stderr, "makemanual: cannot read the picture %s\n", b.text.c_str());
        return false;
    }
    const int pw = int(image->GetBitmap()->GetWidth()), ph = int(image->GetBitmap()->GetHeight());
    int width = kRight - kLeft;
    int height = pw > 0 ? int(int64_t(width) * ph / pw) : 0;
    const int most = (kBottom - kTop) * 55 / 100;
    if (height > most) {
        width = int(int64_t(width) * most / height);
        height = most;
    }
    const int caption = LineHeight(9) * 2;
    w.Need(height + caption);
    const int x = kLeft + (kRight - kLeft - width) / 2;
    const RECT r{x, w.Y(), x + width, w.Y() + height};
    doc.AddImage(id, &r);
    CPrintElement* frame = doc.NewElement();
    frame->m_kind = kPrintFrame;
    frame->m_rect = r;
    frame->m_color = kRuleColor;
    w.Y() += height + 25;
    w.Text(b.caption, kLeft, w.Y(), kRight, 9, false, 0x505050, DT_CENTER);
    w.Y() += caption;
    return true;
}

void Hint(Writer& w, const std::string& text) {
    const int lh = LineHeight(kBodySize) * 115 / 100;
    const std::vector<std::string> lines = Wrap(text, kRight - kLeft - 160, kBodySize);
    const int height = int(lines.size()) * lh + 60;
    w.Need(height);
    w.Fill(RECT{kLeft, w.Y(), kRight, w.Y() + height}, kHintFill);
    w.Fill(RECT{kLeft, w.Y(), kLeft + 25, w.Y() + height}, kAccent);
    int y = w.Y() + 30;
    for (const std::string& line : lines) {
        w.Text(line, kLeft + 90, y, kRight - 40, kBodySize, false, kTextColor);
        y += lh;
    }
    w.Y() += height + lh / 2;
}

// Lays the chapters out from page `firstPage` on; the entries get their pages.
bool LayOutBody(Writer& w, const std::vector<Block>& blocks, std::vector<Entry>& entries) {
    entries.clear();
    bool ok = true;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        switch (b.kind) {
        case Kind::Title:
        case Kind::Subtitle:
            break;
        case Kind::Chapter: {
            w.NewPage();
            const std::string title = b.number + " " + b.text;
            entries.push_back({title, true, w.Page()});
            w.Text(title, kLeft, w.Y(), kRight, kChapterSize, true, kAccent);
            w.Y() += LineHeight(kChapterSize) + 40;
            w.Line(kLeft, w.Y(), kRight, kAccent);
            w.Y() += 90;
            break;
        }
        case Kind::Section: {
            const int h = LineHeight(kSectionSize) + 40;
            w.Y() += 50;
            w.Need(h + LeadHeight(blocks, i + 1));
            const std::string title = b.number + " " + b.text;
            entries.push_back({title, false, w.Page()});
            w.Text(title, kLeft, w.Y(), kRight, kSectionSize, true, kAccent);
            w.Y() += h;
            break;
        }
        case Kind::Paragraph:
            Paragraph(w, b.text, 0, nullptr);
            break;
        case Kind::Item:
            Paragraph(w, b.text, 80, "\x95");
            w.Y() -= LineHeight(kBodySize) * 30 / 100;
            break;
        case Kind::Hint:
            Hint(w, b.text);
            break;
        case Kind::Picture:
            ok = Picture(w, b) && ok;
            break;
        }
    }
    return ok;
}

constexpr int kContentsLine = 62; // the contents' line pitch

// Page 1: the title and as much of the contents as fits; the rest on the pages after it.
int ContentsPages(size_t entries) {
    const int first = (kBottom - 900) / kContentsLine;
    const int more = (kBottom - kTop - 150) / kContentsLine;
    if (int(entries) <= first) return 1;
    return 1 + int((int(entries) - first + more - 1) / more);
}

void LayOutContents(Writer& w, const std::vector<Block>& blocks, const std::vector<Entry>& entries) {
    std::string title, subtitle;
    for (const Block& b : blocks) {
        if (b.kind == Kind::Title) title = b.text;
        if (b.kind == Kind::Subtitle) subtitle = b.text;
    }
    w.Fill(RECT{0, 0, kA4Width, 620}, kAccent);
    w.Text(title, kLeft, 240, kRight, kTitleSize, true, 0xFFFFFF);
    w.Text(subtitle, kLeft, 420, kRight, 12, false, 0xFFFFFF);
    int y = 760;
    w.Text("Inhalt", kLeft, y, kRight, kSectionSize, true, kAccent);
    y += 140;
    for (const Entry& e : entries) {
        if (y + kContentsLine > kBottom) {
            w.NewPage();
            y = kTop + 50;
        }
        const int indent = e.chapter ? 0 : 80;
        w.Text(e.title, kLeft + indent, y, kRight - 150, e.chapter ? 10 : 9, e.chapter, kTextColor);
        w.Text(std::to_string(e.page), kRight - 150, y, kRight, e.chapter ? 10 : 9, e.chapter, kTextColor,
               DT_RIGHT);
        // Each line leads to its page in viewers that follow links.
        w.Doc().GetElement(w.Doc().GetElementCount() - 2)->m_linkPage = e.page;
        w.Doc().GetElement(w.Doc().GetElementCount() - 1)->m_linkPage = e.page;
        y += kContentsLine;
    }
}

bool WriteNotes(const fs::path& source, const fs::path& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "\xEF\xBB\xBF" << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: makemanual <manual source> <update notes> <output folder> "
                             "[<more update notes>...]\n");
        return 2;
    }
    const fs::path source = argv[1], notes = argv[2], out = argv[3];
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "makemanual: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<Block> blocks = Parse(in, source.parent_path());
    std::error_code ec;
    fs::create_directories(out, ec);

    // A first layout gives the pages of every heading after the contents (rule 4).
    std::vector<Entry> entries;
    {
        CPrintDocument probe;
        probe.m_fontFace = kFace;
        Writer w(probe);
        LayOutBody(w, blocks, entries);
    }
    const int contentsPages = ContentsPages(entries.size());
    for (Entry& e : entries) e.page += contentsPages - 1;

    CPrintDocument doc;
    doc.m_fontFace = kFace;
    Writer w(doc);
    LayOutContents(w, blocks, entries);
    std::vector<Entry> laid;
    // The body's pages follow the contents: the writer counts on from the contents' last page.
    if (!LayOutBody(w, blocks, laid)) return 1;
    for (size_t i = 0; i < laid.size(); ++i) {
        if (i >= entries.size() || laid[i].page != entries[i].page) {
            std::fprintf(stderr, "makemanual: the contents do not match the pages\n");
            return 1;
        }
        doc.m_bookmarkTitles.Add(laid[i].title.c_str());
        doc.m_bookmarkPages.push_back(UINT(laid[i].page));
    }
    CPdfDocWriter writer;
    const fs::path pdf = out / "manual_de.pdf";
    if (!doc.RenderPdf(writer, 0, 1) || !writer.SaveToFile(pdf.string().c_str())) {
        std::fprintf(stderr, "makemanual: cannot write %s\n", pdf.string().c_str());
        return 1;
    }
    std::vector<fs::path> allNotes{notes};
    for (int i = 4; i < argc; ++i) allNotes.emplace_back(argv[i]);
    for (const fs::path& file : allNotes) {
        if (!WriteNotes(file, out / file.filename())) {
            std::fprintf(stderr, "makemanual: cannot write the update notes from %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("makemanual: %d pages, %zu bookmarks\n", writer.GetPageCount(), laid.size());
    return 0;
}
