/*
 * Collects a fetch's invoice entries in compact form and turns them back into JSON on demand.
 * SetMailbox stores what the entries share, Add packs an entry's four texts into one string, and
 * GetAt unpacks them by walking from NUL to NUL. Add and GetAt must therefore keep the same text
 * order.
 */
#include "intake/mailfetchresult.h"

namespace {
// A text up to its first NUL (where the program's texts end), with the NUL that ends it.
void Pack(std::string& texts, const CString& text) {
    // Text past an inner NUL must go, or GetAt would read it as the next field; without a NUL,
    // find gives npos and the whole text is appended.
    const std::string& s = text.str();
    texts.append(s, 0, s.find('\0'));
    texts.push_back('\0');
}
} // namespace

void CMailFetchResult::SetMailbox(const CString& folder, const CString& key) {
    m_folder = folder;
    m_key = key;
}

void CMailFetchResult::Add(uint32_t uid, const platform::MimeDate& date, const CString& from,
                           const CString& subject, const CString& message, const CString& fileName) {
    Entry& entry = m_entries.emplace_back();
    entry.uid = uid;
    if (date.valid) {
        entry.dated = true;
        entry.year = date.year;
        entry.month = uint8_t(date.month);
        entry.day = uint8_t(date.day);
        entry.hour = uint8_t(date.hour);
        entry.minute = uint8_t(date.minute);
    }
    for (const CString* text : {&from, &subject, &message, &fileName}) Pack(entry.texts, *text);
    entry.texts.shrink_to_fit();
}

XJsonValue CMailFetchResult::GetAt(int index) const {
    XJsonValue value;
    if (index < 0 || index >= GetCount()) return value;
    const Entry& entry = m_entries[size_t(index)];
    value.AddInt("id", int(entry.uid));
    if (entry.dated) {
        CString date, time;
        date.Format("%04d-%02d-%02d", entry.year, int(entry.month), int(entry.day));
        time.Format("%02d:%02d", int(entry.hour), int(entry.minute));
        value.AddString("date", date);
        value.AddString("time", time);
    }
    size_t at = 0;
    // For the texts "a", "b", "" and "f.pdf", at takes the values 0, 2, 4 and 5; an empty text
    // still has its NUL, so the later ones keep their fields.
    for (const char* name : {"from", "subject", "message", "filename"}) {
        value.AddString(name, entry.texts.c_str() + at);
        at = entry.texts.find('\0', at) + 1;
    }
    value.AddString("folder", m_folder);
    value.AddString("key", m_key);
    return value;
}

void CMailFetchResult::ToJson(XJsonValue& result) const {
    result.Clear();
    for (int i = 0; i < GetCount(); ++i) {
        CString name;
        name.Format("%u", unsigned(m_entries[size_t(i)].uid));
        result.AddMember(name, GetAt(i));
    }
}

void CMailFetchResult::Clear() {
    m_entries.clear();
    m_folder.Empty();
    m_key.Empty();
}
