/*
 * Exercises BLooper's queue, lock, quit handling, timer hook and handlers under the headless host,
 * whose clock the tests move by hand. A looper made with new runs its own thread; the tests post
 * to it and read what its overrides recorded, usually after WaitUntilIdle. The looper's id is
 * taken before Run, because WaitUntilGone must still be able to ask about it when the pointer can
 * no longer be used. The headless state is reset before each test, so neither clock nor host
 * settings carry over.
 */
#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace headless = pellorin::headless;

namespace {

// Records what it handles and on which thread; can be told to block in a handler.
class RecordingLooper : public BLooper {
public:
    static constexpr uint32 kBlock = FourCC("BLCK");

    void MessageReceived(BMessage* message) override
    {
        std::unique_lock<std::mutex> lock(fLock);
        fCodes.push_back(message->what);
        fThreads.push_back(std::this_thread::get_id());
        // This only ever goes from true to false, so a single handler run on the wrong thread or
        // without the looper's lock still shows at the end.
        fOnLooperThread = fOnLooperThread && IsLooperThread() && IsLocked();
        if (message->what == kBlock) {
            fBlocked = true;
            fChanged.notify_all();
            // Waiting gives up fLock, so Release() and Codes() can get in while the handler is
            // stuck. The five-second limit lets the looper go on even when a failed assertion
            // skips Release().
            fChanged.wait_for(lock, std::chrono::seconds(5), [this] { return fReleased; });
        }
        fChanged.notify_all();
    }

    bool QuitRequested() override { return fAllowQuit.load(); }

    std::vector<uint32> Codes()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fCodes;
    }

    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fThreads;
    }

    bool WaitBlocked()
    {
        std::unique_lock<std::mutex> lock(fLock);
        // fBlocked is never cleared, so a handler that blocked before this call is noticed too;
        // false means none did within five seconds.
        return fChanged.wait_for(lock, std::chrono::seconds(5), [this] { return fBlocked; });
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(fLock);
        fReleased = true;
        fChanged.notify_all();
    }

    // Atomic because the test thread changes it while the looper thread may be asking
    // QuitRequested.
    std::atomic<bool> fAllowQuit{true};
    bool fOnLooperThread = true;

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<uint32> fCodes;
    std::vector<std::thread::id> fThreads;
    bool fBlocked = false;
    bool fReleased = false;
};

// Fires once per due deadline, re-arming one period after the clock reading.
class TimerLooper : public BLooper {
public:
    static constexpr bigtime_t kPeriod = 500000;

    std::atomic<int32> fFired{0};
    std::atomic<bigtime_t> fNext{0};

protected:
    bigtime_t NextTimerDeadline() override { return fNext.load(); }
    void TimerDue() override
    {
        fFired++;
        // Counting from the clock drops missed periods. With S as the start, the first call sets
        // the deadline to S + 1000000; a jump to S + 5500000 then fires once and sets S + 6000000.
        // Adding a period to the old deadline would give S + 1500000, already overdue, and fire
        // again.
        fNext = system_time() + kPeriod;
    }
};

class LooperTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
};

}   // namespace

