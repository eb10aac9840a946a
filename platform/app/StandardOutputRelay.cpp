#include "StandardOutputRelay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace pellorin::app {

namespace {

// A line longer than this is relayed in pieces of this size.
constexpr size_t kLongestLine = 64 * 1024;
// Lines that wait for a reader of standard output: about a thousand failure lines.
constexpr size_t kStandardOutputCapacity = 64 * 1024;
// How long a normal exit waits for a reader of standard output that takes nothing.
constexpr auto kExitStall = std::chrono::seconds(10);

std::string DropCountLine(uint64_t dropped)
{
    char line[160];
    snprintf(line, sizeof(line), "%s: %llu lines dropped: standard output was not read\n",
        program_invocation_short_name, static_cast<unsigned long long>(dropped));
    return line;
}

// False once output is broken for good.
bool WriteAll(int output, const std::string& bytes, uint64_t* written)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = write(output, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += size_t(count);
            *written += uint64_t(count);
        } else if (count < 0 && errno == EAGAIN) {
            // Standard output may have come non-blocking from whoever started the process.
            pollfd ready = {output, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (count < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

}   // namespace

OutputRelay::OutputRelay(int input, int output, size_t capacity) : fInput(input), fOutput(output), fCapacity(capacity)
{
    fcntl(fInput, F_SETFL, fcntl(fInput, F_GETFL) | O_NONBLOCK);
    if (pipe2(fWake, O_CLOEXEC) != 0)
        fWake[0] = fWake[1] = -1;
    fReader = std::thread(&OutputRelay::Read, this);
    fWriter = std::thread(&OutputRelay::Write, this);
}

OutputRelay::~OutputRelay()
{
    Finish(std::chrono::milliseconds(0));
    if (fReader.joinable())
        fReader.join();
    if (fWriter.joinable())
        fWriter.join();
    close(fInput);
    if (fWake[0] >= 0) {
        close(fWake[0]);
        close(fWake[1]);
    }
}

void OutputRelay::Finish(std::chrono::milliseconds stall)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (fFinished)
            return;
    }
    // Without the wake-up pipe the reader goes on until every writer has closed the pipe.
    if (fWake[1] >= 0) {
        (void)!write(fWake[1], "x", 1);
        fReader.join();
    }

    std::unique_lock<std::mutex> lock(fLock);
    QueueDropCount(true);
    fFinished = true;
    fChanged.notify_all();
    uint64_t written = fWritten;
    while (!fBroken && (fWriting || !fQueue.empty())) {
        if (fChanged.wait_for(lock, stall) == std::cv_status::timeout && fWritten == written)
            return;
        written = fWritten;
    }
    // The writer has nothing left and ends now: joined here, it does not outlive a relay
    // that is never destroyed as a thread nobody joined.
    lock.unlock();
    fWriter.join();
}

void OutputRelay::Read()
{
    char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{fInput, POLLIN, 0}, {fWake[0], POLLIN, 0}};
        bool finishing = poll(fds, fWake[0] >= 0 ? 2 : 1, -1) > 0 && (fds[1].revents & POLLIN) != 0;
        // Whatever is in the pipe now was written before Finish: it all goes.
        for (;;) {
            ssize_t count = read(fInput, buffer, sizeof(buffer));
            if (count > 0) {
                TakeBytes(buffer, size_t(count));
                continue;
            }
            if (count == 0 || (errno != EAGAIN && errno != EINTR))
                finishing = true;   // every writer is gone
            break;
        }
        if (finishing)
            break;
    }
    if (!fPartial.empty())
        Offer(std::move(fPartial));
}

void OutputRelay::TakeBytes(const char* bytes, size_t size)
{
    for (size_t start = 0; start < size;) {
        const char* end = static_cast<const char*>(memchr(bytes + start, '\n', size - start));
        size_t length = end != nullptr ? size_t(end - (bytes + start)) + 1 : size - start;
        length = std::min(length, kLongestLine - fPartial.size());
        fPartial.append(bytes + start, length);
        start += length;
        if (fPartial.back() == '\n' || fPartial.size() == kLongestLine) {
            Offer(std::move(fPartial));
            fPartial.clear();
        }
    }
}

void OutputRelay::Offer(std::string line)
{
    std::lock_guard<std::mutex> guard(fLock);
    QueueDropCount(false);
    if (fBroken || fDropped > 0 || fQueuedBytes + line.size() > fCapacity) {
        fDropped++;
        return;
    }
    fQueuedBytes += line.size();
    fQueue.push_back(std::move(line));
    fChanged.notify_all();
}

// The lock is held. The count takes its place in the queue as soon as there is room for it,
// so it comes after every line before the first dropped one, and before every later line.
void OutputRelay::QueueDropCount(bool evenIfFull)
{
    if (fDropped == 0 || fBroken)
        return;
    std::string line = DropCountLine(fDropped);
    if (!evenIfFull && fQueuedBytes + line.size() > fCapacity)
        return;
    fDropped = 0;
    fQueuedBytes += line.size();
    fQueue.push_back(std::move(line));
    fChanged.notify_all();
}

void OutputRelay::Write()
{
    // A reader that closed its end is told by EPIPE; SIGPIPE would end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::unique_lock<std::mutex> lock(fLock);
    for (;;) {
        fChanged.wait(lock, [this] { return !fQueue.empty() || fFinished; });
        if (fQueue.empty())
            return;
        std::string batch;
        while (!fQueue.empty() && batch.size() < kLongestLine) {
            batch += fQueue.front();
            fQueuedBytes -= fQueue.front().size();
            fQueue.pop_front();
        }
        fWriting = true;
        uint64_t written = 0;
        lock.unlock();
        bool healthy = WriteAll(fOutput, batch, &written);
        lock.lock();
        fWriting = false;
        fWritten += written;
        if (!healthy) {
            fBroken = true;
            fQueue.clear();
            fQueuedBytes = 0;
        }
        QueueDropCount(false);
        fChanged.notify_all();
        if (fBroken)
            return;
    }
}

void RelayStandardOutput()
{
    static OutputRelay* relay = nullptr;   // never destroyed: threads may print until the end
    if (relay != nullptr)
        return;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    int original = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    fflush(stdout);
    if (original < 0 || dup2(pipeEnds[1], STDOUT_FILENO) < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (original >= 0)
            close(original);
        return;
    }
    close(pipeEnds[1]);
    relay = new OutputRelay(pipeEnds[0], original, kStandardOutputCapacity);
    atexit([] {
        fflush(stdout);
        relay->Finish(kExitStall);
    });
}

}   // namespace pellorin::app
