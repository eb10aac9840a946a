// Inhibitions asked of the session's D-Bus services: the desktop portal's Inhibit, the
// freedesktop screen saver and GNOME's session manager. Each service that answers keeps
// the session from going idle until the inhibition is given back. Main thread only;
// nothing here waits for the bus: the calls and their answers run on a thread of their
// own. As the process ends it gives back every inhibition, waiting briefly for the answers
// still on the way.
#pragma once

#include <vector>

namespace pellorin::host {

class SessionInhibitGtk {
public:
    // Asks every service for an idle inhibition; toplevelXid is the window's X11 id (0
    // off X11). A missing bus or service is no error.
    explicit SessionInhibitGtk(unsigned long toplevelXid);
    // Gives back every inhibition granted; one still being asked for is given back as
    // soon as its answer comes.
    ~SessionInhibitGtk();
    SessionInhibitGtk(const SessionInhibitGtk&) = delete;
    SessionInhibitGtk& operator=(const SessionInhibitGtk&) = delete;

private:
    struct Request;
    // As the process ends: gives back every inhibition still held or still being answered.
    static void FinishAtExit();

    std::vector<Request*> fRequests;
};

}   // namespace pellorin::host
