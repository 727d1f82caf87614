// A stored record's payload is read from disk as it is: arbitrary bytes must load into every
// kind of field without reading past the buffer, without a fault and in bounded memory.
#include "core/date.h"
#include "core/datetime.h"
#include "core/timeofday.h"
#include "core/uniarray.h"
#include "store/vararchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first bytes choose the field kinds, the rest is the payload.
    size_t ops = std::min<size_t>(data[0], 32);
    if (size < 1 + ops) return 0;
    auto ar = std::make_unique<CVarArchive>(0);
    // As blocks (the store's way in) and as a flat payload.
    std::vector<uint8_t> blocks(((size + 247) / 248) * 256, 0);
    for (size_t i = 0; i < size; ++i) blocks[(i / 248) * 256 + 8 + i % 248] = data[i];
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            ar->JoinBlocks(blocks.data(), int(blocks.size() / 256));
        else
            ar->LoadFrom(data + 1 + ops, int(size - 1 - ops));
        for (size_t i = 0; i < ops; ++i) {
            int32_t v = 0;
            CString s;
            CStringArray texts;
            CDWordArray words;
            Uni::StringArray vector;
            int flags[16] = {};
            CDate d;
            CTimeOfDay t;
            CDateTime dt;
            switch (data[1 + i] % 11) {
            case 0:
                ar->SerializeInt(v);
                break;
            case 1:
                ar->SerializeString(s);
                break;
            case 2:
                ar->SerializeScrambled(s);
                break;
            case 3:
                ar->SerializeStringArray(texts);
                break;
            case 4:
                ar->SerializeStringVector(vector);
                break;
            case 5:
                ar->SerializeDWordArray(words);
                break;
            case 6:
                ar->SerializeFlags(&flags[0], &flags[1], &flags[2]);
                break;
            case 7:
                ar->SerializeFlags16(flags);
                break;
            case 8:
                ar->SerializeDate(d);
                break;
            case 9:
                ar->SerializeTime(t);
                break;
            default:
                ar->SerializeDateTime(dt);
                break;
            }
        }
    }
    return 0;
}
