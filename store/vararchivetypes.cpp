// The archive's transfers of the library's own types (dates, times, string vectors and scrambled
// strings), over the packed forms in vararchive.cpp.
#include "store/vararchive.h"

#include "core/date.h"
#include "core/datetime.h"
#include "core/textscrambler.h"
#include "core/timeofday.h"
#include "core/uniarray.h"

void CVarArchive::SerializeScrambled(CString& text) {
    if (IsStoring()) {
        CString scrambled = EncodeScrambled(text, 0); // a random offset: different bytes on every save
        SerializeString(scrambled);
        return;
    }
    CString scrambled;
    SerializeString(scrambled);
    DecodeScrambled(scrambled, text);
}

void CVarArchive::SerializeStringVector(Uni::StringArray& array) {
    int32_t count = int32_t(array.GetSize());
    SerializeInt(count);
    if (IsStoring()) {
        for (int i = 0; i < array.GetSize(); ++i) {
            CString s = array[i];
            SerializeString(s);
        }
        return;
    }
    array.RemoveAll();
    for (int32_t i = 0; i < count && GetCursor() < kSize; ++i) {
        CString s;
        SerializeString(s);
        array.Add(s);
    }
}

void CVarArchive::SerializeDate(CDate& date) {
    SerializeDateParts(date.m_day, date.m_month, date.m_year);
}

void CVarArchive::SerializeTime(CTimeOfDay& time) {
    SerializeTimeParts(time.m_hour, time.m_minute);
}

void CVarArchive::SerializeDateTime(CDateTime& dt) {
    SerializeDateTimeParts(dt.m_day, dt.m_month, dt.m_year, dt.m_hour, dt.m_minute, dt.m_second);
}
