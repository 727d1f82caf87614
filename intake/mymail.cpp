#include "intake/mymail.h"

#include "core/programfolders.h"
#include "intake/mailattachmentfile.h"
#include "store/varbase.h"

#include <cerrno>
#include <cstdlib>

CVarBase& GetMailStore() {
    static CVarBase store;
    static CString base;
    // The data folder is fixed once the program runs; a test that moves it gets the file of
    // its own folder on the next use. The path is worked out only when the base folder
    // changed: every record's load asks for its store, and finding "daten" looks at the disk.
    const CString now = GetBaseFolder();
    if (now != base || store.GetPath().IsEmpty()) {
        base = now;
        CString path = GetDataFilePath("mails.vdt");
        if (store.GetPath() != path) {
            store.Close();
            store.SetPath(path); // lets go of the old folder's file
        }
    }
    return store;
}

uint32_t ParseMailUid(const CString& text) {
    const char* s = text;
    if (!s || *s < '0' || *s > '9') return 0;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(s, &end, 10);
    if (errno || value > 0xFFFFFFFFull) return 0;
    return uint32_t(value);
}

CString GetMailAttachmentPath(uint32_t uid, const CString& key, const CString& name) {
    CString file;
    if (key.IsEmpty())
        file.Format("%u_%s", unsigned(uid), (const char*)name);
    else
        file.Format("%u_%s_%s", unsigned(uid), (const char*)key, (const char*)name);
    return GetTempFolderPath(file);
}

void CMyMail::Clear() {
    CVarData::Clear();
    m_date.Clear();
    m_time.m_hour = -1;
    m_time.m_minute = 0;
    m_uid.Empty();
    m_senderName.Empty();
    m_from.Empty();
    m_subject.Empty();
    m_message.Empty();
    m_fileName.Empty();
    m_folder.Empty();
    m_deleted = m_new = 0;
    m_label.Empty();
    m_recognized.Clear();
    m_fileKey.Empty();
}

CVarBase* CMyMail::GetStore() {
    return &GetMailStore();
}

void CMyMail::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    ar.SerializeDate(m_date);
    ar.SerializeTime(m_time);
    for (CString* text : {&m_uid, &m_senderName, &m_from, &m_subject, &m_message, &m_fileName})
        ar.SerializeString(*text);
    int extended = 1;
    int keyed = ar.IsStoring() && !m_fileKey.IsEmpty() ? 1 : 0;
    ar.SerializeFlags6(&m_deleted, &m_new, &extended, &keyed);
    if (ar.IsStoring() || extended) {
        ar.SerializeString(m_label);
        ar.SerializeDateTime(m_recognized);
        ar.SerializeString(m_folder);
    } else {
        m_label.Empty();
        m_recognized.Clear();
        m_folder = "inbox";
    }
    // The key follows the folder, so an earlier version reads such a record as it always did.
    if (extended && keyed)
        ar.SerializeString(m_fileKey);
    else if (!ar.IsStoring())
        m_fileKey.Empty();
}

CString CMyMail::GetAttachmentPath() const {
    return GetMailAttachmentPath(ParseMailUid(m_uid), m_fileKey, m_fileName);
}

void CMyMail::RemoveAttachment() {
    CMailAttachmentFile::Remove(GetAttachmentPath());
    if (m_id == 0) return;
    m_used = 0;
    GetMailStore().Save(*this);
}

int CMyMail::FromJson(const XJsonValue& entry) {
    Clear();
    m_new = 1;
    // The fetch keeps the UID's 32 bits in the JSON integer; read them back unsigned.
    m_uid.Format("%u", unsigned(uint32_t(entry.Get("id").GetInt())));
    CString date = entry.Get("date").ToString();
    if (!date.IsEmpty()) m_date.Parse(date);
    CString time = entry.Get("time").ToString();
    if (!time.IsEmpty()) m_time.Parse(time);
    m_from = entry.Get("from").ToString();
    m_subject = entry.Get("subject").ToString();
    m_message = entry.Get("message").ToString().Left(kMaxMessageChars);
    m_fileName = entry.Get("filename").ToString();
    m_folder = entry.Get("folder").ToString();
    m_fileKey = entry.Get("key").ToString();
    return GetMailStore().Insert(*this, TRUE) ? 1 : 0;
}
