/*
 * Checks that AfxReflectOwnerDraw hands a message to a control's owner-draw slot only if the
 * control has one with the right parameter type. Each case sends one message to two controls, one
 * with all four slots and one with just DrawItem, then compares the return value, the recorded
 * call and the result. A message without a matching slot must be refused and leave the caller's
 * result untouched.
 */
#include "platform/mfc/ownerdrawreflect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A control with every owner-draw slot, recording which one was called.
struct FullControl {
    std::string called;
    void DrawItem(LPDRAWITEMSTRUCT) { called += "draw"; }
    void MeasureItem(LPMEASUREITEMSTRUCT) { called += "measure"; }
    int CompareItem(LPCOMPAREITEMSTRUCT) {
        called += "compare";
        return -1;
    }
    void DeleteItem(LPDELETEITEMSTRUCT) { called += "delete"; }
};

// A control that only draws; its DeleteItem removes a row and is no owner-draw slot.
struct DrawOnlyControl {
    std::string called;
    void DrawItem(LPDRAWITEMSTRUCT) { called += "draw"; }
    // Takes an int instead of an LPDELETEITEMSTRUCT, so a WM_DELETEITEM that reached it would add
    // "row" and fail the test.
    BOOL DeleteItem(int) {
        called += "row";
        return TRUE;
    }
};

struct Case {
    UINT message;
    BOOL fullTaken;
    const char* fullCalled;
    LRESULT fullResult;
    BOOL drawOnlyTaken;
};

TEST(OwnerDrawReflect, HandsEachMessageToItsSlotOnlyWhereTheControlHasOne) {
    const Case cases[] = {
        {WM_DRAWITEM, TRUE, "draw", TRUE, TRUE},
        {WM_MEASUREITEM, TRUE, "measure", TRUE, FALSE},
        {WM_COMPAREITEM, TRUE, "compare", -1, FALSE},
        {WM_DELETEITEM, TRUE, "delete", TRUE, FALSE},
        {WM_PAINT, FALSE, "", 77, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FullControl full;
        // A result still at 77 shows that nothing was written to it.
        LRESULT result = 77;
        EXPECT_EQ(AfxReflectOwnerDraw(full, c.message, 0, &result), c.fullTaken);
        EXPECT_EQ(full.called, c.fullCalled);
        EXPECT_EQ(result, c.fullResult);

        DrawOnlyControl drawOnly;
        result = 77;
        EXPECT_EQ(AfxReflectOwnerDraw(drawOnly, c.message, 0, &result), c.drawOnlyTaken);
        EXPECT_EQ(drawOnly.called, c.drawOnlyTaken ? "draw" : "");
        EXPECT_EQ(result, c.drawOnlyTaken ? TRUE : 77);
        EXPECT_EQ(AfxReflectOwnerDraw(full, c.message, 0, nullptr), c.fullTaken); // no result asked for
    }
}

} // namespace
