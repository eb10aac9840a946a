// The screen's colour profile as a colour daemon publishes it on the X root window
// (_ICC_PROFILE for the first monitor, _ICC_PROFILE_n for monitor n; the primary
// monitor's is taken, pictures being converted before they know their window), handed
// to the translation kit now and whenever it changes. Main thread, GTK initialised.
// Not implemented: a profile per monitor, and Wayland's colour management.
#pragma once

namespace pellorin::host {

void FollowDisplayProfile();

}   // namespace pellorin::host
