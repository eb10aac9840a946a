// The standard output relay: printing never blocks, whoever reads (or does not read) the
// output; lines stay whole and in order, and what a full queue drops is counted.
#include <gtest/gtest.h>

#include <app/StandardOutputRelay.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using pellorin::app::OutputRelay;

namespace {

constexpr size_t kCapacity = 4096;
constexpr int kFloodLines = 5000;   // of 100 bytes: far more than the pipes and the queue hold

std::string Line(int index)
{
    char line[101];
    snprintf(line, sizeof(line), "line %06d %087d\n", index, 0);
    return line;
}

void WriteAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(count, 0);
        done += size_t(count);
    }
}

// Runs work and fails the test when it does not end in time; the test process then ends,
// since the thread that hangs cannot be taken back.
void EndsInTime(const std::function<void()>& work, const char* what)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([work, done] {
        work();
        done->set_value();
    }).detach();
    if (ended.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not end within 30 s";
        std::_Exit(1);
    }
}

// Reads a descriptor until its text holds `until` (or until it ends, for "").
std::string ReadUntil(int fd, const std::string& until)
{
    std::string text;
    char buffer[4096];
    EndsInTime(
        [&] {
            while (until.empty() || text.find(until) == std::string::npos) {
                ssize_t count = read(fd, buffer, sizeof(buffer));
                if (count <= 0)
                    break;
                text.append(buffer, size_t(count));
            }
        },
        "reading the relayed output");
    return text;
}

// Checks that text is the lines 0..end-1 in order, whole, with count lines in place of
// exactly the lines missing (a reader slower than the printing may see several); returns
// how many count lines there were, or -1.
int DroppedRuns(const std::string& text, int end)
{
    static const std::regex countLine(R"(.*: (\d+) lines dropped: standard output was not read\n)");
    int next = 0, runs = 0;
    for (size_t start = 0; start < text.size();) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            return -1;
        std::string line = text.substr(start, stop + 1 - start);
        start = stop + 1;
        std::smatch count;
        if (std::regex_match(line, count, countLine)) {
            next += std::stoi(count[1]);
            runs++;
        } else if (line == Line(next)) {
            next++;
        } else {
            ADD_FAILURE() << "line " << next << " expected, got: " << line;
            return -1;
        }
    }
    EXPECT_EQ(next, end) << "lines lost without being counted";
    return runs;
}

class OutputRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe2(fInput, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(fOutput, O_CLOEXEC), 0);
        fRelay = std::make_unique<OutputRelay>(fInput[0], fOutput[1], kCapacity);
    }
    void TearDown() override
    {
        if (fInput[1] >= 0)
            close(fInput[1]);
        if (fOutput[0] >= 0)
            close(fOutput[0]);   // a writer still blocked on it is told so and ends
        fRelay.reset();
        close(fOutput[1]);
    }
    void Flood()
    {
        EndsInTime(
            [this] {
                for (int i = 0; i < kFloodLines; i++)
                    WriteAll(fInput[1], Line(i));
            },
            "printing while nobody reads");
    }

    int fInput[2] = {-1, -1};
    int fOutput[2] = {-1, -1};
    std::unique_ptr<OutputRelay> fRelay;
};

}   // namespace

TEST_F(OutputRelayTest, NothingIsLostWhileTheReaderKeepsUp)
{
    std::future<std::string> read = std::async(std::launch::async, [this] { return ReadUntil(fOutput[0], ""); });
    std::string written;
    // Lines come in pieces and several at once; the last one has no end, and is relayed at
    // the finish all the same.
    for (const char* piece : {"one ", "line\ntwo\nthree", " lines\n", "", "and a rest"}) {
        WriteAll(fInput[1], piece);
        written += piece;
    }
    fRelay->Finish(std::chrono::seconds(10));
    close(fOutput[1]);
    fOutput[1] = -1;
    EXPECT_EQ(read.get(), written);
}

TEST_F(OutputRelayTest, AnUnreadOutputBlocksNobodyAndTheFinishWritesTheCount)
{
    Flood();
    std::future<std::string> read = std::async(std::launch::async, [this] { return ReadUntil(fOutput[0], ""); });
    fRelay->Finish(std::chrono::seconds(10));
    close(fOutput[1]);
    fOutput[1] = -1;
    EXPECT_GE(DroppedRuns(read.get(), kFloodLines), 1);
}

TEST_F(OutputRelayTest, TheCountComesOnceTheReaderDrainsAgain)
{
    Flood();
    // Nothing more is printed: the count comes as the reader makes room.
    std::string text = ReadUntil(fOutput[0], "lines dropped");
    std::future<std::string> rest = std::async(std::launch::async, [this] { return ReadUntil(fOutput[0], ""); });
    fRelay->Finish(std::chrono::seconds(10));
    close(fOutput[1]);
    fOutput[1] = -1;
    EXPECT_GE(DroppedRuns(text + rest.get(), kFloodLines), 1);
}

TEST_F(OutputRelayTest, AReaderThatGoesAwayStopsNothing)
{
    close(fOutput[0]);
    fOutput[0] = -1;
    Flood();   // with SIGPIPE, the first write to the closed pipe would end the process
    fRelay->Finish(std::chrono::seconds(10));
}
