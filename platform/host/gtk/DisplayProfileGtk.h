// The screen's colour profile as a colour daemon publishes it on the X root window
// (_ICC_PROFILE for the first monitor, _ICC_PROFILE_n for monitor n; the primary
// monitor's is taken, pictures being converted before they know their window), handed to
// whoever follows it now and whenever it changes. A profile can be megabytes: a burst of
// changes is read once it settles, and a flood a few times a second, so that the main
// thread stays free for input. Main thread, GTK initialised.
// Not implemented: a profile per monitor, and Wayland's colour management.
#pragma once

#include <functional>
#include <span>
#include <unordered_map>

#include "SettlingTimer.h"
#include "SupportDefs.h"

namespace pellorin::host {

class DisplayProfileGtk {
public:
    DisplayProfileGtk();
    ~DisplayProfileGtk();
    DisplayProfileGtk(const DisplayProfileGtk&) = delete;
    DisplayProfileGtk& operator=(const DisplayProfileGtk&) = delete;

    // changed gets the profile's bytes (none when there is no profile, or when it is larger
    // than maxBytes) at once and after each change; replaces the previous follower.
    void Follow(size_t maxBytes, std::function<void(std::span<const uint8>)> changed);
    // A property of the root window changed (the X atom that names it).
    void PropertyChanged(unsigned long atom);

private:
    static int CheckTimeout(void* self);
    bool IsProfileAtom(unsigned long atom);
    void Schedule();
    void Read();

    size_t fMaxBytes = 0;
    std::function<void(std::span<const uint8>)> fChanged;
    bool fWatching = false;
    SettlingTimer fSettling;
    unsigned int fTimer = 0;
    // Whether each atom seen in a PropertyNotify names a profile: asked of the X server
    // once per atom, not once per event.
    std::unordered_map<unsigned long, bool> fProfileAtoms;
};

}   // namespace pellorin::host
