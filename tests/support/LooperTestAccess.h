// Test helpers that wait on loopers with a real-time bound instead of hanging, and the
// looper's id that the public header keeps to the kits.
#pragma once

#include "Looper.h"

// The looper's unique, never reused id.
int64 LooperIdOf(const BLooper* looper);
// True once the looper's queue is empty, it is not handling a message, and its timer is
// not due (NextTimerDeadline() > host Now()). Polls with a real-time bound.
bool WaitUntilIdle(BLooper* looper, bigtime_t realTimeoutMicros = 5000000);
// True once no live looper has this id (the looper was destroyed). Real-time bound.
bool WaitUntilGone(int64 looperId, bigtime_t realTimeoutMicros = 5000000);
