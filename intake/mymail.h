// CMyMail: one PDF or XML attachment of a fetched mail, record type 25 in "mails.vdt".
// Invariants:
// 1. A mail with two qualifying attachments is two records with the same UID.
// 2. Stored form after the base's stamp: date (4), time (2), UID, sender name, from, subject,
//    message, attachment name (zero-terminated texts), one flag byte (bit 0 deleted, bit 1
//    new, bit 2 extended, always written), then only with bit 2: label, recognition stamp
//    (4 + 4), folder; then only with bit 3: the file key. A record of an older version without
//    bit 2 reads with an empty label, no stamp and the folder "inbox"; one without bit 3 has no
//    file key.
// 3. A stored time that is no valid time of day (and not the "none" form) leaves the field
//    as it was before the read.
// 4. The attachment file is "<UID>_<file key>_<attachment name>" in the temporary folder. The
//    file key stands for the server, user, folder and UIDVALIDITY the mail was fetched from,
//    so UIDs that repeat across folders and accounts never share a file. Records without a
//    key (fetched by an earlier version) keep the old form "<UID>_<attachment name>". The UID
//    is an unsigned 32-bit number everywhere.
// 5. The sender's address is kept with the record: the take-over compares it with the
//    company that a recognition rule books a payment for.
#pragma once

#include "core/date.h"
#include "core/datetime.h"
#include "core/timeofday.h"
#include "core/xjsonvalue.h"
#include "store/vardata.h"

class CMyMail : public CVarData {
public:
    static constexpr int kType = 25;
    static constexpr int kMaxMessageChars = 10000;

    CMyMail() : CVarData(kType) { Clear(); }

    void Clear() override;
    void Serialize(CVarArchive& ar) override;
    CVarBase* GetStore() override;

    CString GetId() const { return m_uid; }
    CString GetSenderName() const { return m_senderName; }
    CString GetFrom() const { return m_from; }
    CString GetSubject() const { return m_subject; }
    CString GetMessage() const { return m_message; }
    CString GetFileName() const { return m_fileName; }
    CString GetFolder() const { return m_folder; }
    CString GetFileKey() const { return m_fileKey; }

    CString GetAttachmentPath() const;
    // Deletes the attachment file (a missing one is fine), then the record when it is stored.
    void RemoveAttachment();
    // Fills the record from one entry of a fetch result and inserts it; non-zero on success.
    int FromJson(const XJsonValue& entry);

    CDate m_date;
    CTimeOfDay m_time;
    CString m_uid;
    CString m_senderName;
    CString m_from;
    CString m_subject;
    CString m_message;
    CString m_fileName;
    CString m_folder;
    int m_deleted = 0;
    int m_new = 0;
    CString m_label;
    CDateTime m_recognized;
    CString m_fileKey;
};

// The process-wide store of the mail records ("mails.vdt" in the data folder).
CVarBase& GetMailStore();
// The attachment file of a UID, a file key and an attachment name: "<uid>_<key>_<name>" in the
// temporary folder, "<uid>_<name>" without a key (invariant 4).
CString GetMailAttachmentPath(uint32_t uid, const CString& key, const CString& name);
// A UID text read as the unsigned number it is (0 when it is none).
uint32_t ParseMailUid(const CString& text);
