// CMailFetchResult: what a fetch brings, one entry per invoice attachment of the listed mails,
// in the listing's order, kept packed. Invariants:
// 1. An entry keeps the UID, the date and time, and its texts (sender, subject, the mail's text,
//    the attachment's file name) in one string; the folder and the file key, the same for every
//    entry of a fetch, are kept once. A fetch of half a million attachments so keeps some
//    100 MB, where a JSON object per entry would take several times that.
// 2. GetAt gives an entry as the fetch's JSON entry: "id", "date" and "time" (only when the mail
//    has a date), "from", "subject", "message", "filename", "folder", "key", in this order; ToJson
//    gives the whole result as the JSON object with one member per entry named by its UID.
#pragma once

#include "core/xjsonvalue.h"
#include "platform/mail/mimemail.h"
#include "platform/mfc/afx.h"

#include <cstdint>
#include <deque>
#include <string>

class CMailFetchResult {
public:
    // The folder and file key of every entry to come.
    void SetMailbox(const CString& folder, const CString& key);
    // date: the mail's local date and time, when it has one.
    void Add(uint32_t uid, const platform::MimeDate& date, const CString& from, const CString& subject,
             const CString& message, const CString& fileName);
    int GetCount() const { return int(m_entries.size()); }
    XJsonValue GetAt(int index) const;
    void ToJson(XJsonValue& result) const;
    void Clear();

private:
    struct Entry {
        uint32_t uid = 0;
        bool dated = false;
        int year = 0;
        uint8_t month = 0, day = 0, hour = 0, minute = 0;
        std::string texts; // from, subject, message, file name, each ended by a NUL
    };
    std::deque<Entry> m_entries;
    CString m_folder;
    CString m_key;
};
