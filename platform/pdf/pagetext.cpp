/*
 * Chains a page's words into runs, sorts the runs into reading order and prints them as text
 * lines. BuildRuns does the first two steps, FormatRuns the last. Coordinates run down from the
 * page's top until FormatRuns turns them over.
 */
#include "platform/pdf/pagetext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pdf {
namespace {

// An empty text counts as blank too.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

void Extend(Run& run, const Word& word) {
    run.left = std::min(run.left, word.left);
    run.top = std::min(run.top, word.top);
    run.right = std::max(run.right, word.right);
    run.bottom = std::max(run.bottom, word.bottom);
}

// Rule 2 and 3: where a word stands against the run before it on the same line.
enum class Join { NewRun, Space, Touch };

// With heights 10 and 12 the larger counts: a gap of 12 still joins, 12.5 starts a new run, and
// below 1.8 the words touch if no space follows. Overlapping words have a negative gap and never
// start a run.
Join HowToJoin(const Word& previous, const Word& word) {
    double height = std::max(previous.bottom - previous.top, word.bottom - word.top);
    double gap = word.left - previous.right;
    if (gap > kGapFactor * height) return Join::NewRun;
    if (!previous.spaceAfter && gap < kTouchFactor * height) return Join::Touch;
    return Join::Space;
}

// The range is checked before the cast, because converting a double that does not fit an int is
// undefined. NaN and both infinities give 0; 7.9 gives 7.
int WholePoints(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    if (value >= 65535) return 65535;
    return int(value);
}

// Rule 5: lines top to bottom, runs left to right inside a line.
void OrderRuns(std::vector<Run>& runs) {
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.top < b.top; });
    size_t first = 0;
    while (first < runs.size()) {
        // The line is measured against this one run, so it cannot drift downwards. With a head
        // from 100 to 112, a run from 104 to 114 (middle 109) belongs to it, and one from 110 to
        // 122 (middle 116) does not. The reference is not used after the sort below, which may put
        // another run here.
        const Run& head = runs[first];
        size_t end = first + 1;
        while (end < runs.size()) {
            double middle = (runs[end].top + runs[end].bottom) / 2;
            if (middle < head.top || middle > head.bottom) break;
            ++end;
        }
        std::stable_sort(runs.begin() + long(first), runs.begin() + long(end),
                         [](const Run& a, const Run& b) { return a.left < b.left; });
        first = end;
    }
}

} // namespace

std::vector<Run> BuildRuns(const std::vector<Word>& words) {
    std::vector<Run> runs;
    const Word* previous = nullptr;
    for (const Word& word : words) {
        Join join = previous ? HowToJoin(*previous, word) : Join::NewRun;
        if (join == Join::NewRun) {
            runs.push_back(Run{word.left, word.top, word.right, word.bottom, word.text});
        } else {
            Run& run = runs.back();
            if (join == Join::Space) run.text += ' ';
            run.text += word.text;
            Extend(run, word);
        }
        // Null makes the next word open a run, whatever the gap.
        previous = word.lineEnd ? nullptr : &word;
    }
    // Sorting has to wait until here, since the loop extends the last run in the vector.
    OrderRuns(runs);
    return runs;
}

std::string FormatRuns(const std::vector<Run>& runs, double pageHeight) {
    std::string out;
    for (const Run& run : runs) {
        if (IsBlank(run.text)) continue;
        std::string text = run.text;
        for (char& c : text)
            if (c == '"' || c == '\r' || c == '\n') c = ' ';
        // Five numbers of at most five digits, five commas, a quote and the final zero need 32
        // bytes.
        char head[96];
        int width = WholePoints(run.right - run.left), height = WholePoints(run.bottom - run.top);
        // On a page 842 high, a bottom edge at 100.4 gives y = 741.
        std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,\"", WholePoints(run.left),
                      WholePoints(pageHeight - run.bottom), width, height, height);
        out += head;
        out += text;
        out += "\"\n";
    }
    return out;
}

} // namespace pdf
