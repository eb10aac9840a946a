// Standard output through a relay, so that printing never stops the show: descriptor 1
// becomes a pipe that one thread empties at once into a bounded queue of whole lines, and
// another thread writes the queue to where standard output went before. When nobody reads
// that, the queue fills and further lines are dropped and counted; once the reader takes
// them again, a line with the count comes before the next ones. While the reader keeps up
// nothing is lost, and the lines stay whole and in order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace pellorin::app {

class OutputRelay {
public:
    // Relays what is written into a pipe to output. input is the pipe's read end, owned
    // from now on; output is not owned. At most capacity bytes of lines wait.
    OutputRelay(int input, int output, size_t capacity);
    // Finishes first. Threads that print must be done; output must have taken everything
    // or be broken (a pipe whose reader closed it), or this waits for it.
    ~OutputRelay();

    // Takes what was written into the pipe so far, then waits until output has taken all of
    // it and the count of what was dropped, or until output has taken nothing for stall.
    // Nothing is relayed after it.
    void Finish(std::chrono::milliseconds stall);

private:
    void Read();
    void Write();
    void TakeBytes(const char* bytes, size_t size);
    void Offer(std::string line);
    void QueueDropCount(bool evenIfFull);

    int fInput;
    int fOutput;
    int fWake[2];
    size_t fCapacity;

    std::mutex fLock;
    std::condition_variable fChanged;
    std::deque<std::string> fQueue;
    size_t fQueuedBytes = 0;
    uint64_t fDropped = 0;
    uint64_t fWritten = 0;   // bytes output has taken
    bool fWriting = false;
    bool fBroken = false;
    bool fFinished = false;

    std::string fPartial;   // read thread only: the start of a line without its end yet
    std::thread fReader;
    std::thread fWriter;
};

// Installs the relay on descriptor 1, once per process; at a normal exit, what waits in
// it is written (bounded: a reader that takes nothing for a while is given up).
void RelayStandardOutput();

}   // namespace pellorin::app
