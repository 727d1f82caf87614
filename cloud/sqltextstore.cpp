#include "cloud/sqltextstore.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {
// Blocks of stores that have gone, for the next stores: the client parses one reply after the
// other, and a block taken back costs nothing, while fresh memory from the system costs a page
// fault per page. Bounded, so that one large reply does not keep its memory for ever.
constexpr size_t kPooledBlocks = 64;
std::mutex g_poolMutex;
std::vector<std::unique_ptr<char[]>>& Pool() {
    static auto* pool = new std::vector<std::unique_ptr<char[]>>; // outlives every store
    return *pool;
}

std::unique_ptr<char[]> TakeBlock() {
    {
        std::lock_guard<std::mutex> hold(g_poolMutex);
        if (!Pool().empty()) {
            std::unique_ptr<char[]> block = std::move(Pool().back());
            Pool().pop_back();
            return block;
        }
    }
    return std::unique_ptr<char[]>(new char[CSqlTextStore::kBlockSize]);
}
} // namespace

CSqlTextStore::~CSqlTextStore() {
    std::lock_guard<std::mutex> hold(g_poolMutex);
    for (auto& block : m_blocks)
        if (Pool().size() < kPooledBlocks) Pool().push_back(std::move(block));
}

char* CSqlTextStore::Reserve(size_t size) {
    if (size <= m_left) return m_free;
    if (size > kBlockSize / 4) {
        // Its own block, in front of the current one so that the current block's rest stays usable.
        m_ownBlocks.emplace_back(new char[size ? size : 1]);
        return m_ownBlocks.back().get();
    }
    m_blocks.push_back(TakeBlock());
    m_free = m_blocks.back().get();
    m_left = kBlockSize;
    return m_free;
}

std::string_view CSqlTextStore::Commit(char* at, size_t used) {
    if (at == m_free) {
        m_free += used;
        m_left -= used;
    }
    return std::string_view(at, used);
}

void* CSqlTextStore::AllocateAligned(size_t size, size_t align) {
    // Blocks come from new[] and are aligned for every fundamental type; only the free rest moves.
    const size_t skip = m_free ? (align - reinterpret_cast<uintptr_t>(m_free) % align) % align : 0;
    if (skip && skip <= m_left) {
        m_free += skip;
        m_left -= skip;
    }
    char* at = Reserve(size);
    if (reinterpret_cast<uintptr_t>(at) % align) {
        // The rest of the block was too small to align: a fresh block starts aligned.
        m_left = 0;
        at = Reserve(size);
    }
    Commit(at, size);
    return at;
}

std::string_view CSqlTextStore::Add(std::string_view text) {
    char* at = Reserve(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return Commit(at, text.size());
}

std::string_view CSqlTextStore::Keep(CString&& text) {
    m_kept.push_back(std::make_unique<CString>(std::move(text)));
    CString& kept = *m_kept.back();
    const size_t size = size_t(kept.GetLength());
    char* at = kept.GetBuffer(0); // writable: rows unescape their values in place
    m_keptFirst = at;
    m_keptEnd = at + size;
    return std::string_view(at, size);
}

const CSqlTextStore::Order& CSqlTextStore::RememberOrder(const std::string_view* names, size_t count,
                                                         const std::vector<uint32_t>& take) {
    std::string_view* sorted = Allocate<std::string_view>(take.size() ? take.size() : 1);
    m_order.arrived.assign(names, names + count);
    m_order.slot.assign(count, -1);
    for (size_t i = 0; i < take.size(); ++i) {
        sorted[i] = names[take[i]];
        m_order.slot[take[i]] = int32_t(i);
    }
    m_order.names = sorted;
    m_order.columns = uint32_t(take.size());
    return m_order;
}

std::string_view CSqlTextStore::InternSlow(std::string_view name) {
    if (auto found = m_nameIndex.find(name); found != m_nameIndex.end()) {
        m_nextName = found->second + 1 == m_names.size() ? 0 : found->second + 1;
        return m_names[found->second];
    }
    // Zero bytes behind the name, so that a reader may take its first kNamePadding bytes at once.
    char* at = Reserve(name.size() + kNamePadding);
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    std::memset(at + name.size(), 0, kNamePadding);
    const std::string_view stored(Commit(at, name.size() + kNamePadding).data(), name.size());
    m_nameIndex.emplace(stored, m_names.size());
    m_names.push_back(stored);
    m_nextName = 0;
    return stored;
}
