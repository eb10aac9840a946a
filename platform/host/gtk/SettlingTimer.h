// When to act on a burst of change notices: once they have stopped for a quiet time, or at
// the latest a longest wait after the first of the burst, so that a flood of notices is
// acted on a few times a second, not once per notice. Times are microseconds of any
// monotonic clock; the owner schedules the checks.
#pragma once

#include "SupportDefs.h"

namespace pellorin::host {

class SettlingTimer {
public:
    SettlingTimer(bigtime_t quiet, bigtime_t longest) : fQuiet(quiet), fLongest(longest) {}

    // A notice came at now. True when no check is pending: schedule one for DueTime().
    bool Notice(bigtime_t now);
    // At a check (at DueTime() or later): true when it is time to act, which ends the burst;
    // false when notices went on, and the next check is due at DueTime().
    bool Check(bigtime_t now);
    // When the pending check is due.
    bigtime_t DueTime() const;

private:
    bigtime_t fQuiet;
    bigtime_t fLongest;
    bool fPending = false;
    bigtime_t fFirst = 0;
    bigtime_t fLast = 0;
};

}   // namespace pellorin::host
