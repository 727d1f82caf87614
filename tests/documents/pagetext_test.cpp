// The rule that turns a page's words into text runs: stored rules keep run texts and
// positions, so every case here is part of the file format.
#include "platform/pdf/pagetext.h"

#include <gtest/gtest.h>

namespace {

pdf::Word W(double left, double right, const char* text, bool lineEnd = false, bool space = true,
            double top = 90, double bottom = 100) {
    pdf::Word w;
    w.left = left, w.right = right, w.top = top, w.bottom = bottom, w.text = text;
    w.lineEnd = lineEnd, w.spaceAfter = space;
    return w;
}

TEST(PageText, WordsJoinIntoRunsTable) {
    struct Case {
        const char* what;
        std::vector<pdf::Word> words;
        std::vector<std::string> runs;
    } cases[] = {
        {"one line, normal spaces",
         {W(10, 40, "Rechnung"), W(43, 60, "Nr."), W(63, 90, "4711", true)},
         {"Rechnung Nr. 4711"}},
        {"gap of exactly one height joins", {W(10, 20, "a"), W(30, 40, "b", true)}, {"a b"}},
        {"wider gap starts a run", {W(10, 20, "Menge"), W(30.5, 40, "12", true)}, {"Menge", "12"}},
        {"line end starts a run", {W(10, 20, "Zeile", true), W(22, 30, "zwei", true)}, {"Zeile", "zwei"}},
        {"pieces of one word touch",
         {W(10, 20, "Gesamt", false, false), W(20.5, 30, "betrag", true)},
         {"Gesamtbetrag"}},
        {"no space but a visible gap", {W(10, 20, "A", false, false), W(22, 30, "B", true)}, {"A B"}},
        {"taller word widens the limit",
         {W(10, 20, "klein"), W(38, 50, "GROSS", true, true, 70, 100)},
         {"klein GROSS"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<pdf::Run> runs = pdf::BuildRuns(c.words);
        std::vector<std::string> texts;
        for (const pdf::Run& r : runs) texts.push_back(r.text);
        EXPECT_EQ(c.runs, texts) << c.what;
    }
}

TEST(PageText, RunsAreOrderedByLinesThenLeftToRight) {
    // Extractors give columns one after the other; the runs come line by line.
    std::vector<pdf::Run> runs = pdf::BuildRuns({
        W(50, 100, "Muster", true, true, 40, 50),    // left column, line 1
        W(50, 100, "Menge", true, true, 140, 150),   // left column, line 2
        W(400, 450, "Rechnung", true, true, 42, 51), // right column, slightly lower: still line 1
        W(300, 350, "Betrag", true, true, 139, 149), // right column, line 2
        W(50, 90, "Fuss", true, true, 700, 710),
    });
    std::vector<std::string> texts;
    for (const pdf::Run& r : runs) texts.push_back(r.text);
    EXPECT_EQ((std::vector<std::string>{"Muster", "Rechnung", "Menge", "Betrag", "Fuss"}), texts);
}

TEST(PageText, RunBoxesAndLines) {
    std::vector<pdf::Run> runs = pdf::BuildRuns(
        {W(10.7, 40, "Summe", false, true, 88.2, 100.6), W(43, 70.2, "\"12,00\"", true, true, 90, 101.4),
         W(5, 9, "   ", true, true, 300, 310), W(-3, 9, "links", true, true, 830, 850)});
    ASSERT_EQ(3u, runs.size());
    EXPECT_DOUBLE_EQ(10.7, runs[0].left);
    EXPECT_DOUBLE_EQ(88.2, runs[0].top);
    EXPECT_DOUBLE_EQ(70.2, runs[0].right);
    EXPECT_DOUBLE_EQ(101.4, runs[0].bottom);
    // y up from the bottom of an 842 pt page; quotes become spaces; blank runs and negative
    // coordinates are handled.
    EXPECT_EQ("10,740,59,13,13,\"Summe  12,00 \"\n"
              "0,0,12,20,20,\"links\"\n",
              pdf::FormatRuns(runs, 842));
}

} // namespace
