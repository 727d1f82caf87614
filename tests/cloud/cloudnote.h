// CloudNote: a record class that synchronises through the cloud drive, for the tests only: a
// text and an amount, kept in its own record file "notizen.vdt" of the test's data folder
// while the cloud is off and in the remote table "notizen" while it is on.
#pragma once

#include "cloud/vardata3.h"
#include "core/programfolders.h"
#include "store/vararchive.h"
#include "store/varbase.h"

class CloudNote : public VarData3 {
public:
    static constexpr int kType = 61;

    CloudNote() {
        m_type = kType;
        m_tableName = "notizen";
    }
    // The notes' own record file; a test points it at its data folder.
    static CVarBase& Store() {
        static CVarBase store;
        return store;
    }
    static void UseDataFolder() {
        Store().Close();
        Store().ReleaseFile();
        Store().SetPath(GetDataFilePath("notizen.vdt"));
    }

    void Clear() override {
        VarData3::Clear();
        m_text.Empty();
        m_betrag = 0;
    }
    void Serialize(CVarArchive& ar) override {
        VarData3::Serialize(ar);
        ar.SerializeString(m_text);
        ar.SerializeInt(m_betrag);
    }
    CVarBase* GetStore() override { return &Store(); }
    BOOL ReadJson(const XJsonValue& object) override {
        VarData3::ReadJson(object);
        m_text = object.Get("text").ToString();
        m_betrag = object.Get("betrag").GetInt();
        return TRUE;
    }
    BOOL WriteJson(XJsonValue& object) override {
        VarData3::WriteJson(object);
        object.AddString("text", m_text);
        object.AddInt("betrag", m_betrag);
        return TRUE;
    }

    CString m_text;
    int32_t m_betrag = 0;
};
