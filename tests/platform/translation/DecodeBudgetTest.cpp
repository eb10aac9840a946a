// The budget a decode spends from: its deadline, which a large picture moves out, and the
// working set that a codec library's allocations are counted against.
#include <gtest/gtest.h>

#include <chrono>

#include "translation/DecodeBudget.h"

using pellorin::translation::DecodeBudget;
using pellorin::translation::kWorkingBytes;

TEST(DecodeBudget, DeadlineMovesOutForALargePicture)
{
    DecodeBudget spent(std::chrono::seconds(0));
    EXPECT_TRUE(spent.Expired());
    spent.AllowFor(16384, 16384);   // 134 s
    EXPECT_FALSE(spent.Expired());
    EXPECT_FALSE(DecodeBudget().Expired());
}

TEST(DecodeBudget, AllocationsStayWithinTheWorkingSet)
{
    DecodeBudget budget;
    EXPECT_EQ(budget.Allocate(kWorkingBytes + 1), nullptr);
    void* half = budget.Allocate(kWorkingBytes / 2);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(budget.Held(), kWorkingBytes / 2);
    EXPECT_EQ(budget.Allocate(kWorkingBytes / 2 + 1), nullptr);
    void* rest = budget.Allocate(kWorkingBytes / 2);
    ASSERT_NE(rest, nullptr);
    budget.Release(half);
    budget.Release(rest);
    budget.Release(nullptr);
    EXPECT_EQ(budget.Held(), 0u);
    void* again = budget.Allocate(kWorkingBytes - 16);
    EXPECT_NE(again, nullptr);
    budget.Release(again);
}
