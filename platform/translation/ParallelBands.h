// Work on the rows of a picture split into bands, one per core.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::translation {

// Calls work(first, count) for consecutive bands that together cover rows 0 to rows - 1,
// each band on a thread of its own (the caller's among them), and returns when all are
// done. Bands hold at least minRows rows, so a small picture runs on the caller alone.
void ForEachBand(uint32 rows, uint32 minRows, const std::function<void(uint32 first, uint32 count)>& work);

// Work on bands of rows as a decoder finishes them, each band on a thread of its own, so
// that the work runs alongside the decoding. Used by one thread; the destructor waits.
class BandsAlongside {
public:
    explicit BandsAlongside(std::function<void(uint32 first, uint32 count)> work) : fWork(std::move(work)) {}
    ~BandsAlongside() { Wait(); }
    BandsAlongside(const BandsAlongside&) = delete;
    BandsAlongside& operator=(const BandsAlongside&) = delete;

    // Starts work(first, count), on the caller when no thread can be had.
    void Add(uint32 first, uint32 count);
    // Returns when the work of every band added is done.
    void Wait();

private:
    std::function<void(uint32 first, uint32 count)> fWork;
    std::vector<std::thread> fThreads;
};

}   // namespace pellorin::translation
