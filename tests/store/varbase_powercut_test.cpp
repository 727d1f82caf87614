// Power cuts: the store's files as the disk may hold them after the power went, at random moments
// of inserts, grows, deletes and transactions by one or three writing copies. Every write since a
// file's last sync may or may not have reached the disk, a 4 KiB page at a time (any version the
// page had since that sync), and the file's length any it had since then (pages past it gone); the
// record file and its journal each as their own syncs left them. A backup's copy of each image
// (taken as a store reads the file, with the blocks no store hands out zeroed) holds exactly the
// records that the start reads, and a user who goes on after the start (inserts, grows, deletes,
// a second start) finds every record that an operation confirmed since, once, under its own id.
// ZULAUF_POWERCUT_IMAGES sets the crash images of each run (60 unless given); the test labelled
// `long` (ctest -C long -L long) takes 300 for one and 300 for three writing copies.
// ZULAUF_POWERCUT_SEEDS runs each test over that many seeds (1 unless given; a sweep by hand), from
// ZULAUF_POWERCUT_SEED when given (a seed that a sweep reported), and the runs print the images
// they checked. The random test of filling copies runs for ZULAUF_POWERCUT_SECONDS (90 unless
// given) from a random seed that it prints (ZULAUF_POWERCUT_SEED repeats it).
#include "store/storefile.h"
#include "workload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace {

constexpr uint32_t kPage = 4096;
constexpr uint32_t kSector = 512;

// A file as the disk holds it after its last sync, and every version of each page written since.
struct FileModel {
    std::string name; // the file's name within the watched folder
    std::string synced;
    std::string current;
    std::map<uint64_t, std::vector<std::string>> versions; // page -> its contents since the sync
    std::vector<size_t> lengths;                           // the lengths it had since the sync

    void Wrote(uint64_t position, const void* data, uint32_t count) {
        if (current.size() < position + count) {
            current.resize(size_t(position + count), '\0');
            lengths.push_back(current.size());
        }
        std::memcpy(current.data() + position, data, count);
        for (uint64_t p = position / kPage; p * kPage < position + count; ++p) versions[p].push_back(Page(p));
    }
    void Truncated(uint64_t size) {
        current.resize(size_t(size), '\0');
        lengths.push_back(current.size());
        versions.erase(versions.lower_bound((size + kPage - 1) / kPage), versions.end());
        if (size % kPage) versions[size / kPage].push_back(Page(size / kPage));
    }
    void Synced() {
        synced = current;
        versions.clear();
        lengths.clear();
    }
    std::string Page(uint64_t p) const {
        std::string page(kPage, '\0');
        if (p * kPage < current.size())
            page.replace(0, std::min<size_t>(kPage, current.size() - p * kPage), current, size_t(p * kPage),
                         kPage);
        return page;
    }
    // The pages written since the sync, but the header's (page 0).
    std::vector<uint64_t> PagesPastHeader() const {
        std::vector<uint64_t> pages;
        for (const auto& [p, list] : versions)
            if (p > 0) pages.push_back(p);
        return pages;
    }
    // The file after a power cut that kept of the pages written since the sync only `count` of
    // PagesPastHeader from the `from`-th on, in their last version (the header's page as synced);
    // its length follows the pages kept.
    std::string KeepingPages(size_t from, size_t count) const {
        const std::vector<uint64_t> pages = PagesPastHeader();
        std::string image = synced;
        for (size_t i = from; i < std::min(pages.size(), from + count); ++i) {
            const size_t at = size_t(pages[i] * kPage);
            const size_t n = std::min<size_t>(kPage, current.size() - at);
            if (image.size() < at + n) image.resize(at + n, '\0');
            image.replace(at, n, current, at, n);
        }
        return image;
    }
    // The file after a power cut: each page written since the sync as it was then or in one of its
    // versions (torn: the sectors of a page mixed from two of them). Its length follows the pages
    // kept, or (one time in four) is one it had since the sync, as the file system wrote it apart
    // from the pages: what lies past it is gone.
    std::string AfterPowerCut(std::mt19937& rng, bool torn) const {
        std::optional<size_t> kept;
        if (!lengths.empty() && rng() % 4 == 0) {
            const size_t pick = rng() % (lengths.size() + 1);
            kept = pick == 0 ? synced.size() : lengths[pick - 1];
        }
        std::string image = synced;
        size_t length = synced.size();
        if (current.size() < synced.size() && rng() % 2) length = current.size(); // the cut reached the disk
        image.resize(std::max(synced.size(), current.size()), '\0');
        for (const auto& [p, list] : versions) {
            size_t at = size_t(p * kPage);
            std::string was = at < synced.size() ? synced.substr(at, kPage) : std::string();
            was.resize(kPage, '\0');
            size_t pick = rng() % (list.size() + 1);
            if (pick == 0) continue;
            std::string page = list[pick - 1];
            if (torn && rng() % 3 == 0)
                for (uint32_t s = 0; s < kPage; s += kSector)
                    if (rng() % 2) page.replace(s, kSector, was, s, kSector);
            image.replace(at, std::min<size_t>(kPage, image.size() - at), page, 0,
                          std::min<size_t>(kPage, image.size() - at));
            length = std::max(length, std::min(current.size(), at + kPage));
        }
        image.resize(kept ? *kept : length, '\0');
        return image;
    }
};

// The store's system calls over the files of one folder, kept as FileModels; a crash image is
// taken at random calls (before the write or sync happens). syncs false: a sync reaches nothing
// (for a control run by hand: the test must fail then).
struct PowerCut {
    static inline std::string folder;
    static inline std::map<std::string, std::unique_ptr<FileModel>> files;
    static inline std::map<void*, FileModel*> handles;
    static inline std::function<void()> onCall; // called before each write and sync of a watched file
    static inline std::function<void(const FileModel&)> onSync;

