// The vertical scroll steps the page views share: where a scroll-bar request moves a view.
// Invariant: only the line, page and thumb requests move; any other code keeps the position.
// The caller keeps the result within its own range.
#pragma once

class CWnd;

// The page a page line's step arrow leads to: arrow 0 the previous, arrow 1 the next page, kept
// within 0 .. pageCount - 1; any other arrow keeps the page.
int SteppedPage(int page, int arrow, int pageCount);

// The position a WM_VSCROLL code asks for, from `position`, with the view's own steps.
int VScrollTarget(int code, int thumb, int position, int lineStep, int pageStep);

// Moves a page view to `position` (kept within 0..scrollMax): the scroll bar follows and the
// view repaints at once. False when the position stays.
bool ScrollViewTo(CWnd& view, int& scrollPos, int scrollMax, int position);
