/*
 * Collects bytes in memory, turns them into Base64 or hexadecimal text and back from Base64, and
 * moves them to and from files. Base64Encode and ReadFileAsBase64 share one encoder, EncodeBase64.
 * FromString, FromBase64 and ReadFile drop the old contents first, while the append calls add to
 * them. File errors come back as FALSE or an empty text, except in ReadFile, which lets the file
 * exception through.
 */
#include "core/bytearray.h"

#include "core/fileerrorbox.h"
#include "platform/sys/wholefilewrite.h"

#include <array>
#include <memory>
#include <new>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kReadBlock = 60000;

// The 6-bit value of every byte, -1 outside the alphabet; "-" and "_" read as "+" and "/".
std::array<signed char, 256> DecodeTable() {
    std::array<signed char, 256> table;
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[(unsigned char)kAlphabet[i]] = (signed char)i;
    table['-'] = 62;
    table['_'] = 63;
    return table;
}

} // namespace

// A null pointer or a count of zero or less changes nothing. The bytes must not lie inside this
// array, because growing it may move them while they are being read.
void ByteArray::Append(const void* data, int count) {
    if (!data || count <= 0) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_items.insert(m_items.end(), p, p + count);
}

void ByteArray::AppendReversed(const void* data, int count) {
    if (!data || count <= 0) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (int i = count - 1; i >= 0; --i) m_items.push_back(p[i]);
}

void ByteArray::FromString(const CString& text) {
    m_items.assign(text.view().begin(), text.view().end());
}

CString ByteArray::ToHex() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(m_items.size() * 2);
    for (unsigned char b : m_items) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return CString(std::move(out));
}

CString EncodeBase64(const unsigned char* data, size_t count) {
    try {
        // Filled with "=" beforehand, so the tail below writes just its letters and the padding is
        // already there. The length rounds up to whole groups: 4 bytes give 8 characters.
        std::string out((count + 2) / 3 * 4, '=');
        char* o = out.data();
        size_t i = 0;
        for (; i + 3 <= count; i += 3, o += 4) {
            // Three bytes form 24 bits, read as four 6-bit indexes: 4D 61 6E gives 19, 22, 5, 46,
            // the text TWFu.
            unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            o[2] = kAlphabet[(v >> 6) & 63];
            o[3] = kAlphabet[v & 63];
        }
        // One leftover byte gives two letters, two give three: 4D alone becomes TQ==.
        if (i < count) {
            unsigned v = unsigned(data[i]) << 16 | (i + 1 < count ? unsigned(data[i + 1]) << 8 : 0);
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            if (i + 1 < count) o[2] = kAlphabet[(v >> 6) & 63];
        }
        return CString(std::move(out));
    } catch (const std::bad_alloc&) {
        return CString();
    }
}

CString ByteArray::Base64Encode() const {
    return EncodeBase64(m_items.data(), m_items.size());
}

BOOL ByteArray::FromBase64(const CString& text) {
    static const std::array<signed char, 256> table = DecodeTable();
    m_items.clear();
    try {
        // Enough for any input: 7 characters reserve 6 bytes and write at most 5. The true length
        // is set at the end.
        m_items.resize(text.view().size() / 4 * 3 + 3);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    unsigned char* out = m_items.data();
    unsigned group = 0;
    int valid = 0;
    for (char c : text.view()) {
        int six = table[(unsigned char)c];
        // Padding is skipped, not taken as the end, so letters after a "=" are still decoded. A
        // text without any valid letter gives TRUE and an empty array.
        if (six < 0) continue;
        group = group << 6 | unsigned(six);
        if (++valid == 4) {
            out[0] = (unsigned char)(group >> 16);
            out[1] = (unsigned char)(group >> 8);
            out[2] = (unsigned char)group;
            out += 3;
            group = 0;
            valid = 0;
        }
    }
    // A last group of three characters gives two bytes, of two one byte, of one nothing.
    if (valid == 3) {
        *out++ = (unsigned char)(group >> 10);
        *out++ = (unsigned char)(group >> 2);
    } else if (valid == 2) {
        *out++ = (unsigned char)(group >> 4);
    }
    m_items.resize(size_t(out - m_items.data()));
    return TRUE;
}

BOOL ByteArray::ReadFile(CFile& file) {
    file.SeekToBegin();
    m_items.clear();
    std::unique_ptr<unsigned char[]> block(new unsigned char[kReadBlock]);
    for (;;) {
        UINT got = file.Read(block.get(), kReadBlock);
        Append(block.get(), int(got));
        // A short block marks the end. A file of exactly 60000 bytes takes a second read of 0
        // bytes, which Append ignores.
        if (got < UINT(kReadBlock)) return TRUE;
    }
}

BOOL ByteArray::WriteToFile(CFile& file) const {
    try {
        // The class library writes at most 4 GB at a time.
        size_t done = 0;
        do {
            UINT part = UINT(std::min<size_t>(m_items.size() - done, 0x40000000));
            file.Write(m_items.data() + done, part);
            done += part;
        } while (done < m_items.size());
    } catch (CFileException* e) {
        e->Delete();
        // Pieces written before the error stay in the file, unlike with SaveFile.
        return FALSE;
    }
    return TRUE;
}

BOOL ByteArray::SaveFile(const char* path) const {
    if (!path || !*path) return FALSE;
    std::string_view bytes(reinterpret_cast<const char*>(m_items.data()), m_items.size());
    return platform::WriteWholeFile(path, bytes) ? TRUE : FALSE;
}

CString ReadFileAsBase64(const char* path) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        ShowFileError(path ? path : "");
        return CString();
    }
    try {
        ULONGLONG length = file.GetLength();
        // CFile::Read takes a 32-bit count, hence the upper limit. An empty file also gives the
        // empty text, without a message.
        if (length == 0 || length > 0xFFFFFFFFull) return CString();
        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size_t(length)]);
        if (!buffer) return CString();
        UINT got = file.Read(buffer.get(), UINT(length));
        file.Close();
        if (got < length) return CString();
        return EncodeBase64(buffer.get(), size_t(length));
    } catch (CFileException* e) {
        e->Delete();
        return CString();
    }
}
