// The mail inbox against references measured in the same run:
// - filling the inbox with 500 mails of two-page PDFs and 50 rules right after the rules
//   changed (every PDF read and matched), then a second fill (counter second_vs_first, target
//   at most 0.1; counter pdf_reads_second: the second fill reads no PDF);
// - merging a fetch of 10,000 entries into 10,000 stored mails (10 new, 10 vanished) against
//   the same merge with the linear list searches it replaced (counter vs_linear: the linear
//   merge's time divided by the merge's, target at least 20; both leave the same store).
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "documents/pdfdocumentservices.h"
#include "documents/pdfregel.h"
#include "intake/mailmerge.h"
#include "intake/mailrecognition.h"
#include "views/mailsdlg.h"
#include "intake/mymail.h"
#include "store/documentservices.h"
#include "tests/store/countingservices.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "tests/documents/pdfmaker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A temporary folder that becomes the working folder of the process. Both global stores are closed
// before their paths change and again before the folder is removed, so no store stays open on a
// deleted file.
struct Folder {
    Folder() {
        char pattern[] = "/tmp/zulauf-bench-inbox-XXXXXX";
        path = ::mkdtemp(pattern);
        for (const char* sub : {"daten", "pdf", "tmp"}) fs::create_directories(path + "/" + sub);
        if (::chdir(path.c_str()) != 0) return;
        // Comes after the chdir and before the first GetDataFilePath, so that data paths are
        // resolved for the new working folder.
        ResetProgramFoldersForTest();
        GetMainStore().Close();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        GetMailStore().Close();
    }
    ~Folder() {
        GetMailStore().Close();
        GetMainStore().Close();
        fs::remove_all(path);
    }
    // Keeps the mail store as it is now, and puts it back.
    void Keep() {
        // Closing first means the copy is taken from a store at rest, not from one in use.
        GetMailStore().Close();
        fs::copy_file(GetDataFilePath("mails.vdt").str(), path + "/mails.kept",
                      fs::copy_options::overwrite_existing);
    }
    // Puts back only the mails: the main store with its rules is left alone. The store stays
    // closed here, and callers go straight on to use it. The target normally exists already, so
    // without overwrite_existing copy_file would fail.
    void Restore() {
        GetMailStore().Close();
        fs::copy_file(path + "/mails.kept", GetDataFilePath("mails.vdt").str(),
                      fs::copy_options::overwrite_existing);
    }
    std::string path;
};

// What the inbox's fill does for tab 0, without the list window: every shown mail is
// recognised when it needs it and its row texts are made.
size_t FillInbox() {
    CDateTime rules;
    CStammdaten().GetRulesChanged(rules);
    // The ids are collected first and the reading mail goes out of scope, so the walk over the
    // store is finished before RecognizeMail works on single mails.
    std::vector<uint32_t> ids;
    {
        CMyMail mail;
        while (mail.GetNext())
            if (!mail.m_deleted && mail.m_folder == "inbox") ids.push_back(mail.m_id);
    }
    // The summed text lengths are returned so that the callers can hand DoNotOptimize a value that
    // depends on every row text.
    size_t chars = 0;
    for (uint32_t id : ids) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, id)) continue;
        RecognizeMail(mail, rules);
        CString texts[CMailsDlg::kColumnCount];
        int image = 0;
        CMailsDlg::RowTexts(mail, texts, image);
        for (const CString& t : texts) chars += size_t(t.GetLength());
    }
    return chars;
}

