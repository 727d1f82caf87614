/*
 * Gathers conditions in a fixed array through adders that all end in Add, then tests one field's
 * value at a time against them; joining the answers for several fields is left to the caller.
 */
#include "store/recordfilter.h"

bool CRecordFilter::Add(const Condition& c) {
    if (m_count >= kMaxConditions) return false;
    m_conditions[m_count++] = c;
    return true;
}

bool CRecordFilter::AddUsed(int wanted) {
    Condition c;
    c.field = 0;
    c.used = wanted;
    return Add(c);
}

bool CRecordFilter::AddValue(int field, int value) {
    Condition c;
    c.field = field;
    c.value = value;
    return Add(c);
}

bool CRecordFilter::AddRange(int field, int lower, int upper) {
    Condition c;
    c.field = field;
    c.range = 1;
    c.lower = lower;
    c.upper = upper;
    return Add(c);
}

bool CRecordFilter::FieldPasses(int field, int value) const {
    bool any = false;
    for (int i = 0; i < m_count; ++i) {
        const Condition& c = m_conditions[i];
        if (c.field != field) continue;
        any = true;
        bool holds;
        // Any value but 1 counts as unused here, so AddUsed(0) accepts 0 and 2 alike.
        if (field == 0)
            holds = int(value == 1) == c.used;
        else if (!c.range)
            holds = value == c.value;
        else
            holds = (c.lower == kOpen || c.lower < value) && (c.upper == kOpen || value < c.upper);
        if (holds) return true;
    }
    return !any;
}