    static FileModel* Of(void* file) {
        auto it = handles.find(file);
        return it == handles.end() ? nullptr : it->second;
    }
    static void* Open(const char* path, bool create) {
        void* file = DefaultStoreOs().open(path, create);
        const std::string p(path);
        if (!file || p.rfind(folder + "/", 0) != 0) return file;
        auto& model = files[p];
        if (!model) {
            model = std::make_unique<FileModel>();
            model->name = p.substr(folder.size() + 1);
            uint64_t size = 0;
            DefaultStoreOs().size(file, &size);
            model->current.resize(size_t(size));
            uint32_t got = 0;
            if (size) DefaultStoreOs().read(file, 0, model->current.data(), uint32_t(size), &got);
            model->synced = model->current;
        }
        handles[file] = model.get();
        return file;
    }
    static bool Write(void* file, uint64_t position, const void* data, uint32_t count) {
        FileModel* model = Of(file);
        if (model && onCall) onCall();
        if (!DefaultStoreOs().write(file, position, data, count)) return false;
        if (model) model->Wrote(position, data, count);
        return true;
    }
    static bool Sync(void* file) {
        FileModel* model = Of(file);
        if (model && onCall) onCall();
        if (!DefaultStoreOs().sync(file)) return false;
        if (model) {
            model->Synced();
            if (onSync) onSync(*model);
        }
        return true;
    }
    static bool Truncate(void* file, uint64_t size) {
        FileModel* model = Of(file);
        if (model && onCall) onCall();
        if (!DefaultStoreOs().truncate(file, size)) return false;
        if (model) model->Truncated(size);
        return true;
    }
    static void Close(void* file) {
        handles.erase(file);
        DefaultStoreOs().close(file);
    }
    static const StoreOs* Table() {
        static StoreOs os = [] {
            StoreOs t = DefaultStoreOs();
            t.open = Open;
            t.write = Write;
            t.sync = Sync;
            t.truncate = Truncate;
            t.close = Close;
            return t;
        }();
        return &os;
    }
};

struct Version {
    int32_t number = 0;
    int length = 0;
    bool operator==(const Version&) const = default;
};
using State = std::optional<Version>; // nullopt: not in the file

// What every record went through: the operation that gave it each state (operations are numbered
// in the order they finished; the first state of every record is "not there").
struct History {
    std::map<uint32_t, std::vector<std::pair<int, State>>> of;
    std::map<int, std::vector<uint32_t>> transactions; // operation -> the records it changed
};

// A crash image with what the writers knew when it was taken.
struct Image {
    std::vector<std::pair<std::string, std::string>> files;
    int syncedOps = 0; // operations finished before the record file's last sync
    int inFlight = 0;  // the operation under way
};

// How a writer picks its operations: percentages (of 100) up to which a roll inserts, grows,
// shrinks, deletes and lets go of the file; the rest are transactions. The first `inserts`
// operations insert, and no image is taken before they are done. A grow adds up to `growBy`
// bytes (and 250) to a record of at most `largest` bytes.
struct Mix {
    unsigned insert, grow, shrink, remove, release;
    int inserts = 0;
    int growBy = 2500, largest = 7000;
    // An insert's text: `shortest` bytes and up to `spread` more; one in `large` (0: none) is a
    // record of kLargeText bytes.
    int shortest = 5, spread = 1400, large = 0;
};
constexpr Mix kEveryOperation{30, 58, 70, 82, 85};
// Many records, grown far one after the other (each moves past the file's end), as copies do that
// fill in invoices with their documents' texts: seldom a sync of the record file between the moves
// (no transactions, no copy that lets go of the file), so the file grows by several records' worth
// before its next sync.
constexpr Mix kGrowing{20, 94, 97, 100, 100, 80, 12000, 40000};
// Copies that fill free runs with records of 13 to 16 blocks (and now and then one of 235), grow
// older records (each moves past the fill) and delete the fill again, with transactions between:
// the fill since the record file's last sync leaves gaps of any length before a move's new copy.
constexpr Mix kFilling{55, 75, 78, 94, 95, 40, 3000, 9000, 3150, 800, 40};
constexpr int kLargeText = 235 * 248 - 40;

// What a crash image keeps of each file: pages as the power cut may leave them (whole, or torn
// within themselves), or exactly what the file's last sync left (every write since lost), or that
// with the record file's pages written since from one of them on (FileModel::KeepingPages).
enum class Cut { kPages, kTornPages, kSynced, kSyncedAndTail };

class PowerCutTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStoreFileErrorSink(RecordFileError);
        m_dir.MakeDir("data");
        m_dir.MakeDir("image");
        PowerCut::folder = m_dir / "data";
        PowerCut::files.clear();
        PowerCut::handles.clear();
        SetStoreOs(PowerCut::Table());
    }
    void TearDown() override {
        PowerCut::onCall = nullptr;
        PowerCut::onSync = nullptr;
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
    }
    // The images of each run: ZULAUF_POWERCUT_IMAGES, else the test's own count.
    static int ImagesPerRun(int own) {
        const char* text = std::getenv("ZULAUF_POWERCUT_IMAGES");
        int n = text ? std::atoi(text) : 0;
        return n > 0 ? n : own;
    }

    static int Seeds() {
        const char* text = std::getenv("ZULAUF_POWERCUT_SEEDS");
        int n = text ? std::atoi(text) : 0;
        return n > 0 ? n : 1;
    }
    // The seed that ZULAUF_POWERCUT_SEED names (one a sweep reported), else the test's own.
    static unsigned FirstSeed(unsigned own) {
        const char* text = std::getenv("ZULAUF_POWERCUT_SEED");
        return text && *text ? unsigned(std::strtoul(text, nullptr, 10)) : own;
    }

    // Runs random operations over `copies` store objects of one file until `images` crash images
    // were checked; returns the images whose store lost or mixed something (with the first
    // problem of each in `problems`).
    int Run(int copies, int images, unsigned seed, Cut cut, std::vector<std::string>& problems,
            const Mix& mix = kEveryOperation);
    // The same over Seeds() seeds from `seed` on, each run in a new file and of ImagesPerRun(images)
    // images: the images that failed (the first problems in `problems`), with the count of images
    // and failures printed.
    int RunSeeds(const char* name, int copies, unsigned seed, Cut cut, std::vector<std::string>& problems,
                 const Mix& mix = kEveryOperation, int images = 60);
    // Forgets the files of a run.
    void ClearRun();

    TempDir m_dir;
};

