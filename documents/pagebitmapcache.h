// PageBitmapCache: the rendered pages of the multi-page view, each with its 0-based page number.
// Invariants:
// 1. The cache owns its bitmaps; Clear and the destructor delete them.
// 2. It holds at most m_maxPages bitmaps and m_maxBytes bytes of pixels (4 bytes a pixel):
//    adding a page first drops the pages used longest ago until the new one fits, so the memory
//    of a long document stays bounded however far the user scrolls. The page just added always
//    stays, even when it alone is larger than the byte limit.
// 3. Find marks a page as used now.
#pragma once

#include "ui/bitmapdc.h"

#include <cstdint>
#include <memory>
#include <vector>

class PageBitmapCache {
public:
    static constexpr int kDefaultMaxPages = 30;
    static constexpr int64_t kDefaultMaxBytes = 96LL * 1024 * 1024;

    // The bitmap of the page, null when it is not cached.
    CBitmapDC* Find(int page);
    // Takes over the bitmap of a page of width x height pixels; returns it.
    CBitmapDC* Add(int page, std::unique_ptr<CBitmapDC> bitmap, int width, int height);
    void Clear();
    int GetCount() const { return int(m_entries.size()); }
    int64_t GetBytes() const { return m_bytes; }
    bool Contains(int page) const;

    int m_maxPages = kDefaultMaxPages;
    int64_t m_maxBytes = kDefaultMaxBytes;

private:
    struct Entry {
        int page;
        int64_t bytes;
        uint64_t used;
        std::unique_ptr<CBitmapDC> bitmap;
    };
    void DropOldest();

    std::vector<Entry> m_entries;
    int64_t m_bytes = 0;
    uint64_t m_clock = 0;
};
