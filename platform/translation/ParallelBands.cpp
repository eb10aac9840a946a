/*
 * Runs row work on several threads, either split up front with the caller taking a share, or band
 * by band as rows arrive.
 */
#include "ParallelBands.h"

#include <algorithm>
#include <system_error>

namespace pellorin::translation {

void ForEachBand(uint32 rows, uint32 minRows, const std::function<void(uint32 first, uint32 count)>& work)
{
    if (rows == 0)
        return;
    const uint32 cores = std::max(1u, std::thread::hardware_concurrency());
    const uint32 bands = std::clamp(rows / std::max(1u, minRows), 1u, cores);
    // Rounded up so that no row is left over: 1000 rows with minRows 300 on 8 cores make bands of
    // 334, 334 and 332.
    const uint32 perBand = (rows + bands - 1) / bands;
    std::vector<std::thread> helpers;
    uint32 first = perBand;   // the caller takes the first band last
    for (; first < rows; first += perBand) {
        const uint32 count = std::min(perBand, rows - first);
        try {
            helpers.emplace_back(work, first, count);
        } catch (const std::system_error&) {
            break;   // no thread to be had: the caller does the rest itself
        }
    }
    // After a failed start, first still names the band that got no thread.
    for (uint32 rest = first; rest < rows; rest += perBand)
        work(rest, std::min(perBand, rows - rest));
    work(0, std::min(perBand, rows));
    for (std::thread& helper : helpers)
        helper.join();
}

void BandsAlongside::Add(uint32 first, uint32 count)
{
    try {
        fThreads.emplace_back(fWork, first, count);
    } catch (const std::system_error&) {
        fWork(first, count);
    }
}

void BandsAlongside::Wait()
{
    for (std::thread& thread : fThreads)
        thread.join();
    // A joined thread cannot be joined again, and the destructor calls Wait once more.
    fThreads.clear();
}

}   // namespace pellorin::translation
