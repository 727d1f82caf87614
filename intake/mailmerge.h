// Merging a fetch result into the mail store, as the inbox page does after a fetch.
// Invariants:
// 1. Known UIDs are those of the records of the folder in both tabs (deleted ones too), so a
//    mail removed or taken over is not fetched again.
// 2. A known UID missing from the result counts as vanished (record and file removed) only
//    when the fetch read every header of the listing and the result is not empty.
// 3. Every other record of the folder that is marked new loses the mark; new UIDs become new
//    records, one per result entry, in result order.
// 4. UIDs are looked up by their numbers in sorted lists: a merge of n entries into m records
//    costs O((n + m) log(n + m)), not n * m comparisons. A stored UID is the same as an entry's when it is
//    exactly the entry's decimal text (as compared without regard to case); any other stored
//    UID matches no entry.
#pragma once

#include "core/xjsonvalue.h"

#include <cstdint>
#include <vector>

struct MailMergeOutcome {
    std::vector<uint32_t> removedIds; // object ids of the records removed as vanished
    std::vector<uint32_t> addedIds;   // object ids of the new records
};

class CMailFetchResult;

MailMergeOutcome MergeFetchResult(const CMailFetchResult& result, const CString& folder,
                                  BOOL listingComplete);
// The same for a result as the fetch's JSON object.
MailMergeOutcome MergeFetchResult(const XJsonValue& result, const CString& folder, BOOL listingComplete);
