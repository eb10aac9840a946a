// The hand-over of fresh menu states from a window's thread to the desktop's thread.
#include <gtest/gtest.h>

#include <thread>

#include "interface/MenuStateExchange.h"

namespace host = pellorin::host;
using pellorin::interface::MenuStateExchange;

namespace {

// Both bounds are in microseconds. This one, 10 ms, is spent in full where a wait is expected to
// fail, so it is kept small; the watchdog's 5 seconds pass only if an expected answer never comes.
constexpr bigtime_t kShortBound = 10000;
constexpr bigtime_t kWatchdog = 5000000;

TEST(MenuStateExchangeTest, TheAnswerReachesTheWaitingRequest)
{
    MenuStateExchange exchange;
    int64 generation = exchange.Begin();
    // The answer may come before or after Wait begins, and the request must get it either way.
    std::thread window([&] {
        ASSERT_TRUE(exchange.IsCurrent(generation));
        exchange.Answer(generation, {host::MenuItemState{7, false, true}});
    });
    std::vector<host::MenuItemState> states;
    EXPECT_TRUE(exchange.Wait(generation, kWatchdog, &states));
    window.join();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].id, 7);
    EXPECT_FALSE(states[0].enabled);
    EXPECT_TRUE(states[0].marked);
}

TEST(MenuStateExchangeTest, ALateAnswerIsDropped)
{
    MenuStateExchange exchange;
    int64 first = exchange.Begin();
    EXPECT_FALSE(exchange.Wait(first, kShortBound, nullptr));   // the window was busy

    // A new Begin makes the earlier generation stale, so the answer to first must neither be
    // stored nor wake the second request.
    int64 second = exchange.Begin();
    EXPECT_FALSE(exchange.IsCurrent(first));
    exchange.Answer(first, {host::MenuItemState{1, true, false}});
    EXPECT_FALSE(exchange.Wait(second, kShortBound, nullptr)) << "the old answer does not count";

    // A timed-out Wait does not end its generation: second is still current, so its answer is kept
    // for the next Wait.
    exchange.Answer(second, {host::MenuItemState{2, true, false}});
    std::vector<host::MenuItemState> states;
    EXPECT_TRUE(exchange.Wait(second, kShortBound, &states));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].id, 2);
}

}   // namespace
