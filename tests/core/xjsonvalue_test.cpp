/*
 * Fixes the behaviour of XJsonValue as a tree of named, typed values: lookups that miss, changes
 * of kind, conversion to numbers and display texts, comparison, and copying against moving. Most
 * inputs are parsed from JSON and most results compared through ToJson, which also shows member
 * order and duplicates. Decimals are held as whole hundredths, which explains many of the numbers
 * expected below. Several tests pass a value a part of itself, because the argument has to be read
 * before the receiver changes.
 */
#include "core/xjsonvalue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

XJsonValue Decimal(const char* text) {
    XJsonValue v;
    EXPECT_TRUE(v.Parse(text));
    EXPECT_EQ(v.GetType(), JSON_DECIMAL);
    return v;
}

XJsonValue Object(const char* json) {
    XJsonValue v;
    EXPECT_TRUE(v.Parse(json)) << json;
    return v;
}

Uni::StringArray Names(std::initializer_list<const char*> names) {
    Uni::StringArray a;
    for (const char* n : names) a.Add(n);
    return a;
}

TEST(XJsonValue, MissesYieldTheInvalidValue) {
    XJsonValue obj = Object(R"({"a":1,"b":[1,2]})");
    XJsonValue scalar(5);
    // Indexes below zero, at the count and past it all miss, as does any lookup in a scalar. A
    // miss returns a reference, never null, so lookups can be chained without a check.
    const XJsonValue* misses[] = {&obj.Get("zz"),   &obj.GetAt(-1),   &obj.GetAt(obj.GetCount()),
                                  &scalar.Get("a"), &scalar.GetAt(0), &obj.Get("b").GetAt(2)};
    for (const XJsonValue* miss : misses) {
        EXPECT_EQ(miss->GetType(), JSON_INVALID);
        EXPECT_EQ(miss->ToString(), "");
        EXPECT_EQ(miss->GetCount(), 0);
    }
    EXPECT_FALSE(scalar.Has("a"));
    EXPECT_TRUE(obj.Has("b"));
}

TEST(XJsonValue, InvalidValueIsResetAtEveryHandOutAndPerThread) {
    XJsonValue& miss = XJsonValue::GetInvalid();
    // Callers can write to the value a miss returns, but the next hand-out wipes it. Nothing
    // stored there lasts, and the reference should not be kept across another miss.
    miss.SetString("scribbled");
    miss.SetName("x");
    EXPECT_EQ(XJsonValue::GetInvalid().GetType(), JSON_INVALID);
    EXPECT_EQ(XJsonValue::GetInvalid().ToString(), "");
    EXPECT_EQ(XJsonValue::GetInvalid().GetName(), "");

    // A worker's scribbles never reach this thread's invalid value.
    XJsonValue& mine = XJsonValue::GetInvalid();
    const XJsonValue* theirs = nullptr;
    std::thread worker([&] {
        theirs = &XJsonValue::GetInvalid();
        XJsonValue::GetInvalid().AddInt("n", 1);
    });
    // The join makes it safe to read the pointer the worker wrote. Its address is compared but not
    // followed, since the worker has ended.
    worker.join();
    EXPECT_NE(theirs, &mine);
    EXPECT_EQ(mine.GetType(), JSON_INVALID);
}

TEST(XJsonValue, DuplicateMembersKeepBothAndLookupsFindTheLast) {
    XJsonValue v;
    v.AddInt("a", 1);
    v.AddInt("a", 2);
    EXPECT_EQ(v.GetCount(), 2);
    // Adding never replaces. The lookup returns the later member, while the output keeps both in
    // order.
    EXPECT_EQ(v.Get("a").GetInt(), 2);
    EXPECT_EQ(v.ToJson(), R"({"a":1,"a":2})");
}

TEST(XJsonValue, AddingChangesTheKind) {
    XJsonValue v(42);
    // A value holds one kind at a time: adding a member drops the 42, appending then drops the
    // member, and setting a text drops the elements.
    v.AddString("s", "x");
    EXPECT_EQ(v.GetType(), JSON_OBJECT);
    EXPECT_EQ(v.ToJson(), R"({"s":"x"})");
    v.AppendInt(7);
    EXPECT_EQ(v.GetType(), JSON_ARRAY);
    EXPECT_EQ(v.ToJson(), "[7]");
    v.SetString("t");
    EXPECT_EQ(v.GetType(), JSON_STRING);
    EXPECT_EQ(v.GetCount(), 0);
}

TEST(XJsonValue, NullTexts) {
    // Null means different things by route: the constructor and AddString make a JSON null,
    // SetString makes an empty string, and a null name becomes an empty one. The cast selects the
    // text constructor.
    XJsonValue fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetType(), JSON_NULL);
    XJsonValue v(5);
    v.SetString(static_cast<const char*>(nullptr));
    EXPECT_EQ(v.GetType(), JSON_STRING);
    EXPECT_EQ(v.ToString(), "");
    XJsonValue o;
    o.AddString("n", nullptr);
    EXPECT_EQ(o.ToJson(), R"({"n":null})");
    o.AddInt(nullptr, 1);
    EXPECT_EQ(o.GetAt(1).GetName(), "");
}

