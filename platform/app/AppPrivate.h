// Hooks the other kits use to tell the application kit about their loopers.
#pragma once

#include "Looper.h"

namespace pellorin::app {

// The looper's id, which the public header keeps to the kits.
class LooperAccess {
public:
    static int64 Id(const BLooper* looper) { return looper->LooperId(); }
};

// BWindow's constructor calls this with true and its destructor with false, so that
// BApplication can count its windows and ask each to quit. Thread-safe.
void RegisterWindowLooper(BLooper* looper, bool isWindow);

}   // namespace pellorin::app
