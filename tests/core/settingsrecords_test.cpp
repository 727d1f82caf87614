/*
 * Checks the defaults of the process-wide settings record and the typed reads of a string-keyed
 * value map. The record's test reads it through its accessor and sets nothing itself, so it needs
 * a process in which nobody has changed those fields before. The map's test fills one local map
 * and reads the same entries both as text and as numbers.
 */
#include "core/unilibsettings.h"
#include "core/univaluemap.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(UniLibSettings, LibraryDefaults) {
    UniLibSettings& s = GetUniLibSettings();
    EXPECT_EQ(&s, &GetUniLibSettings());
    EXPECT_EQ(s.m_aboutBitmap, 24589);
    EXPECT_EQ(s.m_versionTextId, 29040);
    EXPECT_EQ(s.m_programIdTextId, 29039);
    EXPECT_EQ(s.m_languageFile, "lang_mylib.ini");
    EXPECT_EQ(s.m_companyKey, "quandor");
    EXPECT_EQ(s.m_programName, "");
    EXPECT_EQ(s.m_gradient, 0);
    EXPECT_EQ(s.m_edition, 0);
    EXPECT_EQ(s.m_autoUpdateService, 0);
    EXPECT_EQ(s.m_updaterProgram, "");
    EXPECT_EQ(s.m_emergencyModeOffer, 0);
}

TEST(UniValueMap, TypedAccess) {
    CUniValueMap map;
    map.SetString("version", "3.1");
    map.SetString("leer", "");
    map.SetInt("neg", -5);
    map.SetString("zahl", "12abc");
    map.SetString("Zahl", "7");
    map.SetString("text", "abc");
    EXPECT_EQ(map.GetString("fehlt", "default"), "default");
    // A stored empty text counts as present, so the caller's default is not used for it.
    EXPECT_EQ(map.GetString("leer", "default"), "");
    EXPECT_EQ(map.GetString("neg", ""), "-5");
    EXPECT_EQ(map.GetInt("neg"), -5);
    // Leading digits are enough: "12abc" gives 12, while "abc" has none and gives 0 without an
    // error.
    EXPECT_EQ(map.GetInt("zahl"), 12);
    EXPECT_EQ(map.GetInt("Zahl"), 7); // keys differing in case are two keys
    EXPECT_EQ(map.GetInt("text"), 0);
    EXPECT_TRUE(map.Has("Zahl"));
    EXPECT_FALSE(map.Has("ZAHL"));
    map.SetString("version", "3.2");
    EXPECT_EQ(map.GetString("version", ""), "3.2");
    // GetInt has no default to fall back on, so a missing key throws, unlike GetString above.
    EXPECT_THROW(map.GetInt("fehlt"), std::out_of_range);
}

} // namespace
