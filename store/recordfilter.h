// CRecordFilter: the conditions an iteration of a fixed-size record file accepts. Invariants:
// 1. At most 100 conditions; a field without conditions passes, a field with conditions passes
//    when one of them holds.
// 2. A range is exclusive at both ends; -2 leaves an end open.
// 3. Field numbers: 0 used flag, 1 record number, 2 Nummer, 3 Extern, 5 Typ, 6 Symbol.
#pragma once

class CRecordFilter {
public:
    static constexpr int kMaxConditions = 100;
    static constexpr int kOpen = -2;

    struct Condition {
        int field = 0;
        int range = 0;
        int used = 0; // the wanted used value, for field 0
        int value = 0;
        int lower = kOpen;
        int upper = kOpen;
    };

    // False when the list is full.
    bool AddUsed(int wanted);
    bool AddValue(int field, int value);
    bool AddRange(int field, int lower, int upper);
    int GetCount() const { return m_count; }
    void Clear() { m_count = 0; }

    // Whether the value of one field passes its conditions (field 0 takes the used state).
    bool FieldPasses(int field, int value) const;

private:
    bool Add(const Condition& c);
    Condition m_conditions[kMaxConditions];
    int m_count = 0;
};
