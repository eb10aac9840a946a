/*
 * Answers system_time() with the host object's current time, unaltered.
 */
#include "OS.h"

#include "Host.h"

bigtime_t system_time()
{
    return pellorin::host::Get().Now();
}
