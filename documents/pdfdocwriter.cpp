/*
 * Turns the page contents, links, image files and bookmarks collected by the drawing calls into
 * one PDF held in memory. FinishPage moves the current page into the page list, Build lays out the
 * whole file through PdfAssembler, and SaveToFile writes the result, so the calls must come in
 * that order after BeginDocument. Build works out the object numbers before it writes anything,
 * because early objects refer to later ones. The assembler records only offsets, not numbers, so
 * objects must be written in ascending order without gaps.
 */
#include "documents/pdfdocwriter.h"

#include "documents/pdfnumbers.h"
#include "ui/htmlmessagebox.h"
#include "core/markupescape.h"
#include "core/translationtable.h"

#include "platform/pdf/flate.h"
#include "platform/pdf/fontsubset.h"
#include "platform/pdf/jpegheader.h"
#include "platform/pdf/rasterimage.h"
#include "platform/sys/codepage.h"
#include "platform/sys/wholefilewrite.h"

#include <memory>

namespace {

constexpr UINT kImageUnreadableText = 29620, kFontMissingText = 29619; // string table

// Streams that are not left as text are compressed, then kept 7-bit clean.
constexpr const char* kCompressedFilter = "[/ASCII85Decode /FlateDecode]";

// Replaces target instead of appending, because Ascii85Encode clears it first; Build relies on
// this to reuse one buffer for all page contents. The filter constant names the filters in
// decoding order, base-85 first, which is the reverse of the order of the two steps here.
void CompressedAscii85(std::string& target, const std::string& bytes) {
    const std::string packed = pdf::FlateCompress(bytes);
    Ascii85Encode(target, reinterpret_cast<const unsigned char*>(packed.data()), packed.size());
}

// How an image file goes into the file, decided before the resources are written.
struct ImagePlan {
    std::string jpeg; // the file's bytes when they go in unchanged
    pdf::JpegHeader header;
    // Null when the JPEG bytes go in unchanged; PdfAssembler::Image chooses between the two forms
    // by this pointer alone.
    std::unique_ptr<pdf::RasterImage> raster;
};

// Returns false when the file cannot be opened or reading throws. An empty file is a success with
// empty bytes.
bool ReadWholeFile(const CString& path, std::string& bytes) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    try {
        const ULONGLONG size = file.GetLength();
        bytes.resize(size_t(size));
        size_t done = 0;
        // Reads at most 1 MiB per call, and a short read just continues the loop. A read of 0
        // bytes ends it, so a file that became shorter after GetLength does not loop forever.
        while (done < bytes.size()) {
            const UINT n =
                file.Read(bytes.data() + done, UINT(std::min<size_t>(bytes.size() - done, 1 << 20)));
            if (n == 0) break;
            done += n;
        }
        // Cuts off the zero bytes left by the first resize when fewer bytes arrived than the
        // length promised.
        bytes.resize(done);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and the handler that catches one has to delete
        // it.
        e->Delete();
        return false;
    }
    return true;
}

// Tries the JPEG header first, so that a usable JPEG is neither decoded nor compressed again. Any
// other file, including a JPEG whose header is not usable, is loaded by RasterImage from its path,
// and its result decides success.
bool PlanImage(const CString& path, ImagePlan& plan) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    plan.header = pdf::ReadJpegHeader(bytes);
    if (plan.header.usable) {
        plan.jpeg = std::move(bytes);
        return true;
    }
    plan.raster = std::make_unique<pdf::RasterImage>();
    return plan.raster->Load(std::string(path));
}

void ReportUnreadableImage(const CString& path) {
    // The path is escaped because the message text is HTML, where a character such as "&" in a
    // file name would otherwise be read as markup.
    HtmlMessageBox(FormatTextOr(kImageUnreadableText, "Die Grafikdatei:<br>%s<br>konnte nicht geladen werden",
                                LPCSTR(EscapeMarkup(path))));
}

void ReportMissingFont() {
    HtmlMessageBox(FormatTextOr(
        kFontMissingText, "Die Schrift f\xFCr die PDF/A-Datei (Liberation Sans) ist nicht installiert."));
}

