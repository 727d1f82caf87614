#include "intake/mailmerge.h"

#include "intake/mailfetchresult.h"
#include "intake/mymail.h"
#include "store/varbase.h"

#include <algorithm>
#include <vector>

namespace {
// A fetch names every mail by the decimal text of its 32-bit UID ("%u"). A stored UID matches
// an entry exactly when it is that text (folding the case, as the merge always compared, changes
// no digit): its number then stands for it. Any other stored text matches no entry.
bool UidNumber(const CString& text, uint32_t& number) {
    const std::string& s = text.str();
    if (s.empty() || s.size() > 10 || (s[0] == '0' && s.size() > 1)) return false;
    uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    number = uint32_t(value);
    return true;
}

uint32_t EntryUid(const XJsonValue& entry) {
    return uint32_t(entry.Get("id").GetInt());
}

// UIDs in a sorted list, searched by halving.
struct UidSet {
    std::vector<uint32_t> uids;
    void Seal() { std::sort(uids.begin(), uids.end()); }
    bool Has(uint32_t uid) const { return std::binary_search(uids.begin(), uids.end(), uid); }
};
// A result of either kind: GetCount, and GetAt gives an entry as the fetch's JSON entry.
template <class Result>
MailMergeOutcome Merge(const Result& result, const CString& folder, BOOL listingComplete) {
    MailMergeOutcome outcome;
    // One walk over the store: what the merge needs of every record.
    struct Stored {
        uint32_t id;
        uint32_t uid; // its number when `matches`
        bool here;    // of the folder, with a UID
        bool matches; // the UID is one a fetch can name
        bool isNew;
    };
    std::vector<Stored> stored;
    UidSet known;
    {
        CMyMail mail;
        while (mail.GetNext()) {
            Stored s{mail.m_id, 0, mail.m_folder == folder && !mail.m_uid.IsEmpty(), false, mail.m_new != 0};
            s.matches = s.here && UidNumber(mail.m_uid, s.uid);
            if (s.matches) known.uids.push_back(s.uid);
            stored.push_back(s);
        }
    }
    known.Seal();
    const int count = result.GetCount();
    std::vector<uint32_t> uids(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) uids[size_t(i)] = EntryUid(result.GetAt(i));
    // Vanished: known UIDs that the complete listing no longer names.
    const bool mayVanish = listingComplete && count > 0;
    UidSet all;
    if (mayVanish) all.uids = uids, all.Seal();
    for (const Stored& s : stored) {
        CMyMail mail;
        if (mayVanish && s.here && !(s.matches && all.Has(s.uid))) {
            if (!GetMailStore().LoadById(mail, s.id)) continue;
            mail.RemoveAttachment();
            outcome.removedIds.push_back(s.id);
        } else if (s.isNew) {
            if (!GetMailStore().LoadById(mail, s.id)) continue;
            mail.m_new = 0;
            GetMailStore().Save(mail);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (known.Has(uids[size_t(i)])) continue;
        CMyMail mail;
        if (mail.FromJson(result.GetAt(i))) outcome.addedIds.push_back(mail.m_id);
    }
    return outcome;
}
} // namespace

MailMergeOutcome MergeFetchResult(const CMailFetchResult& result, const CString& folder,
                                  BOOL listingComplete) {
    return Merge(result, folder, listingComplete);
}

MailMergeOutcome MergeFetchResult(const XJsonValue& result, const CString& folder, BOOL listingComplete) {
    return Merge(result, folder, listingComplete);
}