void BM_InboxFill500Mails50Rules(benchmark::State& state) {
    Folder folder;
    RegisterPdfDocumentServices();
    // Wraps the services registered just before, so the order of these calls matters. The wrapper
    // counts PDF reads in `reads`, which the timed runs set to zero and copy out.
    CountingDocumentServices counting(GetDocumentServices());
    SetDocumentServices(&counting);
    for (int r = 0; r < 50; ++r) {
        CPdfRegel rule;
        rule.m_name.Format("Regel %02d", r);
        rule.m_erkennung.Format("Lieferant %02d GmbH", r);
        GetMainStore().Insert(rule, TRUE);
    }
    for (int m = 0; m < 500; ++m) {
        PdfMaker maker;
        char supplier[64], number[64];
        // Suppliers 50 to 59 have no rule, since the rules end at 49. Of 500 mails, 80 name such a
        // supplier: ten in each of the eight full rounds of 60, and none in the last 20 mails.
        std::snprintf(supplier, sizeof supplier, "Lieferant %02d GmbH", m % 60); // some match no rule
        std::snprintf(number, sizeof number, "Rechnung Nr. R-%05d", m);
        maker.pages.push_back({595,
                               842,
                               {{60, 780, supplier},
                                {60, 740, number},
                                {60, 720, "Datum 31.01.2024"},
                                {60, 700, "Summe 1.190,00 EUR"}}});
        maker.pages.push_back({595, 842, {{60, 780, "Seite 2: Lieferbedingungen"}}});
        CMyMail mail;
        mail.m_uid.Format("%d", m + 1);
        mail.m_fileKey = "0badc0de";
        mail.m_fileName.Format("rechnung%d.pdf", m);
        mail.m_from = "rechnung@lieferant.de";
        mail.m_subject.Format("Rechnung %d", m);
        mail.m_folder = "inbox";
        mail.m_new = 1;
        // The path is asked for once uid, key and file name are set. The temporary stream is
        // closed at the end of this statement, so the PDF is complete on disk before the mail is
        // inserted.
        std::ofstream(mail.GetAttachmentPath().str(), std::ios::binary) << maker.Build();
        GetMailStore().Insert(mail, TRUE);
    }
    // The rules changed after every mail came in.
    CDateTime now;
    now.SetNow();
    CStammdaten().SetGlobal("RulesChanged", now.Format());
    // The kept copy holds mails that no fill has recognised yet. Each Restore therefore brings
    // back the state in which every PDF has to be read.
    folder.Keep();
    int readsFirst = 0, readsSecond = 0;
    for (auto _ : state) {
        folder.Restore();
        benchmark::DoNotOptimize(FillInbox());
    }
    // Restore and the counter reset belong to the preparation, outside the timed part. readsFirst
    // ends up with the reads of the last run alone, not the sum of the three.
    const double first = bench::MinMs(
        3, [&] { folder.Restore(), counting.reads = 0; },
        [&] {
            benchmark::DoNotOptimize(FillInbox());
            readsFirst = counting.reads;
        });
    // Has to follow the first measurement and must not restore: it relies on the mail store as the
    // last first fill left it, with the recognition done.
    const double second = bench::MinMs(
        3, [&] { counting.reads = 0; },
        [&] {
            benchmark::DoNotOptimize(FillInbox());
            readsSecond = counting.reads;
        });
    state.counters["first_ms"] = first;
    state.counters["second_ms"] = second;
    state.counters["second_vs_first"] = second / first;
    state.counters["pdf_reads_first"] = readsFirst;
    state.counters["pdf_reads_second"] = readsSecond;
    // `counting` is a local object, so it is taken out of use before it is destroyed.
    SetDocumentServices(nullptr);
}

// The merge as it was: known, all and new UIDs in lists searched from the front.
struct LinearOutcome {
    size_t removed = 0, added = 0;
};

// Compares without regard to case and looks at half the list on average for a hit, at all of it
// for a miss. For 10,000 entries against 10,000 known UIDs that is about 50 million comparisons.
bool Contains(const std::vector<CString>& list, const CString& text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const CString& s) { return s.CompareNoCase(text) == 0; });
}