// Gives the body of an indexed colour space object: one group of six hex digits per colour, taken
// from the low 24 bits, high digit first. An entry 0x00FF8000 becomes "FF8000". The blanks between
// groups are ignored inside a PDF hex string. The fixed 255 is the highest index, so the palette
// has to supply 256 colours.
std::string PaletteText(const std::vector<uint32_t>& palette) {
    std::string text = "[ /Indexed /DeviceRGB 255 <";
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < palette.size(); ++i) {
        if (i) text += ' ';
        for (int shift = 20; shift >= 0; shift -= 4) text += kHex[(palette[i] >> shift) & 0xF];
    }
    return text + ">]";
}

} // namespace

void Ascii85Encode(std::string& target, const unsigned char* bytes, size_t count) {
    target.clear();
    // Five characters for each full group of four, plus room for a partial group of up to four
    // characters and the end marker.
    target.reserve(count / 4 * 5 + 7);
    for (size_t i = 0; i < count; i += 4) {
        const size_t k = std::min<size_t>(4, count - i);
        uint32_t value = 0;
        // Builds the group with its first byte highest and fills missing bytes of the last group
        // with zeros.
        for (size_t j = 0; j < 4; ++j) value = value << 8 | (j < k ? bytes[i + j] : 0u);
        // The short form "z" stands for four zero bytes, so it may be used for a full group only.
        // A single zero byte left at the end is written as "!!" instead; "z" would decode to four
        // bytes.
        if (k == 4 && value == 0) {
            target += 'z';
            continue;
        }
        char digits[5];
        // The digits come out lowest first, so the array is filled from the back. "!" (33) is
        // digit 0 and "u" is digit 84.
        for (int d = 4; d >= 0; --d) {
            digits[d] = char(value % 85 + 33);
            value /= 85;
        }
        // A partial group of k bytes is written as k + 1 characters, from which the decoder learns
        // how many bytes to keep: one byte gives two characters, three bytes give four.
        target.append(digits, k + 1);
    }
    target += "~>";
}

// Drops everything collected for an earlier document, including its bookmarks and image numbers,
// so AddOutlines and AddImageFile belong after this call. The public switches m_clipText,
// m_ascii85 and m_embedFonts keep their values.
int CPdfDocWriter::BeginDocument(int width, int height) {
    m_output.clear();
    m_pages.clear();
    m_pageContent.clear();
    m_pageLinks.clear();
    m_links.clear();
    m_usedCodes[0].clear();
    m_usedCodes[1].clear();
    m_imageFiles.RemoveAll();
    m_outlineTitles.RemoveAll();
    m_outlinePages.clear();
    m_pageWidth = width;
    m_pageHeight = height;
    m_fontIndex = 0;
    m_fontSize = 10;
    m_textColor = 0;
    return 1;
}

// Must be called for the last page as well, since Build looks only at m_pages and not at
// m_pageContent. Calling it twice in a row adds no second page.
void CPdfDocWriter::FinishPage() {
    if (m_pageContent.empty()) return;
    m_pages.push_back(std::move(m_pageContent));
    // Pushed together with the page, so that m_links[i] belongs to m_pages[i]; Build numbers the
    // annotations by this pairing.
    m_links.push_back(std::move(m_pageLinks));
    // A moved-from string has no guaranteed content, so it is cleared before the next page starts
    // appending to it.
    m_pageContent.clear();
    m_pageLinks.clear();
}

namespace {

// Writes the objects of one file and keeps the offset of every object line.
class PdfAssembler {
public:
    // Offsets are taken from the length of out, so it must be empty at the start and hold nothing
    // but this file. The reference is kept, so text that Build appends to the same string directly
    // is counted too.
    explicit PdfAssembler(std::string& out) : m_out(out) {}