TEST_F(LooperTest, HandlesMessagesInArrivalOrderOnItsOwnThread)
{
    auto* looper = new RecordingLooper();
    int64 id = LooperIdOf(looper);
    looper->Run();
    std::vector<uint32> posted;
    for (uint32 code = 1; code <= 200; code++) {
        posted.push_back(code);
        ASSERT_EQ(looper->PostMessage(code), B_OK);
    }
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->Codes(), posted);
    for (std::thread::id thread : looper->Threads())
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(looper->Threads().front(), looper->Threads().back());
    EXPECT_TRUE(looper->fOnLooperThread) << "a handler ran off the looper thread or unlocked";
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST_F(LooperTest, PostReturnsAtOnceWhileAHandlerIsBusy)
{
    auto* looper = new RecordingLooper();
    int64 id = LooperIdOf(looper);
    looper->Run();
    looper->PostMessage(RecordingLooper::kBlock);
    ASSERT_TRUE(looper->WaitBlocked());
    // Posting from many threads while the handler blocks must neither wait nor lose anything.
    std::vector<std::thread> posters;
    posters.reserve(4);
    for (int t = 0; t < 4; t++) {
        posters.emplace_back([looper] {
            for (int i = 0; i < 50; i++)
                looper->PostMessage(FourCC("POST"));
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    // False is the expected answer: the handler is still blocked with 200 posts behind it, so the
    // looper cannot be idle.
    EXPECT_FALSE(WaitUntilIdle(looper, 20000));
    looper->Release();
    ASSERT_TRUE(WaitUntilIdle(looper));
    // One blocking message plus 4 threads times 50 posts makes 201.
    EXPECT_EQ(looper->Codes().size(), 201u);
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST_F(LooperTest, LockFromAnotherThreadWaitsForTheHandler)
{
    auto* looper = new RecordingLooper();
    int64 id = LooperIdOf(looper);
    looper->Run();
    looper->PostMessage(RecordingLooper::kBlock);
    ASSERT_TRUE(looper->WaitBlocked());
    std::atomic<bool> locked{false};
    std::thread locker([&] {
        looper->Lock();
        locked = true;
        looper->Unlock();
    });
    // Gives the other thread time to reach Lock(). If it starts late the check below still passes,
    // so a slow machine cannot cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(locked.load());
    // Must come before the join, since the locker cannot finish until the handler returns and the
    // looper's lock is free.
    looper->Release();
    locker.join();
    EXPECT_TRUE(locked.load());
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST_F(LooperTest, QuitRequestedDecidesWhetherTheLooperEnds)
{
    auto* looper = new RecordingLooper();
    int64 id = LooperIdOf(looper);
    looper->Run();
    looper->fAllowQuit = false;
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_FALSE(WaitUntilGone(id, 50000));
    EXPECT_EQ(looper->PostMessage(FourCC("ALIV")), B_OK);
    ASSERT_TRUE(WaitUntilIdle(looper));
    // The refused quit request is absent from the list: it goes to QuitRequested and does not
    // reach MessageReceived.
    EXPECT_EQ(looper->Codes(), std::vector<uint32>{FourCC("ALIV")});

    looper->fAllowQuit = true;
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST_F(LooperTest, QuitFromAnotherThreadHandlesWhatWasQueuedFirst)
{
    // Kept outside the looper because it is read after Quit(), when the looper's own members are
    // gone.
    std::atomic<int32> handled{0};
    class Counting : public BLooper {
    public:
        explicit Counting(std::atomic<int32>& count) : fCount(count) {}
        void MessageReceived(BMessage*) override { fCount++; }
        std::atomic<int32>& fCount;
    };
    auto* looper = new Counting(handled);
    int64 id = LooperIdOf(looper);
    looper->Run();
    for (int i = 0; i < 10; i++)
        looper->PostMessage(FourCC("WORK"));
    looper->Lock();   // Be code locks before quitting from outside
    looper->Quit();
    // Read without waiting: Quit() called from another thread must return only after the ten
    // queued messages were handled. The zero limit on the next check likewise asks that the looper
    // has already gone.
    EXPECT_EQ(handled.load(), 10);
    EXPECT_TRUE(WaitUntilGone(id, 0));
}

TEST_F(LooperTest, TimerCatchesUpWithOneCallAfterALongBlock)
{
    auto* looper = new TimerLooper();
    int64 id = LooperIdOf(looper);
    // Set before Run() so that the loop never sees the initial deadline of 0.
    looper->fNext = system_time() + TimerLooper::kPeriod;
    looper->Run();
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fFired.load(), 0);

    headless::AdvanceTime(TimerLooper::kPeriod);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fFired.load(), 1);

    // Ten periods pass at once (a long decode): one catch-up call, then the normal pace.
    headless::AdvanceTime(10 * TimerLooper::kPeriod);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fFired.load(), 2);
    // One microsecond short of the new deadline nothing may fire; the step of 1 below makes clock
    // and deadline equal, which already counts as due.
    headless::AdvanceTime(TimerLooper::kPeriod - 1);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fFired.load(), 2);
    headless::AdvanceTime(1);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(looper->fFired.load(), 3);

    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST_F(LooperTest, HandlerGetsItsMessagesAndNotOnceRemoved)
{
    class Named : public BHandler {
    public:
        void MessageReceived(BMessage* message) override { fCodes.push_back(message->what); }
        std::vector<uint32> fCodes;
    };
    auto* looper = new RecordingLooper();
    int64 id = LooperIdOf(looper);
    Named handler;
    looper->AddHandler(&handler);
    EXPECT_EQ(handler.Looper(), looper);
    looper->Run();
    BMessage message(FourCC("HNDL"));
    EXPECT_EQ(looper->PostMessage(&message, &handler), B_OK);
    ASSERT_TRUE(WaitUntilIdle(looper));
    // The looper is running by now, so its handler list is changed under its lock.
    looper->Lock();
    EXPECT_TRUE(looper->RemoveHandler(&handler));
    looper->Unlock();
    // The same BMessage is posted again, as posting by pointer leaves it with the caller. With the
    // handler removed, the post itself is refused.
    EXPECT_EQ(looper->PostMessage(&message, &handler), B_MISMATCHED_VALUES);
    ASSERT_TRUE(WaitUntilIdle(looper));
    EXPECT_EQ(handler.fCodes, std::vector<uint32>{FourCC("HNDL")});
    // Neither post reached the looper's own MessageReceived, so the refused one did not fall back
    // to it.
    EXPECT_TRUE(looper->Codes().empty());
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(WaitUntilGone(id));
}

TEST(SystemTimeTest, NeverZeroAndNeverBackwards)
{
    headless::Reset();
    bigtime_t first = system_time();
    EXPECT_GT(first, 0);
    headless::AdvanceTime(250);
    EXPECT_EQ(system_time(), first + 250);
    // A negative step leaves the reading where it was instead of taking it back.
    headless::AdvanceTime(-1000);
    EXPECT_EQ(system_time(), first + 250);
    headless::SetTime(0);
    EXPECT_GT(system_time(), 0);
}
