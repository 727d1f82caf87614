/*
 * Pins the index checks, growth and removal of the array classes, where a bad index throws.
 */
#include "platform/mfc/collections.h"

#include <gtest/gtest.h>

namespace {

template <class F> void ExpectInvalidArg(F f) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        // The exception arrives as a pointer, so the catcher has to release it through Delete.
        e->Delete();
    }
}

TEST(Collections, CheckedAccess) {
    CStringArray a;
    a.Add("x");
    a.Add(CString("y"));
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], "y");
    ExpectInvalidArg([&] { a.GetAt(2); });
    ExpectInvalidArg([&] { a.GetAt(-1); });
    ExpectInvalidArg([&] { a.SetAt(5, "z"); });
    // Index 1 exists, but two elements from there would end past the size of 2.
    ExpectInvalidArg([&] { a.RemoveAt(1, 2); });
    CDWordArray d;
    ExpectInvalidArg([&] { d[0]; });
}

TEST(Collections, GrowInsertRemove) {
    CDWordArray d;
    d.SetAtGrow(3, 7);
    EXPECT_EQ(d.GetSize(), 4);
    EXPECT_EQ(d[0], 0u);
    // 0,0,0,7 becomes 0,9,9,0,0,7.
    d.InsertAt(1, 9, 2);
    EXPECT_EQ(d.GetSize(), 6);
    EXPECT_EQ(d[1], 9u);
    EXPECT_EQ(d[5], 7u);
    d.RemoveAt(0, 3);
    EXPECT_EQ(d.GetSize(), 3);
    EXPECT_EQ(d.GetUpperBound(), 2);
    CDWordArray e;
    e.Copy(d);
    // Append returns the index of the first added element.
    EXPECT_EQ(e.Append(d), 3);
    EXPECT_EQ(e.GetSize(), 6);
    e.RemoveAll();
    EXPECT_TRUE(e.IsEmpty());
}

} // namespace
