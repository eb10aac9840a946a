// The system clock.
#pragma once

#include "SupportDefs.h"

// Microseconds of a monotonic clock; never 0, never goes backwards. Thread-safe.
bigtime_t system_time();
