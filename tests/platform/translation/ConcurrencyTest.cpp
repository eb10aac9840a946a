// Translating on several threads at once, as several windows would: every thread gets the
// same pixels as a translation on its own. A watchdog fails the test instead of hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TranslationSupport.h"
#include "TranslatorRoster.h"

namespace {

// The first test translates each file on one thread and keeps the pixels, then starts threads that
// translate the same files again and compare their results with those. The inputs and expected
// pixels are only read once the threads run, so a single mutex covers just the mismatch list and
// the count of running threads. The second test checks that threads asking for the default roster
// receive one pointer.
constexpr auto kWatchdog = std::chrono::seconds(120);
constexpr int kThreads = 6;
constexpr int kRounds = 4;

// One file per translator: libjpeg, libpng, gdk-pixbuf (GIF and WebP), libjxl when built
// with it, and icons.
const char* const kFiles[] = {
    "ok-jpeg-baseline-ijg-testorig-ljt.jpg",
    "ok-png-basic-rgba8bit-basn6a08-pngsuite.png",
    "ok-gif-chi-pillow.gif",
    "ok-webp-lossy-hibiscus-wuffs.webp",
#if PELLORIN_HAVE_JXL
    "ok-jxl-conformance-grayscale-jxlconf.jxl",
#endif
    "ok-ico-png-32bpp-alpha-imagers-imagers.ico",
};

// Copies the pixels out, so they outlive the translation; without a bitmap the result is empty.
std::vector<uint8> Pixels(const Translation& translation)
{
    if (!translation.bitmap)
        return {};
    const auto* bits = static_cast<const uint8*>(translation.bitmap->Bits());
    return std::vector<uint8>(bits, bits + translation.bitmap->BitsLength());
}

TEST(Concurrency, ThreadsTranslateTheSamePixelsAsOneAlone)
{
    std::vector<std::vector<uint8>> files;
    std::vector<std::vector<uint8>> expected;
    for (const char* name : kFiles) {
        files.push_back(CorpusBytes(name));
        const Translation alone = TranslateBytes(files.back());
        // Returns before any thread exists, so no joinable thread is left behind.
        ASSERT_EQ(alone.status, B_OK) << name;
        expected.push_back(Pixels(alone));
    }

    std::mutex lock;
    std::condition_variable finished;
    int running = kThreads;
    std::vector<std::string> mismatches;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; round++) {
                // Staggers the files: with five of them, thread 3 takes 3, 4, 0, 1, while threads
                // 0 and 5 both start on file 0.
                const size_t file = size_t(t + round) % files.size();
                const std::vector<uint8> pixels = Pixels(TranslateBytes(files[file]));
                if (pixels != expected[file]) {
                    std::lock_guard guard(lock);
                    mismatches.push_back(kFiles[file]);
                }
            }
            std::lock_guard guard(lock);
            running--;
            finished.notify_all();
        });
    }
    {
        // The wait releases the lock, letting workers finish, and rechecks the count at each
        // wakeup.
        std::unique_lock guard(lock);
        if (!finished.wait_for(guard, kWatchdog, [&] { return running == 0; })) {
            fprintf(stderr, "translations still running after %lld s\n", static_cast<long long>(kWatchdog.count()));
            // Ends the whole process at once, since joining a stuck thread would hang.
            std::_Exit(EXIT_FAILURE);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " translations differed, first " << mismatches.front();
}

TEST(Concurrency, EveryThreadSharesTheDefaultRoster)
{
    // Sized beforehand, so each thread writes its own slot without a lock.
    std::vector<BTranslatorRoster*> seen(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&seen, t] { seen[size_t(t)] = BTranslatorRoster::Default(); });
    for (std::thread& thread : threads)
        thread.join();
    for (BTranslatorRoster* roster : seen)
        EXPECT_EQ(roster, seen.front());
    delete seen.front();
}

}   // namespace
