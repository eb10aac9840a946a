#include "OS.h"

#include "host/Host.h"

// Takes the time from the current host's clock, unchanged.
bigtime_t system_time()
{
    return pellorin::host::Get().Now();
}
