/*
 * Keeps a table's columns and moves its rows to and from a cache file. SaveCache has
 * BuildCacheBytes lay out the stamp, the column names and the rows, then writes the result in one
 * go. LoadCache reads the file whole and lets ParseCacheBytes check it into a separate row set
 * before the table's own rows are touched. Writer and reader share the record limit and the name
 * order, so they have to change together.
 */
#include "cloud/sqltabledef.h"

#include "cloud/filetimestamp.h"

#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "platform/sys/clock.h"
#include "platform/sys/filetimes.h"
#include "platform/sys/wholefilewrite.h"
#include "store/vararchive.h"

#include <cstdio>
#include <cstring>
#include "platform/sys/fileops.h"

namespace {

constexpr size_t kWriteBuffer = 300000;

void PutInt(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A failed read leaves at and value alone. The subtraction relies on at never passing the end,
// which callers keep by checking a length before they step over it.
bool GetInt(std::string_view bytes, size_t& at, uint32_t& value) {
    if (bytes.size() - at < 4) return false;
    value = 0;
    // The cast to uint8_t matters where char is signed: a byte 0xFF would otherwise widen to
    // 0xFFFFFFFF and set every bit above it.
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    at += 4;
    return true;
}

// One record's texts: exactly `count` zero-terminated texts filling the record.
bool SplitTexts(std::string_view record, size_t count, std::vector<std::string_view>& texts) {
    texts.clear();
    size_t at = 0;
    while (texts.size() < count) {
        size_t end = record.find('\0', at);
        if (end == std::string_view::npos) return false;
        texts.push_back(record.substr(at, end - at));
        at = end + 1;
    }
    // Bytes left over also fail the record: "a\0b\0" passes for count 2, where at ends at 4, but
    // not for count 1, where it ends at 2.
    return at == record.size();
}

} // namespace

CSqlTableDef::CSqlTableDef() {
    Reset();
}

// Leaves the name, the rows and the cache time alone; a caller that wants an empty definition
// clears those itself, as the registry's Get does for name and rows.
void CSqlTableDef::Reset() {
    m_names.RemoveAll();
    m_types.RemoveAll();
    m_sizes.RemoveAll();
    m_defaults.RemoveAll();
    m_further.RemoveAll();
    m_changed.Clear();
    m_synced.Clear();
    m_counterA = -1;
    m_counterB = 1;
    m_counterC = 0;
    m_counterD = 0;
    m_furtherIds.RemoveAll();
    m_filterMode = m_filterFrom = m_filterTo = 0;
    m_filters.RemoveAll();
}

void CSqlTableDef::CopyFrom(const CSqlTableDef& other) {
    Reset();
    m_name = other.m_name;
    m_names.Copy(other.m_names);
    m_types.Copy(other.m_types);
    m_sizes.Copy(other.m_sizes);
    m_defaults.Copy(other.m_defaults);
    m_further.Copy(other.m_further);
    m_changed = other.m_changed;
    m_synced = other.m_synced;
    m_counterA = other.m_counterA;
    m_counterB = other.m_counterB;
    m_counterC = other.m_counterC;
    m_counterD = other.m_counterD;
    m_furtherIds.Copy(other.m_furtherIds);
}

void CSqlTableDef::AddColumn(const CString& name, UINT type, UINT size, const CString& defaultValue) {
    m_names.Add(name);
    m_types.Add(type);
    m_sizes.Add(size);
    m_defaults.Add(defaultValue);
}

CString CSqlTableDef::GetCachePath() const {
    return GetDataFilePath(FormatNew("%sv2.cache", (const char*)m_name));
}

std::string CSqlTableDef::BuildCacheBytes() const {
    std::string out;
    const int count = m_rows.GetCount();
    if (count == 0) return out;
    const int columns = m_rows.GetRow(0)->GetCount();
    for (int i = 1; i < count; ++i)
        if (m_rows.GetRow(i)->GetCount() != columns) return out;
    out.reserve(kWriteBuffer);
    if (m_cacheTime.IsEmpty()) {
        PutInt(out, 0);
        PutInt(out, 0);
    } else {
        PutInt(out, m_cacheTime.PackedDate());
        PutInt(out, m_cacheTime.PackedTime());
    }
    CStringArray names;
    m_rows.GetRow(0)->GetNames(names);
    CVarArchive archive(1);
    int32_t nameCount = int32_t(names.GetSize());
    archive.SerializeInt(nameCount);
    for (int i = 0; i < names.GetSize(); ++i) {
        CString name = names[i];
        archive.SerializeString(name);
    }
    // Without the names no row could be read back, so here an overflow drops the whole cache,
    // while further down it costs just the one row.
    if (archive.IsOverflowed()) return std::string();
    PutInt(out, uint32_t(archive.GetUsed()));
    out.append(reinterpret_cast<const char*>(archive.GetData()), size_t(archive.GetUsed()));
    for (int i = 0; i < count; ++i) {
        archive.Reset(1);
        m_rows.GetRow(i)->Serialize(names, archive);
        // The limit mirrors ParseCacheBytes, which rejects a whole file over one record of kSize
        // or more.
        if (archive.IsOverflowed() || archive.GetUsed() >= CVarArchive::kSize) continue;
        PutInt(out, uint32_t(archive.GetUsed()));
        out.append(reinterpret_cast<const char*>(archive.GetData()), size_t(archive.GetUsed()));
    }
    return out;
}

bool CSqlTableDef::SaveCache() {
    const CString old = GetDataFilePath(FormatNew("%s.cache", (const char*)m_name));
    platform::RemoveFile(old.str());
    const CString path = GetCachePath();
    // An empty table removes its file, so a later LoadCache fails at Open and cannot bring old
    // rows back.
    if (m_rows.GetCount() == 0) {
        platform::RemoveFile(path.str());
        return true;
    }
    const std::string bytes = BuildCacheBytes();
    if (bytes.empty()) return true; // rows of different shapes: nothing is written
    if (!platform::WriteWholeFile(path.str(), bytes)) return false;
    if (!m_cacheTime.IsEmpty()) SetFileTimeFromStamp(path, m_cacheTime);
    return true;
}

bool CSqlTableDef::ParseCacheBytes(std::string_view bytes, CSqlRowSet& rows, CDateTime& cacheTime) {
    rows.Empty();
    cacheTime.Clear();
    size_t at = 0;
    uint32_t dateWord = 0, timeWord = 0, length = 0, nameCount = 0;
    if (!GetInt(bytes, at, dateWord) || !GetInt(bytes, at, timeWord)) return false;
    CDateTime stamp;
    if (dateWord != 0) {
        stamp.FromPacked(dateWord, timeWord);
        if (stamp.IsEmpty() || !stamp.IsValid()) return false;
    }
    // The names record opens with its 4-byte count. With columns id and name it is 4 + 3 + 5 = 12
    // bytes long, and a row with 7 and ab follows as a record of 2 + 3 = 5.
    if (!GetInt(bytes, at, length) || length < 4 || length >= uint32_t(CVarArchive::kSize) ||
        bytes.size() - at < length)
        return false;
    std::string_view record = bytes.substr(at, length);
    at += length;
    size_t inner = 0;
    // Each name takes at least its zero byte, so a count above the record's length cannot be true;
    // the check comes before the count is used for splitting.
    if (!GetInt(record, inner, nameCount) || nameCount == 0 || nameCount > length) return false;
    std::vector<std::string_view> texts;
    if (!SplitTexts(record.substr(4), nameCount, texts)) return false;
    CStringArray names;
    for (std::string_view name : texts) {
        if (name.empty()) return false;
        names.Add(CString(name));
    }
    while (at < bytes.size()) {
        if (!GetInt(bytes, at, length) || length >= uint32_t(CVarArchive::kSize) ||
            bytes.size() - at < length) {
            rows.Empty();
            return false;
        }
        if (!SplitTexts(bytes.substr(at, length), size_t(nameCount), texts)) {
            rows.Empty();
            return false;
        }
        at += length;
        auto item = std::make_unique<CSqlItem>();
        for (size_t i = 0; i < texts.size(); ++i) item->SetValue(names[int(i)], CString(texts[i]));
        if (rows.AddRow(item.release()) < 0) {
            rows.Empty();
            return false;
        }
    }
    // Set last, so a file that fails halfway leaves the time cleared along with the rows.
    cacheTime = stamp;
    return true;
}

bool CSqlTableDef::LoadCache() {
    CFile file;
    const CString path = GetCachePath();
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const ULONGLONG size = file.GetLength();
    // Checked before the buffer is allocated; it also keeps the size within the UINT that Read
    // takes.
    if (size > 512ull * 1024 * 1024) return false;
    std::string bytes(size_t(size), '\0');
    if (file.Read(bytes.data(), UINT(size)) != UINT(size)) return false;
    CSqlRowSet rows(m_rows.HasIdIndex() ? 1 : 0);
    CDateTime stamp;
    if (!ParseCacheBytes(bytes, rows, stamp)) return false;
    m_rows.Empty();
    for (int i = 0; i < rows.GetCount(); ++i) {
        auto item = std::make_unique<CSqlItem>();
        item->Copy(*rows.GetRow(i));
        m_rows.AddRow(item.release());
    }
    m_cacheTime = stamp;
    return true;
}