// One writing copy's operations; the records are shared by all copies.
struct Writer {
    std::vector<std::unique_ptr<CVarBase>> stores;
    std::map<uint32_t, Version> live;
    int32_t nextNumber = 1;
    std::mt19937 rng;
    Mix mix = kEveryOperation;
    int steps = 0;

    // The effects of one finished operation on the records (id -> new state).
    using Effects = std::vector<std::pair<uint32_t, State>>;

    bool Insert(CVarBase& store, Effects& out) {
        TestRecord r(&store);
        r.m_number = nextNumber++;
        const bool large = mix.large && rng() % unsigned(mix.large) == 0;
        r.m_text = Pattern(r.m_number, large ? kLargeText : mix.shortest + int(rng() % unsigned(mix.spread)));
        if (!store.Insert(r, TRUE)) return false;
        out.emplace_back(r.m_id, Version{r.m_number, r.m_text.GetLength()});
        return true;
    }
    // A new version of the record: longer (a move), as long or shorter (in place), or deleted.
    bool Change(CVarBase& store, uint32_t id, int how, Effects& out) {
        TestRecord r(&store);
        if (!store.LoadById(r, id)) return false;
        const int length = r.m_text.GetLength();
        if (how == 2) {
            r.m_used = 0;
            if (!store.Save(r)) return false;
            out.emplace_back(id, std::nullopt);
            return true;
        }
        r.m_number = nextNumber++;
        int grown = std::min(mix.largest, length + 250 + int(rng() % unsigned(mix.growBy)));
        r.m_text = Pattern(r.m_number, how == 0 ? grown : std::max(5, length - int(rng() % 600)));
        if (!store.Save(r)) return false;
        out.emplace_back(id, Version{r.m_number, r.m_text.GetLength()});
        return true;
    }
    uint32_t AnyLive() {
        auto it = std::next(live.begin(), long(rng() % live.size()));
        return it->first;
    }
    // One random operation of a random copy; false when the store refused it.
    bool Step(Effects& out, bool& transaction) {
        CVarBase& store = *stores[rng() % stores.size()];
        transaction = false;
        const unsigned roll = rng() % 100;
        if (steps++ < mix.inserts || live.size() < 6 || roll < mix.insert) return Insert(store, out);
        if (roll < mix.grow) return Change(store, AnyLive(), 0, out);
        if (roll < mix.shrink) return Change(store, AnyLive(), 1, out);
        if (roll < mix.remove) return Change(store, AnyLive(), 2, out);
        if (roll < mix.release) {
            store.ReleaseFile(); // a copy lets go of the file: a checkpoint
            return true;
        }
        // A transaction of inserts and changes of distinct records.
        transaction = true;
        CVarBase::Transaction tx(store);
        if (!tx) return false;
        std::set<uint32_t> touched;
        const int ops = 2 + int(rng() % 6);
        for (int i = 0; i < ops; ++i) {
            uint32_t id = AnyLive();
            bool ok = rng() % 3 == 0 || touched.count(id) ? Insert(store, out)
                                                          : Change(store, id, int(rng() % 3), out);
            if (!ok) return false;
            touched.insert(id);
        }
        return tx.Commit();
    }
};

std::string Describe(const State& state) {
    return state ? "number " + std::to_string(state->number) : std::string("missing");
}

// Writes a file, leaving out its pages of zeros (the journal is mostly empty slots).
void WriteSparse(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    static const std::string zeros(kPage, '\0');
    for (size_t at = 0; at < bytes.size(); at += kPage) {
        size_t n = std::min<size_t>(kPage, bytes.size() - at);
        if (bytes.compare(at, n, zeros, 0, n) == 0 && at + n < bytes.size()) continue;
        out.seekp(std::streamoff(at));
        out.write(bytes.data() + at, std::streamsize(n));
    }
}

// The records of a backup's copy of an image, taken in a folder of its own before any store
// opened the image; false when the copy failed or is no sound record file.
bool BackedUpRecords(const std::string& dir, const Image& image, std::map<uint32_t, Version>& records) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : image.files) WriteSparse(dir + "/" + name, bytes);
    const std::string copy = dir + "/kopie.vdt";
    CVarBase original((dir + "/zulauf3.vdt").c_str());
    if (!CStoreFile::CopySettled(original, copy.c_str())) return false;
    if (std::filesystem::file_size(copy) == 0) return true; // an empty store, as the backup packs it
    if (CStoreFile::ZeroDamagedBlocks(copy.c_str()) < 0 ||
        CStoreFile::CheckFile(copy.c_str()) != CStoreFile::FileVerdict::Sound)
        return false;
    CVarBase store(copy.c_str());
    TestRecord r(&store);
    while (r.GetNext()) records[r.m_id] = {r.m_number, r.m_text.GetLength()};
    return true;
}

// The records a walk of the file lists (id -> version): each whole, listed once, and loaded by its
// id as the same record. The first problem, or empty.
std::string ListRecords(CVarBase& store, std::map<uint32_t, Version>& found) {
    found.clear();
    std::ostringstream problem;
    TestRecord r(&store);
    while (r.GetNext()) {
        if (r.m_text != Pattern(r.m_number, r.m_text.GetLength()))
            return (problem << "record " << r.m_id << " is torn", problem.str());
        if (found.count(r.m_id)) return (problem << "record " << r.m_id << " is there twice", problem.str());
        found[r.m_id] = {r.m_number, r.m_text.GetLength()};
        TestRecord byId(&store);
        if (!store.LoadById(byId, r.m_id) || byId.m_number != r.m_number)
            return (problem << "the walk lists record " << r.m_id << " as number " << r.m_number
                            << ", its id does not load it",
                    problem.str());
    }
    return {};
}

