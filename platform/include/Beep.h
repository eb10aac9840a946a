// The system beep.
#pragma once

#include "SupportDefs.h"

// Sounds the desktop's bell. Returns at once; callable from any thread.
status_t beep();
