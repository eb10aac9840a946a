// The system clock, and the POSIX process calls the kits sit on (chdir).
#pragma once

#include <unistd.h>   // IWYU pragma: export

#include "SupportDefs.h"

// Microseconds of a monotonic clock; never 0, never goes backwards. Thread-safe.
bigtime_t system_time();
