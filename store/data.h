// CData: a record of a fixed-size record file (used flag, Nummer, Extern: 9 bytes), the base of
// every record type that such a file holds. Invariants:
// 1. The record number is the record's slot; it is never stored and is set on every read.
// 2. A valid record has Belegt 0 or 1 and a Nummer of 0 or more; Repair makes any record valid
//    (a Nummer of -1 stays, so such a record is repaired and rewritten on every read).
// 3. The forwarding operations (EmptyFile, Compact, Save, Append) act on GetBase and do nothing
//    for a record type that names no base.
// 4. Delete by number reads and writes the record found as this record's own type, never as a
//    bare head, so the whole record is repaired and its index entry keeps its fields.
#pragma once

#include "store/recordbuffer.h"

class CBase;
class CFieldDictionary;
class CRecordFilter;

class CBasicData {
public:
    virtual ~CBasicData() = default;
};

class CData : public CBasicData {
public:
    CData() = default;
    virtual void Clear();
    virtual void Serialize(CRecordBuffer& buffer);
    virtual BOOL IsValid();
    virtual BOOL Repair();
    virtual BOOL NeedsRewrite() { return FALSE; }
    virtual BOOL MatchesFilter(const CRecordFilter& filter);
    virtual BOOL UseNumberIndex() { return TRUE; }
    virtual BOOL Hook1() { return FALSE; }
    virtual BOOL Hook2() { return FALSE; }
    virtual CBase* GetBase() { return nullptr; }
    virtual void CopyFrom(CData& source);
    virtual BOOL Hook3() { return FALSE; }
    virtual void Describe(CFieldDictionary& fields);
    virtual BOOL EmptyFile();
    virtual BOOL Compact();
    virtual BOOL Save();
    virtual BOOL Append();
    virtual BOOL OnMove(int oldSlot, int newSlot);
    virtual BOOL Delete(int number);
    virtual void Hook4() {}

protected:
    // The capacity of a buffer that holds one record of this type.
    int BufferSize();
    // Clears the record and reads it back from a buffer it (or its like) was written into.
    void LoadFrom(CRecordBuffer& written);

public:
    int m_belegt = 0;
    int m_recordNumber = 0;
    int m_nummer = 0;
    int m_extern = 0;
};
