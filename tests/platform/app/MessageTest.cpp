/*
 * Checks BMessage as a store of named fields, each with one type and one or more values. Failed
 * lookups must tell a wrong name, type and index apart, a field must refuse values of another
 * type, and copies must stand apart from their source. The messages are used directly, without a
 * looper.
 */
#include <gtest/gtest.h>

#include <Entry.h>
#include <Message.h>

#include <storage/PathUtil.h>

#include <cstring>

TEST(MessageTest, FindSucceedsOnlyForThePresentFieldTypeAndIndex)
{
    BMessage message(FourCC("TEST"));
    ASSERT_EQ(message.AddInt32("period", 3), B_OK);
    ASSERT_EQ(message.AddInt32("period", 5), B_OK);
    ASSERT_EQ(message.AddString("name", "beach.jpg"), B_OK);

    struct Case {
        const char* name;
        int32 index;
        status_t expected;
    };
    // "period" holds two values, so index 2 is the first one past the end. "name" does have an
    // index 0, but it holds a string, so asking for an int32 reports the type.
    const Case cases[] = {
        {"period", 0, B_OK},
        {"period", 1, B_OK},
        {"period", 2, B_BAD_INDEX},
        {"period", -1, B_BAD_INDEX},
        {"missing", 0, B_NAME_NOT_FOUND},
        {"name", 0, B_BAD_TYPE},
    };
    for (const Case& c : cases) {
        // No field holds -77, so a find that writes its output despite failing is noticed.
        int32 value = -77;
        EXPECT_EQ(message.FindInt32(c.name, c.index, &value), c.expected) << c.name << "[" << c.index << "]";
        if (c.expected != B_OK) {
            EXPECT_EQ(value, -77) << "a failed find must leave the value alone: " << c.name;
        }
    }
    int32 second = 0;
    message.FindInt32("period", 1, &second);
    EXPECT_EQ(second, 5);
    const char* text = nullptr;
    EXPECT_EQ(message.FindString("name", &text), B_OK);
    EXPECT_STREQ(text, "beach.jpg");
}

TEST(MessageTest, AFieldKeepsItsType)
{
    BMessage message;
    EXPECT_EQ(message.AddInt32("x", 1), B_OK);
    EXPECT_EQ(message.AddBool("x", true), B_BAD_TYPE);
    type_code type = 0;
    int32 count = 0;
    EXPECT_EQ(message.GetInfo("x", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(count, 1);
}

TEST(MessageTest, CopiesAreIndependentAndKeepRefs)
{
    entry_ref ref;
    // The bytes ff fe are not valid UTF-8; a path must come through the message byte for byte,
    // without being converted as text.
    ASSERT_EQ(pellorin::storage::SetRefPath(&ref, "/tmp/pictures/\xff\xfe.jpg"), B_OK);
    BMessage original(FourCC("FSTD"));
    original.AddRef("refs", &ref);
    original.AddInt32("n", 1);

    BMessage copy(original);
    // Emptying the source after the copy shows that the copy holds its own fields and ref.
    original.MakeEmpty();
    original.what = 0;

    EXPECT_EQ(copy.what, uint32(FourCC("FSTD")));
    entry_ref found;
    ASSERT_EQ(copy.FindRef("refs", &found), B_OK);
    EXPECT_STREQ(pellorin::storage::RefPath(found), "/tmp/pictures/\xff\xfe.jpg");
    EXPECT_STREQ(found.name, "\xff\xfe.jpg");
    EXPECT_TRUE(found == ref);
    EXPECT_TRUE(original.IsEmpty());
    EXPECT_EQ(copy.CountNames(), 2);

    BMessage assigned;
    assigned = copy;
    EXPECT_EQ(assigned.RemoveName("n"), B_OK);
    EXPECT_EQ(assigned.RemoveName("n"), B_NAME_NOT_FOUND);
    EXPECT_TRUE(copy.HasField("n"));
}
