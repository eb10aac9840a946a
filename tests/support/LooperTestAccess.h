// Test helpers that wait on loopers with a real-time bound instead of hanging.
#pragma once

#include "Looper.h"

// True once the looper's queue is empty, it is not handling a message, and its timer is
// not due (NextTimerDeadline() > host Now()). Polls with a real-time bound.
bool WaitUntilIdle(BLooper* looper, bigtime_t realTimeoutMicros = 5000000);
// True once no live looper has this id (the looper was destroyed). Real-time bound.
bool WaitUntilGone(int64 looperId, bigtime_t realTimeoutMicros = 5000000);
