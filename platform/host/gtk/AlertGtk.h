// The modal alert: shown on the main thread while the calling thread waits for the answer.
#pragma once

#include "host/Host.h"

namespace pellorin::host {

class MainThreadGtk;

// Any thread. On a window thread it blocks on a condition variable until the user answers;
// on the main thread it runs a nested main loop meanwhile. Returns the button's index.
int32 RunAlertGtk(MainThreadGtk& mainThread, const AlertParams& params);

}   // namespace pellorin::host