// The first thing an image shows that a power cut must not do; empty when it holds everything.
std::string CheckImage(const std::string& dir, const Image& image, const History& history) {
    for (const char* name :
         {"zulauf3.vdt", "zulauf3.vdt-journal", "zulauf3.vdt-journal-aside", "zulauf3.vdt-log.txt"})
        std::filesystem::remove(dir + "/" + name);
    for (const auto& [name, bytes] : image.files) WriteSparse(dir + "/" + name, bytes);
    const std::string path = dir + "/zulauf3.vdt";
    std::map<uint32_t, Version> found;
    std::ostringstream problem;
    {
        CVarBase store(path.c_str());
        if (!store.Open()) return "the image does not open";
        store.Close();
        if (std::string listed = ListRecords(store, found); !listed.empty()) return listed;
        for (const auto& [id, states] : history.of) {
            TestRecord byId(&store);
            bool loads = store.LoadById(byId, id);
            if (loads != bool(found.count(id)))
                return (problem << "record " << id
                                << (loads ? " loads by its id, the walk misses it"
                                          : " is walked but does not load"),
                        problem.str());
        }
    }
    std::map<uint32_t, Version> backedUp;
    if (!BackedUpRecords(dir + "-backup", image, backedUp)) return "the backup's copy failed";
    if (backedUp != found)
        return (problem << "the backup's copy holds " << backedUp.size() << " records, the start reads "
                        << found.size() << " (or other versions)",
                problem.str());
    // Each record in a state no older than the one it had at the record file's last sync.
    std::map<uint32_t, std::set<size_t>> at; // id -> the indexes of its history the image may show
    for (const auto& [id, states] : history.of) {
        auto it = found.find(id);
        const State now = it == found.end() ? State() : State(it->second);
        size_t oldest = 0;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].first < image.syncedOps) oldest = i;
        for (size_t i = oldest; i < states.size(); ++i)
            if (states[i].first <= image.inFlight && states[i].second == now) at[id].insert(i);
        if (at[id].empty())
            return (problem << "record " << id << " is " << Describe(now) << ", at the last sync it was "
                            << Describe(states[oldest].second),
                    problem.str());
    }
    for (const auto& [id, version] : found)
        if (!history.of.count(id)) return (problem << "record " << id << " was never written", problem.str());
    // Every transaction whole or not at all.
    for (const auto& [op, ids] : history.transactions) {
        if (op > image.inFlight) continue;
        bool can[2] = {true, true}; // [0] not applied, [1] applied
        for (uint32_t id : ids) {
            const auto& states = history.of.at(id);
            size_t mine = 0;
            while (states[mine].first != op) ++mine;
            bool before = false, after = false;
            for (size_t i : at.at(id)) (i < mine ? before : after) = true;
            can[0] = can[0] && before, can[1] = can[1] && after;
        }
        if (!can[0] && !can[1]) return (problem << "transaction " << op << " is half there", problem.str());
    }
    // No entry of the journal failed to replay. (One may be set aside: a move of a record
    // inserted after the last sync, whose released blocks show the record that lay there then,
    // is told from an older copy of the file no better than by its move count.)
    std::ifstream logFile(dir + "/zulauf3.vdt-log.txt");
    for (std::string line; std::getline(logFile, line);)
        if (line.find("COULD NOT BE REPLAYED") != std::string::npos) return "the journal: " + line;
    return {};
}

// What a user's copies did after an image's first open, and what the file must show for it.
struct AfterOpen {
    std::map<uint32_t, Version> listed;  // the records that the first walk after the open listed
    std::map<uint32_t, State> confirmed; // the state that each operation that returned success gave
};

// Checks a walk and loads by id through `store` against what the open listed and the operations
// after it confirmed: each confirmed record listed once and loaded by its id in the state it was
// given (a deleted one neither), every other record as the open listed it, and nothing else. The
// first problem, or empty.
std::string CheckAfterOpen(CVarBase& store, const AfterOpen& after) {
    std::map<uint32_t, Version> found;
    if (std::string listed = ListRecords(store, found); !listed.empty()) return listed;
    std::ostringstream problem;
    for (const auto& [id, state] : after.confirmed) {
        auto it = found.find(id);
        if (state && it == found.end())
            return (problem << "record " << id << " (number " << state->number
                            << ", confirmed after the open) is not listed",
                    problem.str());
        if (state && !(it->second == *state))
            return (problem << "record " << id << " is listed as number " << it->second.number
                            << ", confirmed after the open as number " << state->number,
                    problem.str());
        if (!state && it != found.end())
            return (problem << "record " << id << " was deleted after the open and is listed as number "
                            << it->second.number,
                    problem.str());
        TestRecord byId(&store);
        const bool loads = store.LoadById(byId, id);
        if (loads != bool(state) || (state && byId.m_number != state->number))
            return (problem << "record " << id << " (" << Describe(state) << ", confirmed after the open) "
                            << (loads ? "loads by its id as number " + std::to_string(byId.m_number)
                                      : std::string("does not load by its id")),
                    problem.str());
    }
    for (const auto& [id, version] : after.listed) {
        if (after.confirmed.count(id)) continue;
        auto it = found.find(id);
        if (it == found.end() || !(it->second == version))
            return (problem << "record " << id << " was number " << version.number << " at the open and is "
                            << (it == found.end() ? std::string("missing")
                                                  : "number " + std::to_string(it->second.number)),
                    problem.str());
    }
    for (const auto& [id, version] : found)
        if (!after.confirmed.count(id) && !after.listed.count(id))
            return (problem << "record " << id << " (number " << version.number
                            << ") was not listed at the open, and no operation after it wrote it",
                    problem.str());
    return {};
}

