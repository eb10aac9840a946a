// Implements: the settling rule of SettlingTimer.h.
// Does not: read a clock or run a timer; its owner does both.
#include "SettlingTimer.h"

#include <algorithm>

namespace pellorin::host {

bool SettlingTimer::Notice(bigtime_t now)
{
    fLast = now;
    if (fPending)
        return false;
    fPending = true;
    fFirst = now;
    return true;
}

bool SettlingTimer::Check(bigtime_t now)
{
    if (!fPending)
        return false;
    if (now < DueTime())
        return false;
    fPending = false;
    return true;
}

bigtime_t SettlingTimer::DueTime() const
{
    return std::min(fLast + fQuiet, fFirst + fLongest);
}

}   // namespace pellorin::host
