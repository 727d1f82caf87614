/*
 * Checks two tokenizers that cut a text at a separator and keep the empty tokens, and a search
 * function that skips quoted parts. The plain tokenizer takes a string as separator. The quoted
 * one takes a single character, ignores it inside double quotes and strips the quotes from the
 * tokens. Both are read back through the same helper, by count and index.
 */
#include "core/quotedtokenizer.h"
#include "core/stringtokenizer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Also takes a CQuotedTokenizer, which can be passed as a CStringTokenizer.
std::vector<std::string> Tokens(const CStringTokenizer& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.GetCount(); ++i) out.push_back(t.GetAt(i).str());
    return out;
}

struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> tokens;
};

TEST(StringTokenizer, SplitKeepsEmptyTokens) {
    // The separator counts as a whole: "a,b" has no ",," and stays in one piece. In "a,,b,,,c" the
    // search goes from left to right, so the third comma after "b" belongs to the next token ",c".
    const SplitCase cases[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},           {";a", ";", {"", "a"}}, {"a,b", ",,", {"a,b"}},
        {"a,,b,,,c", ",,", {"a", "b", ",c"}},         {"", ",", {""}},        {"x", "", {"x"}},
        {"eins und zwei", " und ", {"eins", "zwei"}},
    };
    for (const auto& c : cases) {
        CStringTokenizer t;
        EXPECT_EQ(t.Split(c.text, c.separator), int(c.tokens.size())) << c.text;
        EXPECT_EQ(Tokens(t), c.tokens) << c.text;
    }
}

TEST(StringTokenizer, IndexOutsideGivesEmptyText) {
    CStringTokenizer t("a|b", "|");
    EXPECT_EQ(t.GetAt(-1), "");
    EXPECT_EQ(t.GetAt(2), "");
    CString s = "old";
    t.GetToken(s, 1);
    EXPECT_EQ(s, "b");
    // An index outside the range clears the target; the earlier "b" does not stay.
    t.GetToken(s, 7);
    EXPECT_EQ(s, "");
    CStringTokenizer none;
    // A tokenizer that has split nothing has no tokens, whereas splitting an empty text gives one
    // empty token.
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetAt(0), "");
}

TEST(QuotedTokenizer, SplitsOutsideDoubleQuotesAndStripsQuotes) {
    // A double quote that is never closed protects the rest of the text, so its separators do not
    // cut.
    const struct {
        const char* text;
        char separator;
        std::vector<std::string> tokens;
    } cases[] = {
        {"\"a\";\"b;c\";'d'", ';', {"a", "b;c", "d"}},
        {"a;;", ';', {"a", "", ""}},
        {"'it;s'", ';', {"it", "s"}}, // single quotes do not quote
        {"\"'x'\"", ';', {"x"}},      // double quotes first, then single
        {"\"open;never closed", ';', {"open;never closed"}},
        {"", ';', {""}},
    };
    for (const auto& c : cases) {
        CQuotedTokenizer t;
        EXPECT_EQ(t.Split(c.text, c.separator), int(c.tokens.size())) << c.text;
        EXPECT_EQ(Tokens(t), c.tokens) << c.text;
    }
}

TEST(QuotedTokenizer, FindCharOutsideQuotes) {
    // Starts outside the text are moved to its ends: -5 searches from 0, and 99 looks at the last
    // character, which is a hit in "a,b," but not in "a,b". In the last row the comma at 3 lies in
    // quotes opened at 1, so the answer is 6.
    const struct {
        const char* text;
        int start;
        char c;
        int expected;
    } cases[] = {
        {"a,b", 0, ',', 1},       {"\"a,b\",c", 0, ',', 5}, {"a,b,c", 2, ',', 3}, {"a,b", -5, ',', 1},
        {"a,b,", 99, ',', 3},     {"a,b", 99, ',', -1},     {"", 0, ',', -1},     {"abc", 0, ',', -1},
        {"x\"y,\"z,", 3, ',', 6}, // a quote opened before the start still counts
    };
    for (const auto& c : cases) EXPECT_EQ(FindCharOutsideQuotes(c.text, c.start, c.c), c.expected) << c.text;
}

} // namespace
