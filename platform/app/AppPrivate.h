// Hooks the other kits use to tell the application kit about their loopers.
#pragma once

class BLooper;

namespace pellorin::app {

// BWindow's constructor calls this with true and its destructor with false, so that
// BApplication can count its windows and ask each to quit. Thread-safe.
void RegisterWindowLooper(BLooper* looper, bool isWindow);

}   // namespace pellorin::app
