// The PDF engine against references measured in the same run:
// - the text of a 50-page PDF as runs, against poppler's pdftotext on the same file (a process
//   per run, as a user would call it); ratio engine / pdftotext, target at most 1.2;
// - finding the matching rule among 1,000 stored rules for a 3-page invoice, against reading
//   that invoice's text; ratio match / read, target at most 1;
// - the e-invoice XML search in a 10 MB PDF (time, and the ratio against reading its pages'
//   text for comparison).
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "documents/pdfaccess.h"
#include "documents/pdfdadocument.h"
#include "documents/pdfloadeddocument.h"
#include "documents/pdfregel.h"
#include "store/varbase.h"
#include "tests/documents/pdfmaker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds one page of 163 text items: three for the head, then 40 lines of four columns each. The
// lines run from y = 700 down to 700 - 39 * 15 = 115. The generator comes in by reference and
// moves on with each call, so the amounts, article numbers and quantities vary from page to page.
PageSpec InvoicePage(int page, std::mt19937& rng) {
    PageSpec p;
    p.items.push_back({50, 800, "Muster Lieferant GmbH, Industriestrasse 12, 12345 Musterstadt"});
    p.items.push_back({400, 760, "Rechnung Nr. RE-2024-" + std::to_string(1000 + page)});
    p.items.push_back({400, 745, "Datum 03.04.2024"});
    for (int line = 0; line < 40; ++line) {
        double y = 700 - line * 15;
        // The remainder is below 1,000,000, so 123405 becomes "1234,05 EUR". The %02d keeps the
        // zero of small cent values, and the longest result, "9999,99 EUR", fits the buffer
        // easily.
        int cents = int(rng() % 1000000);
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d,%02d EUR", cents / 100, cents % 100);
        p.items.push_back({50, y, "Pos. " + std::to_string(line + 1)});
        p.items.push_back(
            {90, y, "Artikel " + std::to_string(rng() % 99999) + " Wartung und Pflege der Anlage"});
        p.items.push_back({420, y, std::to_string(1 + rng() % 20) + " Stk"});
        p.items.push_back({480, y, amount});
    }
    return p;
}

