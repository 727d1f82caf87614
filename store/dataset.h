// CDataSet: a fixed-size record with a name, a type and a symbol (53 bytes), the entry of the
// index files. Invariants:
// 1. A valid record's Name holds a zero byte within its 40 bytes, Typ is 0 or more and Symbol
//    lies from -1 (none) to 999; Repair restores all three.
#pragma once

#include "store/data.h"

class CDataSet : public CData {
public:
    CDataSet();
    void Clear() override;
    void Serialize(CRecordBuffer& buffer) override;
    BOOL IsValid() override;
    BOOL Repair() override;
    BOOL MatchesFilter(const CRecordFilter& filter) override;
    void Describe(CFieldDictionary& fields) override;
    virtual int GetSymbol() { return m_symbol; }

    char m_name[40] = {};
    int m_typ = 0;
    int m_symbol = -1;
};
