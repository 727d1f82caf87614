/*
 * Keeps rendered pages in a vector and stamps them from the rising m_clock, so the smallest stamp
 * marks the page unused longest; Add and Find stamp, Contains does not.
 */
#include "documents/pagebitmapcache.h"

#include <algorithm>

CBitmapDC* PageBitmapCache::Find(int page) {
    for (Entry& e : m_entries)
        if (e.page == page) {
            e.used = ++m_clock;
            return e.bitmap.get();
        }
    return nullptr;
}

bool PageBitmapCache::Contains(int page) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [page](const Entry& e) { return e.page == page; });
}

// Needs a cache that is not empty.
void PageBitmapCache::DropOldest() {
    auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.used < b.used; });
    m_bytes -= oldest->bytes;
    m_entries.erase(oldest);
}

// A page of 1000 x 1400 takes 5,600,000 bytes, so the default byte limit holds 17. The returned
// pointer lasts until the page is dropped or Clear runs.
CBitmapDC* PageBitmapCache::Add(int page, std::unique_ptr<CBitmapDC> bitmap, int width, int height) {
    const int64_t bytes = int64_t(std::max(0, width)) * std::max(0, height) * 4;
    while (!m_entries.empty() &&
           (int(m_entries.size()) >= std::max(1, m_maxPages) || m_bytes + bytes > m_maxBytes))
        DropOldest();
    m_entries.push_back(Entry{page, bytes, ++m_clock, std::move(bitmap)});
    m_bytes += bytes;
    return m_entries.back().bitmap.get();
}

void PageBitmapCache::Clear() {
    m_entries.clear();
    m_bytes = 0;
}
