// The fetch's result as the JSON object the mail inbox merges (CMailFetchResult::ToJson), for
// tests that read the fetched entries by their members.
#pragma once

#include "intake/imapaccount.h"
#include "intake/mailfetchresult.h"

#include <atomic>

inline BOOL FetchAsJson(CImapAccount& account, XJsonValue& result, IFetchProgress* progress,
                        const std::atomic<bool>* stop) {
    CMailFetchResult fetched;
    const BOOL ok = account.FetchMessages(fetched, progress, stop);
    fetched.ToJson(result);
    return ok;
}
