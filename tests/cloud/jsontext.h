// A JSON value from its text, for the cloud tests' fixtures.
#pragma once

#include "core/xjsonvalue.h"

#include <gtest/gtest.h>

inline XJsonValue Json(const char* text) {
    XJsonValue value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}
