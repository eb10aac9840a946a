// Opens a document in the desktop's default application for its type.
#pragma once

#include <string>

#include "SupportDefs.h"

namespace pellorin::host {

// Any thread: GIO's lookup and spawn are thread-safe, and the launch does not wait for the
// launched application. Returns B_OK once it was started, else B_LAUNCH_FAILED.
status_t LaunchDocumentGtk(const std::string& path);

}   // namespace pellorin::host