    void Object(int number) {
        // The number itself is not stored: XrefAndTrailer takes the first offset as object 1, the
        // second as object 2, and so on. An object written out of order or left out would shift
        // the offsets of those after it.
        m_offsets.push_back(m_out.size());
        PdfAppendInt(m_out, number);
        m_out += " 0 obj\r\n";
    }
    // The dictionary text must run up to and including the "stream" line and already hold /Length.
    // Nothing is put between data and "endstream", so a line break wanted there has to be part of
    // data and left out of /Length, as the font programs do.
    void Stream(int number, const std::string& dictionary, const std::string& data) {
        Object(number);
        m_out += dictionary;
        m_out += data;
        m_out += "endstream\r\nendobj\r\n";
    }
    // The catalog, the outline root (its items are numbered from firstItem) and the page tree.
    void Head(int pages, int outlineItems, int firstItem);
    void OutlineItem(int number, int index, int count, const CString& title, int pageObject, int top);
    void Page(int index, int width, int height, int resources, int firstLink, int links);
    void Resources(int number, int images, int indexed);
    void Fonts(int resources);
    // The two fonts as embedded subsets: their dictionaries in the place of the standard
    // fonts, their descriptors and programs from number `extra` on (written after the images).
    void EmbeddedFontDicts(int resources, int extra, const pdf::EmbeddedFont (&fonts)[2]);
    void EmbeddedFontPrograms(int extra, const pdf::EmbeddedFont (&fonts)[2], bool ascii85);
    void Link(int number, int left, int bottom, int right, int top, const std::string& url);
    void Image(int number, int index, ImagePlan& plan, std::string& colorSpaceRef);
    void XrefAndTrailer();

private:
    std::string& m_out;
    std::vector<size_t> m_offsets;
};

// Refers to objects that do not exist yet, so the counts and firstItem must be final here. With
// firstItem 20 and 3 bookmarks the outline root names 20 as first and 22 as last.
void PdfAssembler::Head(int pages, int outlineItems, int firstItem) {
    m_out += "%PDF-1.4\r\n";
    Object(1);
    m_out += "<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n";
    if (outlineItems > 0) m_out += "/PageMode /UseOutlines\r\n";
    m_out += ">>\r\nendobj\r\n";
    Object(2);
    m_out += "<< /Type /Outlines\r\n";
    if (outlineItems > 0) {
        m_out += "/First ";
        PdfAppendInt(m_out, firstItem);
        m_out += " 0 R\r\n/Last ";
        PdfAppendInt(m_out, firstItem + outlineItems - 1);
        m_out += " 0 R\r\n";
    }
    m_out += "/Count ";
    PdfAppendInt(m_out, outlineItems);
    m_out += "\r\n>>\r\nendobj\r\n";
    Object(3);
    m_out += "<< /Type /Pages\r\n/Kids [";
    for (int i = 0; i < pages; ++i) {
        // Pages take the even numbers from 4 and their contents the odd number after each: three
        // pages are 4, 6 and 8. Page and Build use the same formula.
        PdfAppendInt(m_out, 4 + 2 * i);
        m_out += " 0 R\r\n";
    }
    m_out += "]\r\n/Count ";
    PdfAppendInt(m_out, pages);
    m_out += "\r\n>>\r\nendobj\r\n";
}

// All pages share the one resources object. The page's annotations are the consecutive numbers
// firstLink to firstLink + links - 1, which Build must later write in the same page order.
void PdfAssembler::Page(int index, int width, int height, int resources, int firstLink, int links) {
    Object(4 + 2 * index);
    m_out += "<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 ";
    PdfAppendInts(m_out, {width, height});
    m_out += "]\r\n/Contents ";
    PdfAppendInt(m_out, 5 + 2 * index);
    m_out += " 0 R\r\n/Resources ";
    PdfAppendInt(m_out, resources);
    m_out += " 0 R\r\n";
    if (links > 0) {
        m_out += "/Annots [";
        for (int k = 0; k < links; ++k) {
            if (k) m_out += ' ';
            PdfAppendInt(m_out, firstLink + k);
            m_out += " 0 R";
        }
        m_out += "]\r\n";
    }
    m_out += ">>\r\nendobj\r\n";
}

// A subset is named with six capitals of its own before the face's name.
std::string SubsetName(const pdf::EmbeddedFont& font) {
    // Hashes the font program and writes the hash as six base-26 digits, lowest first. The result
    // depends only on the font, so the font dictionary and the descriptor, which each call this
    // function, get the same name, as PDF requires.
    uint32_t hash = 2166136261u;
    for (unsigned char c : font.program) hash = (hash ^ c) * 16777619u;
    std::string name;
    for (int i = 0; i < 6; ++i, hash /= 26) name += char('A' + hash % 26);
    return name + '+' + font.postScriptName;
}

// Takes the same two object numbers as Fonts, so the resources need not know which kind of font is
// used. The width list is declared for codes 32 to 255, so font.widths must hold 224 entries, the
// first for the blank.
void PdfAssembler::EmbeddedFontDicts(int resources, int extra, const pdf::EmbeddedFont (&fonts)[2]) {
    for (int f = 0; f < 2; ++f) {
        const pdf::EmbeddedFont& font = fonts[f];
        const std::string name = SubsetName(font);
        Object(resources + 1 + f);
        m_out += "<< /Type /Font\r\n/Subtype /TrueType\r\n/Name /F";
        PdfAppendInt(m_out, f);
        m_out += "\r\n/BaseFont /" + name + "\r\n/FirstChar 32\r\n/LastChar 255\r\n/Widths [";
        for (size_t c = 0; c < font.widths.size(); ++c) {
            m_out += c % 16 == 0 ? "\r\n" : " ";
            PdfAppendInt(m_out, font.widths[c]);
        }
        m_out += "]\r\n/FontDescriptor ";
        PdfAppendInt(m_out, extra + 2 * f);
        m_out += " 0 R\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
    }
}

// Writes four objects in ascending order: descriptor and program of F0 at extra and extra + 1,
// those of F1 at extra + 2 and extra + 3. EmbeddedFontDicts has already referred to the
// descriptors by these numbers.
void PdfAssembler::EmbeddedFontPrograms(int extra, const pdf::EmbeddedFont (&fonts)[2], bool ascii85) {
    for (int f = 0; f < 2; ++f) {
        const pdf::EmbeddedFont& font = fonts[f];
        Object(extra + 2 * f);
        m_out += "<< /Type /FontDescriptor\r\n/FontName /" + SubsetName(font);
        m_out += "\r\n/Flags 32\r\n/FontBBox [";
        PdfAppendInts(m_out, {font.bbox[0], font.bbox[1], font.bbox[2], font.bbox[3]});
        m_out += "]\r\n/ItalicAngle 0\r\n/Ascent ";
        PdfAppendInt(m_out, font.ascent);
        m_out += "\r\n/Descent ";
        PdfAppendInt(m_out, font.descent);
        m_out += "\r\n/CapHeight ";
        PdfAppendInt(m_out, font.capHeight);
        m_out += "\r\n/StemV ";
        PdfAppendInt(m_out, font.stemV);
        m_out += "\r\n/FontFile2 ";
        PdfAppendInt(m_out, extra + 2 * f + 1);
        m_out += " 0 R\r\n>>\r\nendobj\r\n";
        std::string data;
        if (ascii85)
            CompressedAscii85(data, font.program);
        else
            data = pdf::FlateCompress(font.program);
        std::string dictionary = "<< /Length ";
        PdfAppendInt(dictionary, (long long)data.size());
        dictionary += "\r\n/Length1 ";
        // /Length1 is the size of the font program after decoding, while /Length counts the
        // encoded bytes in the file.
        PdfAppendInt(dictionary, (long long)font.program.size());
        dictionary += std::string("\r\n/Filter ") + (ascii85 ? kCompressedFilter : "/FlateDecode") +
                      " >>\r\nstream\r\n";
        Stream(extra + 2 * f + 1, dictionary, data + "\r\n");
    }
}

void PdfAssembler::Link(int number, int left, int bottom, int right, int top, const std::string& url) {
    Object(number);
    m_out += "<< /Type /Annot\r\n/Subtype /Link\r\n/Rect [";
    PdfAppendInts(m_out, {left, bottom, right, top});
    m_out += "]\r\n/Border [0 0 0]\r\n/F 4\r\n/A << /S /URI /URI (";
    for (char c : url) {
        // An unescaped parenthesis or backslash in the address could end or change the PDF string.
        if (c == '\\' || c == '(' || c == ')') m_out += '\\';
        m_out += c;
    }
    m_out += ") >>\r\n>>\r\nendobj\r\n";
}

// Numbers follow from the position: fonts at number + 1 and + 2, images from number + 3, palettes
// after the images. The image names count from 1, matching what AddImageFile returns and DrawImage
// writes. For number 8, "/F0" is object 9 and "/Im1" is object 11.
void PdfAssembler::Resources(int number, int images, int indexed) {
    Object(number);
    m_out += "<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n";
    for (int f = 0; f < 2; ++f) {
        m_out += "/F";
        PdfAppendInts(m_out, {f, number + 1 + f});
        m_out += " 0 R\r\n";
    }
    m_out += ">>\r\n";
    if (images > 0) {
        m_out += "/XObject <<\r\n";
        for (int j = 0; j < images; ++j) {
            m_out += "/Im";
            PdfAppendInts(m_out, {j + 1, number + 3 + j});
            m_out += " 0 R\r\n";
        }
        m_out += ">>\r\n";
    }
    if (indexed > 0) {
        m_out += "/ColorSpace <<\r\n";
        for (int k = 0; k < indexed; ++k) {
            const int space = number + 3 + images + k;
            m_out += "/Cs";
            PdfAppendInts(m_out, {space, space});
            m_out += " 0 R\r\n";
        }
        m_out += ">>\r\n";
    }
    m_out += ">>\r\nendobj\r\n";
}

void PdfAssembler::Fonts(int resources) {
    static const char* const kFonts[] = {"Helvetica", "Helvetica-Bold"};
    for (int f = 0; f < 2; ++f) {
        Object(resources + 1 + f);
        m_out += "<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F";
        PdfAppendInt(m_out, f);
        m_out += "\r\n/BaseFont /";
        m_out += kFonts[f];
        m_out += "\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
    }
}

// An image object; colorSpaceRef is the reference text of an indexed image's palette object.
void PdfAssembler::Image(int number, int index, ImagePlan& plan, std::string& colorSpaceRef) {
    // Uses up the plan: the JPEG bytes are moved out and the raster is freed, so each plan can be
    // written once. Build therefore fetches the palette before this call.
    std::string colorSpace, filter = kCompressedFilter, decode, data;
    int width = 0, height = 0;
    if (plan.raster) {
        const pdf::RasterImage& image = *plan.raster;
        width = image.Width();
        height = image.Height();
        std::string samples;
        // One byte per pixel for palette indexes, three for RGB: 100 x 50 pixels need 5000 or
        // 15000 bytes.
        samples.reserve(size_t(width) * size_t(height) * (image.IsIndexed() ? 1 : 3));
        for (int y = 0; y < height; ++y) image.AppendRow(y, samples);
        CompressedAscii85(data, samples);
        colorSpace = image.IsIndexed() ? colorSpaceRef : "/DeviceRGB";
    } else {
        width = plan.header.width;
        height = plan.header.height;
        data = std::move(plan.jpeg);
        filter = "/DCTDecode";
        const int n = plan.header.components;
        colorSpace = n == 1 ? "/DeviceGray" : n == 4 ? "/DeviceCMYK" : "/DeviceRGB";
        // Adobe's programs store CMYK JPEGs inverted and mark them with APP14.
        if (n == 4 && plan.header.adobe) decode = "/Decode [1 0 1 0 1 0 1 0]\r\n";
    }
    // The samples are already encoded in data, so the picture is released here instead of being
    // held until the whole file is built.
    plan.raster.reset();
    Object(number);
    m_out += "<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im";
    PdfAppendInt(m_out, index);
    m_out += "\r\n/Width ";
    PdfAppendInt(m_out, width);
    m_out += "\r\n/Height ";
    PdfAppendInt(m_out, height);
    m_out += "\r\n/ColorSpace " + colorSpace + "\r\n" + decode + "/BitsPerComponent 8\r\n/Filter " + filter +
             "\r\n/Length ";
    // Counts data alone; the CR LF written before "endstream" is not part of it.
    PdfAppendInt(m_out, (long long)data.size());
    m_out += "\r\n>>\r\nstream\r\n";
    m_out += data;
    m_out += "\r\nendstream\r\nendobj\r\n";
}

// One bookmark of the flat outline: its neighbours are the numbers beside it.
void PdfAssembler::OutlineItem(int number, int index, int count, const CString& title, int pageObject,
                               int top) {
    static const char kHex[] = "0123456789ABCDEF";
    Object(number);
    // FEFF marks the title as UTF-16 with the high byte first. Each unit becomes four hex digits,
    // so "ä" is 00E4, and no escaping is needed.
    m_out += "<< /Title <FEFF";
    for (char16_t c : cp1252::ToUtf16(std::string_view(title.GetString(), size_t(title.GetLength()))))
        for (int shift = 12; shift >= 0; shift -= 4) m_out += kHex[(c >> shift) & 0xF];
    m_out += ">\r\n/Parent 2 0 R\r\n";
    // The first item has no /Prev and the last no /Next. Using number - 1 and number + 1 works
    // only because Build gives the items consecutive numbers.
    if (index > 0) {
        m_out += "/Prev ";
        PdfAppendInt(m_out, number - 1);
        m_out += " 0 R\r\n";
    }
    if (index + 1 < count) {
        m_out += "/Next ";
        PdfAppendInt(m_out, number + 1);
        m_out += " 0 R\r\n";
    }
    m_out += "/Dest [";
    PdfAppendInt(m_out, pageObject);
    // The target is the left edge at height top in PDF coordinates, where the page height is the
    // upper edge; the final 0 leaves the reader's zoom as it is.
    m_out += " 0 R /XYZ 0 ";
    PdfAppendInt(m_out, top);
    m_out += " 0]\r\n>>\r\nendobj\r\n";
}

void PdfAssembler::XrefAndTrailer() {
    const size_t xref = m_out.size();
    // One more than the objects written, because the table starts with the free entry for object
    // 0.
    const long long size = (long long)m_offsets.size() + 1;
    m_out += "xref\r\n0 ";
    PdfAppendInt(m_out, size);
    m_out += "\r\n0000000000 65535 f\r\n";
    for (size_t offset : m_offsets) {
        std::string digits;
        PdfAppendInt(digits, (long long)offset);
        // Each entry must be exactly 20 bytes, including CR LF, since readers find entries by
        // multiplication. Offset 1234 becomes "0000001234 00000 n".
        m_out += std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits + " 00000 n\r\n";
    }
    m_out += "trailer\r\n<< /Size ";
    PdfAppendInt(m_out, size);
    m_out += "\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n";
    PdfAppendInt(m_out, (long long)xref);
    m_out += "\r\n%%EOF\r\n";
}

// Reads every image file first: the resources name the palette objects before any image is
// written. False (after the message) when a file cannot be read.
bool PlanImages(const CStringArray& files, std::vector<ImagePlan>& plans, int& indexed) {
    plans.clear();
    plans.resize(size_t(files.GetSize()));
    // Counts the pictures that need a palette object. Build needs this number to place everything
    // that comes after the palettes.
    indexed = 0;
    for (int j = 0; j < files.GetSize(); ++j) {
        if (!PlanImage(files[j], plans[size_t(j)])) {
            ReportUnreadableImage(files[j]);
            return false;
        }
        if (plans[size_t(j)].raster && plans[size_t(j)].raster->IsIndexed()) ++indexed;
    }
    return true;
}

} // namespace

