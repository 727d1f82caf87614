// Shared pieces of the store tests: a record type with a self-checking payload, a store in a
// temporary folder, and a recorder for the file-error box.
#pragma once

#include "store/storejournal.h"
#include "store/storeos.h"
#include "store/varbase.h"
#include "tests/common/tempdir.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A record of type 21 whose store is chosen by the test.
class TestRecord : public CVarData {
public:
    explicit TestRecord(CVarBase* store, int type = 21) : CVarData(type), m_store(store) {}
    CVarBase* GetStore() override { return m_store; }
    void Serialize(CVarArchive& ar) override {
        CVarData::Serialize(ar);
        ar.SerializeInt(m_number);
        ar.SerializeString(m_text);
    }
    int32_t m_number = 0;
    CString m_text;
    CVarBase* m_store;
};

inline std::vector<std::string>& RecordedFileErrors() {
    static std::vector<std::string> errors;
    return errors;
}

inline void RecordFileError(const CString& path, DWORD) {
    RecordedFileErrors().push_back(path.str());
}

// A table on which the system refuses to open any file for writing with `error` (a read-only
// medium: ERROR_WRITE_PROTECT; no permission: ERROR_ACCESS_DENIED); reading still works.
inline const StoreOs& StoreOsRefusingWrites(DWORD error) {
    static DWORD refusal;
    static StoreOs os = [] {
        StoreOs t = DefaultStoreOs();
        t.open = [](const char*, bool) -> void* {
            SetLastError(refusal);
            return nullptr;
        };
        return t;
    }();
    refusal = error;
    return os;
}

// A store table whose writes fail for one file (its name ends with `name`), as a full disk would;
// in force while the object lives. A store opened before keeps its handle: release it first.
struct FailingWrites {
    static inline void* s_victim = nullptr;
    static inline std::string s_name;
    static void* Open(const char* path, bool create) {
        void* file = DefaultStoreOs().open(path, create);
        const std::string p(path);
        if (p.size() >= s_name.size() && p.compare(p.size() - s_name.size(), s_name.size(), s_name) == 0)
            s_victim = file;
        return file;
    }
    static bool Write(void* file, uint64_t pos, const void* data, uint32_t n) {
        if (file == s_victim) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        return DefaultStoreOs().write(file, pos, data, n);
    }
    explicit FailingWrites(const char* name) {
        s_name = name;
        s_victim = nullptr;
        m_os = DefaultStoreOs();
        m_os.open = Open;
        m_os.write = Write;
        SetStoreOs(&m_os);
    }
    ~FailingWrites() { SetStoreOs(nullptr); }
    StoreOs m_os;
};

// The little-endian bytes of a block, built by hand.
inline std::string Block(uint8_t used, uint8_t index, uint8_t count, uint8_t type, uint32_t id,
                         const std::string& payload = std::string()) {
    std::string b(256, '\0');
    b[0] = char(used), b[1] = char(index), b[2] = char(count), b[3] = char(type);
    for (int i = 0; i < 4; ++i) b[4 + i] = char(id >> (8 * i));
    b.replace(8, std::min<size_t>(payload.size(), 248), payload.substr(0, 248));
    return b;
}

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i));
    return s;
}

// A file table that ends the process right after the first sync: in a move, the journal's
// commit, before a block of the record file is written (a crash at the worst moment).
inline const StoreOs* EndingAfterFirstSync() {
    static StoreOs os = [] {
        StoreOs t = DefaultStoreOs();
        t.sync = [](void* f) {
            DefaultStoreOs().sync(f);
            _exit(0);
            return true;
        };
        return t;
    }();
    return &os;
}

// Record files made by hand, which no power cut leaves: a book stretched with holes to this many
// blocks (512 GB) by a resize of its file.
constexpr uint64_t kStretchedBlocks = (uint64_t(1) << 31) - 1000;

// Plants a journal entry in the store's own format (the file's id, its move count, its checksum)
// for the record file at `path` that writes a record's block at `block`, as a writer leaves it that
// ends right after its commit; false when the entry was not written.
inline bool PlantJournalEntry(const std::string& path, uint64_t block) {
    pid_t child = fork();
    if (child == 0) {
        CStoreJournal journal;
        void* file = DefaultStoreOs().open(path.c_str(), false);
        uint8_t header[256] = {};
        uint32_t got = 0;
        if (!file || !journal.Attach(path.c_str()) || !DefaultStoreOs().read(file, 0, header, 256, &got))
            _exit(2);
        const std::string data = Block(1, 0, 1, 21, 4000, "crafted");
        StoreJournalOp op{uint32_t(block), 1, reinterpret_cast<const uint8_t*>(data.data()), 4000};
        CStoreJournal::Options options;
        std::memcpy(&options.fileId, header + CVarBase::kHeaderFileId, 8);
        std::memcpy(&options.moveCount, header + CVarBase::kHeaderMoves, 4);
        options.durable = true;
        SetStoreOs(EndingAfterFirstSync());
        journal.Write(file, &op, 1, options);
        _exit(3); // the entry was never committed
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file table that, at the n-th write, writes only the first whole pages of the request and
// then fails with a full disk or an I/O error, or ends the process as a kill would.
struct WriteFault {
    static inline int countdown = 0;
    static inline bool crash = false;
    static inline int writes = 0;
    static bool Write(void* f, uint64_t pos, const void* buf, uint32_t n) {
        ++writes;
        if (countdown <= 0 || --countdown > 0) return DefaultStoreOs().write(f, pos, buf, n);
        uint64_t pageEnd = (pos / 4096 + 1) * 4096; // a kill stops a write between pages
        uint32_t pages = 0;
        for (uint64_t end = pageEnd; end < pos + n; end += 4096) ++pages;
        uint32_t keep =
            pages ? uint32_t(std::min<uint64_t>(pageEnd + 4096 * ((writes % pages)) - pos, n)) : 0;
        if (keep) DefaultStoreOs().write(f, pos, buf, keep);
        if (crash) _exit(0);
        SetLastError(writes % 2 ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return false;
    }
    static const StoreOs* Table() {
        static StoreOs os = [] {
            StoreOs t = DefaultStoreOs();
            t.write = Write;
            return t;
        }();
        return &os;
    }
};