// A user's work after an image's first open, over `copies` store objects of the file in turn
// (each lists the records first, as a program's start does): one-block inserts, at least `inserts`
// and more (up to `most`) until one got an id above `passId`; a grow past its blocks (a move) of
// `grows` of the new records (spread over them; all when negative); deletes of the records listed
// at the open that `remove` picks.
struct UserSteps {
    int copies = 1;
    int inserts = 3, most = 3;
    uint32_t passId = 0;
    int grows = -1;
    std::function<bool(uint32_t, const Version&)> remove;
};
constexpr int32_t kUserNumbers = 900000000; // the numbers of the records written after the open

// Does the steps on the file at `path` and checks it after each kind of them (through the first
// copy) and at a second open (a new store object); the first problem, or empty.
std::string GoOnAfterOpen(const std::string& path, const UserSteps& steps, AfterOpen& after) {
    std::vector<std::unique_ptr<CVarBase>> stores;
    for (int i = 0; i < steps.copies; ++i) {
        stores.push_back(std::make_unique<CVarBase>(path.c_str()));
        std::map<uint32_t, Version> listed;
        if (std::string problem = ListRecords(*stores.back(), listed); !problem.empty())
            return "at the open: " + problem;
        if (i == 0) after.listed = listed;
    }
    std::ostringstream problem;
    int32_t number = kUserNumbers;
    std::vector<uint32_t> added;
    for (uint32_t last = 0;
         int(added.size()) < steps.inserts ||
         (last <= steps.passId && int(added.size()) < std::max(steps.inserts, steps.most));) {
        CVarBase& store = *stores[added.size() % stores.size()];
        TestRecord r(&store);
        r.m_number = ++number;
        r.m_text = Pattern(r.m_number, 100);
        if (!store.Insert(r, TRUE))
            return (problem << "insert " << added.size() << " was refused", problem.str());
        if (after.listed.count(r.m_id) || after.confirmed.count(r.m_id))
            return (problem << "an insert got id " << r.m_id << ", which a record of the file carries",
                    problem.str());
        after.confirmed[r.m_id] = Version{r.m_number, 100};
        added.push_back(last = r.m_id);
    }
    auto check = [&](const char* when) {
        const std::string found = CheckAfterOpen(*stores.front(), after);
        return found.empty() ? found : std::string("after the ") + when + ": " + found;
    };
    if (std::string found = check("inserts"); !found.empty()) return found;
    const size_t grows = steps.grows < 0 ? added.size() : std::min(added.size(), size_t(steps.grows));
    for (size_t g = 0; g < grows; ++g) {
        const uint32_t id = added[g * added.size() / grows];
        CVarBase& store = *stores[g % stores.size()];
        TestRecord r(&store);
        if (!store.LoadById(r, id) || r.m_number != after.confirmed.at(id)->number)
            return (problem << "record " << id << " does not load by its id for its grow", problem.str());
        r.m_number = ++number;
        r.m_text = Pattern(r.m_number, 600);
        if (!store.Save(r)) return (problem << "the grow of record " << id << " was refused", problem.str());
        after.confirmed[id] = Version{r.m_number, 600};
    }
    if (std::string found = check("grows"); !found.empty()) return found;
    size_t deleted = 0;
    for (const auto& [id, version] : after.listed) {
        if (!steps.remove || !steps.remove(id, version)) continue;
        CVarBase& store = *stores[deleted++ % stores.size()];
        TestRecord r(&store);
        if (!store.LoadById(r, id) || r.m_number != version.number)
            return (problem << "record " << id << " does not load by its id for its delete", problem.str());
        r.m_used = 0;
        if (!store.Save(r))
            return (problem << "the delete of record " << id << " was refused", problem.str());
        after.confirmed[id] = std::nullopt;
    }
    if (std::string found = check("deletes"); !found.empty()) return found;
    stores.clear();
    CVarBase again(path.c_str());
    const std::string found = CheckAfterOpen(again, after);
    return found.empty() ? found : "at the second open: " + found;
}

// A user's work on an image that CheckImage opened, with as many copies as wrote it (two at most):
// inserts until the new ids pass every id the writers had handed out, grows of four of them,
// deletes of the records written since the record file's last sync that came back and of about
// one in sixteen others (`pick` chooses them); then a second open. The first problem, or empty.
std::string GoOnAfterImage(const std::string& dir, const Image& image, const History& history, int copies,
                           unsigned pick) {
    UserSteps steps;
    steps.copies = std::min(copies, 2);
    steps.most = 300;
    steps.passId = history.of.empty() ? 0 : history.of.rbegin()->first;
    steps.grows = 4;
    steps.remove = [&](uint32_t id, const Version& version) {
        if ((id + pick) % 16 == 0) return true;
        auto it = history.of.find(id);
        if (it == history.of.end()) return false;
        State atSync;
        for (const auto& [op, state] : it->second)
            if (op < image.syncedOps) atSync = state;
        return !(atSync == State(version));
    };
    AfterOpen after;
    const std::string problem = GoOnAfterOpen(dir + "/zulauf3.vdt", steps, after);
    return problem.empty() ? problem : "after the open, " + problem;
}

