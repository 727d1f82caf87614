// A store file may come from anywhere (another program copy, a damaged disk, a backup): the
// restore's check of it, a backup's mending of its copy (after which the check finds nothing
// damaged), opening it, walking every record type, loading by id, and inserting and saving on top
// of it must never fault, hang or grow memory without bound.
#include "store/storeos.h"
#include "store/storefile.h"
#include "store/varbase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class Record : public CVarData {
public:
    Record(CVarBase* store, int type) : CVarData(type), m_store(store) {}
    CVarBase* GetStore() override { return m_store; }
    void Serialize(CVarArchive& ar) override {
        ar.SerializeInt(m_number);
        ar.SerializeString(m_text);
        ar.SerializeDWordArray(m_words);
    }
    int32_t m_number = 0;
    CString m_text;
    CDWordArray m_words;
    CVarBase* m_store;
};

void Quiet(const CString&, DWORD) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetStoreFileErrorSink(Quiet);
    static const std::string path = "/tmp/fuzz-varstore-" + std::to_string(getpid()) + ".vdt";
    std::remove((path + "-journal").c_str());
    std::remove((path + "-log.txt").c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CStoreFile::FileVerdict verdict = CStoreFile::CheckFile(path.c_str());
    int64_t zeroed = CStoreFile::ZeroDamagedBlocks(path.c_str());
    // The two walks agree: a file the check passed loses nothing, a mended one passes.
    using V = CStoreFile::FileVerdict;
    if (zeroed > 0 && (verdict == V::Sound || verdict == V::NoIdsLeft)) std::abort();
    if (zeroed >= 0 && CStoreFile::CheckFile(path.c_str()) == V::Damaged) std::abort();
    {
        CVarBase store(path.c_str());
        store.SetLockRetry(1, 10);
        for (int type : {21, 22, 101}) {
            Record r(&store, type);
            int guard = 0;
            while (r.GetNext() && ++guard < 100000) {
                Record again(&store, type);
                store.LoadById(again, r.m_id);
            }
        }
        store.GetNextId();
        Record fresh(&store, 21);
        fresh.m_text = "neu";
        if (store.Insert(fresh, TRUE)) {
            fresh.m_text = CString('g', 600); // grows: moves through the journal
            store.Save(fresh);
            fresh.m_used = 0;
            store.Save(fresh);
        }
        store.RebuildNextId();
    }
    std::remove(path.c_str());
    return 0;
}
