#include "intake/mailmerge.h"

#include "intake/mymail.h"
#include "store/varbase.h"

#include <algorithm>

namespace {
bool Contains(const std::vector<CString>& list, const CString& text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const CString& s) { return s.CompareNoCase(text) == 0; });
}
} // namespace

MailMergeOutcome MergeFetchResult(const XJsonValue& result, const CString& folder, BOOL listingComplete) {
    MailMergeOutcome outcome;
    std::vector<CString> known, all, fresh;
    {
        CMyMail mail;
        while (mail.GetNext())
            if (mail.m_folder == folder && !mail.m_uid.IsEmpty()) known.push_back(mail.m_uid);
    }
    for (int i = 0; i < result.GetCount(); ++i) {
        CString id;
        id.Format("%u", unsigned(uint32_t(result.GetAt(i).Get("id").GetInt())));
        all.push_back(id);
        if (!Contains(known, id) && !Contains(fresh, id)) fresh.push_back(id);
    }
    std::vector<CString> vanished;
    if (listingComplete && !all.empty())
        for (const CString& uid : known)
            if (std::find(all.begin(), all.end(), uid) == all.end()) vanished.push_back(uid);

    std::vector<uint32_t> removeIds, clearIds;
    {
        CMyMail mail;
        while (mail.GetNext()) {
            if (mail.m_folder == folder &&
                std::find(vanished.begin(), vanished.end(), mail.m_uid) != vanished.end())
                removeIds.push_back(mail.m_id);
            else if (mail.m_new)
                clearIds.push_back(mail.m_id);
        }
    }
    for (uint32_t id : removeIds) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, id)) continue;
        mail.RemoveAttachment();
        outcome.removedIds.push_back(id);
    }
    for (uint32_t id : clearIds) {
        CMyMail mail;
        if (!GetMailStore().LoadById(mail, id)) continue;
        mail.m_new = 0;
        GetMailStore().Save(mail);
    }
    for (int i = 0; i < result.GetCount(); ++i) {
        const XJsonValue& entry = result.GetAt(i);
        CString id;
        id.Format("%u", unsigned(uint32_t(entry.Get("id").GetInt())));
        if (!Contains(fresh, id)) continue;
        CMyMail mail;
        if (mail.FromJson(entry)) outcome.addedIds.push_back(mail.m_id);
    }
    return outcome;
}
