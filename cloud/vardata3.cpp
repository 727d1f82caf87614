#include "cloud/vardata3.h"

#include "cloud/xtable.h"

VarData3::VarData3() : CVarData(0) {
    m_queuedSaves.MakeContainer(JSON_ARRAY);
    m_queuedInserts.MakeContainer(JSON_ARRAY);
}

VarData3::~VarData3() = default;

void VarData3::Clear() {
    CVarData::Clear();
}
void VarData3::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
}
CString VarData3::MakeUniqueId() {
    return CString();
}
CString VarData3::GetColumnType(const XJsonValue&) {
    return "text";
}
CString VarData3::GetTableName() {
    return m_tableName;
}
BOOL VarData3::ReadJson(const XJsonValue&) {
    return TRUE;
}
BOOL VarData3::WriteJson(XJsonValue&) {
    return TRUE;
}
BOOL VarData3::LoadById(unsigned long) {
    return FALSE;
}
BOOL VarData3::LoadByIdFromServer(unsigned long) {
    return FALSE;
}
BOOL VarData3::GetNext() {
    return FALSE;
}
BOOL VarData3::GetNextLocal() {
    return CVarData::GetNext();
}
BOOL VarData3::GetNextInList(Uni::ArrayT<unsigned long>&) {
    return FALSE;
}
BOOL VarData3::GetNextMatching(const XJsonValue&) {
    return FALSE;
}
void VarData3::EndIteration() {}
void VarData3::EndIterationLocal() {
    CVarData::EndIteration();
}
BOOL VarData3::Save() {
    return FALSE;
}
BOOL VarData3::InsertAsNew() {
    return FALSE;
}
BOOL VarData3::Insert() {
    return FALSE;
}
BOOL VarData3::QueueInsert() {
    return FALSE;
}
BOOL VarData3::Delete() {
    return FALSE;
}
BOOL VarData3::QueueDelete() {
    return FALSE;
}
BOOL VarData3::QueueSave() {
    return FALSE;
}
BOOL VarData3::Flush() {
    return FALSE;
}
void VarData3::DiscardQueued() {}
BOOL VarData3::DeleteAll() {
    return FALSE;
}
BOOL VarData3::DeleteAllRemote() {
    return FALSE;
}
BOOL VarData3::DeleteAllLocal() {
    return FALSE;
}
BOOL VarData3::DeleteIds(Uni::ArrayT<unsigned long>&) {
    return FALSE;
}
BOOL VarData3::UploadTable(XProgress*) {
    return FALSE;
}
BOOL VarData3::DownloadTable(XProgress*) {
    return FALSE;
}
XTable* VarData3::CreateTable() {
    return nullptr;
}
void VarData3::GetLocalStatus(XTableInfo& info) {
    info.Clear();
}
bool VarData3::CloudOn() {
    return false;
}
XTable& VarData3::Table() {
    static XTable spare;
    return spare;
}
BOOL VarData3::StepCached() {
    return FALSE;
}
void VarData3::PrepareWrite() {}

BOOL JsonMatchesFilter(const XJsonValue&, const XJsonValue&) {
    return FALSE;
}
