/*
 * Checks that a BMessenger reaches a live looper and reports an error, rather than touching freed
 * memory, once that looper has ended. The looper counts the messages it handles, and the test
 * waits for it to go idle or be gone before each check that depends on it.
 */
#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>

#include <atomic>

namespace {

class CountingLooper : public BLooper {
public:
    void MessageReceived(BMessage* message) override
    {
        if (message->what == FourCC("PING"))
            fPings++;
    }
    std::atomic<int32> fPings{0};
};

}   // namespace

TEST(MessengerTest, DeliversToALiveLooperAndFailsCleanlyOnceItIsGone)
{
    pellorin::headless::Reset();
    auto* looper = new CountingLooper();
    int64 id = LooperIdOf(looper);
    looper->Run();
    // Starts as an error so that B_OK can only come from the constructor; the test without a
    // target starts from B_OK for the same reason.
    status_t result = B_ERROR;
    BMessenger messenger(looper, nullptr, &result);
    EXPECT_EQ(result, B_OK);
    EXPECT_TRUE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage(FourCC("PING")), B_OK);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fPings.load(), 1);

    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test
    BMessenger copy(messenger);
    looper->PostMessage(B_QUIT_REQUESTED);
    ASSERT_TRUE(WaitUntilGone(id));
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.SendMessage(FourCC("PING")), B_BAD_PORT_ID);
    BMessage message(FourCC("PING"));
    EXPECT_EQ(messenger.SendMessage(&message), B_BAD_PORT_ID);
}

TEST(MessengerTest, NeedsATarget)
{
    status_t result = B_OK;
    BMessenger nothing(nullptr, nullptr, &result);
    EXPECT_EQ(result, B_BAD_VALUE);
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_EQ(nothing.SendMessage(FourCC("PING")), B_BAD_PORT_ID);
    EXPECT_EQ(BMessenger().SendMessage(FourCC("PING")), B_BAD_PORT_ID);
}
