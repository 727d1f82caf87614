/*
 * Holds one definition per table name, starting with "files", and hands out references to them.
 * Register stores what CopyFrom carries over, so a registered table starts without rows, and the
 * first definition under a name stays until Clear. GetSqlTableRegistry gives callers one shared
 * instance.
 */
#include "cloud/sqltableregistry.h"

#include <new>

CSqlTableRegistry::CSqlTableRegistry() {
    CSqlTableDef files;
    MakeFilesTable(files);
    Register(files);
}

void CSqlTableRegistry::MakeFilesTable(CSqlTableDef& definition) {
    definition.Reset();
    definition.m_name = "files";
    definition.AddColumn("id", CSqlTableDef::kInteger, 0, "");
    definition.AddColumn("stamp", CSqlTableDef::kTimeStamp, 0, "0000-00-00 00:00:00");
    definition.AddColumn("name", CSqlTableDef::kText, 100, "");
    definition.AddColumn("prgid", CSqlTableDef::kInteger, 0, "0");
    definition.AddColumn("size", CSqlTableDef::kInteger, 0, "0");
    definition.AddColumn("tmpname", CSqlTableDef::kText, 40, "");
}

void CSqlTableRegistry::Register(const CSqlTableDef& definition) {
    if (definition.m_name.IsEmpty() || Has(definition.m_name)) return;
    try {
        auto copy = std::make_unique<CSqlTableDef>();
        copy->CopyFrom(definition);
        m_tables.emplace(definition.m_name, std::move(copy));
    } catch (const std::bad_alloc&) {
    }
}

CSqlTableDef& CSqlTableRegistry::Get(const CString& name) {
    auto it = m_tables.find(name);
    if (it != m_tables.end()) return *it->second;
    // Reset keeps name and rows, so both are emptied by hand. The spare is one shared object: the
    // next unknown name wipes whatever a caller wrote to it.
    m_spare.Reset();
    m_spare.m_name.Empty();
    m_spare.m_rows.Empty();
    return m_spare;
}

int CSqlTableRegistry::GetAll(std::vector<CSqlTableDef*>& tables) const {
    tables.clear();
    for (const auto& entry : m_tables) tables.push_back(entry.second.get());
    return int(tables.size());
}

CSqlTableRegistry& GetSqlTableRegistry() {
    static CSqlTableRegistry registry;
    return registry;
}
