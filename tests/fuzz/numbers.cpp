// The parsers of typed amounts, numbers, dates and times on arbitrary text: no crash, no
// hang, no signed overflow (the sanitizers watch), and the results stay in their ranges.
#include "core/amounttext.h"
#include "core/datetime.h"
#include "core/numbertext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* s = text.c_str(); // cut at the first NUL, as the callers' texts are

    ParseLocaleNumber(s);
    LeadingInt(text);
    CString name = MakeAsciiFileName(s);
    if (name.IsEmpty() || name.GetLength() > 200 || name[0] == '.' || name[0] == '-') std::abort();
    SanitizeName(s);

    for (int setting = 0; setting <= 5; ++setting) {
        SetDateFormatSetting(setting);
        CDate date;
        if (date.Parse(s) && (date.GetMonth() < 1 || date.GetMonth() > 12 || date.GetDay() < 1)) std::abort();
        date.ParseIso(s);
        date.ParseDmy(s);
        date.ParseCompact(s);
        date.Format();
    }
    SetDateFormatSetting(0);

    CTimeOfDay time;
    if (time.Parse(s) && (time.m_hour < -1 || time.m_hour > 23 || time.m_minute < 0 || time.m_minute > 59))
        std::abort();
    CDateTime value;
    if (value.Parse(s) && !value.IsValid()) std::abort();
    value.ParseFixed(s);
    if (!value.IsValid()) std::abort();
    value.SubtractMinutes(int(size), int(size) * 97 - 5000);
    return 0;
}
