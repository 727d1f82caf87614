// The search for a text inside a larger one: the first occurrence wherever it stands, also
// across the borders of the sixteen places tried at once, and never a byte beyond the text.
#include "core/findtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

TEST(FindText, FirstOccurrenceOrNone) {
    const std::string pad(40, 'x');
    const struct {
        std::string text;
        std::string needle;
        size_t at;
    } cases[] = {
        {"filedata==PK", "filedata==", 0},
        {pad + "filedata==", "filedata==", 40},
        {pad + "filedata=", "filedata==", std::string::npos},       // cut by the text's end
        {"ff" + pad + "filedata==filedata==", "filedata==", 42},    // the first of two
        {"fileda" + pad + "ta==", "filedata==", std::string::npos}, // first and last byte only
        {std::string("a\0b", 3) + pad + std::string("\0b", 2), std::string("\0b", 2), 1},
        {"names", "names", 0},
        {"name", "names", std::string::npos},
        {"abc", "", 0},
        {"", "a", std::string::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(FindText(c.text, c.needle), c.at) << c.text << " / " << c.needle;
}

TEST(FindText, AgreesWithAPlainSearchEverywhere) {
    // Texts of few letters make many near misses; every length and place around the borders.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 70, 'a');
        for (char& c : text) c = "ab="[random() % 3];
        std::string needle(1 + random() % 6, 'a');
        for (char& c : needle) c = "ab="[random() % 3];
        // The text fills its buffer to the end: a read beyond it is a read beyond the buffer.
        std::unique_ptr<char[]> buffer(new char[text.size()]);
        std::memcpy(buffer.get(), text.data(), text.size());
        const std::string_view inBuffer(buffer.get(), text.size());
        ASSERT_EQ(FindText(inBuffer, needle), text.find(needle)) << text << " / " << needle;
    }
}
