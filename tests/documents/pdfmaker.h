// Small PDFs made by the tests: pages with Helvetica text at given positions, optional
// attached files and an outline. The bytes are written by hand (with a correct cross-reference
// table) so the tests depend on no writer of their own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Turns a list of pages, attachments and outline entries into the bytes of one PDF. The caller
// fills the public vectors of PdfMaker and calls Build, which is const, so the same maker can be
// changed and built again. Build collects object bodies in a vector whose positions decide the
// object numbers, and both AddOutline and Serialize depend on that numbering. Names and titles go
// into PDF strings unescaped, just like the page text, so they must not contain parentheses or
// backslashes either.
struct TextItem {
    double x, y;      // points, y up from the bottom edge (the baseline)
    std::string text; // Latin-1 bytes, no parentheses or backslashes
    double size = 10;
};

struct PageSpec {
    double width = 595, height = 842;
    std::vector<TextItem> items;
};

struct Attachment {
    std::string name;
    std::string bytes;
    // False leaves out /Params, so a reader finds no declared size for the attached file.
    bool withSize = true;
};

// Entries form one flat level in vector order; page must be a valid index into PdfMaker::pages.
struct OutlineSpec {
    std::string title;
    int page; // 0-based
};

class PdfMaker {
public:
    std::vector<PageSpec> pages;
    std::vector<Attachment> files;
    std::vector<OutlineSpec> outline;
    // Streams that hold the given bytes without being attached (for the search order).
    std::vector<std::string> looseStreams;

    std::string Build() const {
        // These slots are reserved because pages refer to objects 2 and 3 before the page list is
        // known; the bodies are filled in at the end.
        std::vector<std::string> objs(3); // 1 catalog, 2 pages, 3 font
        std::vector<int> pageIds;
        for (const PageSpec& p : pages) {
            std::string content;
            for (const TextItem& t : p.items)
                content += "BT /F1 " + Num(t.size) + " Tf " + Num(t.x) + " " + Num(t.y) + " Td (" + t.text +
                           ") Tj ET\n";
            int contentId = Add(objs, Stream("", content));
            pageIds.push_back(Add(
                objs, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(p.width) + " " + Num(p.height) +
                          "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + Ref(contentId) + " >>"));
        }
        for (const std::string& s : looseStreams) Add(objs, Stream("", s));
        std::string names;
        for (const Attachment& f : files) {
            std::string params =
                f.withSize ? " /Params << /Size " + std::to_string(f.bytes.size()) + " >>" : "";
            // #2F is the PDF name escape for a slash, so the subtype reads text/xml.
            int ef = Add(objs, Stream("/Type /EmbeddedFile /Subtype /text#2Fxml" + params, f.bytes));
            int spec = Add(objs, "<< /Type /Filespec /F (" + f.name + ") /UF (" + f.name + ") /EF << /F " +
                                     Ref(ef) + " >> >>");
            names += "(" + f.name + ") " + Ref(spec) + " ";
        }
        std::string catalogExtra;
        if (!names.empty()) catalogExtra += " /Names << /EmbeddedFiles << /Names [" + names + "] >> >>";
        // Needs the finished pageIds, and must run before the catalog is written because the
        // catalog refers to the outline root.
        if (!outline.empty()) catalogExtra += " /Outlines " + Ref(AddOutline(objs, pageIds));
        std::string kids;
        for (int id : pageIds) kids += Ref(id) + " ";
        objs[0] = "<< /Type /Catalog /Pages 2 0 R" + catalogExtra + " >>";
        objs[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageIds.size()) + " >>";
        objs[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
        return Serialize(objs);
    }

private:
    static std::string Num(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", v);
        return b;
    }
    static std::string Ref(int id) { return std::to_string(id) + " 0 R"; }
    // Returns the new object's 1-based number: the first Add after the three reserved slots gives
    // 4.
    static int Add(std::vector<std::string>& objs, const std::string& body) {
        objs.push_back(body);
        return int(objs.size());
    }
    // /Length counts only the data, not the line break put before endstream.
    static std::string Stream(const std::string& dict, const std::string& data) {
        return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream";
    }
    int AddOutline(std::vector<std::string>& objs, const std::vector<int>& pageIds) const {
        // The root is a placeholder until its children's numbers are known. With root 9 and three
        // entries, first is 10 and last is 12; nothing else may be added inside the loop, or these
        // numbers would be off.
        int root = Add(objs, "");
        int first = int(objs.size()) + 1, last = first + int(outline.size()) - 1;
        for (size_t i = 0; i < outline.size(); ++i) {
            int id = first + int(i);
            std::string body = "<< /Title (" + outline[i].title + ") /Parent " + Ref(root) + " /Dest [" +
                               Ref(pageIds[size_t(outline[i].page)]) + " /XYZ 0 0 0]";
            if (i > 0) body += " /Prev " + Ref(id - 1);
            if (id < last) body += " /Next " + Ref(id + 1);
            Add(objs, body + " >>");
        }
        objs[size_t(root - 1)] = "<< /Type /Outlines /First " + Ref(first) + " /Last " + Ref(last) +
                                 " /Count " + std::to_string(outline.size()) + " >>";
        return root;
    }
    static std::string Serialize(const std::vector<std::string>& objs) {
        std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objs.size(); ++i) {
            // Offsets count bytes from the start of the file, so the result must be written in
            // binary mode.
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
        }
        size_t xref = out.size();
        out += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t off : offsets) {
            char line[32];
            // A cross-reference entry must be exactly 20 bytes, including the space before the
            // line break. The first object follows the 15-byte header, giving 0000000015.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return out;
    }
};