TEST(XJsonValue, AppendKeepsTheNameOfItsArgument) {
    XJsonValue named;
    named.AddInt("x", 1);
    XJsonValue arr;
    // The element brings its name along, so Get finds it even in an array, though the JSON of an
    // array does not show it.
    arr.Append(named.GetAt(0));
    EXPECT_EQ(arr.GetAt(0).GetName(), "x");
    EXPECT_EQ(arr.Get("x").GetInt(), 1);
    EXPECT_EQ(arr.ToJson(), "[1]");
}

TEST(XJsonValue, GetInt) {
    // Texts are read past leading blanks and a sign up to the first character that is no digit,
    // and stop at the limits of int. A decimal gives its hundredths, so 1.5 yields 150, not 1.
    struct Case {
        const char* json;
        int expected;
    } cases[] = {
        {R"("  -12abc")", -12},
        {R"("+7")", 7},
        {R"("x1")", 0},
        {"1.5", 150},
        {"true", 1},
        {"null", 0},
        {"[1]", 0},
        {R"("99999999999")", 2147483647},
        {R"("-99999999999")", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        XJsonValue v;
        ASSERT_TRUE(v.Parse(c.json)) << c.json;
        EXPECT_EQ(v.GetInt(), c.expected) << c.json;
    }
}

TEST(XJsonValue, DisplayTexts) {
    // Decimals show two places. An object with a known __type, matched without regard to case,
    // shows one field: iso for a date, objectId for a pointer, and url before name for a file. If
    // that field is missing the text is empty; an unknown type falls back to its JSON.
    struct Case {
        const char* json;
        const char* shown;
    } cases[] = {
        {"-0.05", "-0.05"},
        {"0.0", "0.00"},
        {"1.5", "1.50"},
        {"null", "null"},
        {"-3", "-3"},
        {"TRUE", "true"},
        {R"([1,"a"])", R"([1,"a"])"},
        {R"({"a":1})", R"({"a":1})"},
        {R"({"__type":"Date","iso":"2024-05-01T00:00:00Z"})", "2024-05-01T00:00:00Z"},
        {R"({"__type":"FILE","name":"a.pdf"})", "a.pdf"},
        {R"({"__type":"file","name":"a.pdf","url":"http://x/a.pdf"})", "http://x/a.pdf"},
        {R"({"__type":"Pointer","objectId":"k7"})", "k7"},
        {R"({"__type":"other","v":1})", R"({"__type":"other","v":1})"},
        {R"({"__type":"date"})", ""},
    };
    for (const Case& c : cases) {
        XJsonValue v;
        ASSERT_TRUE(v.Parse(c.json)) << c.json;
        EXPECT_EQ(v.ToString(), c.shown) << c.json;
    }
    // A value never set shows nothing, unlike a JSON null, which shows "null".
    EXPECT_EQ(XJsonValue().ToString(), "");
}

TEST(XJsonValue, TypedComparison) {
    // The kind on the left influences the comparison, so swapping the sides can change the result.
    // Texts are ordered without regard to case but equal only when the case matches, so "abc" and
    // "ABC" are neither equal, less nor greater. A text beside a number is compared as a number:
    // as texts, "12" would sort before "9".
    struct Case {
        XJsonValue left, right;
        bool equal, less, greater;
    } cases[] = {
        {XJsonValue("abc"), XJsonValue("ABC"), false, false, false},
        {XJsonValue("abc"), XJsonValue("abd"), false, true, false},
        {Decimal("1.00"), XJsonValue(1), false, false, true}, // 100 against 1
        {XJsonValue(1), Decimal("1.00"), true, false, false}, // 1 x 100 against 100
        {XJsonValue(true), XJsonValue(false), false, false, true},
        {XJsonValue(false), XJsonValue(true), false, true, false},
        {XJsonValue(2), XJsonValue(false), true, false, false}, // 2 counts as false
        {XJsonValue(true), XJsonValue(2), false, true, false},  // an int on the right: 1 < 2
        {XJsonValue("1,5"), Decimal("1.5"), true, false, false},
        {XJsonValue("12"), XJsonValue(9), false, false, true},
        {XJsonValue(2147483647), Decimal("0.5"), false, false, true}, // no overflow in x 100
        {XJsonValue(), XJsonValue::GetInvalid(), true, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(bool(c.left.IsEqual(c.right)), c.equal) << i;
        EXPECT_EQ(bool(c.left.IsLess(c.right)), c.less) << i;
        EXPECT_EQ(bool(c.left.IsGreater(c.right)), c.greater) << i;
    }
}

TEST(XJsonValue, ObjectOperations) {
    XJsonValue merged;
    merged.MergeFrom(Object(R"({"a":1,"b":"x"})"));
    EXPECT_EQ(merged.ToJson(), R"({"a":1,"b":"x"})");
    // A member that exists is replaced in its old place, a new one goes to the end, and a null is
    // carried over like any other value.
    merged.MergeFrom(Object(R"({"a":[2],"c":null})"));
    EXPECT_EQ(merged.ToJson(), R"({"a":[2],"b":"x","c":null})");

    XJsonValue dup = Object(R"({"a":1,"b":2,"a":3,"c":4})");
    // Both members named a go, not just the one a lookup would find.
    dup.RemoveMembers(Names({"a", "c"}));
    EXPECT_EQ(dup.ToJson(), R"({"b":2})");

    // The names found are added behind what the list already holds. Only a qualifies: 1 equals
    // "1", while b differs in case, c in value, and d is missing on the other side.
    Uni::StringArray equal = Names({"kept"});
    Object(R"({"a":1,"b":"x","c":2,"d":1})").CollectEqualMembers(Object(R"({"a":"1","b":"X","c":3})"), equal);
    ASSERT_EQ(equal.GetCount(), 2);
    EXPECT_EQ(equal.GetAt(1), "a");
    EXPECT_EQ(StringVectorIndexOf(equal, "a"), 1);
    EXPECT_EQ(StringVectorIndexOf(equal, "A"), -1);
}

TEST(XJsonValue, CopiesAreDeepAndPartsOfTheSameTreeMayBeAdded) {
    XJsonValue tree = Object(R"({"list":[1,{"x":2}],"s":"t"})");
    XJsonValue copy(tree);
    // Changes a nested object in the copy, which would show up in the original if the two shared
    // their elements.
    copy.Get("list").GetAt(1).AddInt("y", 3);
    EXPECT_EQ(tree.ToJson(), R"({"list":[1,{"x":2}],"s":"t"})");

    // Appending its own element, assigning a descendant and merging into an array all read
    // their argument before this value changes.
    XJsonValue arr = Object("[[1,2],3]");
    arr.Append(arr.GetAt(0));
    EXPECT_EQ(arr.ToJson(), "[[1,2],3,[1,2]]");
    arr.Assign(arr.GetAt(0));
    EXPECT_EQ(arr.ToJson(), "[1,2]");
    XJsonValue holder = Object(R"([{"k":1}])");
    // Adding a member turns the array into an object and drops its elements, the argument among
    // them. It must be copied first, or the new member would refer to a destroyed value.
    holder.AddMember("m", holder.GetAt(0));
    EXPECT_EQ(holder.ToJson(), R"({"m":{"k":1}})");
    XJsonValue merge = Object(R"([{"k":1}])");
    merge.MergeFrom(merge.GetAt(0));
    EXPECT_EQ(merge.ToJson(), R"({"k":1})");
    tree = tree.Get("list");
    EXPECT_EQ(tree.ToJson(), R"([1,{"x":2}])");
}

TEST(XJsonValue, LargeTextsAreMovedNotCopied) {
    CString pdf('A', 10 * 1024 * 1024);
    // The address of the text identifies the buffer: if it is the same after each step, the 10 MB
    // were handed on and not copied.
    const char* buffer = pdf.GetString();
    XJsonValue body;
    XJsonValue& member = body.AddString("pdf", std::move(pdf));
    EXPECT_EQ(member.GetText().GetString(), buffer);

    XJsonValue wrapper;
    XJsonValue& moved = wrapper.AddMember("body", std::move(body));
    EXPECT_EQ(moved.Get("pdf").GetText().GetString(), buffer);
    XJsonValue list;
    EXPECT_EQ(list.Append(std::move(wrapper)).Get("body").Get("pdf").GetText().GetString(), buffer);
}

TEST(XJsonValue, HeapValuesAndContainers) {
    XJsonValue* v = XJsonValue::New();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), JSON_EMPTY);
    EXPECT_TRUE(v->MakeContainer(JSON_ARRAY));
    // Accepts container kinds only; a refusal leaves the value the array it was.
    EXPECT_FALSE(v->MakeContainer(JSON_INT));
    EXPECT_EQ(v->GetType(), JSON_ARRAY);
    XJsonValue::Delete(v);

    XJsonArray* a = NewXJsonArray();
    EXPECT_EQ(a->Push(new XJsonValue(1)), 0);
    EXPECT_EQ(a->Push(new XJsonValue(2)), 1);
    a->back()->SetName("n");
    // Copying an array into itself appends its two elements once, giving four, so the count has to
    // be fixed before the copying starts.
    EXPECT_TRUE(a->CopyFrom(*a));
    EXPECT_EQ(a->size(), 4u);
    // The name stands at 1 and, in its copy, at 3. The search returns the last, as member lookups
    // do.
    EXPECT_EQ(a->FindName("n"), 3);
    EXPECT_EQ(a->FindName("m"), -1);
    EXPECT_NE(a->GetAt(4), nullptr); // the spare, never null
    delete a;
}

} // namespace
