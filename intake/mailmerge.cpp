#include "intake/mailmerge.h"

#include "intake/mymail.h"
#include "store/varbase.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {
// UIDs are decimal texts; folding the case keeps the comparison of the stored texts without
// regard to case, as the merge has always compared them.
std::string Key(const CString& uid) {
    std::string key = uid.str();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

CString EntryUid(const XJsonValue& entry) {
    CString id;
    id.Format("%u", unsigned(uint32_t(entry.Get("id").GetInt())));
    return id;
}
} // namespace

MailMergeOutcome MergeFetchResult(const XJsonValue& result, const CString& folder, BOOL listingComplete) {
    MailMergeOutcome outcome;
    // One walk over the store: what the merge needs of every record.
    struct Stored {
        uint32_t id;
        std::string uid; // case folded; empty for a record of another folder
        bool isNew;
    };
    std::vector<Stored> stored;
    std::unordered_set<std::string> known, all, fresh;
    {
        CMyMail mail;
        while (mail.GetNext()) {
            const bool here = mail.m_folder == folder && !mail.m_uid.IsEmpty();
            stored.push_back({mail.m_id, here ? Key(mail.m_uid) : std::string(), mail.m_new != 0});
            if (here) known.insert(stored.back().uid);
        }
    }
    const int count = result.GetCount();
    all.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string id = Key(EntryUid(result.GetAt(i)));
        if (!known.count(id)) fresh.insert(id);
        all.insert(std::move(id));
    }
    // Vanished: known UIDs that the complete listing no longer names.
    const bool mayVanish = listingComplete && !all.empty();
    for (const Stored& s : stored) {
        CMyMail mail;
        if (mayVanish && !s.uid.empty() && !all.count(s.uid)) {
            if (!GetMailStore().LoadById(mail, s.id)) continue;
            mail.RemoveAttachment();
            outcome.removedIds.push_back(s.id);
        } else if (s.isNew) {
            if (!GetMailStore().LoadById(mail, s.id)) continue;
            mail.m_new = 0;
            GetMailStore().Save(mail);
        }
    }
    if (fresh.empty()) return outcome;
    for (int i = 0; i < count; ++i) {
        const XJsonValue& entry = result.GetAt(i);
        if (!fresh.count(Key(EntryUid(entry)))) continue;
        CMyMail mail;
        if (mail.FromJson(entry)) outcome.addedIds.push_back(mail.m_id);
    }
    return outcome;
}
