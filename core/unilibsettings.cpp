/*
 * Hands out one shared settings record, built on first call.
 */
#include "core/unilibsettings.h"

UniLibSettings& GetUniLibSettings() {
    static UniLibSettings settings;
    return settings;
}