// The fixed seed gives the same pages on every run, which keeps figures comparable. The 3-page
// document equals the first three pages of the 50-page one.
std::string MakeInvoicePdf(int pages) {
    std::mt19937 rng(42);
    PdfMaker m;
    for (int i = 0; i < pages; ++i) m.pages.push_back(InvoicePage(i, rng));
    return m.Build();
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a reader
// opens the file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Both times are in milliseconds. A reference of 0 gives ratio 0 instead of a division by zero.
void Report(benchmark::State& state, const char* name, double ours, double reference, const char* what) {
    double ratio = reference > 0 ? ours / reference : 0;
    state.counters[std::string(name) + "_ratio"] = ratio;
    std::printf("%-34s %9.3f ms   %-18s %9.3f ms   ratio %.3f\n", name, ours, what, reference, ratio);
}

struct Folder {
    Folder() {
        // The process id keeps benchmarks running at the same time apart; remove_all then clears
        // what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("zulauf-bench-pdf-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (const char* sub : {"daten", "pdf", "tmp"}) fs::create_directories(dir / sub);
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path dir;
};

void TextOf50Pages(benchmark::State& state) {
    Folder f;
    fs::path pdf = f.dir / "50.pdf";
    WriteFile(pdf, MakeInvoicePdf(50));
    // The quotes keep each path one word for the shell that std::system starts.
    std::string command = "pdftotext -q '" + pdf.string() + "' '" + (f.dir / "50.txt").string() + "'";
    for (auto _ : state) {
        int runs = 0;
        double ours = bench::MinMs(7, [&] {
            // Document and result are created inside the lambda, so each call pays for opening and
            // reading again.
            CPdfDaDocument doc;
            PdfTextResult result;
            if (doc.Open(pdf.c_str()) && doc.ReadAllText(result)) runs = result.GetCount();
        });
        double reference = bench::MinMs(7, [&] {
            if (std::system(command.c_str()) != 0) state.SkipWithError("pdftotext failed");
        });
        std::printf("\n50 pages, %d runs\n", runs);
        Report(state, "text of 50 pages as runs", ours, reference, "pdftotext");
        // SetIterationTime expects seconds, hence the division.
        state.SetIterationTime(ours / 1000);
    }
}

void MatchAmong1000Rules(benchmark::State& state) {
    Folder f;
    fs::path pdf = f.dir / "3.pdf";
    WriteFile(pdf, MakeInvoicePdf(3));
    CVarBase& main = GetMainStore();
    main.Close();
    main.SetPath((f.dir / "daten" / "zulauf3.vdt").c_str());
    for (int i = 0; i < 1000; ++i) {
        CPdfRegel rule;
        rule.m_name.Format("Regel %d", i);
        // Only the last rule inserted carries text that stands on the invoice; the others, such as
        // "Lieferant Nummer 5 GmbH", do not occur there.
        if (i == 999)
            rule.m_erkennung = "Muster Lieferant";
        else
            rule.m_erkennung.Format("Lieferant Nummer %d GmbH", i);
        // Every third rule gets an exclusion word, including the matching one (999 % 3 is 0). The
        // invoice does not contain that word.
        rule.m_ausschluss = i % 3 ? "" : "Gutschrift";
        main.Insert(rule, TRUE);
    }
    for (auto _ : state) {
        PdfTextResult text;
        uint32_t found = 0;
        double read = bench::MinMs(7, [&] {
            // The result lives outside the lambda because the matching below needs the text of the
            // last read, so it is emptied before each read.
            text.Clear();
            PdfReadAllText(pdf.c_str(), text);
        });
        double match = bench::MinMs(7, [&] { found = FindMatchingPdfRule(text); });
        std::printf("\n3 pages, %d runs, 1,000 rules, match id %u\n", text.GetCount(), found);
        Report(state, "match among 1,000 rules", match, read, "read the text");
        state.SetIterationTime(match / 1000);
    }
    // The store must be closed before the Folder destructor deletes the directory holding its
    // file.
    main.Close();
}

void XmlSearchIn10Mb(benchmark::State& state) {
    Folder f;
    std::mt19937 rng(7);
    PdfMaker m;
    for (int i = 0; i < 4; ++i) m.pages.push_back(InvoicePage(i, rng));
    // Ten 1 MB streams of noise stand in for pictures and fonts that are not marked as such.
    for (int i = 0; i < 10; ++i) {
        std::string noise(1 << 20, '\0');
        // Yields characters from '0' to 'W', so no lower-case letters: a keyword such as
        // "endstream" cannot turn up inside the noise by chance.
        for (char& c : noise) c = char('0' + rng() % 40);
        m.looseStreams.push_back(noise);
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\">" +
        std::string(20000, ' ') + "</rsm:CrossIndustryInvoice>\n";
    m.files.push_back({"factur-x.xml", xml});
    fs::path pdf = f.dir / "10mb.pdf";
    std::string bytes = m.Build();
    WriteFile(pdf, bytes);
    for (auto _ : state) {
        size_t found = 0;
        double search = bench::MinMs(5, [&] {
            CPdfLoadedDocument doc;
            // If loading fails, found stays 0 and the printed line shows it.
            if (doc.Load(pdf.c_str())) found = PdfExtractInvoiceXml(doc).str().size();
        });
        double read = bench::MinMs(5, [&] {
            CPdfDaDocument doc;
            PdfTextResult result;
            if (doc.Open(pdf.c_str())) doc.ReadAllText(result);
        });
        std::printf("\n%.1f MB PDF, XML of %zu bytes found\n", double(bytes.size()) / (1 << 20), found);
        Report(state, "XML search in 10 MB", search, read, "its page text");
        state.SetIterationTime(search / 1000);
    }
}

} // namespace

// One iteration is enough because the repeats happen inside the function. Manual time makes the
// framework report the engine's time alone, without the setup in the loop or the reference runs.
BENCHMARK(TextOf50Pages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MatchAmong1000Rules)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(XmlSearchIn10Mb)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
