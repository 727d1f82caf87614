// How a page's words become text runs, and the text form of the runs. Stored recognition
// rules keep run texts and positions, so this rule must stay as it is:
// 1. A line is a chain of words that the extractor marks as following each other on one line.
// 2. Inside a line, the next word joins the run when the gap between them (its left edge minus
//    the previous word's right edge) is at most kGapFactor times the larger of the two word
//    heights; a wider gap (a column, a tab stop) starts a new run.
// 3. Joined words are separated by one space, unless the extractor says no space follows the
//    word and the gap is below kTouchFactor times the height (pieces of one word).
// 4. A run's position is its first word's left edge and the bottom edge of the run's box, in
//    whole points with the vertical axis up from the page's bottom edge (integer part, at least
//    0); width and height are the run's box.
// 5. Runs are ordered by lines, top to bottom, and left to right within a line: taken by their
//    top edge, a run belongs to the current line when its vertical middle lies inside the box
//    of the line's first run; otherwise it opens the next line.
// 6. One text line per run: `x,y,width,height,height,"text"` with "\n" after each; double
//    quotes, carriage returns and line feeds inside the text become spaces; runs whose text is
//    only white space are left out.
#pragma once

#include <string>
#include <vector>

namespace pdf {

constexpr double kGapFactor = 1.0;
constexpr double kTouchFactor = 0.15;

struct Word {
    double left = 0, top = 0, right = 0, bottom = 0; // points, y down from the page's top
    std::string text;                                // UTF-8
    bool spaceAfter = true;
    bool lineEnd = true; // the next word is not on this line
};

struct Run {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

std::vector<Run> BuildRuns(const std::vector<Word>& words);
std::string FormatRuns(const std::vector<Run>& runs, double pageHeight);

} // namespace pdf