int PowerCutTest::Run(int copies, int images, unsigned seed, Cut cut, std::vector<std::string>& problems,
                      const Mix& mix) {
    const std::string path = m_dir / "data/zulauf3.vdt";
    Writer w;
    w.rng.seed(seed);
    w.mix = mix;
    for (int i = 0; i < copies; ++i) w.stores.push_back(std::make_unique<CVarBase>(path.c_str()));
    History history;
    int finished = 0, syncedOps = 0, taken = 0, failed = 0;
    std::mt19937 crash(seed * 7 + 1);
    std::vector<Image> pending;
    PowerCut::onSync = [&](const FileModel& file) {
        if (file.name == "zulauf3.vdt") syncedOps = finished;
    };
    PowerCut::onCall = [&] {
        if (finished < mix.inserts || taken + int(pending.size()) >= images || crash() % 24) return;
        Image image;
        image.syncedOps = syncedOps;
        image.inFlight = finished;
        for (const auto& [name, file] : PowerCut::files) {
            std::string bytes = file->synced;
            const size_t pages = file->PagesPastHeader().size();
            if (cut == Cut::kPages || cut == Cut::kTornPages)
                bytes = file->AfterPowerCut(crash, cut == Cut::kTornPages);
            else if (cut == Cut::kSyncedAndTail && file->name == "zulauf3.vdt" && pages)
                bytes = file->KeepingPages(crash() % pages, pages);
            image.files.emplace_back(file->name, std::move(bytes));
        }
        pending.push_back(std::move(image));
    };
    const std::string imageDir = m_dir / "image";
    while (taken < images) {
        Writer::Effects effects;
        bool transaction = false;
        if (!w.Step(effects, transaction)) {
            problems.push_back("the store refused an operation");
            return images;
        }
        for (const auto& [id, state] : effects) {
            auto& states = history.of[id];
            if (states.empty()) states.emplace_back(-1, std::nullopt);
            states.emplace_back(finished, state);
            if (state)
                w.live[id] = *state;
            else
                w.live.erase(id);
        }
        if (transaction)
            for (const auto& [id, state] : effects) history.transactions[finished].push_back(id);
        for (const Image& image : pending) {
            std::string problem = CheckImage(imageDir, image, history);
            if (problem.empty())
                problem = GoOnAfterImage(imageDir, image, history, copies, seed + unsigned(taken));
            ++taken;
            if (problem.empty()) continue;
            ++failed;
            if (problems.size() < 5) problems.push_back(problem);
        }
        pending.clear();
        ++finished;
    }
    PowerCut::onCall = nullptr;
    PowerCut::onSync = nullptr;
    return failed;
}

void PowerCutTest::ClearRun() {
    for (const char* file :
         {"zulauf3.vdt", "zulauf3.vdt-journal", "zulauf3.vdt-journal-aside", "zulauf3.vdt-log.txt"})
        std::filesystem::remove(m_dir / ("data/" + std::string(file)));
    PowerCut::files.clear();
    PowerCut::handles.clear();
}

int PowerCutTest::RunSeeds(const char* name, int copies, unsigned seed, Cut cut,
                           std::vector<std::string>& problems, const Mix& mix, int ownImages) {
    const int images = ImagesPerRun(ownImages), seeds = Seeds();
    seed = FirstSeed(seed);
    int failed = 0;
    for (int s = 0; s < seeds; ++s) {
        std::vector<std::string> found;
        const int lost = Run(copies, images, seed + unsigned(s) * 7919u, cut, found, mix);
        failed += lost;
        if (lost && problems.size() < 5)
            problems.push_back("seed " + std::to_string(seed + unsigned(s) * 7919u) + ": " +
                               (found.empty() ? std::string() : found.front()));
        ClearRun();
    }
    std::printf("%s: %d of %d images (%d seeds) lose or mix something\n", name, failed, images * seeds,
                seeds);
    return failed;
}

std::string Lines(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
}

} // namespace

// Whole pages, as the store's durability promise assumes: every image holds everything.
TEST_F(PowerCutTest, EveryImageHoldsWhatTheLastSyncConfirmed) {
    for (int copies : {1, 3}) {
        SCOPED_TRACE(std::to_string(copies) + " writing copies");
        std::vector<std::string> problems;
        const std::string name = std::to_string(copies) + " writing copies";
        EXPECT_EQ(RunSeeds(name.c_str(), copies, unsigned(copies * 1000 + 17), Cut::kPages, problems), 0)
            << "first problems:\n"
            << Lines(problems);
    }
}

// Three copies that mostly grow records move them past the file's end one after the other, and the
// power cut may take the file's new length with every block written there since the last sync. (30
// images of this seed hold one such cut; a sweep takes many seeds.)
TEST_F(PowerCutTest, ThreeCopiesGrowingRecordsKeepWhatTheLastSyncConfirmed) {
    std::vector<std::string> problems;
    EXPECT_EQ(RunSeeds("3 copies growing", 3, 23780, Cut::kPages, problems, kGrowing, 30), 0)
        << "first problems:\n"
        << Lines(problems);
}

// A transaction of new records alone is journaled as its undoing; once its commit returned, a
// power cut that drops every write not synced (the journal's clear of that entry among them) keeps
// the transaction whole.
TEST_F(PowerCutTest, ACommittedTransactionOfNewRecordsStaysWhenTheCutFollowsItsCommit) {
    std::vector<uint32_t> ids;
    {
        CVarBase store((m_dir / "data/zulauf3.vdt").c_str());
        CVarBase::Transaction tx(store);
        ASSERT_TRUE(tx);
        for (int i = 0; i < 3; ++i) {
            TestRecord r(&store);
            r.m_number = 10 + i;
            r.m_text = Pattern(r.m_number, 900);
            ASSERT_TRUE(store.Insert(r, TRUE));
            ids.push_back(r.m_id);
        }
        ASSERT_TRUE(tx.Commit());
        for (const auto& [name, file] : PowerCut::files)
            WriteSparse(m_dir / ("image/" + file->name), file->synced);
    }
    SetStoreOs(nullptr);
    const std::map<uint32_t, RecordState> all = ReadAll(m_dir / "image/zulauf3.vdt");
    for (uint32_t id : ids) EXPECT_EQ(all.count(id), 1u) << "record " << id;
}