// Works in passes: collect the known UIDs, sort the fetched ones into `all` and `fresh`, derive
// the vanished ones, then remove, clear marks and add. Ids to change are gathered before anything
// is changed, so no walk over the store runs while mails are being saved.
LinearOutcome LinearMerge(const XJsonValue& result, const CString& folder, BOOL listingComplete) {
    LinearOutcome outcome;
    std::vector<CString> known, all, fresh;
    {
        CMyMail mail;
        while (mail.GetNext())
            if (mail.m_folder == folder && !mail.m_uid.IsEmpty()) known.push_back(mail.m_uid);
    }
    for (int i = 0; i < result.GetCount(); ++i) {
        CString id;
        // The cast makes the text unsigned: an id of -1 becomes "4294967295". The last pass
        // formats ids the same way, or it would not find them in `fresh`.
        id.Format("%u", unsigned(uint32_t(result.GetAt(i).Get("id").GetInt())));
        all.push_back(id);
        // Searching `fresh` as well keeps an id that is listed twice from entering it twice.
        if (!Contains(known, id) && !Contains(fresh, id)) fresh.push_back(id);
    }
    std::vector<CString> vanished;
    // An incomplete or empty listing proves nothing about missing mails. Without this check an
    // empty answer would count every known mail of the folder as vanished. With 1 to 10000 known
    // and 11 to 10010 fetched, 1 to 10 vanish.
    if (listingComplete && !all.empty())
        for (const CString& uid : known)
            if (std::find(all.begin(), all.end(), uid) == all.end()) vanished.push_back(uid);
    std::vector<uint32_t> removeIds, clearIds;
    {
        CMyMail mail;
        while (mail.GetNext()) {
            if (mail.m_folder == folder &&
                std::find(vanished.begin(), vanished.end(), mail.m_uid) != vanished.end())
                removeIds.push_back(mail.m_id);
            else if (mail.m_new)
                clearIds.push_back(mail.m_id);
        }
    }
    for (uint32_t id : removeIds) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, id)) continue;
        mail.RemoveAttachment();
        ++outcome.removed;
    }
    // These ids were gathered before any entry was added, so the mails added below keep their
    // marks. The folder is not checked for them: marked mails of other folders are cleared too.
    for (uint32_t id : clearIds) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, id)) continue;
        mail.m_new = 0;
        GetMailStore().Save(mail);
    }
    for (int i = 0; i < result.GetCount(); ++i) {
        const XJsonValue& entry = result.GetAt(i);
        CString id;
        id.Format("%u", unsigned(uint32_t(entry.Get("id").GetInt())));
        if (!Contains(fresh, id)) continue;
        CMyMail mail;
        if (mail.FromJson(entry)) ++outcome.added;
    }
    return outcome;
}

// Builds `count` entries with consecutive UIDs from `first`, alike in everything but the id:
// FetchResult(11, 10000) gives 11 to 10010.
XJsonValue FetchResult(int first, int count) {
    XJsonValue result;
    for (int uid = first; uid < first + count; ++uid) {
        XJsonValue& e = result.AddMember(std::to_string(uid).c_str(), XJsonValue());
        e.AddInt("id", uid);
        e.AddString("date", "2026-12-14");
        e.AddString("time", "10:05");
        e.AddString("from", "rechnung@lieferant.de");
        e.AddString("subject", "Rechnung");
        e.AddString("message", "");
        e.AddString("filename", "r.pdf");
        e.AddString("folder", "inbox");
        e.AddString("key", "0badc0de");
    }
    return result;
}

// A sorted set, so two stores compare equal whatever order their mails are stored in.
std::set<std::string> StoredUids() {
    std::set<std::string> uids;
    CMyMail mail;
    while (mail.GetNext()) uids.insert(mail.m_uid.str());
    return uids;
}

void BM_Merge10000Into10000(benchmark::State& state) {
    Folder folder;
    MergeFetchResult(FetchResult(1, 10000), "inbox", TRUE);
    // Without this second merge the kept store would hold 10,000 marked mails, and clearing them
    // would weigh on every timed run of both merges.
    MergeFetchResult(FetchResult(1, 10000), "inbox", TRUE); // clears the new marks
    folder.Keep();
    const XJsonValue fetched = FetchResult(11, 10000); // 1..10 vanished, 10001..10010 new
    size_t removed = 0, added = 0;
    for (auto _ : state) {
        folder.Restore();
        MailMergeOutcome outcome = MergeFetchResult(fetched, "inbox", TRUE);
        removed = outcome.removedIds.size(), added = outcome.addedIds.size();
    }
    // Each run needs the restored store: after one merge the same fetch has nothing left to add or
    // remove.
    const double merge = bench::MinMs(
        3, [&] { folder.Restore(); }, [&] { MergeFetchResult(fetched, "inbox", TRUE); });
    // Has to be read before the linear runs, whose Restore overwrites the merged store.
    const std::set<std::string> after = StoredUids();
    LinearOutcome linear;
    const double reference = bench::MinMs(
        2, [&] { folder.Restore(); }, [&] { linear = LinearMerge(fetched, "inbox", TRUE); });
    const bool same = after == StoredUids() && linear.removed == removed && linear.added == added;
    // Equal results alone would not do, as two merges that both did nothing would agree. The
    // expected counts of 10 and 10 rule that out.
    if (!same || removed != 10 || added != 10) state.SkipWithError("the merges disagree");
    state.counters["merge_ms"] = merge;
    state.counters["linear_ms"] = reference;
    state.counters["vs_linear"] = reference / merge;
}

} // namespace

// One iteration is enough for both benchmarks, because the counters come from MinMs, which repeats
// the work itself.
BENCHMARK(BM_InboxFill500Mails50Rules)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Merge10000Into10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
