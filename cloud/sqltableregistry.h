// CSqlTableRegistry: the known table definitions of the online data service by name.
// Invariants:
// 1. Names are unique and ordered byte-wise (case-sensitive); the registry owns copies, so a
//    caller keeps its own definition.
// 2. The built-in table "files" is registered by every registry when it is built.
// 3. Get of an unknown name gives the spare empty definition, never null.
#pragma once

#include "cloud/sqltabledef.h"

#include <map>
#include <memory>
#include <vector>

class CSqlTableRegistry {
public:
    CSqlTableRegistry();
    CSqlTableRegistry(const CSqlTableRegistry&) = delete;
    CSqlTableRegistry& operator=(const CSqlTableRegistry&) = delete;

    bool Has(const CString& name) const { return m_tables.count(name) != 0; }
    // Stores a copy; ignored for an empty or known name, and when memory runs out.
    void Register(const CSqlTableDef& definition);
    CSqlTableDef& Get(const CString& name);
    // All definitions in name order; returns the count.
    int GetAll(std::vector<CSqlTableDef*>& tables) const;
    void Clear() { m_tables.clear(); }

    // The built-in "files" table.
    static void MakeFilesTable(CSqlTableDef& definition);

private:
    CSqlTableDef m_spare;
    std::map<CString, std::unique_ptr<CSqlTableDef>> m_tables;
};

// The process-wide registry, built on first use.
CSqlTableRegistry& GetSqlTableRegistry();
