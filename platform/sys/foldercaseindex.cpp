#include "platform/sys/foldercaseindex.h"

#include "platform/sys/codepage.h"
#include "platform/sys/datafolder.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <mutex>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxFolders = 64;
// The file system stamps modification times from a clock that moves in ticks (a few
// milliseconds): a folder changed less than a tick before it is listed could change again
// in that same tick without its time moving.
constexpr long long kTickNs = 20 * 1000 * 1000;

using Stamp = FolderCaseIndex::Stamp;

Stamp StampOf(const struct stat& st) {
    return {true, (unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec};
}

Stamp StampOfFolder(const std::string& fsFolder) {
    struct stat st;
    return DataFolder::Stat(fsFolder, st) == 0 ? StampOf(st) : Stamp{};
}

std::string Folded(std::string name) {
    cp1252::MakeLower(name);
    return name;
}

struct Index {
    Stamp stamp;
    // Folded name -> the entries of that name, the first in name order at the front.
    std::unordered_map<std::string, std::vector<std::string>> names;

    void Add(const std::string& entry) {
        std::vector<std::string>& same = names[Folded(entry)];
        if (std::find(same.begin(), same.end(), entry) != same.end()) return;
        same.push_back(entry);
        std::sort(same.begin(), same.end());
    }

    std::string Lookup(const std::string& folded) const {
        auto it = names.find(folded);
        return it == names.end() ? std::string() : it->second.front();
    }

    void Remove(const std::string& entry) {
        auto it = names.find(Folded(entry));
        if (it == names.end()) return;
        it->second.erase(std::remove(it->second.begin(), it->second.end(), entry), it->second.end());
        if (it->second.empty()) names.erase(it);
    }
};

std::mutex g_mutex;
std::unordered_map<std::string, Index> g_indexes;
std::atomic<unsigned long long> g_listings{0};

long long NowNs() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The folder's stamp once its last change lies a tick back, so that every later change moves
// its time: waits out the rest of that tick (once) when the change is that recent.
Stamp SettledStamp(const std::string& fsFolder, const Stamp& seen) {
    long long age = NowNs() - (seen.mtimeSec * 1000000000LL + seen.mtimeNsec);
    if (age >= kTickNs) return seen;
    long long wait = age < 0 ? kTickNs : kTickNs - age;
    struct timespec pause = {0, long(wait)};
    ::nanosleep(&pause, nullptr);
    return StampOfFolder(fsFolder);
}

// Lists the folder into a fresh index; an unreadable folder gives an empty one, and so does
// one below the data folder reached through a link (DataFolder).
void Rebuild(const std::string& fsFolder, const Stamp& stamp, Index& index) {
    index.names.clear();
    index.stamp = stamp;
    ++g_listings;
    int fd = DataFolder::OpenFolder(fsFolder);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return;
    }
    while (dirent* e = ::readdir(dir)) index.Add(cp1252::FromUtf8(e->d_name));
    ::closedir(dir);
}

Index& IndexOf(const std::string& fsFolder) {
    if (g_indexes.size() >= kMaxFolders && !g_indexes.count(fsFolder)) g_indexes.clear();
    return g_indexes[fsFolder];
}

} // namespace

bool FolderCaseIndex::Stamp::operator==(const Stamp& o) const {
    return valid == o.valid && dev == o.dev && ino == o.ino && mtimeSec == o.mtimeSec &&
           mtimeNsec == o.mtimeNsec;
}

std::string FolderCaseIndex::Find(const std::string& fsFolder, const struct stat& folderStat,
                                  const std::string& name) {
    Stamp now = StampOf(folderStat);
    std::string key = Folded(name);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto known = g_indexes.find(fsFolder);
        if (known != g_indexes.end() && known->second.stamp == now) return known->second.Lookup(key);
    }
    Stamp settled = SettledStamp(fsFolder, now); // may wait: not under the lock
    std::lock_guard<std::mutex> lock(g_mutex);
    Index& index = IndexOf(fsFolder);
    if (!(index.stamp == settled)) Rebuild(fsFolder, settled, index);
    return index.Lookup(key);
}

FolderCaseIndex::Stamp FolderCaseIndex::Before(const std::string& fsFolder) {
    return StampOfFolder(fsFolder);
}

void FolderCaseIndex::After(const std::string& fsFolder, const Stamp& before,
                            const std::string& createdFsName, const std::string& removedFsName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_indexes.find(fsFolder);
    if (it == g_indexes.end() || !before.valid || !(it->second.stamp == before))
        return; // listed anew when asked
    if (!removedFsName.empty()) it->second.Remove(cp1252::FromUtf8(removedFsName));
    if (!createdFsName.empty()) it->second.Add(cp1252::FromUtf8(createdFsName));
    it->second.stamp = StampOfFolder(fsFolder);
}

std::string FolderCaseIndex::FolderOf(const std::string& fsPath) {
    size_t slash = fsPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fsPath.substr(0, slash);
}

std::string FolderCaseIndex::NameOf(const std::string& fsPath) {
    size_t slash = fsPath.rfind('/');
    return slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
}

unsigned long long FolderCaseIndex::ListingCount() {
    return g_listings.load();
}

} // namespace platform