// Both failures, an unreadable image and a missing font, return before the first byte is written,
// so m_output is then empty.
bool CPdfDocWriter::Build() {
    m_output.clear();
    std::vector<ImagePlan> plans;
    int indexed = 0;
    if (!PlanImages(m_imageFiles, plans, indexed)) return false;
    if (m_pages.empty()) m_pages.emplace_back(); // one empty page of the document's size
    // Gives the page added for an empty document its own empty link list; otherwise m_links[0]
    // would not exist in the loop below.
    m_links.resize(m_pages.size());
    pdf::EmbeddedFont fonts[2];
    if (m_embedFonts)
        for (int f = 0; f < 2; ++f)
            if (!pdf::MakeEmbeddedSansFont(f == 1, m_usedCodes[f], fonts[f])) {
                ReportMissingFont();
                return false;
            }
    const int n = int(m_pages.size());
    const int m = int(plans.size());
    const int resources = 2 * n + 4;
    const int bookmarks = int(m_outlineTitles.GetSize());
    // Behind the palettes: the embedded fonts' descriptors and programs, the links, then the
    // outline's items.
    const int extra = resources + 3 + m + indexed;
    int link = extra + (m_embedFonts ? 4 : 0);
    int links = 0;
    for (const auto& page : m_links) links += int(page.size());
    PdfAssembler file(m_output);
    file.Head(n, bookmarks, link + links);
    std::string encoded;
    for (int i = 0; i < n; ++i) {
        const int pageLinks = int(m_links[size_t(i)].size());
        file.Page(i, m_pageWidth, m_pageHeight, resources, link, pageLinks);
        // Moves on by this page's links, so that the next page names its own numbers. The counter
        // is set back further down, when the annotations are written in the same order.
        link += pageLinks;
        const std::string& content = m_pages[size_t(i)];
        if (m_ascii85) CompressedAscii85(encoded, content);
        const std::string& data = m_ascii85 ? encoded : content;
        std::string dictionary = "<< /Length ";
        PdfAppendInt(dictionary, (long long)data.size());
        dictionary += m_ascii85 ? std::string("\r\n/Filter ") + kCompressedFilter + " >>\r\nstream\r\n"
                                : std::string(" >>\r\nstream\r\n");
        file.Stream(5 + 2 * i, dictionary, data);
    }
    file.Resources(resources, m, indexed);
    if (m_embedFonts)
        file.EmbeddedFontDicts(resources, extra, fonts);
    else
        file.Fonts(resources);
    std::vector<std::string> palettes;
    for (int j = 0; j < m; ++j) {
        ImagePlan& plan = plans[size_t(j)];
        std::string reference;
        if (plan.raster && plan.raster->IsIndexed()) {
            // palettes.size() is the count of palettes before this one, so the reference matches
            // the number the palette gets in the loop after the images.
            PdfAppendInt(reference, resources + 3 + m + int(palettes.size()));
            reference += " 0 R";
            palettes.push_back(PaletteText(plan.raster->Palette()));
        }
        file.Image(resources + 3 + j, j + 1, plan, reference);
    }
    for (size_t k = 0; k < palettes.size(); ++k) {
        file.Object(resources + 3 + m + int(k));
        m_output += palettes[k] + "\r\nendobj\r\n";
    }
    if (m_embedFonts) file.EmbeddedFontPrograms(extra, fonts, m_ascii85 != 0);
    // The same start as before the page loop, so each annotation gets the number its page already
    // named. After the loop, link is the first bookmark's number, the value given to Head.
    link = extra + (m_embedFonts ? 4 : 0);
    for (const auto& page : m_links)
        for (const WebLink& l : page) file.Link(link++, l.left, l.bottom, l.right, l.top, l.url);
    for (int b = 0; b < bookmarks; ++b) {
        // A title without a page entry goes to page 1, a number above n to the last page, and 0 is
        // raised to 1 below. With 3 pages, target 7 becomes page 3, which is object 8.
        const int page =
            b < int(m_outlinePages.size()) ? int(std::min<UINT>(m_outlinePages[size_t(b)], UINT(n))) : 1;
        file.OutlineItem(link + b, b, bookmarks, m_outlineTitles[b], 4 + 2 * (std::max(page, 1) - 1),
                         m_pageHeight);
    }
    file.XrefAndTrailer();
    return true;
}

// Copies both lists, so the caller may change its own afterwards. The number of titles decides how
// many bookmarks there are; surplus page entries are ignored. Must come before Build to have an
// effect.
void CPdfDocWriter::AddOutlines(const CStringArray& titles, const std::vector<UINT>& pages) {
    m_outlineTitles.Copy(titles);
    m_outlinePages = pages;
}

// Returns false for a null or empty path without trying to write. It writes what the last Build
// left in m_output, so Build's result has to be checked first.
bool CPdfDocWriter::SaveToFile(const char* path) const {
    return path && *path && platform::WriteWholeFile(path, m_output);
}
