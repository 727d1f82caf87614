/*
 * Checks the container classes at their edges: bad indexes, null slots, missing keys and parallel
 * lists of unequal length. Tracked counts living objects, and the tests that use it hold the
 * container in an inner scope so that the count can be read after its destructor has run. The
 * counter is shared by these tests, so each has to bring it back to 0 for the next.
 */
#include "core/classvector.h"
#include "core/countmap.h"
#include "core/mydwordarray.h"
#include "core/mystringarray.h"
#include "core/nameidlist.h"
#include "core/ptrmap.h"
#include "core/rectlist.h"
#include "core/stringptrarray.h"
#include "core/uniarray.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so that the tests see what the owning containers delete.
struct Tracked {
    // Only the two constructors below raise the count. A copy would lower it on destruction
    // without having raised it, so the tests handle elements by pointer.
    static inline int live = 0;
    int value = 0;
    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    ~Tracked() { --live; }
};

TEST(ClassVector, BadIndexGivesTheSpareAndOwnershipEnds) {
    {
        KeyVector<unsigned long, Tracked> v;
        v.Add(new Tracked(1));
        v.Add(new Tracked(2));
        v.Add(nullptr);
        EXPECT_EQ(v.GetAt(1)->value, 2);
        // Tries an index below zero, the first one past the end and one far beyond it.
        for (int bad : {-1, 3, 99}) {
            ASSERT_NE(v.GetAt(bad), nullptr);
            EXPECT_EQ(v.GetAt(bad), v.Spare());
        }
        EXPECT_EQ(v.GetAt(2), v.Spare()); // a null slot reads as the spare too
        EXPECT_EQ(v.m_key, 0ul);
        EXPECT_EQ(Tracked::live, 3); // two elements and the spare
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(UniArray, ValuesAndSpare) {
    Uni::ArrayT<int> a;
    a.Add(5);
    EXPECT_EQ(a.GetAt(0), 5);
    EXPECT_EQ(a.GetAt(1), 0);
    a.GetAt(-1) = 7; // a write to the spare does not show later
    EXPECT_EQ(a.GetAt(-1), 0);
    // The write through index -1 must not have added an element.
    EXPECT_EQ(a.GetCount(), 1);

    Uni::StringArray s;
    s.Add("x");
    EXPECT_EQ(s.GetAt(0), "x");
    EXPECT_EQ(s.GetAt(1), "");
}

TEST(UniArray, BasicClassArrayOwnsItsElements) {
    {
        Uni::BasicClassArrayT<Tracked> a;
        a.Add(new Tracked(1));
        a.Add(nullptr);
        EXPECT_EQ(a.GetAt(0)->value, 1);
        // Here a null slot and a bad index both read as null rather than as a spare object, so
        // callers must check the pointer.
        EXPECT_EQ(a.GetAt(1), nullptr);
        EXPECT_EQ(a.GetAt(2), nullptr);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(MyArrays, ClearAndClassLibraryChecks) {
    CMyDWordArray d;
    d.Add(1);
    d.Clear();
    EXPECT_EQ(d.GetSize(), 0);
    CMyStringArray s;
    s.Add("a");
    EXPECT_THROW(s.GetAt(1), CInvalidArgException*);
    try {
        s.GetAt(1);
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer, and whoever catches it has to release it with
        // Delete.
        e->Delete();
    }
}

TEST(NameIdList, LookupsByIdAndIndex) {
    CNameIdList list;
    list.m_names.Add("Anna");
    list.m_names.Add("Bert");
    list.m_ids.Add(10);
    list.m_ids.Add(20);
    list.m_ids.Add(30); // names shorter than ids
    EXPECT_EQ(list.GetNameById(20), "Bert");
    // The id 30 is found at index 2, but there are only two names, so the text is empty, as for an
    // unknown id.
    EXPECT_EQ(list.GetNameById(30), "");
    EXPECT_EQ(list.GetNameById(99), "");
    EXPECT_EQ(list.GetIdAt(2), 30u);
    EXPECT_EQ(list.GetIdAt(3), 0u);
    EXPECT_EQ(list.GetIdAt(-1), 0u);
}

TEST(PtrMap, SetLookupAndDescendingSort) {
    int a, b, c, d;
    CPtrMap map;
    map.SetAt(&a, 1);
    map.SetAt(&b, 5);
    map.SetAt(&c, -1); // the largest as unsigned
    map.SetAt(&a, 3);  // present: only the value changes
    map.SetAt(&d, 5);
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_EQ(map.Lookup(3), &a);
    // b and d both hold 5; the search by value returns the one added first.
    EXPECT_EQ(map.Lookup(5), &b);
    EXPECT_EQ(map.Lookup(4), nullptr);
    map.SortByValue();
    // -1 compares as the largest unsigned value and leads the descending order. The two equal 5s
    // are checked by value only, not by which pointer comes first.
    EXPECT_EQ(map.m_values, (std::vector<int>{-1, 5, 5, 3}));
    EXPECT_EQ(map.m_pointers[0], &c);
    EXPECT_EQ(map.m_pointers[3], &a);
}

TEST(CountMap, SetAddAndCachedLookup) {
    CCountMap map;
    map.Add(7, 2); // new key: delta becomes the value
    map.Add(7, 3);
    // Switching between the keys 7 and 9 means that a remembered position must not be used for the
    // wrong key; 7 ends at 2 + 3 + 1 = 6.
    map.Set(9, 100);
    map.Add(7, 1);
    map.Set(9, 50);
    EXPECT_EQ(map.m_keys.GetSize(), 2);
    EXPECT_EQ(map.GetDWordOrZero(map.FindKey(7)), 6u);
    EXPECT_EQ(map.GetDWordOrZero(map.FindKey(9)), 50u);
    EXPECT_EQ(map.FindKey(8), -1);
    // The -1 that FindKey gives for a missing key may be passed straight on and reads as 0.
    EXPECT_EQ(map.GetDWordOrZero(-1), 0u);
    EXPECT_EQ(map.GetDWordOrZero(2), 0u);
}

TEST(RectList, HitTestExcludesRightAndBottom) {
    CRectList list;
    EXPECT_EQ(list.Add(RECT{0, 0, 10, 10}), 0);
    list.Add(RECT{5, 5, 20, 20});
    // The point 9,9 lies in both rectangles and the one added first wins. At 10,5 the first is
    // already left, because its right edge is outside, so the second is hit.
    const struct {
        int x, y, hit;
    } cases[] = {{0, 0, 0}, {9, 9, 0}, {10, 5, 1}, {10, 10, 1}, {20, 10, -1}, {10, 20, -1}, {-1, 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(list.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    CRectList copy;
    copy.AddAll(list);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetRect(1).right, 20);
    EXPECT_EQ(copy.GetRect(5).right, 0);
    EXPECT_NE(copy.GetAt(0), list.GetAt(0)); // copies, not shared
}

TEST(StringPtrArray, OwnsItsStrings) {
    CStringPtrArray a;
    EXPECT_EQ(a.Add("eins"), 0);
    // A null text still takes up a slot and reads back as an empty string.
    EXPECT_EQ(a.Add(nullptr), 1);
    EXPECT_EQ(a.GetString(0), "eins");
    EXPECT_EQ(a.GetString(1), "");
    EXPECT_EQ(a.GetString(9), "");
    a.DeleteStringPtrArray();
    EXPECT_EQ(a.GetSize(), 0);
}

} // namespace
