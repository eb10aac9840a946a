/*
 * Fills BList with small integers cast to pointers and checks which item each position gives back.
 * One test tries positions outside the list, then inserts and removes at valid ones; the other
 * fills a long list, copies it and empties the original. Each test builds its own lists, so they
 * share no state.
 */
#include <gtest/gtest.h>

#include <List.h>

#include <vector>

namespace {

void* Item(intptr_t value)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a token the list holds, never dereferenced
    return reinterpret_cast<void*>(value);
}

}   // namespace

TEST(ListTest, InvalidPositionsChangeNothing)
{
    BList list(2);
    // The items start at 1, so a null result in the loop below can only mean "no such position".
    for (intptr_t i = 1; i <= 3; i++)
        ASSERT_TRUE(list.AddItem(Item(i)));
    for (int32 index : {-1, 3, 100, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(list.RemoveItem(index), nullptr) << index;
        EXPECT_EQ(list.ItemAt(index), nullptr) << index;
    }
    EXPECT_FALSE(list.AddItem(Item(9), -1));
    // With three items, 3 is the last position an insertion may use. Position 4 becomes valid
    // further down, once a fourth item is in.
    EXPECT_FALSE(list.AddItem(Item(9), 4));
    EXPECT_FALSE(list.RemoveItem(Item(9)));
    ASSERT_EQ(list.CountItems(), 3);
    EXPECT_EQ(list.ItemAt(0), Item(1));
    EXPECT_EQ(list.ItemAt(2), Item(3));

    EXPECT_TRUE(list.AddItem(Item(0), 0));
    EXPECT_TRUE(list.AddItem(Item(4), 4));
    // An index selects the overload that returns the removed item, while a pointer selects the one
    // that returns a bool.
    EXPECT_EQ(list.RemoveItem(2), Item(2));
    std::vector<void*> items;
    items.reserve(size_t(list.CountItems()));
    for (int32 i = 0; i < list.CountItems(); i++)
        items.push_back(list.ItemAt(i));
    EXPECT_EQ(items, (std::vector<void*>{Item(0), Item(1), Item(3), Item(4)}));

    BList empty;
    EXPECT_EQ(empty.RemoveItem(0), nullptr);
    EXPECT_EQ(empty.FirstItem(), nullptr);
    EXPECT_EQ(empty.LastItem(), nullptr);
}

TEST(ListTest, LongListsFillAndEmptyFromTheEnd)
{
    constexpr intptr_t kCount = 200000;
    BList list;
    for (intptr_t i = 0; i < kCount; i++)
        ASSERT_TRUE(list.AddItem(Item(i + 1)));
    ASSERT_EQ(list.CountItems(), kCount);
    EXPECT_EQ(list.ItemAt(int32(kCount - 1)), Item(kCount));

    // The copy must have its own array: it is checked after the original has been emptied.
    BList copy(list);
    // Emptied as the slide list is: from the last item down, each one handed back.
    for (int32 i = int32(kCount) - 1; i >= 0; i--)
        ASSERT_EQ(list.RemoveItem(i), Item(i + 1));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(copy.CountItems(), kCount);
    EXPECT_EQ(copy.LastItem(), Item(kCount));
}