// Random power cuts for a bounded time (ZULAUF_POWERCUT_SECONDS, 90 unless given), runs of one
// and of three writing copies in turn: the copies fill free runs, grow older records past the fill,
// delete it, insert large records and commit transactions. In every other pair of runs each image
// is every file exactly as its last sync left it (the cut that loses the most: the gaps before a
// move's new copy are as long as the fill since that sync); in the others the record file keeps the
// pages written since from one of them on (records of inserts whose header write was lost, past a
// run of zeros of any length). After each image's first open a user goes on (GoOnAfterImage). The
// seed is random and printed; ZULAUF_POWERCUT_SEED repeats it.
TEST_F(PowerCutTest, RandomCutsOfFillingCopiesKeepWhatTheLastSyncConfirmed) {
    const char* secondsText = std::getenv("ZULAUF_POWERCUT_SECONDS");
    const double seconds = secondsText && std::atof(secondsText) > 0 ? std::atof(secondsText) : 90;
    const char* seedText = std::getenv("ZULAUF_POWERCUT_SEED");
    const unsigned seed =
        seedText && *seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    std::printf("random power cuts for %.0f s, seed %u (ZULAUF_POWERCUT_SEED=%u repeats it)\n", seconds, seed,
                seed);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<std::string> problems;
    int runs = 0, images = 0, failed = 0;
    for (; runs < 2 || elapsed() < seconds; ++runs) {
        const int copies = runs % 2 ? 3 : 1;
        const Cut cut = runs % 4 < 2 ? Cut::kSynced : Cut::kSyncedAndTail;
        const unsigned runSeed = seed + unsigned(runs) * 7919u;
        std::vector<std::string> found;
        const int lost = Run(copies, 30, runSeed, cut, found, kFilling);
        ClearRun();
        images += 30, failed += lost;
        if (lost && problems.size() < 5)
            problems.push_back("run " + std::to_string(runs) + " (" + std::to_string(copies) + " copies, " +
                               (cut == Cut::kSynced ? "synced" : "synced and a tail of pages") + ", seed " +
                               std::to_string(runSeed) +
                               "): " + (found.empty() ? std::string() : found.front()));
    }
    std::printf("random power cuts: %d of %d images (%d runs) lose or mix something\n", failed, images, runs);
    EXPECT_EQ(failed, 0) << "seed " << seed << ", first problems:\n" << Lines(problems);
}

// A book of 200 records on disk, then what a power cut loses: one-block inserts past its end (not
// synced: the record file is synced before it grows CStoreJournal::kGrowthBlocks), or large records
// inserted and deleted there, then a grown record's move past them, whose journal entry is synced.
// Each file as its last sync left it, at every sync of these steps (a copy ended right after a
// journal entry's commit, the cut at any later moment) and after the last: every record of the book
// in a version it had, a transaction whole or not at all, whatever the gap before the move.
TEST_F(PowerCutTest, AMovePastLostInsertsComesBackWhateverTheGap) {
    const struct Case {
        const char* what;
        int copies;
        int inserts;      // one-block records inserted after the book reached the disk
        int largeDeleted; // records of 235 blocks inserted there and deleted
        int grows;        // records of the book grown to 3,000 bytes, one after the other
        bool transaction; // the last grow in a transaction with three inserts
    } cases[] = {
        {"a gap of 256 blocks", 1, 256, 0, 1, false},
        {"a gap of 1,023 blocks", 1, 1023, 0, 1, false},
        {"a gap of 2,000 blocks", 1, 2000, 0, 1, false},
        {"two large records deleted before the move", 1, 0, 2, 1, false},
        {"two grows", 1, 300, 0, 2, false},
        {"three copies", 3, 300, 0, 1, false},
        {"a transaction of a grow and three inserts", 1, 300, 0, 1, true},
    };
    const std::string path = m_dir / "data/zulauf3.vdt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRun();
        std::vector<std::unique_ptr<CVarBase>> stores;
        for (int i = 0; i < c.copies; ++i) stores.push_back(std::make_unique<CVarBase>(path.c_str()));
        History history;
        int op = 0, syncedOps = 0, number = 0;
        std::vector<Image> images;
        auto capture = [&] {
            Image image;
            image.syncedOps = syncedOps;
            image.inFlight = op;
            for (const auto& [name, file] : PowerCut::files)
                image.files.emplace_back(file->name, file->synced);
            images.push_back(std::move(image));
        };
        bool armed = false;
        PowerCut::onSync = [&](const FileModel& file) {
            if (file.name == "zulauf3.vdt") syncedOps = op;
            if (armed) capture();
        };
        auto note = [&](uint32_t id, State state) {
            auto& states = history.of[id];
            if (states.empty()) states.emplace_back(-1, std::nullopt);
            states.emplace_back(op, state);
        };
        auto insert = [&](CVarBase& store, int length) {
            TestRecord r(&store);
            r.m_number = ++number;
            r.m_text = Pattern(r.m_number, length);
            EXPECT_TRUE(store.Insert(r, TRUE));
            note(r.m_id, Version{r.m_number, length});
            return r.m_id;
        };
        std::vector<uint32_t> book;
        for (int i = 0; i < 200; ++i) book.push_back(insert(*stores[0], 100));
        for (const auto& [name, file] : PowerCut::files) file->Synced(); // the book reached the disk
        op = syncedOps = 1;
        armed = true;
        for (int i = 0; i < c.inserts; ++i, ++op) insert(*stores[size_t(i) % stores.size()], 100);
        for (int i = 0; i < c.largeDeleted; ++i, ++op) {
            TestRecord r(stores[0].get());
            ASSERT_TRUE(stores[0]->LoadById(r, insert(*stores[0], kLargeText)));
            ++op;
            r.m_used = 0;
            ASSERT_TRUE(stores[0]->Save(r));
            note(r.m_id, std::nullopt);
        }
        CVarBase& grower = *stores.back();
        for (int g = 0; g < c.grows; ++g, ++op) {
            const bool inTransaction = c.transaction && g + 1 == c.grows;
            std::optional<CVarBase::Transaction> tx;
            if (inTransaction) tx.emplace(grower);
            TestRecord r(&grower);
            ASSERT_TRUE(grower.LoadById(r, book[size_t(149 - 10 * g)]));
            r.m_number = ++number;
            r.m_text = Pattern(r.m_number, 3000);
            ASSERT_TRUE(grower.Save(r));
            note(r.m_id, Version{r.m_number, 3000});
            history.transactions[op].push_back(r.m_id);
            for (int i = 0; inTransaction && i < 3; ++i)
                history.transactions[op].push_back(insert(grower, 100));
            if (tx) {
                ASSERT_TRUE(tx->Commit());
            } else {
                history.transactions.erase(op);
            }
        }
        capture(); // the cut after the last step
        armed = false;
        PowerCut::onSync = nullptr;
        stores.clear();
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(CheckImage(m_dir / "image", images[i], history), "")
                << "image " << i << " of " << images.size();
    }
}

