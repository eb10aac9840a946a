// A burst of change notices is acted on once it has been quiet, a flood at most once per
// longest wait: on a virtual clock, the owner checking whenever a check falls due.
#include <gtest/gtest.h>

#include <vector>

#include "host/gtk/SettlingTimer.h"

namespace pellorin::host::test {

namespace {

constexpr bigtime_t kMs = 1000;

// Notices at the given times (milliseconds, ascending); returns when the owner acted.
std::vector<bigtime_t> ActsFor(const std::vector<bigtime_t>& notices)
{
    SettlingTimer timer(150 * kMs, 500 * kMs);
    std::vector<bigtime_t> acts;
    bool pending = false;
    size_t next = 0;
    for (bigtime_t now = 0; now <= 10000 * kMs; now += kMs) {
        if (pending && now >= timer.DueTime()) {
            pending = false;
            if (timer.Check(now))
                acts.push_back(now / kMs);
            else
                pending = true;
        }
        while (next < notices.size() && notices[next] * kMs == now) {
            if (timer.Notice(now))
                pending = true;
            next++;
        }
    }
    return acts;
}

TEST(SettlingTimer, ActsOnceABurstIsQuietAndAFewTimesASecondInAFlood)
{
    struct Case {
        const char* what;
        std::vector<bigtime_t> notices;
        std::vector<bigtime_t> acts;
    };
    std::vector<bigtime_t> flood;
    for (bigtime_t at = 0; at < 2000; at++)
        flood.push_back(at);
    const Case cases[] = {
        {"one notice", {40}, {190}},
        {"a burst with gaps under the quiet time", {0, 100, 200}, {350}},
        {"two bursts apart", {0, 1000}, {150, 1150}},
        {"a notice every millisecond for two seconds", flood, {500, 1000, 1500, 2000}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(ActsFor(test.notices), test.acts);
    }
}

TEST(SettlingTimer, AnEarlyCheckWaitsForTheDueTime)
{
    SettlingTimer timer(150 * kMs, 500 * kMs);
    EXPECT_TRUE(timer.Notice(0));
    EXPECT_FALSE(timer.Notice(100 * kMs)) << "a check is already pending";
    EXPECT_EQ(timer.DueTime(), 250 * kMs);
    EXPECT_FALSE(timer.Check(249 * kMs));
    EXPECT_TRUE(timer.Check(250 * kMs));
    EXPECT_FALSE(timer.Check(300 * kMs)) << "the burst ended with the act";
}

}   // namespace

}   // namespace pellorin::host::test