// A book of 200 records on disk, then one-block inserts that a power cut lost with the header's
// write, all but three pages of them (at the start, in the middle or at the end of the lost run,
// the header's page as synced): records that may lie past a run of zeros longer than any record.
// The image is opened and a user goes on with one or two copies: inserts until the new ids pass
// those of the lost inserts, a grow of every new record (a move), deletes of the records that came
// back, and a second open. No id is handed out while a record of the file carries it: every record
// confirmed after the open is listed once and loads by its id, as it was given.
TEST_F(PowerCutTest, RecordsPastAGapNeverTakeTheIdsOfRecordsConfirmedAfterTheOpen) {
    enum class Kept { kStart, kMiddle, kEnd };
    const struct Case {
        int lost; // one-block inserts after the book reached the disk
        Kept kept;
        int copies; // the user's copies after the open
    } cases[] = {
        // The longest run of zeros before kept records: none, 103, 215 blocks.
        {256, Kept::kStart, 1},
        {256, Kept::kMiddle, 1},
        {256, Kept::kEnd, 1},
        // None, 135, 263.
        {300, Kept::kStart, 1},
        {300, Kept::kMiddle, 1},
        {300, Kept::kEnd, 2},
        // None, 487, 967.
        {1000, Kept::kStart, 1},
        {1000, Kept::kMiddle, 1},
        {1000, Kept::kEnd, 1},
        // None, 983, 1,959.
        {2000, Kept::kStart, 1},
        {2000, Kept::kMiddle, 2},
        {2000, Kept::kEnd, 1},
    };
    const char* where[] = {"start", "middle", "end"};
    const std::string path = m_dir / "data/zulauf3.vdt";
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.lost) + " lost inserts, pages kept at the " +
                                 where[int(c.kept)] + ", " + std::to_string(c.copies) +
                                 " copies after the open";
        SCOPED_TRACE(what);
        ClearRun();
        History history;
        int op = 0;
        Image image;
        {
            CVarBase store(path.c_str());
            auto insert = [&](int32_t number) {
                TestRecord r(&store);
                r.m_number = number;
                r.m_text = Pattern(number, 100);
                ASSERT_TRUE(store.Insert(r, TRUE));
                history.of[r.m_id] = {{-1, std::nullopt}, {op, Version{number, 100}}};
            };
            for (int32_t n = 1; n <= 200; ++n) insert(n);
            for (const auto& [name, file] : PowerCut::files) file->Synced(); // the book reached the disk
            op = 1;
            for (int32_t n = 201; n <= 200 + c.lost; ++n, ++op) insert(n);
            image.syncedOps = 1;
            image.inFlight = op;
            for (const auto& [name, file] : PowerCut::files) {
                const size_t pages = file->PagesPastHeader().size();
                if (file->name != "zulauf3.vdt") {
                    image.files.emplace_back(file->name, file->synced);
                    continue;
                }
                ASSERT_GE(pages, 3u);
                const size_t from = c.kept == Kept::kStart    ? 0
                                    : c.kept == Kept::kMiddle ? pages / 2 - 1
                                                              : pages - 3;
                image.files.emplace_back(file->name, file->KeepingPages(from, 3));
            }
        }
        ASSERT_EQ(CheckImage(m_dir / "image", image, history), "");
        UserSteps steps;
        steps.copies = c.copies;
        steps.inserts = c.lost + 16;
        steps.passId = history.of.rbegin()->first;
        steps.remove = [](uint32_t, const Version& v) { return v.number > 200; };
        AfterOpen after;
        EXPECT_EQ(GoOnAfterOpen(m_dir / "image/zulauf3.vdt", steps, after), "");
        int cameBack = 0;
        for (const auto& [id, version] : after.listed) cameBack += version.number > 200;
        std::printf("%s: %d lost inserts came back at the open\n", what.c_str(), cameBack);
    }
}

// Torn pages (a page's sectors from two of its versions) lie beyond that promise: how many images
// lose something is reported, not required.
TEST_F(PowerCutTest, TornPagesAreReported) {
    std::vector<std::string> problems;
    RunSeeds("torn pages", 3, 4242, Cut::kTornPages, problems);
    for (const auto& p : problems) std::printf("  %s\n", p.c_str());
}

// A power cut that three program copies growing records left behind (the shared test data's
// powercut/grow-three-copies; its README lists every write and sync). Record 61 was grown: its
// journal entry was synced, then its new copy was written past the file's end (lost with the file's
// new length and every block written since the record file's last sync) and its old blocks
// cleared (kept). The entry is replayed: record 61 is there in its new version, whole.
TEST(PowerCutImage, AGrowWhoseNewBlocksWereLostWithTheFilesLengthIsReplayed) {
    const char* data = std::getenv("ZULAUF_TESTDATA");
    const std::filesystem::path from =
        data ? std::filesystem::path(data) / "powercut" / "grow-three-copies" : std::filesystem::path();
    if (!data || !std::filesystem::exists(from / "zulauf3.vdt"))
        GTEST_SKIP() << "no power-cut images in $ZULAUF_TESTDATA/powercut";
    TempDir dir;
    for (const char* name : {"zulauf3.vdt", "zulauf3.vdt-journal"}) {
        std::ifstream in(from / name, std::ios::binary);
        dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    const std::map<uint32_t, RecordState> all = ReadAll(dir / "zulauf3.vdt");
    for (uint32_t id : {60u, 61u, 62u}) EXPECT_EQ(all.count(id), 1u) << "record " << id;
    if (all.count(61)) {
        EXPECT_EQ(all.at(61).length, 3206);
    }
    EXPECT_TRUE(dir.Read("zulauf3.vdt-journal-aside").empty()) << "an entry was set aside";
    // Opened once more, the store finds the same records (nothing left to replay).
    EXPECT_EQ(ReadAll(dir / "zulauf3.vdt"), all);
}
